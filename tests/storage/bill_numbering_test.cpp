/*
 * Tests the local bill-number counter, which is one row of MaxBillNo. Each case of a table runs
 * peek, take and dayRoll against a fixed clock and checks that row after every step. A second
 * table runs catchUpWith against bill numbers held by a back-office server and then peeks the next
 * number. Two last tests check that database errors reach the caller and that a failed take leaves
 * the row untouched. Every test builds its own LocalFile, so no case sees another's counter.
 * Numbers are the machine code, then yyyymmdd, then the sequence padded to four digits, as in "07"
 * + "20240315" + "0001".
 */
#include "storage/bill_numbering.h"

#include "config/data_module.h"
#include "support/back_office.h"
#include "support/fixed_clock.h"
#include "support/scripted_person.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace pos {
namespace {

// Members are built in declaration order. dir must come before settings and dm, which take paths
// from it, and clock and person must come before dm, which is given them.
class LocalFile {
public:
    // EXPECT rather than ASSERT, because a constructor cannot return early. A failed open shows up
    // again as errors in the queries that follow.
    LocalFile() { EXPECT_TRUE(dm.openLocalDatabase()); }

    Database& db() { return dm.conClient(); }

    test::TempDir dir;
    test::FixedClock clock;
    test::ScriptedPerson person;
    Settings settings{IniFile(dir.file("POS.ini"))};
    TDM dm{settings, person, clock, dir.file("POS.mdb")};
};

// As the cases show, Peek returns the next number and leaves the counter as it was. Take returns
// it and moves MaxNo on by one. Roll moves the counter to the day after its own and restarts MaxNo
// at 1.
enum class Op { Peek, Take, Roll };

// counterDay and counterNo are the row expected after the step. counterNo is the number the
// counter will hand out next, so a take of 0001 leaves 2.
struct Step {
    DateTime today;
    Op op;
    // Left empty for Roll, whose result is not checked.
    std::string number;  // expected from peek and take
    std::string counterDay;
    std::int64_t counterNo;
};

struct Counter {
    // A Value, so that a null day can be inserted as well as a date text.
    Value billDate;
    int maxNo;
};

struct NumberingCase {
    const char* name;
    std::optional<Counter> counter;  // none: MaxBillNo is empty
    std::string machineCode;
    std::vector<Step> steps;
};

// Prints the case by its name in gtest's failure output.
void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }

// Every day is given a time of day, so the expected " 00:00:00" in the checks shows that the
// counter keeps only the date.
constexpr DateTime day(int y, int m, int d) { return {y, m, d, 9, 41, 7}; }

// In CounterAheadOfTheCalendarKeepsItsDayUntilPassed, a roll on the 15th moves the row to the 16th
// with 1, and takes on the 15th and 16th both use the 16th. Only the 17th, once the calendar
// passes the counter, restarts at 17/1. In SequenceGrowsPastFourDigits, 9999 gives "…9999" and
// 10000 is written unpadded, making the number one character longer.
const NumberingCase kCases[] = {
    {"EmptyCounterStartsTodayAndPeekDoesNotConsume",
     std::nullopt,
     "07",
     {{day(2024, 3, 15), Op::Peek, "07202403150001", "2024-03-15", 1},
      {day(2024, 3, 15), Op::Take, "07202403150001", "2024-03-15", 2},
      {day(2024, 3, 15), Op::Peek, "07202403150002", "2024-03-15", 2}}},
    {"NewCalendarDayRestartsTheSequence",
     Counter{"2024-03-14 00:00:00", 37},
     "07",
     {{day(2024, 3, 15), Op::Peek, "07202403150001", "2024-03-15", 1}}},
    {"NewYearRestartsTheSequence",
     Counter{"2023-12-31 00:00:00", 50},
     "07",
     {{day(2024, 1, 1), Op::Take, "07202401010001", "2024-01-01", 2}}},
    {"CounterAheadOfTheCalendarKeepsItsDayUntilPassed",
     Counter{"2024-03-15 00:00:00", 8},
     "07",
     {{day(2024, 3, 15), Op::Roll, "", "2024-03-16", 1},
      {day(2024, 3, 15), Op::Take, "07202403160001", "2024-03-16", 2},
      {day(2024, 3, 16), Op::Take, "07202403160002", "2024-03-16", 3},
      {day(2024, 3, 17), Op::Peek, "07202403170001", "2024-03-17", 1}}},
    {"FailedSaveAfterTakeNeverOffersTheNumberAgain",
     Counter{"2024-03-15 00:00:00", 3},
     "07",
     {{day(2024, 3, 15), Op::Take, "07202403150003", "2024-03-15", 4},
      {day(2024, 3, 15), Op::Roll, "", "2024-03-16", 1},
      {day(2024, 3, 15), Op::Peek, "07202403160001", "2024-03-16", 1}}},
    {"SequenceGrowsPastFourDigits",
     Counter{"2024-03-15 00:00:00", 9999},
     "07",
     {{day(2024, 3, 15), Op::Take, "07202403159999", "2024-03-15", 10000},
      {day(2024, 3, 15), Op::Take, "072024031510000", "2024-03-15", 10001}}},
    {"RollFromLeapDayIntoMarch",
     Counter{"2024-02-29 00:00:00", 4},
     "07",
     {{day(2024, 2, 29), Op::Roll, "", "2024-03-01", 1},
      {day(2024, 2, 29), Op::Peek, "07202403010001", "2024-03-01", 1}}},
    {"RollIntoLeapDay",
     Counter{"2024-02-28 00:00:00", 4},
     "07",
     {{day(2024, 2, 28), Op::Roll, "", "2024-02-29", 1}}},
    {"RollAtTheEndOfFebruaryInACommonYear",
     Counter{"2023-02-28 00:00:00", 2},
     "07",
     {{day(2023, 2, 28), Op::Roll, "", "2023-03-01", 1},
      {day(2023, 2, 28), Op::Peek, "07202303010001", "2023-03-01", 1}}},
    {"RollAtTheEndOfTheYear",
     Counter{"2024-12-31 00:00:00", 5},
     "07",
     {{day(2024, 12, 31), Op::Roll, "", "2025-01-01", 1},
      {day(2024, 12, 31), Op::Take, "07202501010001", "2025-01-01", 2},
      {day(2025, 1, 2), Op::Peek, "07202501020001", "2025-01-02", 1}}},
    {"EmptyMachineCodeBeginsWithTheDate",
     std::nullopt,
     "",
     {{day(2024, 3, 15), Op::Take, "202403150001", "2024-03-15", 2}}},
    {"UnreadableCounterDayStartsToday",
     Counter{Value(), 12},
     "07",
     {{day(2024, 3, 15), Op::Peek, "07202403150001", "2024-03-15", 1}}},
};

class BillNumberingTest : public ::testing::TestWithParam<NumberingCase> {};

// Runs the steps of one case in order against a single BillNumbering, so each step starts from the
// counter state the last one left.
TEST_P(BillNumberingTest, NumbersAndCounter)
{
    const NumberingCase& c = GetParam();
    LocalFile local;
    // Without a counter the MaxBillNo table starts empty. The first step then has to create the
    // row.
    if (c.counter)
        local.db().execute("insert into MaxBillNo(BillDate,MaxNo) values($1,$2)",
                           {c.counter->billDate, c.counter->maxNo});
    BillNumbering numbering(local.db().statements<NumberingStatements>(), local.clock);

    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        // Names the step and its day in any failure message.
        SCOPED_TRACE("step " + std::to_string(i + 1) + " on " + step.today.dateText());
        // The clock is set before every call, since a case's steps can fall on different days.
        local.clock.set(step.today);
        switch (step.op) {
        case Op::Peek:
            EXPECT_EQ(numbering.peek(c.machineCode), step.number);
            break;
        case Op::Take:
            EXPECT_EQ(numbering.take(c.machineCode), step.number);
            break;
        case Op::Roll:
            numbering.dayRoll();
            break;
        }
        RowSet counter = local.db().query("select BillDate, MaxNo from MaxBillNo");
        // Exactly one row after every step: no operation may add a second counter row.
        ASSERT_EQ(counter.size(), 1u);
        EXPECT_EQ(counter.first("BillDate").toString(), step.counterDay + " 00:00:00");
        EXPECT_EQ(counter.first("MaxNo").toInt(), step.counterNo);
    }
}

INSTANTIATE_TEST_SUITE_P(Counter, BillNumberingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case seeds the server's PosBill with bill numbers, then expects the number peeked after the
// catch-up.
struct CatchUpCase {
    const char* name;
    std::string machineCode;
    std::optional<Counter> counter;           // none: MaxBillNo is empty
    std::vector<std::string> onServer;        // bill numbers the server holds
    std::string next;                          // the number peeked after the catch-up
};

void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << c.name; }

// SequencesCompareAsNumbers: 10000 beats 9999 and 0123 although "…9999" sorts above "…10000" as
// text, so the next number is 10001. CounterAheadStays: the server's highest is 5 and the counter
// holds 8, and the counter is never lowered. MachineCodeIsMatchedLiterally: '_' in the code does
// not match 'A', so only "0_…0002" counts.
const CatchUpCase kCatchUps[] = {
    {"EmptyCounterPassesTheServer", "07", std::nullopt, {"07202403150001", "07202403150002"}, "07202403150003"},
    {"RewoundCounterPassesTheServer", "07", Counter{"2024-03-15 00:00:00", 2},
     {"07202403150001", "07202403150002", "07202403150003"}, "07202403150004"},
    {"SequencesCompareAsNumbers", "07", Counter{"2024-03-15 00:00:00", 1},
     {"07202403159999", "072024031510000", "07202403150123"}, "072024031510001"},
    {"CounterAheadStays", "07", Counter{"2024-03-15 00:00:00", 8}, {"07202403150005"}, "07202403150008"},
    {"OtherTerminalsAndDaysDoNotCount", "07", Counter{"2024-03-15 00:00:00", 1},
     {"08202403150040", "07202403140030", "07202403160020", "0720240315abcd"}, "07202403150001"},
    // The counter's day, not the calendar's, after a day roll.
    {"DayRolledCounterLooksAtItsOwnDay", "07", Counter{"2024-03-16 00:00:00", 1},
     {"07202403150009", "07202403160004"}, "07202403160005"},
    {"MachineCodeIsMatchedLiterally", "0_", Counter{"2024-03-15 00:00:00", 1},
     {"0A202403150007", "0_202403150002"}, "0_202403150003"},
};

class BillCounterCatchUpTest : public ::testing::TestWithParam<CatchUpCase> {};

TEST_P(BillCounterCatchUpTest, MovesPastTheServersHighestNumberOfTheCountersDay)
{
    const CatchUpCase& c = GetParam();
    test::BackOffice office;
    for (const std::string& billNo : c.onServer)
        office.accountSet().execute("insert into PosBill(BillNo) values($1)", {billNo});
    LocalFile local;
    // The calendar is the 15th in every case. DayRolledCounterLooksAtItsOwnDay keeps its counter
    // on the 16th and ignores the server's 15th.
    local.clock.set(day(2024, 3, 15));
    if (c.counter)
        local.db().execute("insert into MaxBillNo(BillDate,MaxNo) values($1,$2)",
                           {c.counter->billDate, c.counter->maxNo});
    BillNumbering numbering(local.db().statements<NumberingStatements>(), local.clock);

    numbering.catchUpWith(office.accountSet().statements<NumberingStatements>(), c.machineCode);

    // Checked with peek, so the check itself consumes nothing.
    EXPECT_EQ(numbering.peek(c.machineCode), c.next);
}

INSTANTIATE_TEST_SUITE_P(Server, BillCounterCatchUpTest, ::testing::ValuesIn(kCatchUps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BillNumberingErrors, DatabaseErrorsReachTheCaller)
{
    LocalFile local;
    // With the table gone, every one of the three calls fails in the database.
    local.db().execute("drop table MaxBillNo");
    BillNumbering numbering(local.db().statements<NumberingStatements>(), local.clock);
    // Each call is kept as a function so that every one is checked, even after another has already
    // thrown.
    const std::function<void()> calls[] = {
        [&] { numbering.peek("07"); },
        [&] { numbering.take("07"); },
        [&] { numbering.dayRoll(); },
    };
    for (const auto& call : calls)
        EXPECT_THROW(call(), DbError);
}

// The counter's read and move are one: a take that cannot consume leaves no half-moved
// counter behind (here the new day's restart without the consumption).
TEST(BillNumberingErrors, FailedTakeLeavesTheCounterAsItWas)
{
    LocalFile local;
    local.db().execute("insert into MaxBillNo(BillDate,MaxNo) values('2024-03-14 00:00:00',37)");
    // The trigger aborts only updates that set MaxNo above 1. The new day's restart to 1 would
    // pass, but the consumption to 2 fails, so the test sees whether the restart is undone with
    // it.
    local.db().execute("create trigger full_disk before update of MaxNo on MaxBillNo when new.MaxNo > 1 "
                       "begin select raise(abort, 'disk full'); end");
    local.clock.set(day(2024, 3, 15));
    BillNumbering numbering(local.db().statements<NumberingStatements>(), local.clock);

    // A failing take is reported as BillNumberError here, while the drop-table test above expects
    // DbError from all three calls.
    EXPECT_THROW(numbering.take("07"), BillNumberError);

    RowSet counter = local.db().query("select BillDate, MaxNo from MaxBillNo");
    // Still the 14th with 37, not the 15th with 1: the restart was rolled back along with the
    // failed consumption.
    EXPECT_EQ(counter.first("BillDate").toString(), "2024-03-14 00:00:00");
    EXPECT_EQ(counter.first("MaxNo").toInt(), 37);
}

}  // namespace
}  // namespace pos
