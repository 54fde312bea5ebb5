#pragma once

#include "faults/cashier.h"
#include "faults/sale_audit.h"
#include "support/proxied_server.h"
#include "support/saving_terminal.h"

#include <chrono>

namespace pos::test {

// The shop of the campaign: the signed-on terminal, online through the test proxy, its
// cashier, and the back office with stock of goods 101 and 102 and the ordinary member
// card V1, audited.
class CampaignShop : public SavingTerminal {
public:
    explicit CampaignShop(unsigned seed);

    // The fault is over: the proxy relays again and the server connection is new.
    void clearFault();
    // After the server restarted: every connection of the shop is new.
    void reconnect();
    // A step that took longer than any time-out allows.
    bool overran(std::chrono::steady_clock::duration took) const { return took > std::chrono::seconds(20); }

    ProxiedServer network{*this};
    Cashier cashier;
    SaleAudit audit{server()};
};

}  // namespace pos::test
