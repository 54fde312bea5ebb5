// The fault campaign: sales saved and uploaded by the terminal's own logic against the
// test cluster while the network, the server, the process and the local file fail, each
// judged against what the cashier was told. Arguments: [--full] [--soak MINUTES]
// [--seed N] [--only WORD] (the kinds whose name holds WORD, to reproduce a finding).
#include "faults/injections.h"
#include "faults/terminal_kills.h"
#include "faults/terminal_process.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace pos::test {
namespace {

struct Options {
    unsigned seed = 0;
    bool full = false;
    int soakMinutes = 0;  // rounds until the time is up
    std::string only;     // runs only the kinds whose name holds it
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
        return options_.only.empty() || kind.kind.find(options_.only) != std::string::npos;
    }

    std::vector<const FaultTally*> kinds() const
    {
        return {&cutSave_, &cutUpload_, &secondCut_, &cutStep_, &blackHole_, &restart_, &conflict_,
                &diskFull_, &kill_, &deleted_, &older_, &midSale_, &holdKill_};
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
    std::string prefix_;
    int saveStatements_ = 0;
    int uploadStatements_ = 0;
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
        } else if (arg == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = static_cast<unsigned>(std::stoul(argv[++i]));
        } else if (arg == "--soak" && i + 1 < argc) {
            options.soakMinutes = std::stoi(argv[++i]);
        } else {
            std::cerr << "usage: fault_campaign [--full] [--soak MINUTES] [--seed N] [--only KIND-WORD]\n";
            return 2;
        }
    }
    std::cout << "seed " << options.seed << "; replay with: scripts/faults.sh --seed " << options.seed
              << (options.full ? " --full" : "")
              << (options.soakMinutes ? " --soak " + std::to_string(options.soakMinutes) : std::string())
              << (options.only.empty() ? std::string() : " --only '" + options.only + "'") << std::endl;
    return pos::test::Campaign(options).run();
}
