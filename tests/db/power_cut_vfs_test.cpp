#include "db/sqlite_database.h"
#include "support/power_cut_vfs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pos {
namespace {

using test::PowerCutVfs;

// A local file of one table through the power-cut file system, opened as the terminal
// opens POS.mdb (its key, WAL, full sync), and opened again as a restart does.
class PowerCutFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        open();
        db->execute("create table Bills(Id integer primary key, Text text not null)");
    }

    void open()
    {
        db.reset();  // the connection the cut left dead closes first, as the process ended
        db = std::make_unique<SqliteDatabase>();
        ASSERT_TRUE(db->open(dir.file("POS.mdb"), "730418")) << db->lastError();
    }

    void insert(int id, const std::string& text)
    {
        db->execute("insert into Bills(Id, Text) values($1, $2)", {id, text});
    }

    RowSet bills() { return db->query("select Id, Text from Bills order by Id"); }

    // The power fails at the third write of a commit of several pages, two of its
    // writes not synced; then the file is opened again.
    void cutDuringACommit(PowerCutVfs::Cut how)
    {
        vfs.cutPowerAt(3, how);
        EXPECT_THROW(insert(99, kBig), DbError);
        ASSERT_TRUE(vfs.powerWasCut());
        vfs.disarm();
        open();
    }

    static inline const std::string kBig = std::string(20000, 'x');

    test::TempDir dir;
    PowerCutVfs vfs{7};
    std::unique_ptr<SqliteDatabase> db;
};

TEST_F(PowerCutFile, CommittedRowSurvivesTheCutWithFullSync)
{
    for (PowerCutVfs::Cut how : {PowerCutVfs::Cut::Drop, PowerCutVfs::Cut::Tear}) {
        const int id = static_cast<int>(how) + 1;
        insert(id, "bill " + std::to_string(id));
        cutDuringACommit(how);
        const RowSet rows = bills();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(id));
        EXPECT_EQ(rows.at(id - 1, "Text").toString(), "bill " + std::to_string(id));
    }
}

// The control: without syncs the cut takes the committed row, so the file system
// really drops what the disk does not hold.
TEST_F(PowerCutFile, CommittedRowIsLostWithoutSync)
{
    db->execute("pragma synchronous = off");
    insert(1, "bill 1");
    EXPECT_EQ(bills().size(), 1u);
    cutDuringACommit(PowerCutVfs::Cut::Drop);
    EXPECT_TRUE(bills().empty());
}

// A commit cut at each of its writes and at its sync, with a random part of each
// unsynced write on the disk: the file is whole and holds the row whole or not at all.
TEST_F(PowerCutFile, TornCommitNeverLeavesHalfARow)
{
    insert(1, "kept");
    const int before = vfs.writesAndSyncs();
    insert(2, kBig);
    const int writes = vfs.writesAndSyncs() - before;
    ASSERT_GT(writes, 3);
    db->execute("delete from Bills where Id = 2");
    for (int n = 1; n <= writes; ++n) {
        vfs.cutPowerAt(n, PowerCutVfs::Cut::Tear);
        try {
            insert(2, kBig);
        } catch (const DbError&) {
        }
        ASSERT_TRUE(vfs.powerWasCut()) << "cut at " << n;
        vfs.disarm();
        open();
        EXPECT_EQ(db->query("pragma integrity_check").first("integrity_check").toString(), "ok") << "cut at " << n;
        const RowSet rows = bills();
        ASSERT_GE(rows.size(), 1u) << "cut at " << n;
        EXPECT_EQ(rows.at(0, "Text").toString(), "kept");
        if (rows.size() == 2) {
            EXPECT_EQ(rows.at(1, "Text").toString(), kBig) << "cut at " << n;
        }
        db->execute("delete from Bills where Id = 2");
    }
}

// A failed fsync or a full disk fails the commit; the next commit stores the row once,
// and it outlives a cut.
TEST_F(PowerCutFile, IoErrorFailsTheCommitAndTheRetryStoresItOnce)
{
    const struct {
        const char* name;
        void (PowerCutVfs::*arm)(PowerCutVfs::File, int);
        PowerCutVfs::File file;
    } cases[] = {
        {"fsync EIO on the WAL", &PowerCutVfs::failSync, PowerCutVfs::File::Wal},
        {"write ENOSPC on the WAL", &PowerCutVfs::failWrite, PowerCutVfs::File::Wal},
        {"fsync EIO on the database at a checkpoint", &PowerCutVfs::failSync, PowerCutVfs::File::Database},
    };
    int id = 0;
    for (const auto& c : cases) {
        ++id;
        (vfs.*c.arm)(c.file, 1);
        if (c.file == PowerCutVfs::File::Database) {
            // The database file is written only at a checkpoint; the commit stands.
            insert(id, "bill");
            EXPECT_THROW(db->query("pragma wal_checkpoint(truncate)"), DbError) << c.name;
        } else {
            EXPECT_THROW(insert(id, "bill"), DbError) << c.name;
            insert(id, "bill");
        }
        EXPECT_TRUE(vfs.errorFired()) << c.name;
        vfs.disarm();
        cutDuringACommit(PowerCutVfs::Cut::Drop);
        EXPECT_EQ(db->query("select count(*) as n from Bills where Id = $1", {id}).first("n").toInt(), 1) << c.name;
    }
}

}  // namespace
}  // namespace pos
