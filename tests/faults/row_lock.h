#pragma once

#include "base/value.h"
#include "support/back_office.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pos::test {

// A row of the back office a save may have to wait for, as `select ... for update` locks it.
struct LockedRow {
    std::string name;  // as findings tell it
    std::string sql;
    std::vector<Value> params;
};
LockedRow stockRow(int goodsId);  // at store kStoreId
LockedRow memberCardRow(const std::string& cardNo);
LockedRow couponRow(const std::string& ticketNo);

// A second session of the back office, as another checkout or a clerk in the back office
// would be, holding a row inside an open transaction until it lets go (commits), or
// until its end closes the session.
class RowLock {
public:
    RowLock(BackOffice& office, const LockedRow& row);
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

    // The server process of a session waiting for this lock, once one does within `limit`.
    std::optional<int> awaitWaiter(std::chrono::milliseconds limit);
    // Whether the session has ended within `limit`.
    bool awaitEnd(int session, std::chrono::milliseconds limit);
    // Commits: a session waiting goes on.
    void release();

private:
    PgDatabase holder_;
    Database& observer_;  // another session: one in a transaction sees the activity of its start
};

}  // namespace pos::test
