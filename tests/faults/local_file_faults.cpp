#include "faults/local_file_faults.h"

#include "faults/till_on_directory.h"
#include "register/new_bill.h"
#include "register/sale_resumption.h"
#include "storage/held_bills.h"
#include "storage/sale_journal.h"
#include "support/power_cut_vfs.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

namespace pos::test {
namespace {

// The step of the till an I/O error falls on.
enum class LocalStep { OfflineSave, Hold, CounterMove };

// A till of these kinds: its directory beside the shop's and its terminal code, its own
// so that no other till's counter can hand out its numbers.
struct TillName {
    const char* directory;
    const char* machineCode;
};
constexpr TillName kPowerCutTill{"power-cut", "09"};
constexpr TillName kIoErrorTill{"io-error", "10"};

// The till of these kinds started on a directory of its own beside the shop's, its local
// file opened through the file system of the moment, working offline; its cashier goes on
// with the shop's sale ids.
class LocalTill {
public:
    LocalTill(CampaignShop& shop, const LocalFileTill& how, const TillName& name)
        : shop_(shop), till_(directory(shop, name.directory), shop.office.registryName()),
          cashier(till_.terminal, till_.person, till_.sale, shop.server(), static_cast<unsigned>(shop.cashier.rng()),
                  shop.cashier.lastSale)
    {
        cashier.rung = [&shop](const RungSale& sale) { shop.history.record(sale); };
        if (how.syncOff && local().isOpen())
            local().execute("pragma synchronous = off");
        till_.state.MachineCode = name.machineCode;
        if (local().isOpen())
            catchUpBillCounter(till_.terminal);
        till_.state.NetMode = Offline;
    }
    ~LocalTill() { shop_.cashier.lastSale = cashier.lastSale; }
    LocalTill(const LocalTill&) = delete;
    LocalTill& operator=(const LocalTill&) = delete;

    SqliteDatabase& local() { return till_.dm.conClient(); }
    std::string takeNumber() { return numbering().take(till_.state.MachineCode); }
    std::string nextNumber() { return numbering().peek(till_.state.MachineCode); }
    HeldBillStatements& held() { return local().statements<HeldBillStatements>(); }
    bool hold(const Bill& bill) { return HoldBill(held(), till_.person, bill); }
    std::size_t messagesShown() const { return till_.person.messages.size(); }

    // The sale as the register keeps it while it is rung up, before it is charged or held.
    void ringUp(const Bill& bill)
    {
        till_.sale.bill = bill;
        keepSale(local().statements<SaleJournalStatements>(), till_.sale);
    }

    // As the start-up does: the sale the journal kept comes back as the first bill; true
    // when one did. The journal is cleared after, the sale settled by the caller.
    bool resumeSale()
    {
        till_.state.NetMode = Online;
        till_.person.answers.assign(8, true);  // the cashier agrees to whatever it asks
        till_.sale.bill = Bill::open(local());
        startNewBill(till_.terminal, till_.sale);
        ResumeSale(till_.terminal, till_.sale);
        till_.state.NetMode = Offline;
        const bool resumed = !till_.sale.bill.detail.empty();
        clearJournal(local().statements<SaleJournalStatements>());
        return resumed;
    }

    bool uploadWaiting()
    {
        till_.state.NetMode = Online;
        return cashier.uploadWaiting();
    }

private:
    BillNumbering numbering() { return {local().statements<NumberingStatements>(), till_.clock}; }

    static std::string directory(CampaignShop& shop, const std::string& name)
    {
        const std::string dir = shop.dir.file(name + "/");
        if (std::filesystem::create_directory(dir))
            std::filesystem::copy_file(shop.dir.file("POS.ini"), dir + "POS.ini");
        return dir;
    }

    CampaignShop& shop_;
    TillOnDirectory till_;

public:
    Cashier cashier;
};

// Bill numbers of one terminal order by their length, then their text.
bool numberAfter(const std::string& a, const std::string& b)
{
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

void finding(int& count, const char* what, const std::string& where, const std::string& text)
{
    ++count;
    std::cout << "finding (" << what << ") " << where << ": " << text << "\n";
}

// What the cashier was told of the till's work before it stopped.
struct ToldWork {
    enum class Step { None, RingingUp, Save, Hold, CounterMove };
    std::vector<ToldSale> sales;
    std::size_t holdsDone = 0;
    std::string highestNumber;  // the highest bill number told, of a sale or of the counter
    Step cutIn = Step::None;    // the step the power failed in
    std::optional<Bill> inFlight;  // the sale whose save the power failed in
    std::optional<RungSale> inFlightRecord;  // and what its cashier had rung up

    const char* cutStep() const
    {
        const char* names[] = {"nothing", "the journal of a sale rung up", "a save", "a hold", "the counter's move"};
        return names[static_cast<int>(cutIn)];
    }

    void told(const ToldSale& sale)
    {
        sales.push_back(sale);
        if (sale.saved)
            toldNumber(sale.billNo);
    }
    void toldNumber(const std::string& number)
    {
        if (highestNumber.empty() || numberAfter(number, highestNumber))
            highestNumber = number;
    }
};

// Sales, a hold and a move of the counter, as a shift mixes them, until the power fails
// (as `vfs` reports it, when given).
ToldWork sellOffline(LocalTill& till, const PowerCutVfs* vfs)
{
    using Step = ToldWork::Step;
    ToldWork work;
    const auto failedIn = [&](Step step) {
        if (vfs && vfs->powerWasCut())
            work.cutIn = step;
        return work.cutIn != Step::None;
    };
    for (const Step step : {Step::Save, Step::Hold, Step::Save, Step::CounterMove, Step::Save}) {
        if (step == Step::CounterMove) {
            std::optional<std::string> number;
            try {
                number = till.takeNumber();
            } catch (const DbError& e) {
                std::cout << "  the counter's move ended: " << e.what() << "\n";
            }
            if (failedIn(step))
                break;
            if (number)
                work.toldNumber(*number);
            continue;
        }
        Bill bill = till.cashier.nextSale();
        try {
            till.ringUp(bill);
        } catch (const DbError& e) {
            std::cout << "  the journal of sale " << till.cashier.lastSale << " was not written: " << e.what() << "\n";
        }
        if (failedIn(Step::RingingUp))
            break;
        if (step == Step::Hold) {
            const bool held = till.hold(bill);
            if (failedIn(step))
                break;
            work.holdsDone += held;
            continue;
        }
        const int result = till.cashier.checkout(bill);
        if (failedIn(step)) {
            work.inFlight = bill;
            work.inFlightRecord = till.cashier.recordOf(bill);
            break;
        }
        work.told(till.cashier.settle(bill, result));
    }
    return work;
}

// The till started again on what its disk holds: the sale in progress resumed as the
// start-up does and settled, the counter past every number told, every hold told done
// still held, the waiting bills uploaded and the sales judged on the server.
void restartAndJudge(CampaignShop& shop, const LocalFileTill& how, const TillName& name, ToldWork work,
                     FaultTally& tally, const std::string& where)
{
    LocalTill till(shop, how, name);
    if (!till.local().isOpen()) {
        finding(tally.lost, "lost", where, "the local file does not open after the restart");
        shop.judge(work.sales, tally, where);
        return;
    }
    const bool resumed = till.resumeSale();
    if (work.inFlight) {
        // Charged again when the restart brings it back; else its save was done.
        std::cout << "  the sale in the save the power failed in "
                  << (resumed ? "came back" : "did not come back: its save is taken as done") << "\n";
        RungSale record = *work.inFlightRecord;
        if (resumed) {
            till.cashier.adopt(record);
            work.told(till.cashier.settle(*work.inFlight, BillNotSaved));
        } else {
            record.told = Told::Saved;
            shop.history.record(record);
            work.told({record.id, true, work.inFlight->billNo().toString()});
        }
    }
    const std::string next = till.nextNumber();
    if (!work.highestNumber.empty() && !numberAfter(next, work.highestNumber))
        finding(tally.doubled, "doubled", where,
                "the counter offers " + next + ", " + work.highestNumber + " was told before the restart");
    const std::size_t held = HeldBillNumbers(till.held()).size();
    const std::size_t mayHold = work.holdsDone + (work.cutIn == ToldWork::Step::Hold ? 1 : 0);
    if (held < work.holdsDone)
        finding(tally.lost, "lost", where,
                std::to_string(held) + " bills held of " + std::to_string(work.holdsDone) + " holds told done");
    if (held > mayHold)
        finding(tally.doubled, "doubled", where,
                std::to_string(held) + " bills held, at most " + std::to_string(mayHold) + " were held");
    ClearHeldBills(till.held());
    till.uploadWaiting();
    shop.judge(work.sales, tally, where, {{name.machineCode, &till.local()}});
}

int writesAndSyncsOfOfflineWork(CampaignShop& shop, const LocalFileTill& how, FaultTally& tally)
{
    PowerCutVfs vfs(static_cast<unsigned>(shop.cashier.rng()));
    ToldWork work;
    int writes = 0;
    {
        LocalTill till(shop, how, kPowerCutTill);
        const int before = vfs.writesAndSyncs();
        work = sellOffline(till, nullptr);
        writes = vfs.writesAndSyncs() - before;
    }
    restartAndJudge(shop, how, kPowerCutTill, std::move(work), tally, "clean offline work");
    return writes;
}

void cutThePowerAt(CampaignShop& shop, const LocalFileTill& how, int nth, PowerCutVfs::Cut cut, FaultTally& tally,
                   const std::string& where)
{
    PowerCutVfs vfs(static_cast<unsigned>(shop.cashier.rng()));
    ToldWork work;
    {
        LocalTill till(shop, how, kPowerCutTill);
        vfs.cutPowerAt(nth, cut);
        work = sellOffline(till, &vfs);
    }  // the process ends with the power: its connection closes dead
    vfs.disarm();
    tally.tried(work.cutIn != ToldWork::Step::None);
    std::cout << "  " << where << ": the power failed in " << work.cutStep() << "\n";
    restartAndJudge(shop, how, kPowerCutTill, std::move(work), tally, where + " sale " + std::to_string(shop.cashier.lastSale));
}

void failTheLocalFileIn(CampaignShop& shop, LocalStep step, PowerCutVfs::File file, bool syncFails, int nth,
                        FaultTally& tally, const std::string& where)
{
    PowerCutVfs vfs(static_cast<unsigned>(shop.cashier.rng()));
    ToldWork work;
    bool fired = false;
    {
        LocalTill till(shop, {}, kIoErrorTill);
        // The step's commits write the WAL; the database file only at a checkpoint, here
        // after every commit.
        if (file == PowerCutVfs::File::Database)
            till.local().execute("pragma wal_autocheckpoint = 1");
        const std::size_t shown = till.messagesShown();
        syncFails ? vfs.failSync(file, nth) : vfs.failWrite(file, nth);
        bool failed = false;
        switch (step) {
        case LocalStep::OfflineSave: {
            Bill bill = till.cashier.nextSale();
            const int result = till.cashier.checkout(bill);
            fired = vfs.errorFired();
            vfs.disarm();
            failed = !toldSaved(result);
            work.told(till.cashier.settle(bill, result));
            break;
        }
        case LocalStep::Hold: {
            const Bill bill = till.cashier.nextSale();
            bool held = till.hold(bill);
            fired = vfs.errorFired();
            vfs.disarm();
            failed = !held;
            if (!held && !(held = till.hold(bill)))
                finding(tally.stuck, "stuck", where, "the hold fails again with the fault cleared");
            work.holdsDone += held;
            break;
        }
        case LocalStep::CounterMove: {
            std::optional<std::string> number;
            try {
                number = till.takeNumber();
            } catch (const DbError&) {
                failed = true;  // the register's error handler shows it
            }
            fired = vfs.errorFired();
            vfs.disarm();
            try {
                work.toldNumber(number ? *number : till.takeNumber());
            } catch (const DbError& e) {
                finding(tally.stuck, "stuck", where, std::string("the counter fails again: ") + e.what());
            }
            break;
        }
        }
        if (failed && step != LocalStep::CounterMove && till.messagesShown() == shown)
            finding(tally.stuck, "stuck", where, "the step failed without a word to the cashier");
        // What was told done must be on the disk: the power fails right after.
        vfs.cutPowerNow(PowerCutVfs::Cut::Drop);
    }
    vfs.disarm();
    tally.tried(fired);
    if (!fired)
        std::cout << "  " << where << ": the step did not meet the error\n";
    restartAndJudge(shop, {}, kIoErrorTill, std::move(work), tally, where + " sale " + std::to_string(shop.cashier.lastSale));
}

}  // namespace

void cutThePower(CampaignShop& shop, const LocalFileTill& how, int times, FaultTally& tally, const std::string& at)
{
    const int writes = writesAndSyncsOfOfflineWork(shop, how, tally);
    for (int i = 0; i < times; ++i) {
        const int nth = 1 + static_cast<int>(shop.cashier.rng() % static_cast<unsigned>(writes));
        const bool tear = i % 2 == 1;
        cutThePowerAt(shop, how, nth, tear ? PowerCutVfs::Cut::Tear : PowerCutVfs::Cut::Drop, tally,
                      at + "power cut at write or sync " + std::to_string(nth) + " of " + std::to_string(writes)
                          + (tear ? ", torn" : ", dropped"));
    }
}

void failTheLocalFile(CampaignShop& shop, int rounds, FaultTally& tally, const std::string& at)
{
    const std::pair<LocalStep, const char*> steps[] = {
        {LocalStep::OfflineSave, "offline save"}, {LocalStep::Hold, "hold"}, {LocalStep::CounterMove, "counter's move"}};
    const std::pair<PowerCutVfs::File, const char*> files[] = {{PowerCutVfs::File::Wal, "WAL"},
                                                               {PowerCutVfs::File::Database, "database"}};
    for (int round = 0; round < rounds; ++round)
        for (const auto& [step, stepName] : steps)
            for (const auto& [file, fileName] : files)
                for (const bool syncFails : {true, false}) {
                    // A step commits once or twice (an offline save also takes a number),
                    // each commit writing a few pages.
                    const int nth = 1 + static_cast<int>(shop.cashier.rng() % (syncFails ? 2 : 4));
                    failTheLocalFileIn(shop, step, file, syncFails, nth, tally,
                                       at + (syncFails ? "EIO at fsync " : "ENOSPC at write ") + std::to_string(nth)
                                           + " of the " + fileName + " during the " + stepName);
                }
}

}  // namespace pos::test
