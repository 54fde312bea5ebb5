#pragma once

#include "base/clock.h"
#include "base/statement_set.h"

#include <cstdint>
#include <optional>

namespace pos {

// The bill counter MaxBillNo of the local file, and on the server the highest sequence
// it holds under a number prefix (terminal and day).
class NumberingStatements : public StatementSet {
public:
    explicit NumberingStatements(Database& db)
        : StatementSet(db),
          read(*this, localOnly("select * from MaxBillNo")),
          create(*this, localOnly("insert into MaxBillNo(BillDate,MaxNo) values($1,1)")),
          startDay(*this, localOnly("update MaxBillNo set BillDate=$1,MaxNo=1")),
          consume(*this, localOnly("update MaxBillNo set MaxNo=$1")),
          dayRoll(*this, localOnly("update MaxBillNo set BillDate=datetime(BillDate, '+1 day'),MaxNo=1")),
          // $1 the prefix as a like pattern, $2 where the sequence starts. The sequence
          // has four digits or more, so it is compared as a number, never as text.
          highestOnServer(*this, serverOnly("select max(cast(substr(BillNo, $2) as bigint)) as MaxNo from PosBill "
                                            "where BillNo like $1 and substr(BillNo, $2) ~ '^[0-9]{1,18}$'"))
    {
    }

    Statement read;
    Statement create;
    Statement startDay;
    Statement consume;
    Statement dayRoll;
    Statement highestOnServer;
};

// The counter's one row: its day (none when unreadable) and the next number of that day.
struct BillCounter {
    std::optional<DateTime> billDate;
    std::int64_t maxNo = 0;
};
// None before the first number of the file.
std::optional<BillCounter> readBillCounter(NumberingStatements& local);

}  // namespace pos
