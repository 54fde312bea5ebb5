#pragma once

#include "base/database.h"
#include "faults/fault_tally.h"
#include "faults/rung_sale.h"

#include <deque>
#include <map>
#include <set>
#include <string>

namespace pos::test {

// The sale's record in one line: lines, amounts, tenders, card, coupons, points and what
// the cashier was told.
std::string described(const RungSale& sale);

// Judges the server against the sales the cashier rang up and was told of at the floor:
// a sale (found by its own line of goods kSaleMarkGoods) on the server more than once,
// a coupon on two bills, or a stored-value card charged beyond the balance it was issued
// with is doubled, unless the upload's follow-up message reported it (tills offline may
// spend what another spent, and the back office must be told); the promotion's goods
// priced at its price online past its quota are doubled too; a sale told saved and not
// there is lost; a sale the cashier gave up on is stuck. Each finding counts once.
class FloorJudge {
public:
    FloorJudge(Database& server, const std::map<std::string, double>& cardsIssued)
        : server_(server), cardsIssued_(cardsIssued)
    {
    }

    void judge(const std::deque<RungSale>& sales, FaultTally& tally, const std::string& where);
    // A coupon or card the upload's follow-up message named as spent offline twice.
    void reported(const std::string& number) { reported_.insert(number); }

private:
    // Counted and printed the first time only: the server keeps what it holds.
    void finding(int& count, const char* verdict, const std::string& subject, const std::string& what,
                 const std::string& where);

    Database& server_;
    const std::map<std::string, double>& cardsIssued_;
    std::set<std::string> found_;
    std::set<std::string> reported_;
};

}  // namespace pos::test
