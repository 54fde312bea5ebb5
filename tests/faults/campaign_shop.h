#pragma once

#include "faults/cashier.h"
#include "faults/fault_tally.h"
#include "faults/sale_history.h"
#include "support/proxied_server.h"
#include "support/saving_terminal.h"

#include <chrono>
#include <string>
#include <vector>

namespace pos::test {

// The shop of the campaign: the signed-on terminal, online through the test proxy, its
// cashier, and the back office with stock of goods 101 and 102 and the ordinary member
// card V1; every sale rung up at its terminals goes into its history.
class CampaignShop : public SavingTerminal {
public:
    explicit CampaignShop(unsigned seed);

    // The fault is over: the proxy relays again and the server connection is new.
    void clearFault();
    // After the server restarted: every connection of the shop is new.
    void reconnect();
    // A step that took longer than any time-out allows.
    bool overran(std::chrono::steady_clock::duration took) const { return took > std::chrono::seconds(20); }

    // The directory of the shop's second till (a process of its own).
    std::string tillDir() { return dir.file("till/"); }
    // After the fault was cleared and the waiting bills uploaded: the sales `told` that
    // could not be saved once it was cleared are stuck; then the whole history is judged
    // against the server and the local files of both tills, and of any other till in
    // `otherTills`. Each finding is counted in `tally` and printed with `where` (how to
    // reproduce it).
    void judge(const std::vector<ToldSale>& told, FaultTally& tally, const std::string& where,
               const std::vector<TerminalFile>& otherTills = {});

    ProxiedServer network{*this};
    Cashier cashier;
    SaleHistory history{server()};
};

}  // namespace pos::test
