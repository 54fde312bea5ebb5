#pragma once

#include "base/bill.h"
#include "storage/sale_statements.h"

namespace pos {

// Takes a bill the server now holds off the local copy of the master data: its
// stored-value amount off the card's balance, its coupons marked used. Offline the
// local file knows only the last download and the bills still waiting, so without this
// a card or coupon spent by an uploaded or online bill would be offered again. Runs in
// the caller's local transaction.
void rememberSpending(SaleStatements& local, const Bill& bill);

}  // namespace pos
