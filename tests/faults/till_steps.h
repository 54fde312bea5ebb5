#pragma once

#include "faults/cashier.h"
#include "faults/terminal_process.h"
#include "faults/till_on_directory.h"

namespace pos::test {

// A step of the till the test kills at one of its statements (TillWork::Step...). The
// till makes ready for it, stops itself (SIGSTOP) so the test can arm the proxy while no
// statement goes out, and runs the step once continued. Sales made ready are told.
void runStoppedStep(TillOnDirectory& t, Cashier& cashier, int told, TillWork step);

}  // namespace pos::test
