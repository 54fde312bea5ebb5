#pragma once

#include "faults/campaign_shop.h"

#include <string>

namespace pos::test {

// How the till of the local file's faults runs: with `syncOff` each open of its local
// file is followed by synchronous = off, the control under which a power cut must lose
// sales.
struct LocalFileTill {
    bool syncOff = false;
};

// The till of these kinds sells offline (sales, a hold, a move of its counter), and the
// power fails `times` times, each at a random write or sync of that work (counted once in
// a run without a fault, judged as the others), what was not synced dropped or torn by
// turns. The till starts again on what its disk holds, resumes the sale in progress as
// the start-up does, and uploads: every sale told saved must be on the server once,
// every hold told done still held, and the counter past every number told. Only a cut
// that fell inside the work counts.
void cutThePower(CampaignShop& shop, const LocalFileTill& how, int times, FaultTally& tally, const std::string& at);

// Each of an offline save, a hold and a move of the counter under EIO at an fsync and
// under ENOSPC at a write, of the WAL and of the database file, `rounds` times: the cashier
// hears of the failure, the try again does the step once, and what was told done
// outlives a power cut right after. Only an error that was returned counts.
void failTheLocalFile(CampaignShop& shop, int rounds, FaultTally& tally, const std::string& at);

}  // namespace pos::test
