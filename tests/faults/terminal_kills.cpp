#include "faults/terminal_kills.h"

#include "faults/sale_restoration.h"

#include <csignal>
#include <filesystem>
#include <thread>

namespace pos::test {
namespace {

constexpr int kSalesPerRun = 1000;  // each terminal process takes ids from a range of its own

std::uintmax_t sizeOf(const std::string& file) { return std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0; }

// The kill is timed from the first sale rung up (at the register, its first line on
// screen), not from the start-up.
void awaitSelling(const std::string& toldFile, std::uintmax_t toldBefore)
{
    for (int waited = 0; waited < 200 && sizeOf(toldFile) == toldBefore; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void removeLocalFile(const std::string& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file + suffix);
}

}  // namespace

TerminalRun tillRun(CampaignShop& shop, TillWork work)
{
    // The till's directory is its own: no connection of this process may hold its local
    // file while the file is deleted or replaced.
    const std::string till = shop.dir.file("till/");
    if (std::filesystem::create_directory(till))
        std::filesystem::copy_file(shop.dir.file("POS.ini"), till + "POS.ini");
    const std::string toldFile = till + "told.txt";
    std::filesystem::remove(toldFile);
    const unsigned seed = static_cast<unsigned>(shop.cashier.rng());
    if (!std::filesystem::exists(till + "POS.mdb")) {
        // The till's first start, with a sale: there is a file to copy.
        awaitTerminal(startTerminal({till, shop.office.registryName(), shop.cashier.lastSale + 1, seed, toldFile, true}));
        ++shop.cashier.lastSale;
    }
    return {till, shop.office.registryName(), shop.cashier.lastSale + 1, seed, toldFile, false, work};
}

TerminalRun restartOf(TerminalRun killed)
{
    killed.restart = true;
    killed.firstSale += kSalesPerRun;
    return killed;
}

void judgeRestart(CampaignShop& shop, const TerminalRun& restart, int first, const std::function<void()>& meanwhile,
                  FaultTally& tally, const std::string& where)
{
    const pid_t till = startTerminal(restart);
    meanwhile();
    awaitTerminal(till);
    shop.cashier.lastSale = restart.firstSale;

    if (atRegister(restart.work))
        judgeRestoration(restart.toldFile, shop.server(), tally, where);
    const TerminalReport report = readTold(restart.toldFile);
    for (const RungSale& sale : report.rung)
        shop.history.record(sale);
    shop.judge(report.sales, tally, where + " sales " + std::to_string(first) + "-" + std::to_string(restart.firstSale));
}

void killTheTerminal(CampaignShop& shop, int afterMs, LocalFileLoss loss, TillWork work, FaultTally& tally,
                     const std::string& where)
{
    const int first = shop.cashier.lastSale + 1;
    TerminalRun run = tillRun(shop, work);
    const std::string file = run.dir + "POS.mdb";
    const std::string olderCopy = run.dir + "POS.older";
    std::filesystem::copy_file(file, olderCopy, std::filesystem::copy_options::overwrite_existing);

    const std::uintmax_t toldBefore = sizeOf(run.toldFile);
    const pid_t seller = startTerminal(run);
    awaitSelling(run.toldFile, toldBefore);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    const bool selling = sizeOf(run.toldFile) > toldBefore;
    ::kill(seller, SIGKILL);
    tally.tried(awaitTerminal(seller) && selling);

    run = restartOf(run);
    if (loss != LocalFileLoss::None) {
        // Nothing could bring back bills that never went up: they go up first.
        awaitTerminal(startTerminal(run));
        ++run.firstSale;
        removeLocalFile(file);
        if (loss == LocalFileLoss::OlderCopy)
            std::filesystem::copy_file(olderCopy, file);
    }
    judgeRestart(shop, run, first, [] {}, tally, where);
}

}  // namespace pos::test
