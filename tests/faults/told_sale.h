#pragma once

#include <string>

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

// Each sale of the campaign has an amount of its own: the register's sales at the killed
// till are told apart by it.
inline int amountOf(int sale) { return 101 + sale; }
// The coupon a sale of the campaign brings, worth 1.00.
inline std::string couponOf(int sale) { return "K" + std::to_string(sale); }

}  // namespace pos::test
