/*
 * Reads what the server books besides bills (stock sums, member cards, used coupons and promotion
 * counters) and works out what those bookings should be after a list of rung sales. It then
 * compares the expected and actual bookings into findings. bookingsAfter starts from a copy of
 * earlier bookings and applies each sale once for each copy the server holds of it.
 * compareBookings walks every key of either map, so a row that appeared or vanished is compared
 * against zero. sales and copies are parallel vectors indexed by sale.
 */
#include "faults/bookings.h"

#include "base/trim.h"

#include <cmath>
#include <sstream>

namespace pos::test {
namespace {

// Sums of amounts of four decimals each, with points rounded to two.
bool near(double a, double b) { return std::fabs(a - b) < 0.0005; }

std::string number(double v)
{
    std::ostringstream text;
    text << v;
    return text.str();
}

// Adds one Wrong finding with sale id 0 when the two values differ by 0.0005 or more.
void compare(std::vector<Finding>& findings, const std::string& what, double expected, double now)
{
    if (!near(expected, now))
        findings.push_back({FindingKind::Wrong, 0,
                            what + " is " + number(now) + ", the sales on the server make it " + number(expected)});
}

// The union of keys of two maps, so that a row appearing or vanishing is compared too.
template <class Key, class T>
std::set<Key> keysOf(const std::map<Key, T>& a, const std::map<Key, T>& b)
{
    std::set<Key> keys;
    for (const auto& [k, v] : a)
        keys.insert(k);
    for (const auto& [k, v] : b)
        keys.insert(k);
    return keys;
}

}  // namespace

Bookings readBookings(Database& server)
{
    Bookings b;
    // Stock is summed per goods over all its StoreId rows.
    const RowSet stock = server.query("select GoodsId, sum(Quantity) as q from D_Stock group by GoodsId");
    for (std::size_t r = 0; r < stock.size(); ++r)
        b.stock[static_cast<int>(stock.at(r, "GoodsId").toInt())] = stock.at(r, "q").toDouble();
    const RowSet cards = server.query("select CardNo, Amount, TotalAmount, UsedCount from B_VIPCards");
    for (std::size_t r = 0; r < cards.size(); ++r)
        b.cards[trimmed(cards.at(r, "CardNo").toString())] = {
            cards.at(r, "Amount").toDouble(), cards.at(r, "TotalAmount").toDouble(), cards.at(r, "UsedCount").toDouble()};
    // Only coupons with IsEnd=1 are read, so a coupon that was issued but never used is absent.
    const RowSet coupons = server.query("select TicketNo from B_GoodsTicket where IsEnd=1");
    for (std::size_t r = 0; r < coupons.size(); ++r)
        b.usedCoupons.insert(coupons.at(r, "TicketNo").toString());
    // Goods whose two counters are both null or zero are left out; compareBookings reads a missing
    // entry as 0 sold and no quota.
    const RowSet promotions =
        server.query("select GoodsId, SPMakeQty, SPQuantity from B_Goods where coalesce(SPMakeQty,0)<>0 "
                     "or coalesce(SPQuantity,0)<>0");
    for (std::size_t r = 0; r < promotions.size(); ++r)
        b.promotions[static_cast<int>(promotions.at(r, "GoodsId").toInt())] = {
            promotions.at(r, "SPMakeQty").toDouble(), promotions.at(r, "SPQuantity").toDouble()};
    return b;
}

Bookings bookingsAfter(const Bookings& before, const std::vector<RungSale>& sales, const std::vector<int>& copies)
{
    Bookings b = before;
    // copies must hold one entry per sale, since copies[s] is read with no bound check.
    for (std::size_t s = 0; s < sales.size(); ++s) {
        const RungSale& sale = sales[s];
        // Promotion lines priced online count once, even when copies[s] is 0.
        for (const RungLine& line : sale.lines)
            if (line.promotion && line.pricedOnline)
                b.promotions[line.goodsId].sold += line.quantity;
        // A sale held twice takes its stock twice: copies 2 with one piece of goods 101 lowers
        // that stock by 2. A sale the server lacks books nothing here.
        for (int copy = 0; copy < copies[s]; ++copy) {
            for (const RungLine& line : sale.lines)
                b.stock[line.goodsId] -= line.quantity;
            if (!sale.memberCard.empty()) {
                CardBookings& card = b.cards[sale.memberCard];
                card.balance -= sale.storedValue;
                card.purchases += sale.realAmount;
                card.points += sale.points;
            }
            // The set keeps a coupon taken by two copies only once, so doubled coupons surface
            // only in compareBookings.
            b.usedCoupons.insert(sale.couponNumbers.begin(), sale.couponNumbers.end());
        }
    }
    return b;
}

std::vector<Finding> compareBookings(const Bookings& expected, const Bookings& now,
                                     const std::vector<RungSale>& sales, const std::vector<int>& copies)
{
    std::vector<Finding> findings;
    for (int goods : keysOf(expected.stock, now.stock)) {
        const auto at = [goods](const std::map<int, double>& m) { return m.count(goods) ? m.at(goods) : 0.0; };
        compare(findings, "the stock of goods " + std::to_string(goods), at(expected.stock), at(now.stock));
    }
    for (const std::string& cardNo : keysOf(expected.cards, now.cards)) {
        const auto at = [&cardNo](const std::map<std::string, CardBookings>& m) {
            return m.count(cardNo) ? m.at(cardNo) : CardBookings{};
        };
        const CardBookings e = at(expected.cards), n = at(now.cards);
        compare(findings, "the stored value of card " + cardNo, e.balance, n.balance);
        compare(findings, "the purchases of card " + cardNo, e.purchases, n.purchases);
        compare(findings, "the points of card " + cardNo, e.points, n.points);
    }
    for (int goods : keysOf(expected.promotions, now.promotions)) {
        const auto at = [goods](const std::map<int, PromotionCounter>& m) {
            return m.count(goods) ? m.at(goods) : PromotionCounter{};
        };
        const PromotionCounter n = at(now.promotions);
        compare(findings, "the promotion counter of goods " + std::to_string(goods), at(expected.promotions).sold, n.sold);
        // The quota is checked against the server's own counter, with a tolerance of 0.00005: with
        // quota 10, a count of 10.00004 passes and 10.0001 is reported.
        if (n.quota > 0 && n.sold > n.quota + 0.00005)
            findings.push_back({FindingKind::Wrong, 0,
                                "the promotion of goods " + std::to_string(goods) + " sold " + number(n.sold)
                                    + ", past its quota " + number(n.quota)});
    }
    // Each coupon once, by a sale on the server.
    std::map<std::string, int> takenBy;
    // Walks the held sales (copies nonzero) in order. The first sale that names a coupon owns it,
    // and each later sale naming it is reported as Doubled. A sale held twice names its coupon
    // only once in this walk.
    for (std::size_t s = 0; s < sales.size(); ++s) {
        if (copies[s] == 0)
            continue;
        for (const std::string& coupon : sales[s].couponNumbers) {
            if (const auto first = takenBy.find(coupon); first != takenBy.end())
                findings.push_back({FindingKind::Doubled, sales[s].id,
                                    "coupon " + coupon + " taken again, after sale " + std::to_string(first->second)});
            else
                takenBy[coupon] = sales[s].id;
            if (!now.usedCoupons.count(coupon))
                findings.push_back({FindingKind::Wrong, sales[s].id, "coupon " + coupon + " not marked used"});
        }
    }
    // Flags a coupon used on the server that was neither used before nor taken by any sale in the
    // list.
    for (const std::string& coupon : now.usedCoupons)
        if (!expected.usedCoupons.count(coupon))
            findings.push_back({FindingKind::Wrong, 0, "coupon " + coupon + " marked used by no sale on the server"});
    return findings;
}

}  // namespace pos::test
