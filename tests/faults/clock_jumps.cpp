/*
 * Runs one clock-jump scenario on the cashier floor, then tallies it and has it judged. Local
 * lambdas sell a randomly chosen kind of sale and print what the cashier was told. The jump moves
 * the shop clock through cashier.wait. With a cut, the proxy is armed to cut after one random
 * statement: online it falls in the checkout of the sale after the jump, offline in the upload
 * that "12/" starts. The scenario fires when a sale after the jump was told saved and, if a cut
 * was armed, the proxy's firing count grew.
 */
#include "faults/clock_jumps.h"

#include <iostream>
#include <iterator>

namespace pos::test {
namespace {

using Fault = TcpProxy::Fault;
using Moment = TcpProxy::Moment;

constexpr int kDay = 86400;

// DayAheadAndBack breaks out of the switch and reaches the final return.
const char* jumpName(ClockJump jump)
{
    switch (jump) {
    case ClockJump::BackAnHour:
        return "back an hour";
    case ClockJump::AcrossMidnight:
        return "to 23:59:50";
    case ClockJump::DayAheadAndBack:
        break;
    }
    return "a day ahead and back";
}

}  // namespace

void sellAcrossAClockJump(CashierFloor& floor, ClockJump jump, bool offline, bool cut, FaultTally& tally,
                          const std::string& where)
{
    RegisterCashier& cashier = floor.cashier;
    CampaignShop& shop = floor.shop;
    const std::string at = where + " " + jumpName(jump) + (offline ? " offline" : " online")
                           + (cut ? ", connection cut" : "");
    const auto say = [&](const std::string& step, const std::string& said) {
        std::cout << "  " << at << " " << step << ": " << said << "\n";
    };
    const auto sell = [&](const std::string& step) {
        const SaleKind kind = kSaleKinds[cashier.rng() % std::size(kSaleKinds)];
        const std::string from = shop.clock.now().text();
        say(step + " from " + from + " (" + saleKindName(kind) + ")", described(cashier.sell(cashier.paymentOf(kind))));
    };
    // The statement to cut after is between 1 and 6, drawn once per call.
    const int statement = 1 + static_cast<int>(cashier.rng() % 6);
    // The firing count before anything is armed, which cutCame compares against at the end.
    const int firings = shop.network.proxy.firings();
    const auto armTheCut = [&] {
        if (cut)
            shop.network.proxy.failOnStatement(statement, Fault::Cut, Moment::AfterForwarding);
    };
    // Online the cut falls in the checkout; the cashier reads the message, and the network
    // is back by the time Enter or "+" is pressed again.
    const auto sellThroughTheCut = [&](const std::string& step) {
        const SaleKind kind = kSaleKinds[cashier.rng() % std::size(kSaleKinds)];
        const Payment payment = cashier.paymentOf(kind);
        const std::string from = shop.clock.now().text();
        RungSale& sale = cashier.ring(payment);
        // Set only for this checkout: before each of its retries, the fault is cleared and five
        // seconds pass.
        cashier.beforeRetry = [&] {
            shop.clearFault();
            cashier.wait(5);
        };
        armTheCut();
        std::string said = cashier.checkout(sale, payment, 4);
        cashier.beforeRetry = nullptr;
        shop.clearFault();
        // Still on screen (the cut fell before the dialog opened): the cashier presses "+" again.
        if (cashier.billOnScreen())
            said += "; \"+\" again: " + cashier.checkout(sale, payment, 4);
        say(step + " from " + from + " (" + saleKindName(kind) + "), cut after statement "
                + std::to_string(statement) + " of the checkout",
            said + "; " + described(sale));
    };

    // One or two sales are rung before the jump.
    for (int i = 1 + static_cast<int>(cashier.rng() % 2); i > 0; --i)
        sell("before the jump");
    // Offline, "11/" is entered before the jump, so every later sale saves locally.
    if (offline)
        say("11/", cashier.enter("11/"));
    // Counting of sales after the jump starts from this history index.
    const std::size_t soldBefore = cashier.history.size();
    switch (jump) {
    case ClockJump::BackAnHour:
        cashier.wait(-3600);
        sell("an hour back");
        break;
    case ClockJump::AcrossMidnight: {
        const DateTime now = shop.clock.now();
        const int since = now.hour * 3600 + now.minute * 60 + now.second;
        // Waits until 23:59:50. At 10:00:00, since is 36000 and the wait is (86390 - 36000 +
        // 86400) % 86400 = 50390 s. At 23:59:55 the wait is 86395 s, landing on the next day's
        // 23:59:50.
        cashier.wait((kDay - 10 - since + kDay) % kDay);
        sell("before midnight");
        sell("around midnight");
        break;
    }
    case ClockJump::DayAheadAndBack:
        // One sale a day ahead, then the clock goes back, so the sale after the jump falls on the
        // starting day.
        cashier.wait(kDay);
        sell("a day ahead");
        cashier.wait(-kDay);
        break;
    }
    if (cut && !offline)
        sellThroughTheCut("after the jump");
    else
        sell("after the jump");
    if (offline) {
        say("11/", cashier.enter("11/"));
        // Armed after the second "11/", so the cut can only fall in the upload that "12/" starts.
        armTheCut();
    }
    say("12/", cashier.enter("12/"));
    if (cut) {
        // Once the fault is cleared, "12/" is entered again to upload whatever still waits.
        shop.clearFault();
        say("fault cleared, 12/", cashier.enter("12/"));
    }
    // The jump counts once a sale after it was told saved, and the cut, if armed, came.
    bool savedAfter = false;
    // Only sales rung after soldBefore count toward firing.
    for (std::size_t i = soldBefore; i < cashier.history.size(); ++i)
        savedAfter = savedAfter || cashier.history[i].told == Told::Saved;
    const bool cutCame = !cut || shop.network.proxy.firings() > firings;
    tally.tried(savedAfter && cutCame);
    if (!savedAfter)
        std::cout << "  note " << at << ": no sale after the jump was told saved\n";
    if (!cutCame)
        std::cout << "  note " << at << ": the cut after statement " << statement << " never came\n";
    // The history is judged whether or not the scenario fired.
    floor.judge.judge(cashier.history, tally, at);
}

}  // namespace pos::test
