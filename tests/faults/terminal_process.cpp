/*
 * Runs a till as a child process of this same executable and reads back what it told. The parent
 * turns a TerminalRun into words with terminalArguments, then forks, re-executes and waits. The
 * child, recognised by isTerminalRun, parses the words back and runs runTerminal, which appends
 * sale and rung lines to the told file. readTold gathers those lines into a TerminalReport.
 */
#include "faults/terminal_process.h"

#include "faults/cashier.h"
#include "faults/register_till.h"
#include "faults/rung_sale_text.h"
#include "faults/till_on_directory.h"
#include "faults/till_steps.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace pos::test {
namespace {

constexpr const char* kTerminalFlag = "--terminal";

// nameOf and workNamed throw for a work or word missing from this table.
constexpr std::pair<TillWork, const char*> kWorkNames[] = {
    {TillWork::Bills, "bills"},
    {TillWork::Register, "register"},
    {TillWork::HoldsAndRecalls, "holds"},
    {TillWork::LockedSale, "locked"},
    {TillWork::LockedSaleWithCard, "locked-card"},
    {TillWork::LockedSaleWithCoupon, "locked-coupon"},
    {TillWork::StepCheckout, "checkout"},
    {TillWork::StepUpload, "upload"},
    {TillWork::StepCatchUp, "catch-up"},
    {TillWork::StepDownload, "download"},
};

std::string nameOf(TillWork work)
{
    for (const auto& [w, name] : kWorkNames)
        if (w == work)
            return name;
    throw std::logic_error("a till's work without a name");
}

TillWork workNamed(const std::string& name)
{
    for (const auto& [work, n] : kWorkNames)
        if (n == name)
            return work;
    throw std::invalid_argument("no till's work is named " + name);
}

TerminalRun parse(char** argv)
{
    // The indices follow terminalArguments: argv[1] is the flag, then directory, registry name,
    // first sale, seed, told file, restart or sell, and work.
    return {argv[2],
            argv[3],
            std::stoi(argv[4]),
            static_cast<unsigned>(std::stoul(argv[5])),
            argv[6],
            std::string(argv[7]) == "restart",
            workNamed(argv[8])};
}

bool waitsOnALock(TillWork work)
{
    return work == TillWork::LockedSale || work == TillWork::LockedSaleWithCard
           || work == TillWork::LockedSaleWithCoupon;
}

}  // namespace

std::vector<std::string> terminalArguments(const TerminalRun& run)
{
    // This order must match parse, or the child reads its fields in the wrong places.
    return {kTerminalFlag, run.dir, run.registryName, std::to_string(run.firstSale), std::to_string(run.seed),
            run.toldFile, run.restart ? "restart" : "sell", nameOf(run.work)};
}

bool isTerminalRun(int argc, char** argv) { return argc == 9 && std::string(argv[1]) == kTerminalFlag; }

bool atRegister(TillWork work)
{
    // Every work except bills and the upload, catch-up and download steps runs at the register,
    // including checkout.
    return work != TillWork::Bills && work != TillWork::StepUpload && work != TillWork::StepCatchUp
           && work != TillWork::StepDownload;
}

pid_t startTerminal(const TerminalRun& run)
{
    const std::vector<std::string> arguments = terminalArguments(run);
    std::vector<char*> argv{const_cast<char*>("fault_campaign")};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    const pid_t child = ::fork();
    // The child re-executes itself through /proc/self/exe. If that fails, it leaves at once with
    // 127.
    if (child == 0) {
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    return child;
}

bool awaitTerminal(pid_t terminal)
{
    int status = 0;
    ::waitpid(terminal, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        std::cout << "  the terminal process ended with " << WEXITSTATUS(status) << "\n";
    else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        std::cout << "  the terminal process ended by signal " << WTERMSIG(status) << "\n";
    // Returns true only for an end by SIGKILL. A nonzero exit or any other signal is printed as
    // well.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int runTerminal(int, char** argv)
{
    const TerminalRun run = parse(argv);
    // A save left waiting on a lock waits as long as the program's own would.
    TillOnDirectory t(run.dir, run.registryName, waitsOnALock(run.work) ? PgTimeouts{} : kShortTimeouts);
    Cashier cashier(t.terminal, t.person, t.sale, t.dm.conServer(), run.seed, run.firstSale - 1);
    // Opened for appending, so a restart writes after the killed run's lines.
    const int told = ::open(run.toldFile.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    cashier.rung = [told](const RungSale& sale) { tellRung(told, sale); };
    // A restart first resumes the sale in progress at the register. It then rings one more sale,
    // uploads what waits and ends.
    if (run.restart) {
        if (atRegister(run.work))
            resumeAtRegister(t, cashier, told);
        Bill b = cashier.nextSale();
        tellSale(told, cashier.settle(b, BillNotSaved));
        cashier.uploadWaiting();
        return 0;
    }
    switch (run.work) {
    case TillWork::Bills:
        break;
    case TillWork::Register:
    case TillWork::HoldsAndRecalls:
        sellAtRegister(t, cashier, told, run.work == TillWork::HoldsAndRecalls);
    case TillWork::LockedSale:
    case TillWork::LockedSaleWithCard:
    case TillWork::LockedSaleWithCoupon:
        sellOnceAtRegister(t, cashier, told,
                           run.work == TillWork::LockedSaleWithCard     ? SaleExtra::MemberCard
                           : run.work == TillWork::LockedSaleWithCoupon ? SaleExtra::Coupon
                                                                        : SaleExtra::None,
                           [] {});
        return 0;
    default:
        // Here the till stops itself before its step, and killAtStatement continues it with
        // SIGCONT.
        runStoppedStep(t, cashier, told, run.work);
        return 0;
    }
    // Only bills reaches this loop, which never returns; the run ends when the process is killed.
    // About one sale in three goes offline, and about one online sale in four is followed by an
    // upload.
    for (;;) {
        t.state.NetMode = cashier.rng() % 3 == 0 ? Offline : Online;
        Bill b = cashier.nextSale();
        tellSale(told, cashier.settle(b, BillNotSaved));
        if (t.state.NetMode == Online && cashier.rng() % 4 == 0)
            cashier.uploadWaiting();
    }
}

TerminalReport readTold(const std::string& toldFile)
{
    TerminalReport report;
    std::map<int, RungSale> rung;
    std::ifstream in(toldFile);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        ToldSale sale{};
        // A sale line missing any of id, number, saved or stuck is skipped.
        if (words >> kind && kind == "sale" && words >> sale.id >> sale.billNo >> sale.saved >> sale.stuck) {
            report.sales.push_back(sale);
        } else if (kind == "rung") {
            std::string rest;
            std::getline(words, rest);
            // Text that rungSaleOf cannot read is skipped, and a later record for the same id
            // replaces an earlier one.
            if (const std::optional<RungSale> record = rungSaleOf(rest))
                rung[record->id] = *record;
        }
    }
    // The map gives the rung sales back in order of id.
    for (const auto& [id, record] : rung)
        report.rung.push_back(record);
    return report;
}

}  // namespace pos::test
