#pragma once

#include "faults/campaign_shop.h"
#include "support/tcp_proxy.h"

#include <functional>
#include <string>
#include <vector>

namespace pos::test {

// One fault or two at given statements of a step, counted from the step's first.
struct StatementFault {
    int statement;
    TcpProxy::Fault fault;
    TcpProxy::Moment moment;
};

// How many statements a clean online save sends at most, and a clean upload of two bills.
int statementsOfASave(CampaignShop& shop);
int statementsOfAnUpload(CampaignShop& shop);

// A step of the register that talks to the server but saves no bill.
using RegisterStep = std::function<void(CampaignShop&)>;
// The start of a new bill (its number and the server's time), and the download of the
// master data with the goods.
void startTheNextBill(CampaignShop& shop);
void downloadMasterData(CampaignShop& shop);
int statementsOf(CampaignShop& shop, const RegisterStep& step);

// Each injects its faults into one step, clears them, lets the cashier settle the sales
// and the register upload, then judges; only faults that fired count as injections.
void faultTheSave(CampaignShop& shop, const std::vector<StatementFault>& faults, FaultTally& tally,
                  const std::string& where);
void faultTheUpload(CampaignShop& shop, const std::vector<StatementFault>& faults, FaultTally& tally,
                    const std::string& where);
// The faults injected into the step; then a sale must still save and go up.
void faultTheStep(CampaignShop& shop, const RegisterStep& step, const std::vector<StatementFault>& faults,
                  FaultTally& tally, const std::string& where);
// The server restarted with -m immediate `delayMs` into a save (or an upload); with
// `stepWaits` the step waits for a stock row another session holds meanwhile, so the
// restart falls inside it.
void restartTheServer(CampaignShop& shop, const std::string& clusterDir, bool duringUpload, int delayMs,
                      bool stepWaits, FaultTally& tally, const std::string& where);
// The server rolls the next `times` bills' transactions back as it does the loser of a
// deadlock or a serialization conflict, during a save (or an upload).
void conflictOnTheServer(CampaignShop& shop, int times, bool duringUpload, FaultTally& tally,
                         const std::string& where);
// A second session holds a row the save wants (the coupon's, the member card's or a stock
// row); the connection is cut while the save waits, and the row let go once the save
// has ended its broken session.
void cutWhileTheSaveWaits(CampaignShop& shop, FaultTally& tally, const std::string& where);
// The local file's disk full during an offline save (or the upload's local deletes).
void fillTheDisk(CampaignShop& shop, bool duringUpload, FaultTally& tally, const std::string& where);

}  // namespace pos::test
