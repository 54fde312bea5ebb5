#include "faults/terminal_kills.h"

#include "faults/sale_restoration.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

namespace pos::test {
namespace {

constexpr int kSalesPerRun = 1000;  // each terminal process takes ids from a range of its own

pid_t startTerminal(const TerminalRun& run)
{
    const std::vector<std::string> arguments = terminalArguments(run);
    std::vector<char*> argv{const_cast<char*>("fault_campaign")};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    return child;
}

// True when the process ended by SIGKILL.
bool awaitTerminal(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        std::cout << "  the terminal process ended with " << WEXITSTATUS(status) << "\n";
    else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        std::cout << "  the terminal process ended by signal " << WTERMSIG(status) << "\n";
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The kill is timed from the first sale rung up (at the register, its first line on
// screen), not from the start-up.
std::uintmax_t sizeOf(const std::string& file) { return std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0; }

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

void killTheTerminal(CampaignShop& shop, int afterMs, LocalFileLoss loss, TillWork work, FaultTally& tally,
                     const std::string& where)
{
    // The till's directory is its own: no connection of this process may hold its local
    // file while the file is deleted or replaced.
    const std::string till = shop.dir.file("till/");
    if (std::filesystem::create_directory(till))
        std::filesystem::copy_file(shop.dir.file("POS.ini"), till + "POS.ini");
    const std::string file = till + "POS.mdb";
    const std::string olderCopy = till + "POS.older";
    const std::string toldFile = till + "told.txt";
    std::filesystem::remove(toldFile);
    const int first = shop.cashier.lastSale + 1;
    const unsigned seed = static_cast<unsigned>(shop.cashier.rng());
    if (!std::filesystem::exists(file)) {
        // The till's first start, with a sale: there is a file to copy.
        awaitTerminal(startTerminal({till, shop.office.registryName(), first, seed, toldFile, true}));
        ++shop.cashier.lastSale;
    }
    std::filesystem::copy_file(file, olderCopy, std::filesystem::copy_options::overwrite_existing);
    TerminalRun run{till, shop.office.registryName(), shop.cashier.lastSale + 1, seed, toldFile, false, work};

    const std::uintmax_t toldBefore = sizeOf(toldFile);
    const pid_t seller = startTerminal(run);
    awaitSelling(toldFile, toldBefore);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    const bool selling = sizeOf(toldFile) > toldBefore;
    ::kill(seller, SIGKILL);
    tally.tried(awaitTerminal(seller) && selling);

    run.restart = true;
    run.firstSale += kSalesPerRun;
    if (loss != LocalFileLoss::None) {
        // Nothing could bring back bills that never went up: they go up first.
        awaitTerminal(startTerminal(run));
        ++run.firstSale;
        removeLocalFile(file);
        if (loss == LocalFileLoss::OlderCopy)
            std::filesystem::copy_file(olderCopy, file);
    }
    awaitTerminal(startTerminal(run));
    shop.cashier.lastSale = run.firstSale;

    if (work != TillWork::Bills)
        judgeRestoration(toldFile, shop.server(), tally, where);
    const TerminalReport report = readTold(run.toldFile);
    for (const RungSale& sale : report.rung)
        shop.history.record(sale);
    shop.judge(report.sales, tally, where + " sales " + std::to_string(first) + "-" + std::to_string(run.firstSale));
}

}  // namespace pos::test
