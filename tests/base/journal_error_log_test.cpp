/*
 * Checks that JournalErrorLog passes every entry to the wrapped ErrorLog. It also writes the entry
 * to the given descriptor, as a line prefixed "<3>", only when that descriptor is the stream
 * JOURNAL_STREAM names. A pipe's device and inode name it in the same "dev:ino" form, so the match
 * can be tested without systemd.
 */
#include "base/journal_error_log.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pos {
namespace {

class RecordingLog : public ErrorLog {
public:
    std::vector<std::string> errors;
    void write(const ErrorLogEntry& entry) override { errors.push_back(entry.error); }
};

// A pipe standing for the journal's stream, and the JOURNAL_STREAM systemd would set for it.
class Stream {
public:
    Stream()
    {
        EXPECT_EQ(pipe(fds_), 0);
        struct stat st {};
        fstat(fds_[1], &st);
        name = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }
    ~Stream()
    {
        close(fds_[0]);
        close(fds_[1]);
    }
    int writeEnd() const { return fds_[1]; }
    std::string written()
    {
        // Closing the write end lets read reach end of file instead of blocking. It is set to -1
        // so the destructor does not close it a second time.
        close(fds_[1]);
        fds_[1] = -1;
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
    std::string name;

private:
    int fds_[2] = {-1, -1};
};

const ErrorLogEntry kEntry{"2024-03-15 10:00:00", "1005", "保存单据", "与服务器的连接中断\n(server closed)"};

TEST(JournalErrorLogTest, UnderSystemdEachEntryGoesToTheJournalAsAnErrorAndToTheFile)
{
    Stream journal;
    RecordingLog file;
    JournalErrorLog log(file, journal.writeEnd(), journal.name.c_str());
    ASSERT_TRUE(log.toJournal());
    log.write(kEntry);
    log.write({"2024-03-15 10:00:01", "", "启动收银系统", "x"});
    EXPECT_EQ(file.errors, (std::vector<std::string>{kEntry.error, "x"}));
    // Each line holds the operation, a full-width colon and the error with its newline turned into
    // a blank. The operator follows in parentheses only when one is given.
    EXPECT_EQ(journal.written(), "<3>保存单据：与服务器的连接中断 (server closed)（操作员 1005）\n<3>启动收银系统：x\n");
}

// Started from a shell, or with standard error redirected away from the journal by a
// wrapper, the entries go only to the file.
TEST(JournalErrorLogTest, OtherwiseOnlyTheFileHasTheEntries)
{
    Stream elsewhere;
    Stream journal;
    // An unset name, an empty one, a name that matches no stream, and the journal's real name
    // while writing elsewhere: none matches the descriptor, so nothing reaches it.
    for (const char* stream : {static_cast<const char*>(nullptr), "", "1:2", journal.name.c_str()}) {
        RecordingLog file;
        JournalErrorLog log(file, elsewhere.writeEnd(), stream);
        EXPECT_FALSE(log.toJournal()) << (stream ? stream : "unset");
        log.write(kEntry);
        EXPECT_EQ(file.errors.size(), 1u);
    }
    EXPECT_EQ(elsewhere.written(), "");
}

}  // namespace
}  // namespace pos
