/*
 * Matches the sales the cashier rang up against the bills copied from the server. findCopies runs
 * four passes, and each pass looks only at sales still without a bill. A bill claimed once is
 * never taken by another sale. Bills left over either become further copies of a sale whose
 * content they match, or stay unclaimed.
 */
#include "faults/sale_lookup.h"

#include <cmath>
#include <functional>
#include <map>

namespace pos::test {
namespace {

// Amounts, prices and quantities carry four decimals on the server.
bool near(double a, double b) { return std::fabs(a - b) < 0.00005; }

bool sameLine(const RungLine& rung, const LineCopy& kept)
{
    // Four decimals on the server make 0.00005 half the last kept digit.
    return rung.goodsId == kept.goodsId && near(rung.quantity, kept.quantity) && near(rung.price, kept.price)
           && near(rung.amount, kept.amount);
}

}  // namespace

bool sameContent(const RungSale& sale, const BillCopy& bill)
{
    // The number must start with the sale's terminal: for terminal "07", "07209912310002" passes.
    // The amount and the line count are checked before any line.
    if (bill.billNo.rfind(sale.terminal, 0) != 0 || !near(sale.amount, bill.amount)
        || sale.lines.size() != bill.lines.size())
        return false;
    // Lines are compared position by position, so the same goods rung in another order counts as
    // different content.
    for (std::size_t i = 0; i < sale.lines.size(); ++i)
        if (!sameLine(sale.lines[i], bill.lines[i]))
            return false;
    return true;
}

SaleCopies findCopies(const std::vector<RungSale>& sales, const std::vector<BillCopy>& bills)
{
    SaleCopies found;
    found.ofSale.resize(sales.size());
    std::map<std::string, const BillCopy*> byNumber;
    for (const BillCopy& bill : bills)
        byNumber[bill.billNo] = &bill;
    // A bill not yet in the map reads as unclaimed, because operator[] inserts false.
    std::map<const BillCopy*, bool> claimed;
    const auto claim = [&](std::size_t sale, const BillCopy* bill) {
        claimed[bill] = true;
        found.ofSale[sale].push_back(bill);
    };
    // One pass over the sales not found yet, each taking the first bill `fits` accepts.
    const auto pass = [&](const std::function<bool(const RungSale&, const BillCopy&)>& fits, bool underNumber) {
        for (std::size_t s = 0; s < sales.size(); ++s) {
            if (!found.ofSale[s].empty())
                continue;
            if (underNumber) {
                const auto bill = byNumber.find(sales[s].billNo);
                // A sale with no number is never found under a number, so only the content passes
                // can reach it.
                if (!sales[s].billNo.empty() && bill != byNumber.end() && !claimed[bill->second]
                    && fits(sales[s], *bill->second))
                    claim(s, bill->second);
                continue;
            }
            for (const BillCopy& bill : bills)
                if (!claimed[&bill] && fits(sales[s], bill)) {
                    claim(s, &bill);
                    break;
                }
        }
    };
    pass(sameContent, true);
    pass([](const RungSale& s, const BillCopy& b) { return !s.billNo.empty() && b.originalBillNo == s.billNo && sameContent(s, b); },
         false);
    // Takes the bill under the number told whatever it holds, so a sale booked with wrong lines is
    // found rather than counted lost.
    pass([](const RungSale&, const BillCopy&) { return true; }, true);
    pass(sameContent, false);
    for (const BillCopy& bill : bills) {
        if (claimed[&bill])
            continue;
        bool twice = false;
        // After the fourth pass, any sale with this content already holds a bill. A second entry
        // in ofSale therefore marks a doubled sale.
        for (std::size_t s = 0; s < sales.size() && !twice; ++s)
            if (sameContent(sales[s], bill)) {
                claim(s, &bill);
                twice = true;
            }
        if (!twice)
            found.unclaimed.push_back(&bill);
    }
    return found;
}

}  // namespace pos::test
