#include "faults/terminal_process.h"

#include "faults/cashier.h"
#include "support/fixed_clock.h"
#include "support/proxied_server.h"
#include "support/signed_on_terminal.h"
#include "support/strict_error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace pos::test {
namespace {

constexpr const char* kTerminalFlag = "--terminal";
constexpr const char* kTillCode = "08";  // a till of its own beside the shop's terminal 07

// A terminal on an existing directory, as the program has it after start-up and sign-on.
class TerminalOnDirectory {
public:
    TerminalOnDirectory(const std::string& dir, const std::string& registryName)
        : settings(IniFile(dir + "POS.ini")), dm(settings, person, clock, dir + "POS.mdb", registryName),
          terminal{settings, dm, state, person, clock, log}
    {
        signOnAsCashier(state);
        state.MachineCode = kTillCode;
        state.IniFileName = settings.path();
        state.PointRate = 1;
        log.expected = std::numeric_limits<std::size_t>::max();
        dm.conServer().setTimeouts(kShortTimeouts);
        if (!dm.openLocalDatabase())
            std::cout << "  the local file does not open: " << dm.conClient().lastError() << "\n";
        if (!dm.connectToServer(settings.serverLogin(), registryName) || !dm.selectAccountSet())
            std::cout << "  the server cannot be reached: " << dm.conServer().lastError() << "\n";
        state.NetMode = Online;
    }

    Settings settings;
    ScriptedPerson person;
    FixedClock clock;
    StrictErrorLog log;
    TDM dm;
    TPosState state;
    Terminal terminal;
    Sale sale;
};

// Appends a line to the told file and makes it durable before the cashier goes on.
void tell(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0)
        std::cout << "  the told file cannot be written\n";
}

void tellSale(int fd, const ToldSale& sale)
{
    tell(fd, "sale " + std::to_string(sale.id) + " " + (sale.billNo.empty() ? "-" : sale.billNo) + " "
                 + std::to_string(sale.saved) + " " + std::to_string(sale.stuck));
}

TerminalRun parse(char** argv)
{
    return {argv[2], argv[3], std::stoi(argv[4]), static_cast<unsigned>(std::stoul(argv[5])), argv[6],
            std::string(argv[7]) == "restart"};
}

}  // namespace

std::vector<std::string> terminalArguments(const TerminalRun& run)
{
    return {kTerminalFlag, run.dir, run.registryName, std::to_string(run.firstSale), std::to_string(run.seed),
            run.toldFile, run.restart ? "restart" : "sell"};
}

bool isTerminalRun(int argc, char** argv) { return argc == 8 && std::string(argv[1]) == kTerminalFlag; }

int runTerminal(int, char** argv)
{
    const TerminalRun run = parse(argv);
    TerminalOnDirectory t(run.dir, run.registryName);
    Cashier cashier(t.terminal, t.person, t.sale, t.dm.conServer(), run.seed, run.firstSale - 1);
    const int told = ::open(run.toldFile.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (run.restart) {
        Bill b = cashier.nextSale();
        tellSale(told, cashier.settle(b, BillNotSaved));
        if (!cashier.uploadWaiting())
            tell(told, "waiting");
        return 0;
    }
    for (;;) {
        t.state.NetMode = cashier.rng() % 3 == 0 ? Offline : Online;
        Bill b = cashier.nextSale();
        const ToldSale sale = cashier.settle(b, BillNotSaved);
        if (sale.saved)
            tellSale(told, sale);
        if (t.state.NetMode == Online && cashier.rng() % 4 == 0)
            cashier.uploadWaiting();
    }
}

TerminalReport readTold(const std::string& toldFile)
{
    TerminalReport report;
    std::ifstream in(toldFile);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        ToldSale sale{};
        if (words >> kind && kind == "sale" && words >> sale.id >> sale.billNo >> sale.saved >> sale.stuck)
            report.sales.push_back(sale);
        else if (kind == "waiting")
            report.waiting = true;
    }
    return report;
}

}  // namespace pos::test
