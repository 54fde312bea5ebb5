/*
 * Describes three back-office rows by name, a `select ... for update` and its parameters, and
 * holds one of them locked from a second session. RowLock's constructor opens `holder_` with the
 * office's login, begins a transaction and runs the row's select, so the lock is held from then
 * until `release` commits or `holder_` closes. Meanwhile `observer_`, the office's own account-set
 * session, polls `pg_stat_activity` to see a session blocked behind `holder_` or to see a given
 * session end.
 */
#include "faults/row_lock.h"

#include "support/signed_on_terminal.h"

#include <stdexcept>
#include <thread>

namespace pos::test {
namespace {

using Clock = std::chrono::steady_clock;

// The pause between two polls, shared by both waits.
constexpr std::chrono::milliseconds kPoll{5};

}  // namespace

LockedRow stockRow(int goodsId)
{
    return {"the stock row of goods " + std::to_string(goodsId),
            "select Quantity from D_Stock where StoreId=$1 and GoodsId=$2 for update", {kStoreId, goodsId}};
}

LockedRow memberCardRow(const std::string& cardNo)
{
    return {"the row of member card " + cardNo, "select CardNo from B_VIPCards where CardNo=$1 for update", {cardNo}};
}

LockedRow couponRow(const std::string& ticketNo)
{
    return {"the row of coupon " + ticketNo, "select TicketNo from B_GoodsTicket where TicketNo=$1 for update",
            {ticketNo}};
}

RowLock::RowLock(BackOffice& office, const LockedRow& row) : observer_(office.accountSet())
{
    if (!holder_.open(office.login(), office.accountSetName()))
        throw std::runtime_error("the second session cannot connect: " + holder_.lastError());
    holder_.begin();
    // An empty result means no row matched, so nothing would be locked and any wait on it would
    // prove nothing.
    if (holder_.query(row.sql, row.params).empty())
        throw std::runtime_error("the second session finds no " + row.name);
}

std::optional<int> RowLock::awaitWaiter(std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    // A do-while, so the check runs once even when `limit` is zero.
    do {
        const RowSet waiting =
            observer_.query("select pid from pg_stat_activity where $1=any(pg_blocking_pids(pid))", {holder_.backendPid()});
        if (!waiting.empty())
            return static_cast<int>(waiting.first("pid").toInt());
        std::this_thread::sleep_for(kPoll);
    } while (Clock::now() < end);
    return std::nullopt;
}

bool RowLock::awaitEnd(int session, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    // A session has ended once its pid is gone from `pg_stat_activity`; the check comes before the
    // deadline test, so an ended session yields true even with a zero limit.
    while (!observer_.query("select 1 from pg_stat_activity where pid=$1", {session}).empty()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

void RowLock::release() { holder_.commit(); }

}  // namespace pos::test
