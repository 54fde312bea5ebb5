#pragma once

#include <gtest/gtest.h>

namespace pos::test {

// Whether `pid` is a server process of the test cluster whose directory
// POS_TEST_PGCLUSTER names: a child of the postmaster its data/postmaster.pid names. A
// process id the server reports may be another machine's or another cluster's, so a
// test signals only such a process; when it is not one, the result says why.
::testing::AssertionResult isTestClusterProcess(int pid);

}  // namespace pos::test
