#pragma once

#include "faults/rung_sale.h"
#include "faults/told_sale.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace pos::test {

// How the selling terminal rings up its sales: bills saved as checkout saves them, or
// through the register's commands, with a hold and a recall in each sale. The others run
// once: one sale online at the register whose save the test leaves waiting on a lock
// (plain, with member card V1, or paid partly by a coupon), or one step the test kills
// at a statement, the till stopping itself (SIGSTOP) just before it: the checkout of a
// sale at the register, the upload of two sales sold offline, the counter's catch-up,
// the master data download with two sales waiting.
enum class TillWork {
    Bills,
    Register,
    HoldsAndRecalls,
    LockedSale,
    LockedSaleWithCard,
    LockedSaleWithCoupon,
    StepCheckout,
    StepUpload,
    StepCatchUp,
    StepDownload,
};

// Whether the work sells through the register's commands: a restart resumes the sale first.
bool atRegister(TillWork work);

// What a terminal process is asked to do on the shop's directory.
struct TerminalRun {
    std::string dir;           // holds POS.ini (naming the proxy) and POS.mdb
    std::string registryName;  // of the shop's back office
    int firstSale;
    unsigned seed;
    std::string toldFile;  // what the cashier was told, a line per sale, written durably
    bool restart;          // one sale online and the upload, then exit; else sell until killed
    TillWork work = TillWork::Bills;  // through the register: a restart resumes the sale first
};

// The arguments of fault_campaign that run it, and back.
std::vector<std::string> terminalArguments(const TerminalRun& run);
bool isTerminalRun(int argc, char** argv);

// This program started again as the terminal of the run; its process id.
pid_t startTerminal(const TerminalRun& run);
// Waits for the terminal's end; an end other than by its work or SIGKILL is told on
// stdout. True when SIGKILL ended it.
bool awaitTerminal(pid_t terminal);

// The terminal as the program runs it after start-up, in a process of its own: sells
// online and offline with uploads now and then, or after a restart one sale online and
// the upload. Each sale goes to the told file, fsynced, as it is rung up and after each
// checkout ("rung RECORD", see rung_sale_text.h), and once settled
// "sale ID BILLNO SAVED STUCK", before the next one.
int runTerminal(int argc, char** argv);

// The told file read back: the sales settled, and the last record of each sale rung up.
struct TerminalReport {
    std::vector<ToldSale> sales;
    std::vector<RungSale> rung;
};
TerminalReport readTold(const std::string& toldFile);

}  // namespace pos::test
