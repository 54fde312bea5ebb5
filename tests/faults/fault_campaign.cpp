// The fault campaign: sales saved and uploaded by the terminal's own logic against the
// test cluster while the network, the server, the process and the local file fail, each
// judged against what the cashier was told. Arguments: [--full] [--known] [--soak MINUTES]
// [--seed N] [--only WORD] (the kinds whose name holds WORD, to reproduce a finding)
// [--local-sync-off] (the power cut's control: its till's local file not synced). A kind
// whose name ends in "(known)" shows a fault not fixed yet: it runs with --full, or with
// --known in the bounded form too.
#include "faults/clock_jumps.h"
#include "faults/floor_faults.h"
#include "faults/injections.h"
#include "faults/local_file_faults.h"
#include "faults/lock_kills.h"
#include "faults/statement_kills.h"
#include "faults/terminal_kills.h"
#include "faults/terminal_process.h"
#include "faults/two_tills.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace pos::test {
namespace {

struct Options {
    unsigned seed = 0;
    bool full = false;
    bool known = false;   // runs the kinds of known faults in the bounded form too
    int soakMinutes = 0;  // rounds until the time is up
    std::string only;     // runs only the kinds whose name holds it
    bool localSyncOff = false;
};

// The full campaign runs rounds until at least this many faults fired.
constexpr int kFullFaults = 1000;

// A seed of its own for each run, so that runs add up to more than one path.
unsigned freshSeed()
{
    unsigned seed = 0;
    std::ifstream random("/dev/urandom", std::ios::binary);
    if (!random.read(reinterpret_cast<char*>(&seed), sizeof seed))
        seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
    return seed % 1000000000;
}

using Fault = TcpProxy::Fault;
using Moment = TcpProxy::Moment;

std::string momentName(Moment m) { return m == Moment::BeforeForwarding ? "before" : "after"; }

class Campaign {
public:
    explicit Campaign(const Options& options)
        : options_(options), shop_(options.seed), deletedShop_(options.seed + 1), olderShop_(options.seed + 2),
          prefix_("seed " + std::to_string(options.seed) + ", ")
    {
    }

    // One round of every kind; the full campaign runs rounds until kFullFaults faults.
    void round(int round)
    {
        const std::string at = prefix_ + "round " + std::to_string(round) + ": ";
        cutAtEveryStatement(at);
        stallRestartAndFill(at);
        killTerminals(at);
        if (wanted(powerCut_))
            cutThePower(shop_, {options_.localSyncOff}, options_.full ? 16 : 4, powerCut_, at);
        if (wanted(ioError_))
            failTheLocalFile(shop_, options_.full ? 3 : 1, ioError_, at);
        holdLocks(at);
        killAtStatements(at);
        sellAtTheFloor(at);
    }

    // The connection cut before and after each statement of each step, and twice in an upload.
    void cutAtEveryStatement(const std::string& at)
    {
        for (int n = 1; wanted(cutSave_) && n <= saveStatements_; ++n)
            for (Moment m : {Moment::BeforeForwarding, Moment::AfterForwarding})
                faultTheSave(shop_, {{n, Fault::Cut, m}}, cutSave_,
                             at + "cut " + momentName(m) + " statement " + std::to_string(n) + " of the save");
        for (int n = 1; wanted(cutUpload_) && n <= uploadStatements_; ++n)
            for (Moment m : {Moment::BeforeForwarding, Moment::AfterForwarding})
                faultTheUpload(shop_, {{n, Fault::Cut, m}}, cutUpload_,
                               at + "cut " + momentName(m) + " statement " + std::to_string(n) + " of the upload");
        for (int n = 1; wanted(secondCut_) && n <= uploadStatements_; n += options_.full ? 1 : 3) {
            const int second = n + 1 + static_cast<int>(shop_.cashier.rng() % 4);
            faultTheUpload(shop_,
                           {{n, Fault::Cut, Moment::AfterForwarding}, {second, Fault::Cut, Moment::BeforeForwarding}},
                           secondCut_,
                           at + "cuts after statement " + std::to_string(n) + " and before " + std::to_string(second)
                               + " of the upload");
        }
        const std::pair<const char*, RegisterStep> steps[] = {{"new bill", startTheNextBill},
                                                              {"download", downloadMasterData}};
        for (const auto& [name, step] : steps) {
            const int statements = wanted(cutStep_) ? statementsOf(shop_, step) : 0;
            for (int n = 1; wanted(cutStep_) && n <= statements; ++n)
                for (Moment m : {Moment::BeforeForwarding, Moment::AfterForwarding})
                    faultTheStep(shop_, step, {{n, Fault::Cut, m}}, cutStep_,
                                 at + "cut " + momentName(m) + " statement " + std::to_string(n) + " of the " + name);
        }
    }

    // A stalled connection, the server restarted, a transaction rolled back for a conflict,
    // the local file's disk full.
    void stallRestartAndFill(const std::string& at)
    {
        const int holes = !wanted(blackHole_) ? 0 : options_.full ? 4 : 1;
        for (int i = 0; i < holes; ++i) {
            const int n = 1 + static_cast<int>(shop_.cashier.rng() % saveStatements_);
            faultTheSave(shop_, {{n, Fault::BlackHole, Moment::AfterForwarding}}, blackHole_,
                         at + "black hole after statement " + std::to_string(n) + " of the save");
            const int u = 1 + static_cast<int>(shop_.cashier.rng() % uploadStatements_);
            faultTheUpload(shop_, {{u, Fault::BlackHole, Moment::AfterForwarding}}, blackHole_,
                           at + "black hole after statement " + std::to_string(u) + " of the upload");
        }
        const char* cluster = std::getenv("POS_TEST_PGCLUSTER");
        if (cluster && wanted(restart_)) {
            // Left alone, a step is mostly over before the server goes down; every other
            // pair of restarts makes it wait inside the server for a row until then.
            for (int i = 0; i < (options_.full ? 6 : 2); ++i) {
                const int delay = static_cast<int>(shop_.cashier.rng() % 40);
                const bool waits = i / 2 % 2 == 0;
                restartTheServer(shop_, cluster, i % 2 == 1, delay, waits, restart_,
                                 at + "server restarted " + std::to_string(delay) + " ms into the "
                                     + (i % 2 ? "upload" : "save") + (waits ? " waiting for a stock row" : ""));
            }
        }
        for (bool duringUpload : {false, true})
            for (int times : {1, 4, 5})
                if (wanted(conflict_))
                    conflictOnTheServer(shop_, times, duringUpload, conflict_,
                                        at + std::to_string(times) + " conflicts during the "
                                            + (duringUpload ? "upload" : "save"));
        for (bool duringUpload : {false, true})
            if (wanted(diskFull_))
                fillTheDisk(shop_, duringUpload, diskFull_,
                            at + "disk full during the " + (duringUpload ? "upload" : "offline save"));
    }

    // The terminal process killed, its local file kept, deleted or replaced by an older copy.
    void killTerminals(const std::string& at)
    {
        // A lost local file leaves its mark on the counter for good: each loss has a shop of its own.
        const int kills = options_.full ? 8 : 2;
        const std::pair<LocalFileLoss, FaultTally*> losses[] = {
            {LocalFileLoss::None, &kill_}, {LocalFileLoss::Deleted, &deleted_}, {LocalFileLoss::OlderCopy, &older_}};
        for (const auto& [loss, tally] : losses) {
            CampaignShop& shop = loss == LocalFileLoss::None      ? shop_
                                 : loss == LocalFileLoss::Deleted ? deletedShop_
                                                                  : olderShop_;
            shop.reconnect();  // the server may have restarted since
            for (int i = 0; wanted(*tally) && i < kills; ++i) {
                const int after = 20 + static_cast<int>(shop.cashier.rng() % 400);
                killTheTerminal(shop, after, loss, TillWork::Bills, *tally,
                                at + tally->kind + " after " + std::to_string(after) + " ms");
            }
        }
        shop_.reconnect();
        for (const auto& [work, tally] : {std::pair{TillWork::Register, &midSale_}, std::pair{TillWork::HoldsAndRecalls, &holdKill_}})
            for (int i = 0; wanted(*tally) && i < kills; ++i) {
                const int after = 20 + static_cast<int>(shop_.cashier.rng() % 400);
                killTheTerminal(shop_, after, LocalFileLoss::None, work, *tally,
                                at + tally->kind + " after " + std::to_string(after) + " ms");
            }
    }

    // A second session holds a row the save wants: the till killed while its save waits
    // (on a stock row, the member card's or a coupon's), or the connection cut.
    void holdLocks(const std::string& at)
    {
        shop_.reconnect();
        const std::pair<HeldRow, FaultTally*> rows[] = {
            {HeldRow::Stock, &lockStock_}, {HeldRow::MemberCard, &lockCard_}, {HeldRow::Coupon, &lockCoupon_}};
        for (const auto& [row, tally] : rows)
            for (int i = 0; wanted(*tally) && i < (options_.full ? 4 : 1); ++i)
                killWhileTheSaveWaits(shop_, row, *tally, at + "till killed while its save waits");
        for (int i = 0; wanted(lockCut_) && i < (options_.full ? 4 : 2); ++i)
            cutWhileTheSaveWaits(shop_, lockCut_, at + "connection cut while the save waits");
    }

    // The till killed right before and right after a statement of each step: every
    // statement with --full, else one the seed picks.
    void killAtStatements(const std::string& at)
    {
        const std::tuple<TillWork, FaultTally*, const char*> steps[] = {
            {TillWork::StepCheckout, &killCheckout_, "checkout at the register"},
            {TillWork::StepUpload, &killUpload_, "upload of two bills"},
            {TillWork::StepCatchUp, &killCatchUp_, "counter's catch-up"},
            {TillWork::StepDownload, &killDownload_, "download"}};
        for (const auto& [step, tally, name] : steps) {
            if (!wanted(*tally))
                continue;
            int& statements = stepStatements_[step];
            if (statements == 0) {
                statements = killAtStatement(shop_, step, 0, Moment::AfterForwarding, *tally, at + "the " + name + " whole");
                std::cout << "the till's " << name << " sends " << statements << " statements\n";
            }
            if (statements == 0)
                continue;
            // The upload's count varies with its two sales: the bounded form picks from the
            // first two thirds, which every run of the step reaches, so the kind fires.
            const int reached = std::max(1, statements * 2 / 3);
            const int from = options_.full ? 1 : 1 + static_cast<int>(shop_.cashier.rng() % reached);
            for (int n = from; n <= (options_.full ? statements : from); ++n)
                for (Moment m : {Moment::BeforeForwarding, Moment::AfterForwarding})
                    killAtStatement(shop_, step, n, m, *tally,
                                    at + "killed " + momentName(m) + " statement " + std::to_string(n) + " of the " + name);
        }
    }

    // The cashier's floor, in a shop of its own built when one of its kinds runs.
    void sellAtTheFloor(const std::string& at)
    {
        if (!wanted(inDoubt_) && !wanted(afterUpload_) && !wanted(clockJump_) && !wanted(twoTills_))
            return;
        if (floor_)
            floor_->shop.reconnect();  // the server may have restarted since
        else
            floor_.emplace(options_.seed + 3);
        if (secondTill_)
            secondTill_->reconnect();
        for (int i = 0; wanted(inDoubt_) && i < kDoubtfulTries; ++i)
            retryABillInDoubt(*floor_, static_cast<DoubtfulTry>(i), inDoubt_, at + "in doubt");
        if (wanted(afterUpload_))
            offerAgainAfterAnUpload(*floor_, afterUpload_, at + "offered again after an upload");
        // Each jump online and offline; the bounded form cuts the connection or not as the
        // seed falls, --full runs each both ways.
        for (ClockJump jump : kClockJumps)
            for (bool offline : {false, true}) {
                const bool cutOnly = floor_->cashier.rng() % 2 == 1;
                for (bool cut : {false, true})
                    if (wanted(clockJump_) && (options_.full || cut == cutOnly))
                        sellAcrossAClockJump(*floor_, jump, offline, cut, clockJump_, at + "clock");
            }
        if (!wanted(twoTills_))
            return;
        if (!secondTill_)
            secondTill_.emplace(*floor_);
        for (int i = 0; i < (options_.full ? 3 : 1); ++i)
            for (TwoTills how : {TwoTills::Online, TwoTills::OneOffline, TwoTills::CutAfterCommit})
                sellAtTwoTills(*floor_, *secondTill_, how, twoTills_, at + "two tills");
    }

    int run()
    {
        saveStatements_ = statementsOfASave(shop_);
        uploadStatements_ = statementsOfAnUpload(shop_);
        std::cout << "a save sends " << saveStatements_ << " statements, an upload of two bills "
                  << uploadStatements_ << "\n";
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(options_.soakMinutes);
        for (int r = 1; r == 1 || (options_.full && total() < kFullFaults && total() > 0)
                        || std::chrono::steady_clock::now() < end;
             ++r)
            round(r);
        std::vector<FaultTally> tallies;
        for (const FaultTally* t : kinds())
            tallies.push_back(*t);
        return report(tallies, std::cout) ? 0 : 1;
    }

private:
    bool wanted(const FaultTally& kind) const
    {
        const bool known = kind.kind.ends_with("(known)");
        return (options_.only.empty() || kind.kind.find(options_.only) != std::string::npos)
               && (!known || options_.full || options_.known);
    }

    std::vector<const FaultTally*> kinds() const
    {
        return {&cutSave_, &cutUpload_, &secondCut_, &cutStep_, &blackHole_, &restart_, &conflict_, &diskFull_,
                &kill_, &deleted_, &older_, &midSale_, &holdKill_, &powerCut_, &ioError_, &lockStock_, &lockCard_,
                &lockCoupon_, &lockCut_, &killCheckout_, &killUpload_, &killCatchUp_, &killDownload_, &inDoubt_,
                &afterUpload_, &clockJump_, &twoTills_};
    }

    int total() const
    {
        int n = 0;
        for (const FaultTally* t : kinds())
            n += t->injections;
        return n;
    }

    Options options_;
    CampaignShop shop_;
    CampaignShop deletedShop_;
    CampaignShop olderShop_;
    std::optional<CashierFloor> floor_;
    std::optional<SecondTill> secondTill_;  // the floor's, once the two tills sell
    std::string prefix_;
    int saveStatements_ = 0;
    int uploadStatements_ = 0;
    std::map<TillWork, int> stepStatements_;  // the till's, counted once
    FaultTally cutSave_{"connection cut at a statement of the save"};
    FaultTally cutUpload_{"connection cut at a statement of the upload"};
    FaultTally secondCut_{"second cut within one upload"};
    FaultTally cutStep_{"connection cut at a statement of a new bill or the download"};
    FaultTally blackHole_{"stalled connection (black hole)"};
    FaultTally restart_{"server restarted -m immediate"};
    FaultTally conflict_{"transaction rolled back for a conflict (deadlock, serialization)"};
    FaultTally diskFull_{"local file's disk full"};
    FaultTally kill_{"terminal killed (SIGKILL)"};
    FaultTally deleted_{"killed, POS.mdb deleted"};
    FaultTally older_{"killed, POS.mdb replaced by an older copy"};
    FaultTally midSale_{"terminal killed mid-sale (register)"};
    FaultTally holdKill_{"terminal killed during hold or recall"};
    FaultTally powerCut_{"power cut under the local file (unsynced writes dropped or torn)"};
    FaultTally ioError_{"I/O error on the local file (EIO at fsync, ENOSPC at write)"};
    FaultTally lockStock_{"lock held on a stock row, till killed while its save waits (known)"};
    FaultTally lockCard_{"lock held on the member card's row, till killed while its save waits (known)"};
    FaultTally lockCoupon_{"lock held on a coupon's row, till killed while its save waits"};
    FaultTally lockCut_{"lock held, connection cut while the save waits"};
    FaultTally killCheckout_{"till kill at statement of the checkout at the register"};
    FaultTally killUpload_{"till kill at statement of the upload of two bills"};
    FaultTally killCatchUp_{"till kill at statement of the counter's catch-up"};
    FaultTally killDownload_{"till kill at statement of the download"};
    FaultTally inDoubt_{"bill in doubt retried at the register (known)"};
    FaultTally afterUpload_{"offline coupon and card offered again after an upload"};
    FaultTally clockJump_{"terminal's clock jumps while the till sells (back, past midnight, a day ahead)"};
    FaultTally twoTills_{"two tills spending one card, coupon and quota at once"};
};

}  // namespace
}  // namespace pos::test

int main(int argc, char** argv)
{
    if (pos::test::isTerminalRun(argc, argv))
        return pos::test::runTerminal(argc, argv);
    pos::test::Options options;
    options.seed = pos::test::freshSeed();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full") {
            options.full = true;
        } else if (arg == "--local-sync-off") {
            options.localSyncOff = true;
        } else if (arg == "--known") {
            options.known = true;
        } else if (arg == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = static_cast<unsigned>(std::stoul(argv[++i]));
        } else if (arg == "--soak" && i + 1 < argc) {
            options.soakMinutes = std::stoi(argv[++i]);
        } else {
            std::cerr << "usage: fault_campaign [--full] [--known] [--soak MINUTES] [--seed N] [--only KIND-WORD] "
                         "[--local-sync-off]\n";
            return 2;
        }
    }
    std::cout << "seed " << options.seed << "; replay with: scripts/faults.sh --seed " << options.seed
              << (options.full ? " --full" : "") << (options.known ? " --known" : "")
              << (options.localSyncOff ? " --local-sync-off" : "")
              << (options.soakMinutes ? " --soak " + std::to_string(options.soakMinutes) : std::string())
              << (options.only.empty() ? std::string() : " --only '" + options.only + "'") << std::endl;
    return pos::test::Campaign(options).run();
}
