#include "support/power_cut_vfs.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace pos::test {
namespace {

constexpr std::int64_t kSector = 512;

// One write or truncate since the file's last sync: the bytes it replaced and the size
// before it, so the disk's older state can be put back.
struct Change {
    sqlite3_int64 offset;
    std::string before;  // what [offset, offset + its size) held, within the old size
    sqlite3_int64 sizeBefore;
    std::string written;  // empty for a truncate to `offset`
    bool truncate;
};

struct Tracked {
    PowerCutVfs::File kind;
    std::vector<Change> unsynced;
};

struct Fault {
    bool armed = false;
    PowerCutVfs::File file = PowerCutVfs::File::Database;
    int remaining = 0;

    // Counts an operation on `file`; true when it is the one to fail.
    bool firesOn(PowerCutVfs::File on)
    {
        if (!armed || on != file || --remaining > 0)
            return false;
        armed = false;
        return true;
    }
};

}  // namespace

struct PowerCutVfs::State {
    std::mutex mutex;
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs shim{};
    std::mt19937 rng;
    std::map<std::string, Tracked> files;  // by path
    struct Open;
    std::vector<Open*> open;
    int deadOpen = 0;  // files open at the cut and not closed since
    int untilCut = 0;  // 0: no cut armed
    Cut how = Cut::Drop;
    bool cut = false;
    Fault syncFault, writeFault;
    bool errorFired = false;
    int writesAndSyncs = 0;

    // The file on disk as it was at its last sync; after a cut that tears, a random part
    // of each change's sectors then reaches it after all.
    void putBackLastSync(const std::string& path, Tracked& tracked, bool tear)
    {
        if (tracked.unsynced.empty())
            return;
        const int fd = ::open(path.c_str(), O_RDWR);
        bool ok = fd >= 0;
        for (auto c = tracked.unsynced.rbegin(); c != tracked.unsynced.rend(); ++c)
            ok = ok && ::ftruncate(fd, c->sizeBefore) == 0
                 && ::pwrite(fd, c->before.data(), c->before.size(), c->offset)
                        == static_cast<ssize_t>(c->before.size());
        for (const Change& c : tear ? tracked.unsynced : std::vector<Change>{}) {
            if (c.truncate) {
                ok = ok && (rng() % 2 == 0 || ::ftruncate(fd, c.offset) == 0);
                continue;
            }
            for (std::int64_t at = 0; at < static_cast<std::int64_t>(c.written.size()); at += kSector) {
                const std::int64_t n = std::min<std::int64_t>(kSector, c.written.size() - at);
                ok = ok && (rng() % 2 == 0 || ::pwrite(fd, c.written.data() + at, n, c.offset + at) == n);
            }
        }
        ok = ok && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            // Under SQLite's C frames no exception may pass, and a test on a disk the
            // cut did not shape would prove nothing.
            std::fprintf(stderr, "power cut: cannot put %s back as it was\n", path.c_str());
            std::abort();
        }
        tracked.unsynced.clear();
    }

    void cutThePower();
};

// A file opened through the shim; the real file's own structure follows it.
struct PowerCutVfs::State::Open {
    sqlite3_file base;
    State* state;
    std::string* path;   // the key of `files`; null for a file not followed (temporary)
    Tracked* tracked;
    bool dead;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

void PowerCutVfs::State::cutThePower()
{
    for (auto& [path, tracked] : files)
        putBackLastSync(path, tracked, how == Cut::Tear);
    for (Open* f : open)
        f->dead = true;
    deadOpen = static_cast<int>(open.size());
    cut = true;
    untilCut = 0;
}

namespace {

using State = PowerCutVfs::State;
using Open = PowerCutVfs::State::Open;

Open* opened(sqlite3_file* file) { return reinterpret_cast<Open*>(file); }
sqlite3_file* real(sqlite3_file* file) { return opened(file)->real(); }

// The operation counted against an armed cut; true when the power failed at it.
bool cutsAt(State& s, Open& f)
{
    if (!f.tracked)
        return false;
    ++s.writesAndSyncs;
    if (s.untilCut == 0 || --s.untilCut > 0)
        return false;
    s.cutThePower();
    return true;
}

int closeFile(sqlite3_file* file)
{
    Open* f = opened(file);
    State& s = *f->state;
    {
        std::lock_guard lock(s.mutex);
        s.open.erase(std::find(s.open.begin(), s.open.end(), f));
        if (f->dead)
            --s.deadOpen;
    }
    return f->real()->pMethods->xClose(f->real());
}

int readFile(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xRead(real(file), data, amount, offset);
}

// The file's size, and its bytes from the change's offset on (at most `length` of them),
// as they are before the change: what a power cut puts back.
int keepWhatIsThere(Open& f, Change& c, sqlite3_int64 length)
{
    if (int rc = f.real()->pMethods->xFileSize(f.real(), &c.sizeBefore); rc != SQLITE_OK)
        return rc;
    if (c.offset >= c.sizeBefore)
        return SQLITE_OK;
    c.before.resize(static_cast<std::size_t>(std::min(length, c.sizeBefore - c.offset)));
    return f.real()->pMethods->xRead(f.real(), c.before.data(), static_cast<int>(c.before.size()), c.offset);
}

int writeFile(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    Open& f = *opened(file);
    State& s = *f.state;
    std::lock_guard lock(s.mutex);
    if (f.dead || cutsAt(s, f))
        return SQLITE_IOERR_WRITE;
    if (!f.tracked)
        return f.real()->pMethods->xWrite(f.real(), data, amount, offset);
    if (s.writeFault.firesOn(f.tracked->kind)) {
        s.errorFired = true;
        return SQLITE_FULL;
    }
    Change c{offset, {}, 0, std::string(static_cast<const char*>(data), amount), false};
    if (int rc = keepWhatIsThere(f, c, amount); rc != SQLITE_OK)
        return rc;
    const int rc = f.real()->pMethods->xWrite(f.real(), data, amount, offset);
    f.tracked->unsynced.push_back(std::move(c));
    return rc;
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size)
{
    Open& f = *opened(file);
    State& s = *f.state;
    std::lock_guard lock(s.mutex);
    if (f.dead)
        return SQLITE_IOERR_TRUNCATE;
    if (!f.tracked)
        return f.real()->pMethods->xTruncate(f.real(), size);
    Change c{size, {}, 0, {}, true};
    if (int rc = keepWhatIsThere(f, c, std::numeric_limits<sqlite3_int64>::max()); rc != SQLITE_OK)
        return rc;
    const int rc = f.real()->pMethods->xTruncate(f.real(), size);
    f.tracked->unsynced.push_back(std::move(c));
    return rc;
}

int syncFile(sqlite3_file* file, int flags)
{
    Open& f = *opened(file);
    State& s = *f.state;
    std::lock_guard lock(s.mutex);
    if (f.dead || cutsAt(s, f))
        return SQLITE_IOERR_FSYNC;
    if (!f.tracked)
        return f.real()->pMethods->xSync(f.real(), flags);
    if (s.syncFault.firesOn(f.tracked->kind)) {
        // Linux marks the pages clean after a failed writeback: they never reach the disk.
        s.errorFired = true;
        s.putBackLastSync(*f.path, *f.tracked, false);
        return SQLITE_IOERR_FSYNC;
    }
    const int rc = f.real()->pMethods->xSync(f.real(), flags);
    if (rc == SQLITE_OK)
        f.tracked->unsynced.clear();
    return rc;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) { return real(file)->pMethods->xFileSize(real(file), size); }

// A dead connection must not checkpoint over what the cut left: closing, it would.
int lockFile(sqlite3_file* file, int level)
{
    if (opened(file)->dead && level == SQLITE_LOCK_EXCLUSIVE)
        return SQLITE_BUSY;
    return real(file)->pMethods->xLock(real(file), level);
}

int unlockFile(sqlite3_file* file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }
int checkReservedLock(sqlite3_file* file, int* out)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int fileControl(sqlite3_file* file, int op, void* arg)
{
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}
int sectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
int deviceCharacteristics(sqlite3_file* file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int shmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** mapped)
{
    return real(file)->pMethods->xShmMap(real(file), page, pageSize, extend, mapped);
}
int shmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void shmBarrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }
int shmUnmap(sqlite3_file* file, int deleteFlag) { return real(file)->pMethods->xShmUnmap(real(file), deleteFlag); }

// Version 2: no memory-mapped reads, so every page read is an xRead of what the disk holds.
const sqlite3_io_methods kMethods = {2,           closeFile,  readFile,  writeFile,  truncateFile,
                                     syncFile,    fileSize,   lockFile,  unlockFile, checkReservedLock,
                                     fileControl, sectorSize, deviceCharacteristics, shmMap, shmLock,
                                     shmBarrier,  shmUnmap,   nullptr,   nullptr};

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    State& s = *static_cast<State*>(vfs->pAppData);
    Open* f = new (file) Open{{nullptr}, &s, nullptr, nullptr, false};
    const int rc = s.real->xOpen(s.real, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || !f->real()->pMethods)
        return rc;
    f->base.pMethods = &kMethods;
    std::lock_guard lock(s.mutex);
    const bool followed = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL));
    if (followed) {
        auto [at, added] = s.files.try_emplace(name, Tracked{
                                                         flags & SQLITE_OPEN_WAL ? PowerCutVfs::File::Wal
                                                                                 : PowerCutVfs::File::Database,
                                                         {}});
        f->path = const_cast<std::string*>(&at->first);
        f->tracked = &at->second;
    }
    s.open.push_back(f);
    return rc;
}

// What a dead connection deletes on its way out (its WAL) stays as the cut left it; a
// file deleted otherwise has no writes left to lose.
int deleteFile(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    State& s = *static_cast<State*>(vfs->pAppData);
    std::lock_guard lock(s.mutex);
    if (s.deadOpen > 0)
        return SQLITE_OK;
    if (auto at = s.files.find(name); at != s.files.end())
        at->second.unsynced.clear();
    return s.real->xDelete(s.real, name, syncDir);
}

}  // namespace

PowerCutVfs::PowerCutVfs(unsigned seed) : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.rng.seed(seed);
    s.real = sqlite3_vfs_find(nullptr);
    s.shim = *s.real;
    s.shim.pNext = nullptr;
    s.shim.zName = "power-cut";
    s.shim.szOsFile = static_cast<int>(sizeof(Open)) + s.real->szOsFile;
    s.shim.pAppData = &s;
    s.shim.xOpen = openFile;
    s.shim.xDelete = deleteFile;
    if (sqlite3_vfs_register(&s.shim, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the power-cut file system");
}

PowerCutVfs::~PowerCutVfs()
{
    sqlite3_vfs_unregister(&state_->shim);
    sqlite3_vfs_register(state_->real, 1);
}

void PowerCutVfs::cutPowerAt(int nthWriteOrSync, Cut how)
{
    std::lock_guard lock(state_->mutex);
    state_->untilCut = nthWriteOrSync;
    state_->how = how;
}

void PowerCutVfs::cutPowerNow(Cut how)
{
    std::lock_guard lock(state_->mutex);
    state_->how = how;
    state_->cutThePower();
}

bool PowerCutVfs::powerWasCut() const
{
    std::lock_guard lock(state_->mutex);
    return state_->cut;
}

void PowerCutVfs::failSync(File file, int nth)
{
    std::lock_guard lock(state_->mutex);
    state_->syncFault = {true, file, nth};
}

void PowerCutVfs::failWrite(File file, int nth)
{
    std::lock_guard lock(state_->mutex);
    state_->writeFault = {true, file, nth};
}

bool PowerCutVfs::errorFired() const
{
    std::lock_guard lock(state_->mutex);
    return state_->errorFired;
}

void PowerCutVfs::disarm()
{
    std::lock_guard lock(state_->mutex);
    state_->untilCut = 0;
    state_->cut = false;
    state_->syncFault = {};
    state_->writeFault = {};
    state_->errorFired = false;
}

int PowerCutVfs::writesAndSyncs() const
{
    std::lock_guard lock(state_->mutex);
    return state_->writesAndSyncs;
}

}  // namespace pos::test
