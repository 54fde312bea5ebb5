#pragma once

#include "base/bill.h"
#include "base/sale.h"

#include <string>

namespace pos {

// The sale in progress as one text the journal keeps: its bill's master and lines by
// column name, the cursor, the member card, the salesman, the totals, the discount state
// and its whole-bill rate, the next line number and the previous sale's amounts.
// Numbers keep every bit.
std::string encodeSale(const Sale& sale);
// A bill alone (master and lines) in the same form.
std::string encodeBill(const Bill& bill);

// The text back into a sale or bill of `shape`'s columns: each column is taken by name,
// one the text lacks stays null. Throws std::runtime_error on a text it cannot read.
Sale decodeSale(const std::string& text, const Bill& shape);
Bill decodeBill(const std::string& text, const Bill& shape);

}  // namespace pos
