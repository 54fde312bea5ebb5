/*
 * Starts the sale's bill on its master record and gives the texts the header labels show for it.
 * NewBill does the work against a numbering and a clock it is handed: it overwrites the master's
 * fields, clears the salesman, member card and two totals, and only peeks at the next number.
 * startNewBill gives it the terminal's local counter and a clock that falls back to the terminal's
 * own time when the server's network fails. That failure is raised only once the bill is complete.
 * catchUpBillCounter moves the local counter past the numbers the server holds, and does this in
 * online mode only.
 */
#include "register/new_bill.h"

#include "config/terminal.h"
#include "config/working_mode_clock.h"
#include "storage/bill_numbering.h"

#include <exception>

namespace pos {
namespace {

// The working mode's time, or the terminal's own when the server does not answer; the
// lost connection is kept to be raised once the bill has started.
class TimeWithoutServer : public Clock {
public:
    TimeWithoutServer(const Clock& mode, const Clock& own) : mode_(mode), own_(own) {}
    // Only a DbError that is a network failure is caught here; any other error from the working
    // mode's clock reaches the caller unchanged.
    DateTime now() const override
    {
        try {
            return mode_.now();
        } catch (const DbError& error) {
            if (!error.isNetworkFailure())
                throw;
            // The error is stored and not thrown, so NewBill can finish the bill on the terminal's
            // time. A later failure in the same clock replaces the stored one.
            lostServer_ = std::current_exception();
            return own_.now();
        }
    }
    std::exception_ptr lostServer() const { return lostServer_; }

private:
    const Clock& mode_;
    const Clock& own_;
    // Mutable because now() is const under the Clock interface but still has to record the lost
    // server.
    mutable std::exception_ptr lostServer_;
};

// Both the counter's statements and its clock come from the terminal's local side, so building it
// needs no server.
BillNumbering terminalCounter(Terminal& t) { return {t.dm.conClient().statements<NumberingStatements>(), t.clock}; }

}  // namespace

std::string memberCaption(const CurrentMember& member)
{
    // For example, card "8001" held by "Wang" gives "8001  Wang". An empty card number gives an
    // empty caption even when a holder name is left over.
    return member.VIPCardNo.empty() ? std::string() : member.VIPCardNo + "  " + member.VIPHolderName;
}

BillHeader currentBillHeader(const TPosState& state, const Sale& sale)
{
    // A bill with no master record shows an empty bill number rather than failing.
    return BillHeader{sale.bill.hasMaster() ? sale.bill.billNo().toString() : std::string(),
                      state.OperatorCode,
                      state.MachineName,
                      state.ClassName,
                      memberCaption(sale.member),
                      sale.ExeManName};
}

BillHeader NewBill(BillNumbering& numbering, const Clock& modeClock, const TPosState& state, Sale& sale)
{
    Bill& bill = sale.bill;
    // The master record is appended only once. Every later bill reuses it, and the assignments
    // below overwrite each field.
    if (!bill.hasMaster())
        bill.master.append();
    const TPosState& s = state;
    // The counter lives in the local file in both modes; peeking does not consume it.
    bill.billNo() = numbering.peek(s.MachineCode);
    bill.saveInDoubt.reset();
    // The clock is read after the number is peeked. With TimeWithoutServer a network failure still
    // gives a time here, so the bill always gets one.
    bill.billDate() = modeClock.now().text();
    bill.storeId() = s.StoreId;
    bill.operatorId() = s.OperatorId;
    bill.exeManId() = Value();
    bill.classId() = s.ClassId;
    bill.machineId() = s.MachineId;
    bill.insiderCode() = "";
    // 100 is the same value the discount box shows when the bill has no whole-bill discount.
    bill.discount() = 100.0;
    // All seven payment and amount fields of the master go back to 0.0 together.
    for (Value* amount : {&bill.amount(), &bill.realAmount(), &bill.cashAmount(), &bill.cardAmount1(),
                          &bill.cardAmount2(), &bill.cardAmount3(), &bill.changeAmount()})
        *amount = 0.0;
    bill.cardNo() = "";
    bill.memo() = "";
    bill.isCloseOff() = false;

    sale.ExeManCode.clear();
    sale.ExeManName.clear();
    CurrentMember& member = sale.member;
    member.VIPCardNo.clear();
    member.VIPHolderName.clear();
    member.VIPTotalAmount = 0;
    member.VIPUsedCount = 0;
    sale.totals.DisAmount = 0;
    sale.totals.NoPointAmount = 0;
    return currentBillHeader(state, sale);
}

BillHeader startNewBill(Terminal& t, Sale& sale)
{
    BillNumbering numbering = terminalCounter(t);
    const WorkingModeClock modeClock(t.dm, t.state);
    const TimeWithoutServer clock(modeClock, t.clock);
    BillHeader header = NewBill(numbering, clock, t.state, sale);
    // Raised only after NewBill has filled the bill, so the sale is usable when the error handler
    // runs; the header is then not returned.
    if (clock.lostServer())
        std::rethrow_exception(clock.lostServer());
    return header;
}

void catchUpBillCounter(Terminal& t)
{
    // In offline mode nothing happens. Online, the local counter is compared with the numbers in
    // the server's numbering statements for this machine code.
    if (t.state.NetMode == Online)
        terminalCounter(t).catchUpWith(t.dm.conServer().statements<NumberingStatements>(), t.state.MachineCode);
}

}  // namespace pos
