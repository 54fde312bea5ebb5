#pragma once

#include <string>

namespace pos {

// Only one program works on a terminal directory at a time: the one holding an exclusive
// lock on a file there. The kernel drops the lock with the process, however it ends
// (kill -9 included), so no stale lock is ever left to clear by hand.
class TerminalLock {
public:
    TerminalLock() = default;
    ~TerminalLock();
    TerminalLock(const TerminalLock&) = delete;
    TerminalLock& operator=(const TerminalLock&) = delete;

    // False when another program holds the lock on this file (or the file cannot be made).
    bool acquire(const std::string& lockFile);

private:
    int fd_ = -1;
};

}  // namespace pos
