#pragma once

#include "base/database.h"
#include "faults/fault_tally.h"

#include <set>
#include <string>
#include <vector>

namespace pos::test {

// A sale of the campaign as the cashier heard of it: saved under the number shown, or
// still not saved when the cashier gave up; stuck when a try after the fault was
// cleared failed.
struct ToldSale {
    int id;
    bool saved;
    std::string billNo;
    bool stuck = false;
};

// Each sale of the campaign is found on the server by its amount, unique to it.
inline int amountOf(int sale) { return 101 + sale; }
// The coupon a sale of the campaign brings, worth 1.00.
inline std::string couponOf(int sale) { return "K" + std::to_string(sale); }

// Checks the server against what the cashier was told: every sale told saved is there
// exactly once, no sale twice, no number told for two sales, and the stock of the two
// goods, the member card's purchases and the coupons agree with the bills there.
class SaleAudit {
public:
    // Reads the bookings before the first sale.
    explicit SaleAudit(Database& server);

    // After the fault was cleared and the waiting bills uploaded: adds what went wrong
    // to `tally` and prints each finding with `where` (how to reproduce it).
    void judge(const std::vector<ToldSale>& told, bool billsStillWaiting, FaultTally& tally,
               const std::string& where);

private:
    // Bookings less what the bills on the server account for; 0 when they agree.
    struct Gaps {
        double stock101 = 0, stock102 = 0, card = 0, couponsWithoutBill = 0, billsWithoutCoupon = 0;
        bool operator==(const Gaps&) const = default;
    };
    Gaps gaps();
    void judgeBookings(FaultTally& tally, const std::string& where);

    Database& server_;
    double stock101_, stock102_, cardTotal_;
    Gaps last_;
    std::set<std::string> numbersTold_;
    std::set<int> doublesSeen_;
};

}  // namespace pos::test
