#pragma once

#include "db/row_copy.h"

#include <memory>

namespace pos {

// What saving a bill runs on one connection: the copies of the bill into PosBill and
// PosDetail, on the server the stock and member card bookings, and what ends the
// session of a save whose connection broke; on the local file what a sale the server
// holds spent.
class SaleStatements : public StatementSet {
public:
    explicit SaleStatements(Database& db);

    Statement updateStock;
    Statement ordinaryCardBooking;
    Statement storedValueCardBooking;
    // The booking of a payment at checkout: only while the balance covers it; a card
    // amount of 0 books on a card below zero too.
    Statement storedValueCardPayment;
    Statement cardExists;
    // The local copy of what a sale on the server spent, so that offline the card's
    // balance and the coupon are not offered again before the next download.
    Statement spendCardLocally;
    Statement useCouponLocally;
    // Ends a broken session ($1) of this login and waits up to $2 ms for it to be gone:
    // Ended is false when it was still there at the end, no row when it was gone already.
    Statement endSession;

    // Built on the first save: the bill's columns are fixed once its data sets open.
    RowCopy& billCopy(const Columns& source) { return copyInto(bill_, "PosBill", source); }
    RowCopy& lineCopy(const Columns& source) { return copyInto(lines_, "PosDetail", source); }

private:
    RowCopy& copyInto(std::unique_ptr<RowCopy>& copy, const char* table, const Columns& source);

    std::unique_ptr<RowCopy> bill_;
    std::unique_ptr<RowCopy> lines_;
};

}  // namespace pos
