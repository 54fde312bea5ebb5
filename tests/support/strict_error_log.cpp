/*
 * Keeps every logged error, failing the test as soon as their count passes expected, and at
 * destruction if it differs.
 */
#include "support/strict_error_log.h"

#include <gtest/gtest.h>

namespace pos::test {

StrictErrorLog::~StrictErrorLog()
{
    if (expected != anyNumber && entries.size() != expected)
        ADD_FAILURE() << "errors the test announced: " << expected << ", errors logged: " << entries.size();
}

void StrictErrorLog::write(const ErrorLogEntry& entry)
{
    entries.push_back(entry);
    // With expected at anyNumber no count exceeds it.
    if (entries.size() > expected)
        ADD_FAILURE() << "unexpected error in " << entry.operation << ": " << entry.error;
}

}  // namespace pos::test
