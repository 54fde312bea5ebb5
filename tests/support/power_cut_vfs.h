#pragma once

#include <memory>

namespace pos::test {

// A file system under SQLite that knows which writes the disk holds: a shim over the
// default (unix) one, made the process's default while it lives, so that any
// connection opened meanwhile, the terminal's own included, goes through it. It keeps
// per file (the database and its WAL) the writes since the file's last sync, and on
// command cuts the power or fails a sync or a write. The WAL index (-shm) is a shared
// mapping that the first connection after a restart rebuilds from the WAL, so its
// calls are handed through. One at a time.
class PowerCutVfs {
public:
    enum class File { Database, Wal };
    enum class Cut {
        Drop,  // every write since the file's last sync is lost
        Tear,  // of each such write a random part of its 512-byte sectors reaches the disk
    };

    explicit PowerCutVfs(unsigned seed);
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // The power fails as the nth write or sync of any file from now is asked for, which
    // does not reach the disk: the files become what the cut leaves, and every file open
    // then is dead: its writes and syncs fail without touching the disk, and its
    // connection cannot take the lock a checkpoint on close needs. Files opened after
    // that, as by a restart, are alive.
    void cutPowerAt(int nthWriteOrSync, Cut how);
    // The power fails now, between two writes.
    void cutPowerNow(Cut how);
    bool powerWasCut() const;
    // The nth sync of the file fails with EIO and, as Linux does, the writes it was to
    // make durable are dropped; or the nth write fails with ENOSPC, writing nothing.
    void failSync(File file, int nth);
    void failWrite(File file, int nth);
    // Whether an armed error was returned.
    bool errorFired() const;
    // Nothing armed; the power is back for files opened from now.
    void disarm();

    // Writes and syncs asked for of the followed files since this object was made.
    int writesAndSyncs() const;

    struct State;  // what the file system's callbacks share

private:
    std::unique_ptr<State> state_;
};

}  // namespace pos::test
