/*
 * Opens and switches the terminal's two connections: the local encrypted file, checked and
 * migrated before use, and the back-office server, moved from the registry database to the
 * terminals' account set. Failures become texts for the cashier: openLocalDatabase keeps its text
 * in localFailure_ for the caller, while the server operations show their own message through
 * Person and return false or nullopt. switchWorkingMode reconnects through connectToServer,
 * selectAccountSet and switchDatabase in that order, and the mode in TPosState changes only when
 * all three succeed.
 */
#include "config/data_module.h"

#include "config/config_statements.h"
#include "db/local_schema.h"

#include <filesystem>
#include <string_view>

namespace pos {

namespace {
// Every terminal opens its local file with the same key; it is never shown or stored.
constexpr const char* kLocalKey = "730418";

std::string damaged(const std::string& engineText) { return "数据文件已损坏（" + engineText + "）"; }

// For the cashier: what is wrong with the file, then the engine's own text.
std::string localFailureOf(const std::string& engineText)
{
    // problemOf sorts the engine's text into kinds; a wrong key and a foreign file share the
    // not-a-database kind, hence one message for both.
    switch (SqliteDatabase::problemOf(engineText)) {
    case SqliteDatabase::FileProblem::NotADatabase:
        return "密钥不符，或者不是收银机的数据文件（" + engineText + "）";
    case SqliteDatabase::FileProblem::Damaged:
        return damaged(engineText);
    default:
        return engineText;
    }
}
}  // namespace

TDM::TDM(const Settings& settings, Person& person, const Clock& clock, std::string localPath,
         std::string registryDatabase)
    : settings_(settings), person_(person), clock_(clock), localPath_(std::move(localPath)),
      registry_(std::move(registryDatabase))
{
}

std::function<std::unique_ptr<Database>()> TDM::localReaderOpener() const
{
    // Captures the path by value and not this, so the opener can run after the TDM is gone; each
    // call opens a fresh connection and throws DbError rather than returning null.
    return [path = localPath_]() -> std::unique_ptr<Database> {
        auto reader = std::make_unique<SqliteDatabase>();
        if (!reader->open(path, kLocalKey))
            throw DbError(reader->lastError());
        // One scan through: the large cache of the working connection would only hold
        // memory.
        reader->executeScript("pragma query_only = 1; pragma cache_size = -2048;");
        return reader;
    };
}

bool TDM::lockTerminalDirectory()
{
    // The lock sits beside POS.mdb; for a bare file name the parent is empty and the lock is
    // "POS.lock" in the working directory.
    return lock_.acquire((std::filesystem::path(localPath_).parent_path() / "POS.lock").string());
}

bool TDM::openLocalDatabase()
{
    // Cleared first so a retry after a failure reports only its own problem.
    localFailure_.clear();
    localFileIsNew_ = false;
    if (!client_.open(localPath_, kLocalKey)) {
        localFailure_ = localFailureOf(client_.lastError());
        return false;
    }
    try {
        // Asked before the migration, which creates tables and would make every file look used.
        localFileIsNew_ = holdsNoTables(client_);
        // Before the migration writes: a damaged file is not written to.
        if (const std::optional<std::string> damage = billTablesDamage(client_)) {
            localFailure_ = damaged(*damage);
            client_.close();
            return false;
        }
        // Throws DbError when the file's version is newer than this program's; the catch below
        // turns that into the cashier's text.
        migrateLocalSchema(client_);
    } catch (const DbError& error) {
        localFailure_ = localFailureOf(error.what());
        // client_ is left closed whenever this method returns false.
        client_.close();
        return false;
    }
    return true;
}

bool TDM::connectToServer(const ServerLogin& login, const std::string& database)
{
    // wait keeps the please-wait window open until open returns and wait goes out of scope.
    auto wait = person_.pleaseWait("正在与服务器建立连接，请稍后...");
    return server_.open(login, database);
}

bool TDM::switchDatabase(const std::string& database)
{
    // Already on that database: no round trip; otherwise useDatabase moves the open connection.
    if (server_.isOpen() && server_.databaseName() == database)
        return true;
    return server_.useDatabase(database);
}

std::optional<AccountSetChoice> TDM::selectAccountSet()
{
    auto fail = [this](const char* text) -> std::optional<AccountSetChoice> {
        person_.message(text, "错误", MessageIcon::Error);
        return std::nullopt;
    };
    std::optional<PosAccountSet> set;
    try {
        set = readPosAccountSet(server_.statements<RegistryStatements>());
    } catch (const DbError& error) {
        // Not the same as a registry without a terminal account set: the server's text says why.
        person_.message(std::string("读取POS帐套失败！\n") + error.what(), "错误", MessageIcon::Error);
        return std::nullopt;
    }
    if (!set)
        return fail("没有找到POS帐套！请在服务器设置POS帐套。");
    AccountSetChoice choice;
    choice.dbName = set->dbName;
    // S_AccountInfo lives in the account set, so the connection moves there before reading the
    // store option.
    if (!switchDatabase(choice.dbName))
        return fail("无法连接到POS帐套！");
    std::optional<bool> seleStore;
    try {
        seleStore = readSeleStore(server_.statements<ServerStatements>(), set->accountId);
    } catch (const DbError&) {
        return fail("打开S_AccountInfo表失败！");
    }
    if (!seleStore)
        return fail("没有找到POS帐套参数！");
    choice.seleStore = *seleStore;
    return choice;
}

bool TDM::switchWorkingMode(TPosState& state)
{
    // Online to Offline needs no connection; the server connection is left as it is.
    if (state.NetMode == Online) {
        state.NetMode = Offline;
        return true;
    }
    // Closed first so the reconnect starts again from the registry database.
    server_.close();
    const char* error = nullptr;
    std::optional<AccountSetChoice> choice;
    // Each step runs only after the one before succeeded, and error keeps the first failure's
    // text; selectAccountSet has already shown its own message by then.
    if (!connectToServer(settings_.serverLogin(), registry_))
        error = "无法与服务器建立连接！";
    else if (!(choice = selectAccountSet()))
        error = "无法取得帐套信息！";
    else if (!switchDatabase(choice->dbName))
        error = "无法与数据库建立连接！";
    if (error) {
        person_.message(std::string(error) + " 切换到『连网销售』模式失败。", "提示", MessageIcon::Information);
        return false;
    }
    state.NetMode = Online;
    return true;
}

DateTime TDM::serverTime(WorkingMode netMode)
{
    // Offline, the terminal's own clock gives the time.
    if (netMode != Online)
        return clock_.now();
    if (auto t = readServerTime(server_.statements<ServerStatements>()))
        return *t;
    // A server that answers without a time raises DbError, so callers never get a default time.
    throw DbError("unreadable server time");
}

}  // namespace pos
