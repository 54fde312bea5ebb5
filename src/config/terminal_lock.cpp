#include "config/terminal_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pos {

TerminalLock::~TerminalLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TerminalLock::acquire(const std::string& lockFile)
{
    if (fd_ >= 0)
        return true;
    // Close-on-exec: a drawer program started from the register must not keep the lock.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace pos
