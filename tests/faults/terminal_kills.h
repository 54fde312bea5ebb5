#pragma once

#include "faults/campaign_shop.h"
#include "faults/terminal_process.h"

#include <functional>
#include <string>

namespace pos::test {

// What happens to the local file while the terminal is down after a kill.
enum class LocalFileLoss { None, Deleted, OlderCopy };

// A second till of the shop (terminal 08, a directory of its own) sells in a process of
// its own, online and offline with uploads now and then, until killed with SIGKILL
// `afterMs` into its work.
// It is started again on the directory, uploads, and when the local file is to be lost
// stopped once more and the file deleted or replaced by the copy from before the sales;
// then started again for one sale online and the upload. The sales told are judged; at
// the register, the restart first resumes the sale in progress, judged as well.
void killTheTerminal(CampaignShop& shop, int afterMs, LocalFileLoss loss, TillWork work, FaultTally& tally,
                     const std::string& where);

// The till's directory ready for a run of `work`, from the shop cashier's next sale on:
// the first start of the till makes its local file with a sale; the told file is empty.
TerminalRun tillRun(CampaignShop& shop, TillWork work);
// The run that starts the till again after the run was killed.
TerminalRun restartOf(TerminalRun killed);
// Starts the till again with `restart` and runs `meanwhile` while it works; once it
// ended, judges the sales it told from sale `first` on, and at the register the
// resumption.
void judgeRestart(CampaignShop& shop, const TerminalRun& restart, int first, const std::function<void()>& meanwhile,
                  FaultTally& tally, const std::string& where);

}  // namespace pos::test
