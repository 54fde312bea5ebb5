// POS.ini through a power cut at each of the calls that replace it. The test program's
// own write, fsync and rename stand in front of the C library's: they hand every call
// on, and while a test records, log those on files in its directory. From the log, what
// the disk may hold after a cut at any point follows: a file's bytes are there only once
// synced, a rename only once its directory is synced.
#include "config/ini_file.h"
#include "support/temp_dir.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Call {
    enum Kind { Write, Sync, Rename } kind;
    std::string path;  // after a rename, where it went
    std::string to;
};

std::atomic<bool> recording{false};
std::mutex logMutex;
std::string recordedDirectory;  // ends without "/"
std::vector<Call> calls;

std::string pathOf(int fd)
{
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

void logCall(Call call)
{
    if (!recording)
        return;
    std::lock_guard lock(logMutex);
    const std::string& at = call.path;
    if (at == recordedDirectory || at.rfind(recordedDirectory + "/", 0) == 0)
        calls.push_back(std::move(call));
}

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t n)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (recording)
        logCall({Call::Write, pathOf(fd), {}});
    return real(fd, bytes, n);
}

extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    if (recording)
        logCall({Call::Sync, pathOf(fd), {}});
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (recording)
        logCall({Call::Rename, std::filesystem::weakly_canonical(from).string(), std::filesystem::weakly_canonical(to).string()});
    return real(from, to);
}

namespace pos {
namespace {

enum class Left { Old, New, Torn };

// What `file` may hold after the power fails once the first `done` calls of the log
// are done, the file holding the old text before them.
std::set<Left> whatACutLeaves(const std::vector<Call>& log, std::size_t done, const std::string& file)
{
    std::set<std::string> synced;  // files whose last write is synced
    bool renamed = false, renameSynced = false, newSynced = false;
    for (std::size_t i = 0; i < done; ++i) {
        const Call& c = log[i];
        if (c.kind == Call::Write)
            synced.erase(c.path);
        else if (c.kind == Call::Sync)
            synced.insert(c.path);
        if (c.kind == Call::Rename && c.to == file) {
            renamed = true;
            newSynced = synced.count(c.path) > 0;
            renameSynced = false;
        }
        if (c.kind == Call::Sync && renamed && c.path == std::filesystem::path(file).parent_path().string())
            renameSynced = true;
        if (c.kind == Call::Sync && renamed && c.path == file)
            newSynced = true;
    }
    if (!renamed)
        return {Left::Old};
    const Left renamedTo = newSynced ? Left::New : Left::Torn;
    if (renameSynced)
        return {renamedTo};
    return {Left::Old, renamedTo};
}

// A cut at any call while a key is written leaves POS.ini old or new and whole; once the
// write returned, new.
TEST(SettingsPowerCut, CutAtAnyCallLeavesTheOldOrTheNewFileWhole)
{
    test::TempDir dir;
    const std::string file = std::filesystem::canonical(dir.path()).string() + "/POS.ini";
    IniFile ini(file);
    ini.write("Server", "ServerName", "old");
    {
        std::lock_guard lock(logMutex);
        recordedDirectory = std::filesystem::path(file).parent_path().string();
        calls.clear();
    }
    recording = true;
    ini.write("Server", "ServerName", "new");
    recording = false;

    ASSERT_FALSE(calls.empty()) << "the write went past the log";
    for (std::size_t done = 0; done < calls.size(); ++done) {
        const std::set<Left> left = whatACutLeaves(calls, done, file);
        EXPECT_EQ(left.count(Left::Torn), 0u) << "a cut after call " << done << " may leave a torn POS.ini";
    }
    EXPECT_EQ(whatACutLeaves(calls, calls.size(), file), std::set<Left>{Left::New})
        << "a cut after the write returned may leave other than the new POS.ini";
    EXPECT_EQ(IniFile(file).read("Server", "ServerName"), "new");
}

}  // namespace
}  // namespace pos
