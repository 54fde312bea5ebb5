/*
 * Runs the one till step that a fault test kills part-way through. For each step, whatever it
 * needs is made ready first; then the process stops itself with SIGSTOP until the test continues
 * it, and then runs the step once. Offline sales are sold and told before the stop, so no
 * statement of the step itself leaves before the test has armed the proxy.
 */
#include "faults/till_steps.h"

#include "faults/register_till.h"
#include "register/new_bill.h"
#include "storage/master_data_download.h"
#include "support/signed_on_terminal.h"

#include <csignal>
#include <stdexcept>

namespace pos::test {
namespace {

// SIGSTOP halts the whole process, and raise returns only once the test sends SIGCONT.
void stop() { ::raise(SIGSTOP); }

// Two sales saved offline, waiting for the upload; the till back online.
void sellTwoOffline(TillOnDirectory& t, Cashier& cashier, int told)
{
    t.state.NetMode = Offline;
    for (int i = 0; i < 2; ++i) {
        Bill b = cashier.nextSale();
        // Each offline sale is settled as not saved and told durably at once, so the test knows
        // that both wait for the upload even if the step is killed.
        tellSale(told, cashier.settle(b, BillNotSaved));
    }
    t.state.NetMode = Online;
}

}  // namespace

void runStoppedStep(TillOnDirectory& t, Cashier& cashier, int told, TillWork step)
{
    switch (step) {
    case TillWork::StepCheckout:
        // stop is handed over as the hook that the register sale runs at its own point, not called
        // here.
        sellOnceAtRegister(t, cashier, told, SaleExtra::None, stop);
        return;
    case TillWork::StepUpload:
        sellTwoOffline(t, cashier, told);
        stop();
        cashier.upload();
        return;
    case TillWork::StepCatchUp:
        stop();
        catchUpBillCounter(t.terminal);
        return;
    case TillWork::StepDownload:
        sellTwoOffline(t, cashier, told);
        stop();
        // Queues eight true answers for whatever the download asks of the person.
        t.person.answers.assign(8, true);
        downloadMasterData(t.dm.conServer().statements<DownloadStatements>(), t.dm.conClient(), t.person, kStoreId,
                           true);
        return;
    default:
        // Any TillWork that is not a Step value throws.
        throw std::invalid_argument("not a step of the till");
    }
}

}  // namespace pos::test
