#pragma once

#include "base/error_log.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace pos::test {

// The terminal's error log in tests. An error that reaches the register's error handler
// is a fault unless the test announced it: the test sets `expected` to the number of
// errors it makes, an entry beyond them fails it at once, and a count other than that
// when the log goes at the test's end fails it then.
class StrictErrorLog : public ErrorLog {
public:
    // For a run whose faults log as many errors as they happen to (the fault campaign,
    // the benchmarks): none is counted.
    static constexpr std::size_t anyNumber = std::numeric_limits<std::size_t>::max();

    ~StrictErrorLog() override;

    std::vector<ErrorLogEntry> entries;
    std::size_t expected = 0;

    void write(const ErrorLogEntry& entry) override;
};

}  // namespace pos::test
