#include "faults/terminal_process.h"

#include "faults/cashier.h"
#include "faults/register_till.h"
#include "faults/rung_sale_text.h"
#include "faults/till_on_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace pos::test {
namespace {

constexpr const char* kTerminalFlag = "--terminal";

TerminalRun parse(char** argv)
{
    const std::string work = argv[8];
    return {argv[2],
            argv[3],
            std::stoi(argv[4]),
            static_cast<unsigned>(std::stoul(argv[5])),
            argv[6],
            std::string(argv[7]) == "restart",
            work == "holds" ? TillWork::HoldsAndRecalls : work == "register" ? TillWork::Register : TillWork::Bills};
}

}  // namespace

std::vector<std::string> terminalArguments(const TerminalRun& run)
{
    return {kTerminalFlag, run.dir, run.registryName, std::to_string(run.firstSale), std::to_string(run.seed),
            run.toldFile, run.restart ? "restart" : "sell",
            run.work == TillWork::HoldsAndRecalls ? "holds" : run.work == TillWork::Register ? "register" : "bills"};
}

bool isTerminalRun(int argc, char** argv) { return argc == 9 && std::string(argv[1]) == kTerminalFlag; }

int runTerminal(int, char** argv)
{
    const TerminalRun run = parse(argv);
    TillOnDirectory t(run.dir, run.registryName);
    Cashier cashier(t.terminal, t.person, t.sale, t.dm.conServer(), run.seed, run.firstSale - 1);
    const int told = ::open(run.toldFile.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    cashier.rung = [told](const RungSale& sale) { tellRung(told, sale); };
    if (run.restart) {
        if (run.work != TillWork::Bills)
            resumeAtRegister(t, cashier, told);
        Bill b = cashier.nextSale();
        tellSale(told, cashier.settle(b, BillNotSaved));
        cashier.uploadWaiting();
        return 0;
    }
    if (run.work != TillWork::Bills)
        sellAtRegister(t, cashier, told, run.work == TillWork::HoldsAndRecalls);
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
        if (words >> kind && kind == "sale" && words >> sale.id >> sale.billNo >> sale.saved >> sale.stuck) {
            report.sales.push_back(sale);
        } else if (kind == "rung") {
            std::string rest;
            std::getline(words, rest);
            if (const std::optional<RungSale> record = rungSaleOf(rest))
                rung[record->id] = *record;
        }
    }
    for (const auto& [id, record] : rung)
        report.rung.push_back(record);
    return report;
}

}  // namespace pos::test
