/*
 * Checks what the server's PosBill table holds against the sales rung up and what their cashier
 * was told, printing each discrepancy once. judge looks each sale up by the quantity on its
 * kSaleMarkGoods line and reports copies, saved sales that are absent and sales given up. It then
 * checks coupons, issued cards and the promotion's online quantity over every sale passed in.
 * found_ persists across calls, so a later judge over the same server counts nothing twice.
 */
#include "faults/floor_judge.h"

#include "base/number_format.h"
#include "faults/floor_goods.h"

#include <iostream>

namespace pos::test {
namespace {

// This quantity is the mark the server query finds a sale by; a sale without that line yields 0,
// so it matches bills whose mark line has quantity 0.
double markOf(const RungSale& sale)
{
    for (const RungLine& line : sale.lines)
        if (line.goodsId == kSaleMarkGoods)
            return line.quantity;
    return 0;
}

}  // namespace

std::string described(const RungSale& sale)
{
    std::string text = "sale " + std::to_string(sale.id) + ":";
    for (const RungLine& line : sale.lines)
        text += " " + std::to_string(line.goodsId) + "x" + generalNumber(line.quantity)
                + (line.promotion ? " (promotion)" : "");
    text += ", due " + twoDecimals(sale.realAmount) + " of " + twoDecimals(sale.amount) + ": cash "
            + twoDecimals(sale.cash) + ", bank card " + twoDecimals(sale.bankCard) + ", coupons "
            + twoDecimals(sale.coupons) + ", card " + twoDecimals(sale.storedValue) + ", change "
            + twoDecimals(sale.change);
    if (!sale.memberCard.empty())
        text += ", member card " + sale.memberCard + " earning " + generalNumber(sale.points);
    for (const std::string& coupon : sale.couponNumbers)
        text += ", coupon " + coupon;
    // Indexed by the Told value's integer, so this array must follow the enumeration's order of
    // four values.
    const char* told[] = {"saved as ", "in doubt as ", "given up as ", "killed as "};
    return text + "; told " + told[static_cast<int>(sale.told)] + sale.billNo;
}

void FloorJudge::finding(int& count, const char* verdict, const std::string& subject, const std::string& what,
                         const std::string& where)
{
    // The key joins verdict and subject, e.g. "doubled sale 7", so the copies still on the server
    // are not recounted on the next judge; one sale can still be both doubled and stuck.
    if (!found_.insert(std::string(verdict) + " " + subject).second)
        return;
    ++count;
    std::cout << "finding (" << verdict << ") " << where << ": " << what << "\n";
}

void FloorJudge::judge(const std::deque<RungSale>& sales, FaultTally& tally, const std::string& where)
{
    std::set<std::string> coupons;
    std::set<std::string> cards;
    double promotedOnline = 0;
    for (const RungSale& sale : sales) {
        for (const RungLine& line : sale.lines)
            if (line.promotion && line.pricedOnline)
                promotedOnline += line.quantity;
        // Ordered by BillNo so the listed copies print in a stable order.
        const RowSet bills = server_.query(
            "select b.BillNo, to_char(b.BillDate,'YYYY-MM-DD HH24:MI:SS') as BillDate, b.RealAmount from PosBill b "
            "where exists (select 1 from PosDetail d where d.BillNo=b.BillNo and d.GoodsId=$1 and d.Quantity=$2) "
            "order by b.BillNo",
            {kSaleMarkGoods, markOf(sale)});
        const std::string heard = described(sale);
        // Two or more matches are doubled whatever the cashier was told; no match is a loss only
        // for a sale told saved.
        if (bills.size() > 1) {
            std::string copies;
            for (std::size_t r = 0; r < bills.size(); ++r)
                copies += (r ? ", " : "") + bills.at(r, "BillNo").toString() + " of "
                          + bills.at(r, "BillDate").toString() + " for "
                          + twoDecimals(bills.at(r, "RealAmount").toDouble());
            finding(tally.doubled, "doubled", "sale " + std::to_string(sale.id),
                    heard + "; on the server " + std::to_string(bills.size()) + " times: " + copies, where);
        }
        else if (bills.empty() && sale.told == Told::Saved)
            finding(tally.lost, "lost", "sale " + std::to_string(sale.id), heard + "; not on the server", where);
        // Checked apart from the server's rows: a sale given up is stuck even if it reached the
        // server.
        if (sale.told == Told::Failed)
            finding(tally.stuck, "stuck", "sale " + std::to_string(sale.id),
                    heard + "; given up once the fault was cleared", where);
        coupons.insert(sale.couponNumbers.begin(), sale.couponNumbers.end());
        if (cardsIssued_.count(sale.memberCard))
            cards.insert(sale.memberCard);
    }
    for (const std::string& coupon : coupons) {
        const RowSet bills = server_.query("select BillNo from PosBill where CardNo=$1", {coupon});
        if (bills.size() > 1 && !reported_.count(coupon))
            finding(tally.doubled, "doubled", coupon,
                    "coupon " + coupon + " spent on " + std::to_string(bills.size()) + " bills", where);
    }
    for (const std::string& card : cards) {
        const RowSet paid = server_.query(
            "select coalesce(sum(CardAmount3),0) as Paid, count(*) as Bills from PosBill where InsiderCode=$1", {card});
        const double charged = paid.first("Paid").toDouble();
        const double balance = cardsIssued_.at(card);
        // Half a cent absorbs rounding in the sum: against a balance of 50.00, 50.004 passes and
        // 50.01 is reported.
        if (charged > balance + 0.005 && !reported_.count(card))
            finding(tally.doubled, "doubled", card,
                    "card " + card + " of " + twoDecimals(balance) + " charged " + twoDecimals(charged) + " on "
                        + std::to_string(paid.first("Bills").toInt()) + " bills",
                    where);
    }
    // The quantity is summed over every sale of this call and compared with the quota once.
    if (promotedOnline > kPromotionQuota)
        finding(tally.doubled, "doubled", "promotion",
                generalNumber(promotedOnline) + " of goods " + std::to_string(kPromotionGoods)
                    + " sold online at the promotion's price, its quota " + generalNumber(kPromotionQuota),
                where);
}

}  // namespace pos::test
