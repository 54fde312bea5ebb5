// The store at its busiest: K terminals selling at once against one back office, each a
// thread with its own server connection and local file, selling through the register's
// own logic, most lines on a few hot goods. For each K a row: the saves' latency at
// checkout, the bills per second of the whole store, and beside them the floor, the same
// statements sent by K plain libpq connections at once. At the end of each run the back
// office is audited and any miss fails the run.
//
//     bench_store [--csv FILE] [goods]   (default 1000000; the test cluster as for the tests)
//
// At the test command's catalogue it runs 1 and 4 terminals with a few bills each: a
// check of the invariants, not a measurement.

#include "catalogue.h"
#include "report.h"
#include "store/store_floor.h"
#include "store/store_shop.h"
#include "store/store_till.h"
#include "support/back_office.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pos::bench {
namespace {

constexpr int kCheckCatalogue = 1000;  // the test command's size
constexpr int kBillsPerTerminal = 40;
constexpr int kCheckBillsPerTerminal = 6;
// The paced runs' time between one till's bills: 32 tills then sell about 60 bills a
// second, fifty times what 60 checkouts sell at a bill a minute each.
constexpr std::chrono::milliseconds kPacedPause{500};

std::string machineCode(int i)
{
    char code[3];
    std::snprintf(code, sizeof code, "%02d", i);
    return code;
}

// One in eight terminals works offline, and one of a few: the last ones.
int offlineTerminals(int terminals) { return terminals == 1 ? 0 : std::max(1, terminals / 8); }

std::string operationName(const StoreMix& mix, const char* localSync, double billsPerSecond, double floorBillsPerSecond,
                          int retries)
{
    const std::string pace =
        mix.pause.count() > 0 ? ", a bill every " + std::to_string(mix.pause.count()) + " ms or so each" : "";
    char name[300];
    std::snprintf(name, sizeof name, "store save, %d terminals%s%s: %.0f bills/s, floor %.0f bills/s, %d retries",
                  mix.terminals, pace.c_str(), std::string(localSync) == "full" ? "" : ", local synchronous=normal",
                  billsPerSecond, floorBillsPerSecond, retries);
    return name;
}

// `localSync`: the tills' local files' synchronous setting; "normal" is for comparison
// only, to tell the server's share of a save from that of the shared disk's syncs.
void runStore(test::BackOffice& office, int goods, const StoreMix& mix, const char* localSync, Report& report)
{
    const int terminals = mix.terminals;
    const int billsPerTerminal = mix.billsPerTerminal;
    std::vector<std::string> offline, online;
    for (int i = 0; i < terminals; ++i)
        (i >= terminals - offlineTerminals(terminals) ? offline : online).push_back(machineCode(i));
    arrangeStore(office.accountSet(), mix, offline);
    std::vector<std::unique_ptr<StoreTill>> tills;
    for (int i = 0; i < terminals; ++i) {
        const std::string code = machineCode(i);
        const bool isOffline = std::find(offline.begin(), offline.end(), code) != offline.end();
        tills.push_back(std::make_unique<StoreTill>(office.registryName(), code, isOffline, goods, mix));
        tills.back()->dm.conClient().execute(std::string("pragma synchronous=") + localSync);
    }

    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> threads;
        for (auto& till : tills)
            threads.emplace_back([&till] { till->run(); });
    }
    const double seconds = msSince(start) / 1000;

    std::vector<double> saveMs;
    std::vector<std::string> toldSaved;
    int retries = 0, refusals = 0;
    for (const auto& till : tills) {
        check(till->failure.empty(), till->failure);
        saveMs.insert(saveMs.end(), till->saveMs.begin(), till->saveMs.end());
        for (const SoldBill& sold : till->sold)
            toldSaved.push_back(sold.bill.billNo().toString());
        retries += till->conflictRetries;
        refusals += till->tenderRefusals;
    }
    const std::vector<std::string> misses = auditStore(office.accountSet(), toldSaved, online);
    for (const std::string& miss : misses)
        std::fprintf(stderr, "store of %d terminals: %s\n", terminals, miss.c_str());
    check(misses.empty(), "the back office does not hold what the " + std::to_string(terminals) + " terminals sold");
    check(toldSaved.size() == static_cast<std::size_t>(terminals * billsPerTerminal),
          "not every sale was saved");

    const StoreFloor floor = runStoreFloor(office.accountSetName(), tills);
    const double billsPerSecond = static_cast<double>(toldSaved.size()) / seconds;
    std::vector<double> floorMs = floor.saveMs;
    std::sort(floorMs.begin(), floorMs.end());
    std::printf("%d terminals (%zu offline): %zu bills in %.1f s, %d tenders refused (coupon used, balance short); "
                "floor save p95 %.1f ms, p99 %.1f ms\n",
                terminals, offline.size(), toldSaved.size(), seconds, refusals, quantile(floorMs, 0.95), quantile(floorMs, 0.99));
    report.add({"Online", operationName(mix, localSync, billsPerSecond, floor.billsPerSecond, retries), goods,
                saveMs, floor.saveMs});
}

}  // namespace
}  // namespace pos::bench

int main(int argc, char** argv)
{
    return pos::bench::runBenchmark(argc, argv, [](int goods, pos::bench::Report& report) {
        pos::test::BackOffice office;
        pos::bench::fillServerGoods(office.accountSet(), goods);
        const bool checkOnly = goods <= pos::bench::kCheckCatalogue;
        const int bills = checkOnly ? pos::bench::kCheckBillsPerTerminal : pos::bench::kBillsPerTerminal;
        using pos::bench::StoreMix;
        for (int k : checkOnly ? std::vector<int>{1, 4} : std::vector<int>{1, 8, 32, 64})
            pos::bench::runStore(office, goods, StoreMix{.terminals = k, .billsPerTerminal = bills}, "full", report);
        if (checkOnly)
            return;
        for (int k : {1, 32})
            pos::bench::runStore(office, goods, StoreMix{.terminals = k, .billsPerTerminal = bills}, "normal", report);
        // Flat out, the terminals queue for the server's cores, and each save waits for the
        // others': the paced runs show a save at a store's pace, still many times its busiest.
        for (int k : {1, 32})
            pos::bench::runStore(office, goods,
                                 StoreMix{.terminals = k, .billsPerTerminal = bills, .pause = pos::bench::kPacedPause}, "full",
                                 report);
    });
}
