#pragma once

#include <ostream>

namespace pos::test {

// The server rolls a transaction back `times` times with `sqlState`, as it does to the
// loser of a deadlock or of a serialization conflict, then lets it through. A save runs
// its transaction, and an upload sends a bill, at most five times, and only again after
// a conflict.
struct ServerConflict {
    const char* name;
    const char* sqlState;
    int times;
    bool saved;
    int attempts;  // transactions the server began for the bill
};

inline void PrintTo(const ServerConflict& c, std::ostream* os) { *os << c.name; }

inline const ServerConflict kServerConflicts[] = {
    {"SerializationFailureOnce", "40001", 1, true, 2},
    {"DeadlockFourTimes", "40P01", 4, true, 5},
    {"DeadlockEveryTime", "40P01", 5, false, 5},
    {"OtherErrorIsNotRunAgain", "23505", 1, false, 1},
};

}  // namespace pos::test
