#pragma once

#include "faults/campaign_shop.h"
#include "faults/terminal_process.h"

#include <string>

namespace pos::test {

// The till runs `step` (a TillWork::Step...) and is killed (SIGKILL) by the proxy right
// before, or right after, the step's statement `n` reaches the server, nothing after it
// relayed; with n 0 it is not killed. Then it is started again as after any kill and
// judged. Counts when the kill fell at the statement. Returns the statements the step
// sent, up to the kill.
int killAtStatement(CampaignShop& shop, TillWork step, int n, TcpProxy::Moment moment, FaultTally& tally,
                    const std::string& where);

}  // namespace pos::test
