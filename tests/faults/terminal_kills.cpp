#include "faults/terminal_kills.h"

#include "faults/terminal_process.h"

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

void awaitTerminal(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
}

// The local file and what SQLite keeps beside it.
void removeLocalFile(const std::string& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file + suffix);
}

}  // namespace

void killTheTerminal(CampaignShop& shop, int afterMs, LocalFileLoss loss, FaultTally& tally,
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
    TerminalRun run{till, shop.office.registryName(), shop.cashier.lastSale + 1, seed, toldFile, false};

    const pid_t seller = startTerminal(run);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    ::kill(seller, SIGKILL);
    awaitTerminal(seller);
    ++tally.injections;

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

    const TerminalReport report = readTold(run.toldFile);
    shop.audit.judge(report.sales, report.waiting, tally,
                     where + " sales " + std::to_string(first) + "-" + std::to_string(run.firstSale));
}

}  // namespace pos::test
