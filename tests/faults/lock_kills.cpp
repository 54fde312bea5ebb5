/*
 * Holds one row of an online sale from the office's session while the till's save waits on it,
 * kills the till with SIGKILL mid-wait and judges the restart. killWhileTheSaveWaits picks the row
 * through lockedRow, takes the lock before the till starts, and hands judgeRestart a step that
 * releases the row only after the restarted till writes its "resumed" line.
 */
#include "faults/lock_kills.h"

#include "faults/row_lock.h"
#include "faults/terminal_kills.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

namespace pos::test {
namespace {

using std::chrono::seconds;

// Longer than the till takes to reach its save, or its restart the look-up.
constexpr seconds kLimit{20};

// Maps the held row to the till's kind of sale, so that the sale touches a card or coupon row that
// is held.
TillWork workOf(HeldRow row)
{
    return row == HeldRow::MemberCard ? TillWork::LockedSaleWithCard
           : row == HeldRow::Coupon   ? TillWork::LockedSaleWithCoupon
                                      : TillWork::LockedSale;
}

// The row of `sale` to hold; a coupon is issued for the sale first, as the till pays with it.
LockedRow lockedRow(CampaignShop& shop, HeldRow row, int sale)
{
    switch (row) {
    case HeldRow::MemberCard:
        return memberCardRow("V1");
    case HeldRow::Coupon:
        shop.server().execute("insert into B_GoodsTicket(TicketNo,Amount) values($1,1)", {couponOf(sale)});
        return couponRow(couponOf(sale));
    case HeldRow::Stock:
        break;
    }
    // A stock row is that of goods 101 or 102, picked at random.
    return stockRow(shop.cashier.rng() % 2 ? 102 : 101);
}

// The restarted till's resumption has asked the server.
bool awaitResumed(const std::string& toldFile)
{
    const auto end = std::chrono::steady_clock::now() + kLimit;
    do {
        std::ifstream in(toldFile);
        // rfind at 0 matches only lines beginning with "resumed"; the file is reopened on each
        // pass to see new writes.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("resumed", 0) == 0)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

}  // namespace

void killWhileTheSaveWaits(CampaignShop& shop, HeldRow row, FaultTally& tally, const std::string& where)
{
    const int first = shop.cashier.lastSale + 1;
    const TerminalRun run = tillRun(shop, workOf(row));
    const LockedRow locked = lockedRow(shop, row, run.firstSale);
    // Taken before the till starts, so its save finds the row already held.
    RowLock lock(shop.office, locked);
    const pid_t till = startTerminal(run);
    const std::optional<int> waiter = lock.awaitWaiter(kLimit);
    ::kill(till, SIGKILL);
    const bool killed = awaitTerminal(till);
    // The kill is sent even when no waiter was seen, but the run counts only when both the wait
    // and the kill were seen.
    tally.tried(waiter && killed);
    if (!waiter)
        std::cout << "  " << where << ": the save did not wait on " << locked.name << "\n";

    const TerminalRun restart = restartOf(run);
    judgeRestart(shop, restart, first, [&] {
        if (!awaitResumed(restart.toldFile))
            std::cout << "  " << where << ": the restarted till did not resume\n";
        lock.release();
    }, tally, where + ", " + locked.name + " held,");
}

}  // namespace pos::test
