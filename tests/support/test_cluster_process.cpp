/*
 * Checks that a process id belongs to the test cluster by comparing two numbers. The process's
 * parent is read from /proc/<pid>/stat, and the postmaster pid is the first number in the
 * cluster's data/postmaster.pid. Each failing step returns an AssertionFailure saying what was
 * missing or mismatched.
 */
#include "support/test_cluster_process.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pos::test {
namespace {

// The parent of `pid` as /proc tells it; -1 when there is no such process.
int parentOf(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (name) state ppid ...", where the name may hold blanks and parentheses.
    const std::size_t nameEnd = stat.rfind(')');
    // Searching from the end finds the real closing parenthesis even when the name holds one; an
    // unreadable stat file leaves the line empty, so no ')' is found.
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream rest(stat.substr(nameEnd + 1));
    char state = 0;
    int parent = -1;
    // The single state letter comes before the parent pid, so it is read first and discarded.
    rest >> state >> parent;
    return parent;
}

}  // namespace

::testing::AssertionResult isTestClusterProcess(int pid)
{
    const char* cluster = std::getenv("POS_TEST_PGCLUSTER");
    if (!cluster || !*cluster)
        return ::testing::AssertionFailure() << "POS_TEST_PGCLUSTER names no cluster directory, so process " << pid
                                             << " is not known to be a process of the test cluster";
    const std::string pidFile = std::string(cluster) + "/data/postmaster.pid";
    std::ifstream in(pidFile);
    int postmaster = -1;
    if (!(in >> postmaster))
        return ::testing::AssertionFailure() << "no postmaster is named by " << pidFile;
    const int parent = parentOf(pid);
    if (parent != postmaster)
        return ::testing::AssertionFailure() << "process " << pid << " (parent " << parent
                                             << ") is no child of the test cluster's postmaster " << postmaster
                                             << " named by " << pidFile;
    return ::testing::AssertionSuccess();
}

}  // namespace pos::test
