#pragma once

#include "base/clock.h"
#include "base/person.h"
#include "db/pg_database.h"
#include "config/settings.h"
#include "db/sqlite_database.h"
#include "base/pos_state.h"
#include "config/terminal_lock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pos {

struct AccountSetChoice {
    std::string dbName;
    bool seleStore = false;
};

// The two connections of the terminal and the operations that open, test and switch
// them. Which one an operation uses is decided by NetMode at the moment it runs.
class TDM {
public:
    // registryDatabase is the database holding AccountSet ("msdb"); tests give their own.
    TDM(const Settings& settings, Person& person, const Clock& clock, std::string localPath,
        std::string registryDatabase = "msdb");

    PgDatabase& conServer() { return server_; }
    SqliteDatabase& conClient() { return client_; }
    Database& current(WorkingMode netMode) { return netMode == Online ? static_cast<Database&>(server_) : client_; }
    const std::string& registryDatabase() const { return registry_; }
    const std::string& localPath() const { return localPath_; }
    // Opens another connection to the local file, only for reading (on another thread):
    // a function that can outlive this data module.
    std::function<std::unique_ptr<Database>()> localReaderOpener() const;

    // Takes the terminal directory (beside the local file) for this program alone, for
    // as long as the data module lives. False when another program works there.
    bool lockTerminalDirectory();
    // Opens POS.mdb with the built-in key, reads its bill tables through and brings it
    // to the current schema version. A file that fails any of it is left as it was (only
    // read), and localFailure() says why for the cashier.
    bool openLocalDatabase();
    const std::string& localFailure() const { return localFailure_; }
    // The file held no tables when it was opened: missing and made anew, or emptied.
    bool localFileIsNew() const { return localFileIsNew_; }
    // Opens the server connection with the please-wait window shown; never raises.
    bool connectToServer(const ServerLogin& login, const std::string& database);
    // Whether the login reaches the registry database, where the start-up goes first.
    static bool testServerConnection(const ServerLogin& login, const std::string& registryDatabase)
    {
        return pos::testServerConnection(login, registryDatabase);
    }
    bool switchDatabase(const std::string& database);
    // Finds the terminals' account set in the registry and moves the server connection
    // to it. Shows one of its four messages and returns nullopt on failure.
    std::optional<AccountSetChoice> selectAccountSet();
    // From the current mode in state.NetMode to the other one; reports its own failure.
    bool switchWorkingMode(TPosState& state);
    DateTime serverTime(WorkingMode netMode);

private:
    const Settings& settings_;
    Person& person_;
    const Clock& clock_;
    std::string localPath_;
    std::string registry_;
    std::string localFailure_;
    bool localFileIsNew_ = false;
    TerminalLock lock_;
    PgDatabase server_;
    SqliteDatabase client_;
};

}  // namespace pos
