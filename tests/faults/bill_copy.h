#pragma once

#include "base/database.h"

#include <string>
#include <vector>

namespace pos::test {

// One line of a bill as a database holds it.
struct LineCopy {
    int goodsId = 0;
    double quantity = 0, price = 0, amount = 0;
};

// A bill as a database holds it (the server, or a terminal's local file), with its lines
// in OrderId order.
struct BillCopy {
    std::string billNo;
    std::string originalBillNo;  // the server's OriginalBillNo: the number before a renumbering
    double amount = 0, realAmount = 0, cash = 0, bankCard = 0, coupons = 0, storedValue = 0, change = 0;
    std::string memberCard;  // InsiderCode
    std::string cardNo;      // the coupon numbers as stored
    std::vector<LineCopy> lines;
};

// Every bill of `db` with its lines.
std::vector<BillCopy> readBills(Database& db);

}  // namespace pos::test
