/*
 * Builds bill numbers from a terminal code, the counter's day and a daily sequence held in a local
 * counter, and moves that counter forward. Each public method except dayRoll goes through
 * current(), which creates the counter or brings its day to today before any number is read. take
 * and catchUpWith read and move the counter inside one local transaction.
 */
#include "storage/bill_numbering.h"

#include <fmt/format.h>

namespace pos {
namespace {

// The number without its sequence: terminal and day.
std::string prefixOf(const std::string& machineCode, const DateTime& day)
{
    // The year is padded to four digits and the month and day to two, so the prefix is the machine
    // code followed by eight digits.
    return fmt::format("{}{:04}{:02}{:02}", machineCode, day.year, day.month, day.day);
}

// The prefix matched literally by like, whatever a machine code holds.
std::string likePrefix(const std::string& prefix)
{
    std::string pattern;
    for (const char c : prefix) {
        // Each wildcard and the backslash itself gets a backslash in front, so only the trailing %
        // matches freely.
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + '%';
}

}  // namespace

std::string BillNumbering::peek(const std::string& machineCode)
{
    const Position at = current();
    // maxNo is the next number to give, padded to at least four digits: 7 gives 0007, and 12345
    // stays whole.
    return fmt::format("{}{:04}", prefixOf(machineCode, at.day), at.maxNo);
}

std::string BillNumbering::take(const std::string& machineCode)
{
    try {
        Transaction transaction(sql_.database());
        const Position at = current();
        // The stored maxNo + 1 is the next bill's number; this bill gets the value read before the
        // move.
        sql_.consume.execute({at.maxNo + 1});
        transaction.commit();
        return fmt::format("{}{:04}", prefixOf(machineCode, at.day), at.maxNo);
    } catch (const DbError& e) {
        throw BillNumberError(e);
    }
}

void BillNumbering::dayRoll()
{
    sql_.dayRoll.execute();
}

void BillNumbering::catchUpWith(NumberingStatements& server, const std::string& machineCode)
{
    Transaction transaction(sql_.database());
    const Position at = current();
    const std::string prefix = prefixOf(machineCode, at.day);
    // The second parameter is the prefix length plus one, the first character after the prefix
    // when counting from one.
    const Value highest = server.highestOnServer.query({likePrefix(prefix), static_cast<std::int64_t>(prefix.size() + 1)})
                              .first("MaxNo");
    // A null means the server holds no number for the prefix. The counter moves only when the
    // server already holds the number about to be offered or a later one.
    if (!highest.isNull() && highest.toInt() >= at.maxNo)
        sql_.consume.execute({highest.toInt() + 1});
    transaction.commit();
}

BillNumbering::Position BillNumbering::current()
{
    const DateTime today = clock_.now().date();
    const std::optional<BillCounter> counter = readBillCounter(sql_);
    if (!counter) {
        sql_.create.execute({today.text()});
        return {today, 1};
    }
    // The counter may run ahead of the calendar after a day roll; it only ever moves forward.
    const std::optional<DateTime>& stored = counter->billDate;
    // A stored day of today or later is kept; a missing or earlier day restarts the sequence at 1.
    if (stored && stored->date() >= today)
        return {stored->date(), counter->maxNo};
    sql_.startDay.execute({today.text()});
    return {today, 1};
}

}  // namespace pos
