#include "base/journal_error_log.h"

#include "base/one_line.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pos {
namespace {

// Whether fd is the stream JOURNAL_STREAM names: a program started by systemd passes its
// standard error on to children and to redirections, and only the journal's own stream
// understands the priority prefix.
bool isJournalStream(int fd, const char* journalStream)
{
    if (!journalStream || !*journalStream)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    const std::string expected = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    return std::string_view(journalStream) == expected;
}

}  // namespace

std::string journalLine(const ErrorLogEntry& entry)
{
    std::string line = "<3>" + oneLine(entry.operation) + "：" + oneLine(entry.error);
    if (!entry.operatorCode.empty())
        line += "（操作员 " + oneLine(entry.operatorCode) + "）";
    return line + '\n';
}

JournalErrorLog::JournalErrorLog(ErrorLog& next, int fd, const char* journalStream) : next_(next)
{
    if (isJournalStream(fd, journalStream))
        fd_ = fd;
}

JournalErrorLog::JournalErrorLog(ErrorLog& next) : JournalErrorLog(next, STDERR_FILENO, std::getenv("JOURNAL_STREAM")) {}

void JournalErrorLog::write(const ErrorLogEntry& entry)
{
    next_.write(entry);
    if (fd_ < 0)
        return;
    // One write per entry keeps entries whole; a journal that does not take it loses
    // only this copy, pos.log has the entry.
    const std::string line = journalLine(entry);
    [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
}

}  // namespace pos
