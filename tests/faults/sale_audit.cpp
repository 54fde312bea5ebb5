/*
 * Checks the server after each fault round against what the cashier was told. The constructor
 * snapshots the stock of goods 101 and 102 at kStoreId and member card V1's TotalAmount. `judge`
 * finds each told sale by its unique RealAmount and counts stuck, lost and doubled sales into the
 * tally, then scans for any amount stored twice, then compares bookings with bills through `gaps`.
 * `numbersTold_`, `doublesSeen_` and `last_` persist across calls, so a fault already counted in
 * one round is not counted again in a later one.
 */
#include "faults/sale_audit.h"

#include "support/signed_on_terminal.h"

#include <iostream>

namespace pos::test {
namespace {

double number(Database& server, const std::string& sql, const std::vector<Value>& params = {})
{
    const RowSet rows = server.query(sql, params);
    // Reads the first column of the first row whatever its name; a NULL reads as 0.
    const Value v = rows.at(0, rows.columns().name(0));
    return v.isNull() ? 0 : v.toDouble();
}

double stock(Database& server, int goodsId)
{
    return number(server, "select coalesce(sum(Quantity),0) from D_Stock where StoreId=$1 and GoodsId=$2",
                  {kStoreId, goodsId});
}

// Only card V1 is tracked; coalesce gives 0 when the card has no row.
constexpr const char* kCardTotal = "select coalesce(sum(TotalAmount),0) from B_VIPCards where CardNo='V1'";

}  // namespace

SaleAudit::SaleAudit(Database& server)
    : server_(server), stock101_(stock(server, 101)), stock102_(stock(server, 102)),
      cardTotal_(number(server, kCardTotal))
{
}

SaleAudit::Gaps SaleAudit::gaps()
{
    const auto sold = [this](int goodsId) {
        return number(server_, "select coalesce(sum(Quantity),0) from PosDetail where GoodsId=$1", {goodsId});
    };
    Gaps g;
    // Stock at the start, less stock now, less quantity sold on bills; for example 50 − 45 − 5 =
    // 0, while stock taken twice for that sale leaves 40 and a gap of 5.
    g.stock101 = stock101_ - stock(server_, 101) - sold(101);
    g.stock102 = stock102_ - stock(server_, 102) - sold(102);
    // Growth of the card's TotalAmount beyond the RealAmount of V1's bills.
    g.card = number(server_, kCardTotal) - cardTotal_
             - number(server_, "select coalesce(sum(RealAmount),0) from PosBill where InsiderCode='V1'");
    // Coupons marked used (IsEnd=1) that no bill names in its CardNo.
    g.couponsWithoutBill = number(server_, "select count(*) from B_GoodsTicket t where IsEnd=1 and not exists "
                                           "(select 1 from PosBill b where b.CardNo=t.TicketNo)");
    // Coupons named by a bill but not marked used; coalesce counts a NULL IsEnd as unused.
    g.billsWithoutCoupon = number(server_, "select count(*) from PosBill b join B_GoodsTicket t on t.TicketNo=b.CardNo "
                                           "where coalesce(t.IsEnd,0)<>1");
    return g;
}

void SaleAudit::judge(const std::vector<ToldSale>& told, bool billsStillWaiting, FaultTally& tally,
                      const std::string& where)
{
    for (const ToldSale& sale : told) {
        // The sale is matched by amount, for example sale 7 as RealAmount 108.
        const RowSet copies = server_.query("select BillNo from PosBill where RealAmount=$1", {amountOf(sale.id)});
        const std::string heard = "sale " + std::to_string(sale.id)
                                  + (sale.saved ? " told saved as " + sale.billNo : " never saved");
        // A sale never saved, or marked stuck, counts as stuck; a never-saved one is checked no
        // further.
        if (!sale.saved || sale.stuck) {
            ++tally.stuck;
            std::cout << "finding (stuck) " << where << ": " << heard << ", on the server " << copies.size()
                      << " times\n";
        }
        if (!sale.saved) {
            continue;
        } else if (copies.empty()) {
            ++tally.lost;
            // Reports which sale holds the told number: its amount less amountOf(0) gives the id
            // back, for example 108 − 101 = 7.
            const RowSet other = server_.query("select RealAmount from PosBill where BillNo=$1", {sale.billNo});
            std::cout << "finding (lost) " << where << ": " << heard << ", not on the server"
                      << (other.empty() ? std::string()
                                        : " (the number holds sale " + std::to_string(other.at(0, "RealAmount").toInt() - amountOf(0)) + ")")
                      << "\n";
        } else if (!numbersTold_.insert(sale.billNo).second) {
            ++tally.doubled;
            std::cout << "finding (doubled) " << where << ": " << heard << ", a number told before\n";
        } else if (copies.at(0, "BillNo").toString() != sale.billNo) {
            std::cout << "note " << where << ": " << heard << ", on the server as "
                      << copies.at(0, "BillNo").toString() << "\n";
        }
    }
    // Any sale twice, told or not (one in flight when the fault came).
    const RowSet twice = server_.query("select RealAmount, count(*) as n from PosBill group by RealAmount having count(*)>1");
    for (std::size_t r = 0; r < twice.size(); ++r) {
        const int sale = twice.at(r, "RealAmount").toInt() - amountOf(0);
        // Each duplicated sale is counted once across all calls.
        if (doublesSeen_.insert(sale).second) {
            ++tally.doubled;
            std::cout << "finding (doubled) " << where << ": sale " << sale << " on the server "
                      << twice.at(r, "n").toInt() << " times\n";
        }
    }
    if (billsStillWaiting) {
        ++tally.stuck;
        std::cout << "finding (stuck) " << where << ": bills still waiting in the local file after the uploads\n";
    }
    judgeBookings(tally, where);
}

void SaleAudit::judgeBookings(FaultTally& tally, const std::string& where)
{
    const Gaps now = gaps();
    // `last_` starts all zero, so the first call reports only if some gap is nonzero; after that,
    // only a change reports.
    if (now == last_)
        return;
    // Stock taken and card purchases beyond the bills, or coupons marked without one: booked twice.
    const bool beyond = now.stock101 > last_.stock101 || now.stock102 > last_.stock102 || now.card > last_.card
                        || now.couponsWithoutBill > last_.couponsWithoutBill;
    // A gap that grew means bookings moved beyond the bills, which counts as doubled; any other
    // change, including one only in billsWithoutCoupon, counts as lost.
    ++(beyond ? tally.doubled : tally.lost);
    std::cout << "finding (" << (beyond ? "doubled" : "lost") << ") " << where
              << ": bookings disagree with the bills: stock 101 " << now.stock101 << ", stock 102 " << now.stock102
              << ", card " << now.card << ", coupons used without a bill " << now.couponsWithoutBill
              << ", bills whose coupon is unused " << now.billsWithoutCoupon << "\n";
    // Becomes the new baseline, so the same disagreement is not counted in the next round.
    last_ = now;
}

}  // namespace pos::test
