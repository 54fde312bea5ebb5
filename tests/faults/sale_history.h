#pragma once

#include "base/database.h"
#include "faults/bookings.h"
#include "faults/rung_sale.h"
#include "faults/sale_finding.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pos::test {

// A terminal's local file, to be judged once its bills went up and no sale is in progress.
struct TerminalFile {
    std::string terminal;
    Database* file;
};

// The history of a run's sales as the cashiers rang them up and were told of them (from
// one terminal or several), judged against the server and the terminals' local files.
// Everything expected comes from the records and the bookings read before the first
// sale, never from the server's own rows:
// - a sale told saved is on the server exactly once, any other at most once;
// - the bill found for a sale holds what was rung up and paid, field by field and line
//   by line, and a sale told saved under another number carries the one told as its
//   original number;
// - stock, member cards (stored value, purchases, points), coupons and promotion counters
//   are the bookings before moved by the sales on the server;
// - no bill on the server that no sale accounts for, no line without its bill;
// - nothing left in a local file: waiting, renumbered or held bills, the sale journal.
class SaleHistory {
public:
    // Reads the bookings and the bills already there before the first sale.
    explicit SaleHistory(Database& server);

    // A sale rung up, or what the cashier was told of it since: a record of an id seen
    // before replaces it.
    void record(const RungSale& sale);

    // Judges the whole history; returns only what no earlier judge returned.
    std::vector<Finding> judge(const std::vector<TerminalFile>& localFiles);

private:
    Database& server_;
    Bookings before_;
    std::set<std::string> billsBefore_;
    std::vector<RungSale> sales_;
    std::map<int, std::size_t> indexOf_;
    std::set<std::string> reported_;
};

}  // namespace pos::test
