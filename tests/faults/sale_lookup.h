#pragma once

#include "faults/bill_copy.h"
#include "faults/rung_sale.h"

#include <vector>

namespace pos::test {

// The server's bills each sale accounts for, and those no sale does.
struct SaleCopies {
    std::vector<std::vector<const BillCopy*>> ofSale;  // per sale, in the order of the sales
    std::vector<const BillCopy*> unclaimed;
};

// The same sale: the terminal's number prefix, the amount and every line alike.
bool sameContent(const RungSale& sale, const BillCopy& bill);

// Finds each sale among `bills`, each bill going to one sale at most: first under the
// number the cashier was told, then by its content carrying that number as its original
// one (the upload renumbers an offline bill whose number the server holds for another
// sale), then under the number told whatever it holds (a bill saved wrong), then by
// content under any number. A bill left that is the content of a sale already found is
// a second copy of it. The one place that says how a sale is found on the server.
SaleCopies findCopies(const std::vector<RungSale>& sales, const std::vector<BillCopy>& bills);

}  // namespace pos::test
