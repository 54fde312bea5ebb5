#pragma once

#include "base/error_log.h"

#include <string>

namespace pos {

// Passes each entry on to the terminal's own log and, when the program runs under
// systemd with its errors going to the journal, writes it there as well, as an error
// (the journal keeps its own time).
class JournalErrorLog : public ErrorLog {
public:
    // journalStream is systemd's JOURNAL_STREAM ("device:inode" of the journal's stream);
    // the entry goes to fd only when fd is that stream.
    JournalErrorLog(ErrorLog& next, int fd, const char* journalStream);
    // The program's own: standard error under the environment's JOURNAL_STREAM.
    explicit JournalErrorLog(ErrorLog& next);

    void write(const ErrorLogEntry& entry) override;
    bool toJournal() const { return fd_ >= 0; }

private:
    ErrorLog& next_;
    int fd_ = -1;
};

// The entry as the journal shows it: "<3>" (an error) and one line.
std::string journalLine(const ErrorLogEntry& entry);

}  // namespace pos
