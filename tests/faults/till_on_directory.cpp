/*
 * Builds the test's till 08 on a shop directory and writes the told file that records what its
 * cashier was told. The constructor signs on, fills in the till's state, opens the local file,
 * connects to the server within the given timeouts and catches the bill counter up; a failure
 * there is only printed, so the till is still built and set online. tell appends one line and
 * fsyncs it; tellSale and tellRung format the two kinds of line and write them through it.
 */
#include "faults/till_on_directory.h"

#include "faults/rung_sale_text.h"
#include "register/new_bill.h"
#include "support/signed_on_terminal.h"

#include <unistd.h>

#include <iostream>

namespace pos::test {

TillOnDirectory::TillOnDirectory(const std::string& dir, const std::string& registryName, const PgTimeouts& timeouts)
    : TerminalParts(dir + "POS.ini", dir + "POS.mdb", registryName)
{
    signOnAsCashier(state);
    state.MachineCode = kTillCode;
    state.IniFileName = settings.path();
    state.PointRate = 1;
    // Faults injected in a run may log errors, and any number of log entries is accepted.
    log.expected = StrictErrorLog::anyNumber;
    dm.conServer().setTimeouts(timeouts);
    // Neither failure throws: the till still goes on to be set online below, and the told file
    // shows what followed.
    if (!dm.openLocalDatabase())
        std::cout << "  the local file does not open: " << dm.conClient().lastError() << "\n";
    if (!dm.connectToServer(settings.serverLogin(), registryName) || !dm.selectAccountSet())
        std::cout << "  the server cannot be reached: " << dm.conServer().lastError() << "\n";
    state.NetMode = Online;
    // As the start-up does online: a lost or older local file must not reuse the server's numbers.
    catchUpBillCounter(terminal);
}

void tell(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    // A short write or a failed fsync is only reported on stdout, and the line may then be missing
    // or partial in the file.
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0)
        std::cout << "  the told file cannot be written\n";
}

void tellSale(int fd, const ToldSale& sale)
{
    // An empty bill number is written as "-" so the line always keeps four fields, and each bool
    // prints as 0 or 1; for example id 3, not saved, no number, not stuck gives "sale 3 - 0 0".
    tell(fd, "sale " + std::to_string(sale.id) + " " + (sale.billNo.empty() ? "-" : sale.billNo) + " "
                 + std::to_string(sale.saved) + " " + std::to_string(sale.stuck));
}

void tellRung(int fd, const RungSale& sale) { tell(fd, "rung " + textOf(sale)); }

}  // namespace pos::test
