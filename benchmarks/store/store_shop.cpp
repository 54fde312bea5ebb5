/*
 * Prepares the server's store data before a run and checks it afterwards. arrangeStore empties the
 * sale, stock, card and coupon tables and reseeds them from a StoreMix. auditStore runs five
 * audits against those seeded values: stock per hot goods, the promotion quota and the
 * stored-value balance. Each mismatch is added to one list as a readable message, and an empty
 * list means all of them agree. The StoreMix helpers derive the quota, the shared coupon count and
 * the cashier pause.
 */
#include "store_shop.h"

#include "db/pg_params.h"
#include "pricing/bill_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <thread>

namespace pos::bench {
namespace {

// The points a bill earns at a point rate of 1 with no amount excluded, as the save books them.
double pointsOf(double realAmount) { return BillPoints(realAmount, 0, 1); }

// Tolerance for stored decimals. For example, 1.00004 and 1 count as equal, and 1.0001 and 1 do
// not.
bool near(double a, double b) { return std::abs(a - b) < 0.00005; }

// std::to_string prints six decimals, so 2.5 appears as "2.500000".
std::string number(double v) { return std::to_string(v); }

// Every sale told saved is on the server once, and nothing else is.
void auditBills(PgDatabase& server, const std::vector<std::string>& toldSaved, std::vector<std::string>& misses)
{
    const std::set<std::string> told(toldSaved.begin(), toldSaved.end());
    // A set smaller than its list means a repeated number. For example, A, A, B gives a set of 2
    // against 3.
    if (told.size() != toldSaved.size())
        misses.push_back("a bill number was told for two sales");
    std::set<std::string> held;
    const RowSet bills = server.query("select BillNo from PosBill");
    for (std::size_t r = 0; r < bills.size(); ++r)
        held.insert(bills.at(r, "BillNo").toString());
    // Comparing whole sets catches bills missing from the server and bills no cashier was told of.
    if (held != told)
        misses.push_back("the server holds " + std::to_string(held.size()) + " bills, the cashiers were told "
                         + std::to_string(told.size()) + " saved");
}

void auditStock(PgDatabase& server, std::vector<std::string>& misses)
{
    // For each goods, the sold quantity must equal the negative of the stock movement. Movement is
    // the stock row minus kHotStock for hot goods. For example, stock 100 with 3 sold leaves 97,
    // moved -3. The full join also reports sales without a stock row and stock moved without
    // sales. At most three rows are reported.
    const RowSet wrong = server.query(
        "with sold as (select GoodsId, sum(Quantity) as q from PosDetail group by GoodsId), "
        "moved as (select GoodsId, Quantity - case when GoodsId <= $1 then $2 else 0 end as q "
        "          from D_Stock where StoreId = $3) "
        "select coalesce(s.GoodsId, m.GoodsId) as GoodsId, coalesce(s.q, 0) as sold, coalesce(m.q, 0) as moved "
        "from sold s full join moved m on m.GoodsId = s.GoodsId where coalesce(m.q, 0) <> -coalesce(s.q, 0) "
        "order by 1 limit 3",
        {StoreMix::kHotGoods, StoreMix::kHotStock, StoreMix::kStoreId});
    for (std::size_t r = 0; r < wrong.size(); ++r)
        misses.push_back("goods " + wrong.at(r, "GoodsId").toString() + ": lines sold "
                         + wrong.at(r, "sold").toString() + ", stock moved " + wrong.at(r, "moved").toString());
}

void auditPromotion(PgDatabase& server, const std::vector<std::string>& onlineMachines, std::vector<std::string>& misses)
{
    const RowSet promotion =
        server.query("select SPMakeQty, SPQuantity from B_Goods where GoodsId = $1", {StoreMix::kPromotionGoods});
    // SPMakeQty is what the promotion counter handed out, and SPQuantity is the quota arrangeStore
    // set.
    const double granted = promotion.first("SPMakeQty").toDouble();
    const double quota = promotion.first("SPQuantity").toDouble();
    // A bill number begins with its terminal's code.
    const double sold = server
                            .query("select coalesce(sum(Quantity), 0) as q from PosDetail where GoodsId = $1 "
                                   "and Memo = '促销' and left(BillNo, 2) = any($2::varchar[])",
                                   {StoreMix::kPromotionGoods, pgTextArray(onlineMachines)})
                            .first("q")
                            .toDouble();
    // Only promotion-marked lines from online machines are summed, and they must match what the
    // counter granted.
    if (!near(granted, sold))
        misses.push_back("the promotion granted " + number(granted) + " but sold " + number(sold));
    // The same tolerance applies here, so granting exactly the quota passes.
    if (granted > quota + 0.00005)
        misses.push_back("the promotion granted " + number(granted) + " past its quota " + number(quota));
}

void auditCoupons(PgDatabase& server, std::vector<std::string>& misses)
{
    // Empty and null card numbers are left out, so only a real coupon on two or more bills is
    // reported.
    const RowSet twice =
        server.query("select CardNo from PosBill where coalesce(CardNo, '') <> '' group by CardNo having count(*) > 1");
    for (std::size_t r = 0; r < twice.size(); ++r)
        misses.push_back("coupon " + twice.at(r, "CardNo").toString() + " is on two bills");
    // A coupon taken by any bill must have its ticket marked ended.
    const RowSet unmarked = server.query("select b.CardNo from PosBill b join B_GoodsTicket t on t.TicketNo = b.CardNo "
                                         "where t.IsEnd <> 1");
    for (std::size_t r = 0; r < unmarked.size(); ++r)
        misses.push_back("coupon " + unmarked.at(r, "CardNo").toString() + " was taken but is not marked used");
}

// Points and purchases of every card as the bills add them up; a stored-value card's
// balance as its payments leave it, never below zero.
void auditCards(PgDatabase& server, std::vector<std::string>& misses)
{
    struct Booked {
        double points = 0, purchases = 0, paid = 0;
    };
    // Bills are summed per member card: points, purchases and stored-value payments.
    std::map<std::string, Booked> byCard;
    const RowSet bills = server.query(
        "select InsiderCode, RealAmount, CardAmount3 from PosBill where coalesce(InsiderCode, '') <> ''");
    for (std::size_t r = 0; r < bills.size(); ++r) {
        Booked& b = byCard[bills.at(r, "InsiderCode").toString()];
        b.points += pointsOf(bills.at(r, "RealAmount").toDouble());
        b.purchases += bills.at(r, "RealAmount").toDouble();
        b.paid += bills.at(r, "CardAmount3").toDouble();
    }
    const RowSet cards = server.query("select CardNo, CardType, Amount, TotalAmount, UsedCount from B_VIPCards");
    for (std::size_t r = 0; r < cards.size(); ++r) {
        const std::string card = cards.at(r, "CardNo").toString();
        // operator[] gives a zeroed entry to cards without bills, so they must show no points, no
        // purchases and the full balance. Cards on bills but missing from B_VIPCards are never
        // checked.
        const Booked b = byCard[card];
        if (!near(cards.at(r, "UsedCount").toDouble(), b.points))
            misses.push_back("card " + card + " has " + cards.at(r, "UsedCount").toString() + " points, its bills earned "
                             + number(b.points));
        if (!near(cards.at(r, "TotalAmount").toDouble(), b.purchases))
            misses.push_back("card " + card + " has purchases of " + cards.at(r, "TotalAmount").toString()
                             + ", its bills " + number(b.purchases));
        const double balance = cards.at(r, "Amount").toDouble();
        // Only cards of the type arrangeStore gives stored-value cards have their balance checked.
        if (cards.at(r, "CardType").toString() == "储值卡") {
            if (balance < 0)
                misses.push_back("stored-value card " + card + " is below zero: " + number(balance));
            // For example, a seeded balance of 100 with 30 paid on its bills must hold 70.
            if (!near(balance, StoreMix::kStoredValueBalance - b.paid))
                misses.push_back("stored-value card " + card + " holds " + number(balance) + ", its bills paid "
                                 + number(b.paid));
        }
    }
}

}  // namespace

// Half of all bills, floored, and at least 1. For example, 3 terminals × 5 bills = 15 × 0.5 = 7.5,
// giving 7.
double StoreMix::promotionQuota() const { return std::max(1.0, std::floor(terminals * billsPerTerminal * 0.5)); }

void StoreMix::cashierPause(std::mt19937& random) const
{
    // A pause of zero or less skips sleeping. Otherwise the sleep is 0 to twice the pause in
    // milliseconds, so 50 gives 0 to 100.
    if (pause.count() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % (2 * pause.count() + 1)));
}

// One shared coupon per eight bills, using integer division, and at least 1. For example, 100
// bills give 12.
int StoreMix::sharedCoupons() const { return std::max(1, terminals * billsPerTerminal / 8); }

void arrangeStore(PgDatabase& server, const StoreMix& mix, const std::vector<std::string>& offlineMachines)
{
    server.execute("truncate PosBill, PosDetail, D_Stock, B_VIPCards, B_GoodsTicket");
    // Seeds goods 1 to kHotGoods with kHotStock each, the base auditStock subtracts.
    server.execute("insert into D_Stock(StoreId, GoodsId, Quantity) select $1, i, $2 from generate_series(1, $3) i",
                   {StoreMix::kStoreId, StoreMix::kHotStock, StoreMix::kHotGoods});
    // Clears promotion fields on the hot goods first. The next update runs after it, so the
    // promoted goods keep their quota and price.
    server.execute("update B_Goods set SPQuantity = 0, SPMakeQty = 0, SPPrice = 0 where GoodsId <= $1",
                   {StoreMix::kHotGoods});
    server.execute("update B_Goods set SPQuantity = $1, SPPrice = $2 where GoodsId = $3",
                   {mix.promotionQuota(), StoreMix::kPromotionPrice, StoreMix::kPromotionGoods});
    for (int i = 0; i < StoreMix::kMemberCards; ++i)
        server.execute("insert into B_VIPCards(CardNo, CardType) values($1, '普通卡')", {StoreMix::memberCard(i)});
    for (int i = 0; i < StoreMix::kStoredValueCards; ++i)
        server.execute("insert into B_VIPCards(CardNo, CardType, Amount) values($1, '储值卡', $2)",
                       {StoreMix::storedValueCard(i), StoreMix::kStoredValueBalance});
    // Shared coupons are numbered C0 to C(n-1), each with amount 1.
    server.execute("insert into B_GoodsTicket(TicketNo, Amount) select 'C' || i, 1 from generate_series(0, $1 - 1) i",
                   {mix.sharedCoupons()});
    // Each offline machine gets one coupon of its own per bill.
    for (const std::string& machine : offlineMachines)
        for (int i = 0; i < mix.billsPerTerminal; ++i)
            server.execute("insert into B_GoodsTicket(TicketNo, Amount) values($1, 1)",
                           {StoreMix::ownCoupon(machine, i)});
    // Refreshes planner statistics after the bulk reseed so the run's queries are planned on the
    // new data.
    server.execute("analyze");
}

// Returns every mismatch found, in audit order, and an empty list when the store matches what
// cashiers were told.
std::vector<std::string> auditStore(PgDatabase& server, const std::vector<std::string>& toldSaved,
                                    const std::vector<std::string>& onlineMachines)
{
    std::vector<std::string> misses;
    auditBills(server, toldSaved, misses);
    auditStock(server, misses);
    auditPromotion(server, onlineMachines, misses);
    auditCoupons(server, misses);
    auditCards(server, misses);
    return misses;
}

}  // namespace pos::bench
