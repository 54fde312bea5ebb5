/*
 * Drives single faults into one register step at a time, then clears them and has the shop settle
 * its sales, upload and judge the server. Faults are proxy failures armed at numbered statements,
 * an immediate server restart, rollbacks raised by a temporary trigger, a connection cut while a
 * save waits on a held row, or a zero file-size limit. Most injectors record the proxy's firing
 * count before arming, time the step, and pass through settleAndJudge, which clears the fault,
 * tallies whether it fired, settles, uploads waiting bills, reports an overrun as stuck, then
 * judges. The statementsOf functions count a clean step's statements so callers know which
 * statement numbers exist to fault.
 */
#include "faults/injections.h"

#include "base/database.h"
#include "faults/row_lock.h"
#include "register/new_bill.h"
#include "storage/master_data_download.h"
#include "support/signed_on_terminal.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>

namespace pos::test {
namespace {

using Clock = std::chrono::steady_clock;

void arm(TcpProxy& proxy, const std::vector<StatementFault>& faults)
{
    for (const StatementFault& f : faults)
        proxy.failOnStatement(f.statement, f.fault, f.moment);
}

// Two sales saved offline, waiting for the upload; the terminal back online.
std::vector<ToldSale> sellOffline(CampaignShop& shop)
{
    // Offline, both sales are kept locally; switching back online afterwards lets the following
    // upload reach the server.
    shop.state.NetMode = Offline;
    std::vector<ToldSale> told;
    for (int i = 0; i < 2; ++i) {
        Bill b = shop.cashier.nextSale();
        told.push_back(shop.cashier.settle(b, BillNotSaved));
    }
    shop.state.NetMode = Online;
    return told;
}

// The fault cleared: the cashier settles the sale told not saved, the waiting bills go up.
void settleAndJudge(CampaignShop& shop, std::vector<ToldSale> told, Bill* sale, int result, bool fired,
                    Clock::duration took, FaultTally& tally, const std::string& where)
{
    // The fault is cleared first, so the settle and the upload of waiting bills run against a
    // healthy network.
    shop.clearFault();
    tally.tried(fired);
    if (!fired)
        std::cout << "  " << where << ": the fault did not fire\n";
    // Null for uploads and for fillTheDisk, whose sales are already settled in told.
    if (sale)
        told.push_back(shop.cashier.settle(*sale, result));
    shop.cashier.uploadWaiting();
    // A step running past the shop's limit is stuck even when the judge finds the server right.
    if (shop.overran(took)) {
        ++tally.stuck;
        std::cout << "finding (stuck) " << where << ": the step took "
                  << std::chrono::duration_cast<std::chrono::seconds>(took).count() << " s\n";
    }
    shop.judge(told, tally, where);
}

// No file of the process may grow, nor be written at all, while it lasts: the local
// file and its journal cannot be written.
class FullDisk {
public:
    FullDisk()
    {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit full = saved_;
        // Only the soft limit drops to 0; the hard limit stays, so the destructor can restore the
        // saved limits.
        full.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
};

// Every fault armed met its statement.
bool allFired(CampaignShop& shop, int firedBefore, const std::vector<StatementFault>& faults)
{
    // firings counts over the proxy's whole life, so the count taken before arming is subtracted:
    // two faults armed with firings going from 5 to 7 fired, 5 to 6 did not.
    return shop.network.proxy.firings() - firedBefore >= static_cast<int>(faults.size());
}

// What a fault of the server falls on: the save of the next sale, or the upload of two
// sales sold offline.
struct SaveOrUpload {
    // For an upload, the two offline sales are sold here, before the caller arms any fault, so the
    // fault falls on the upload alone.
    SaveOrUpload(CampaignShop& shop, bool upload) : shop(shop), told(upload ? sellOffline(shop) : std::vector<ToldSale>{})
    {
        if (!upload)
            sale = shop.cashier.nextSale();
    }

    void run()
    {
        const auto start = Clock::now();
        if (sale)
            result = shop.cashier.checkout(*sale);
        else
            shop.cashier.upload();
        // For an upload, result stays 0.
        took = Clock::now() - start;
    }

    void settleAndJudge(bool fired, FaultTally& tally, const std::string& where)
    {
        test::settleAndJudge(shop, told, sale ? &*sale : nullptr, result, fired, took, tally,
                             where + " sale " + std::to_string(shop.cashier.lastSale));
    }

    CampaignShop& shop;
    std::vector<ToldSale> told;
    std::optional<Bill> sale;
    int result = 0;
    Clock::duration took{};
};

}  // namespace

int statementsOfASave(CampaignShop& shop)
{
    // Eight sales are tried and the largest count kept, so the range covers statements only some
    // sales send.
    int most = 0;  // sales with a card or a coupon send more
    for (int i = 0; i < 8; ++i) {
        Bill b = shop.cashier.nextSale();
        const int before = shop.network.proxy.statementsSent();
        shop.cashier.checkout(b);
        most = std::max(most, shop.network.proxy.statementsSent() - before);
    }
    return most;
}

int statementsOfAnUpload(CampaignShop& shop)
{
    // The two sales sold offline make the count cover an upload of exactly two bills.
    sellOffline(shop);
    const int before = shop.network.proxy.statementsSent();
    shop.cashier.upload();
    return shop.network.proxy.statementsSent() - before;
}

void startTheNextBill(CampaignShop& shop)
{
    shop.sale.bill = Bill::open(shop.local());
    startNewBill(shop.terminal, shop.sale);
}

void downloadMasterData(CampaignShop& shop)
{
    pos::downloadMasterData(shop.dm.conServer().statements<DownloadStatements>(), shop.local(), shop.person,
                            kStoreId, true);
}

int statementsOf(CampaignShop& shop, const RegisterStep& step)
{
    const int before = shop.network.proxy.statementsSent();
    // The statements the step sends are the difference of the proxy's counter around it.
    step(shop);
    return shop.network.proxy.statementsSent() - before;
}

void faultTheStep(CampaignShop& shop, const RegisterStep& step, const std::vector<StatementFault>& faults,
                  FaultTally& tally, const std::string& where)
{
    const int fired = shop.network.proxy.firings();
    arm(shop.network.proxy, faults);
    const auto start = Clock::now();
    // A step broken by its fault is expected to throw DbError; it is printed and the run goes on.
    try {
        step(shop);
    } catch (const DbError& e) {
        std::cout << "  the step ended: " << e.what() << "\n";
    }
    const auto took = Clock::now() - start;
    const bool counted = allFired(shop, fired, faults);
    // This sale is not checked out here: it goes to settle as not saved after the fault is
    // cleared, showing whether a save still works after the faulted step.
    Bill b = shop.cashier.nextSale();
    settleAndJudge(shop, {}, &b, BillNotSaved, counted, took, tally,
                   where + " sale " + std::to_string(shop.cashier.lastSale));
}

void faultTheSave(CampaignShop& shop, const std::vector<StatementFault>& faults, FaultTally& tally,
                  const std::string& where)
{
    Bill b = shop.cashier.nextSale();
    const int fired = shop.network.proxy.firings();
    arm(shop.network.proxy, faults);
    const auto start = Clock::now();
    const int result = shop.cashier.checkout(b);
    const auto took = Clock::now() - start;
    settleAndJudge(shop, {}, &b, result, allFired(shop, fired, faults), took, tally,
                   where + " sale " + std::to_string(shop.cashier.lastSale));
}

void faultTheUpload(CampaignShop& shop, const std::vector<StatementFault>& faults, FaultTally& tally,
                    const std::string& where)
{
    // Sold before arming, so the faults count from the upload's first statement.
    const std::vector<ToldSale> told = sellOffline(shop);
    const int fired = shop.network.proxy.firings();
    arm(shop.network.proxy, faults);
    const auto start = Clock::now();
    shop.cashier.upload();
    const auto took = Clock::now() - start;
    settleAndJudge(shop, told, nullptr, 0, allFired(shop, fired, faults), took, tally,
                   where + " sales " + std::to_string(told.front().id) + "-" + std::to_string(told.back().id));
}

void restartTheServer(CampaignShop& shop, const std::string& clusterDir, bool duringUpload, int delayMs,
                      bool stepWaits, FaultTally& tally, const std::string& where)
{
    SaveOrUpload step(shop, duringUpload);
    // Another session holds the stock row of a goods of the sale, so the step waits for it
    // until the server goes down under both.
    if (stepWaits) {
        // The transaction is left open: the row stays locked until the server goes down, so the
        // step is still waiting when the restart lands.
        shop.server().execute("begin");
        shop.server().execute("select Quantity from D_Stock where StoreId=$1 and GoodsId=$2 for update",
                              {kStoreId, 101 + delayMs % 2});
    }
    const std::string command =
        std::string(POS_SOURCE_DIR) + "/scripts/pg-cluster.sh restart '" + clusterDir + "' >/dev/null 2>&1";
    std::optional<Clock::time_point> restarted;
    // restarted is written by this thread and read only after the join below.
    std::thread restart([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (std::system(command.c_str()) != 0)
            std::cout << "  the server did not restart\n";
        else
            restarted = Clock::now();
    });
    PgDatabase& connection = shop.dm.conServer();
    // The backend pid taken before the step tells a reconnect, which has a new pid, from the same
    // session.
    const int session = connection.backendPid();
    step.run();
    const auto stepEnded = Clock::now();
    // The step met the restart when its connection broke under it (it is closed, or the
    // step opened a new one), or the server was back before the step was over.
    const bool broke = !connection.isOpen() || connection.backendPid() != session;
    restart.join();
    // The restart left connections broken; reconnecting lets the settle, upload and judge reach
    // the server.
    shop.reconnect();
    step.settleAndJudge(broke || (restarted && *restarted < stepEnded), tally, where);
}

void conflictOnTheServer(CampaignShop& shop, int times, bool duringUpload, FaultTally& tally,
                         const std::string& where)
{
    SaveOrUpload step(shop, duringUpload);
    Database& server = shop.server();
    server.execute("create sequence campaign_conflicts");
    // The sequence counts inserted PosBill rows; the first `times` rows are refused, odd ones with
    // 40P01 (deadlock detected), even ones with 40001 (serialization failure).
    server.execute("create function campaign_conflict() returns trigger language plpgsql as $$ begin "
                   "if nextval('campaign_conflicts') <= " + std::to_string(times) + " then "
                   "raise exception 'campaign conflict' using errcode = "
                   "case when currval('campaign_conflicts') % 2 = 0 then '40001' else '40P01' end; "
                   "end if; return new; end $$");
    server.execute("create trigger campaign_conflict before insert on PosBill for each row "
                   "execute function campaign_conflict()");
    step.run();
    // is_called becomes true once nextval has run, i.e. the trigger met at least one insert.
    const bool fired = server.query("select is_called from campaign_conflicts").first("is_called").toBool();
    // Dropped in dependency order: the trigger uses the function, which uses the sequence.
    server.execute("drop trigger campaign_conflict on PosBill");
    server.execute("drop function campaign_conflict()");
    server.execute("drop sequence campaign_conflicts");
    // Each transaction is run at most five times; a bill of the upload meets at most
    // every other conflict. Within that, the cashier never hears of one.
    const bool retriable = duringUpload ? times <= 8 : times < 5;
    // For a save, the cashier heard unless told saved; for an upload, bills still in the local
    // PosBill mean the upload did not finish.
    const bool heard =
        step.sale ? !toldSaved(step.result) : !shop.local().query("select BillNo from PosBill").empty();
    if (fired && retriable && heard) {
        ++tally.stuck;
        std::cout << "finding (stuck) " << where << ": a conflict the server resolves reached the cashier\n";
    }
    step.settleAndJudge(fired, tally, where);
}

void cutWhileTheSaveWaits(CampaignShop& shop, FaultTally& tally, const std::string& where)
{
    SaveOrUpload step(shop, false);
    const std::string coupon = step.sale->cardNo().toString();
    // A coupon's row when the sale carries one, else the member card's row for V1, else a random
    // stock row of goods 101 or 102.
    const LockedRow row = !coupon.empty()                             ? couponRow(coupon)
                          : step.sale->insiderCode().toString() == "V1" ? memberCardRow("V1")
                                                                      : stockRow(shop.cashier.rng() % 2 ? 102 : 101);
    RowLock lock(shop.office, row);
    std::thread save([&step] { step.run(); });
    // The cut comes only once a session is seen waiting on the held row, up to 20 seconds; no
    // waiter means the fault did not fire.
    const std::optional<int> waiter = lock.awaitWaiter(std::chrono::seconds(20));
    if (waiter) {
        shop.network.proxy.failNow(TcpProxy::Fault::Cut);
        if (!lock.awaitEnd(*waiter, std::chrono::seconds(20)))
            std::cout << "  " << where << ": the broken session waiting on " << row.name << " did not end\n";
    }
    // Released before the join, so a save still blocked on the row can end and the thread can be
    // joined.
    lock.release();
    save.join();
    step.settleAndJudge(waiter.has_value(), tally, where + ", " + row.name + " held,");
}

void fillTheDisk(CampaignShop& shop, bool duringUpload, FaultTally& tally, const std::string& where)
{
    std::vector<ToldSale> told = duringUpload ? sellOffline(shop) : std::vector<ToldSale>{};
    const auto start = Clock::now();
    bool refused = false;
    if (duringUpload) {
        {
            // The limit is scoped to the upload alone, so the query that follows reads the local
            // file unhindered.
            const FullDisk full;
            shop.cashier.upload();
        }
        // With the server healthy, only the refused deletes leave bills behind.
        refused = !shop.local().query("select BillNo from PosBill").empty();
    } else {
        // Offline, the checkout writes only the local file, which the limit refuses.
        shop.state.NetMode = Offline;
        Bill b = shop.cashier.nextSale();
        int result = BillNotSaved;
        {
            const FullDisk full;
            result = shop.cashier.checkout(b);
        }
        refused = !toldSaved(result);
        // Settled here, so settleAndJudge gets no sale; refused serves as whether the fault fired.
        told.push_back(shop.cashier.settle(b, result));
        shop.state.NetMode = Online;
    }
    const auto took = Clock::now() - start;
    settleAndJudge(shop, told, nullptr, 0, refused, took, tally, where + " sale " + std::to_string(shop.cashier.lastSale));
}

}  // namespace pos::test
