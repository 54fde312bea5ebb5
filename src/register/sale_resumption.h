#pragma once

#include "base/sale.h"

namespace pos {

struct Terminal;

// At start-up, after the sign-on, with the first bill just started in `sale`: the sale
// the journal kept when the program last ended without finishing it. A sale whose bill
// the server (online) is found to hold under the number a save took is told as saved
// with its number, and the new bill stays. Any other sale comes back with its lines,
// member card, salesman and discount, and the cashier is told so:
// - as a sale of the new bill's number, time, operator and shift, completed by whoever
//   signed on now, when no save can have stored it;
// - as it was sent, in doubt (Bill::saveInDoubt), when the server cannot tell whether
//   it holds it: its number, time and operator are kept for the next save's look-up.
// A journal that cannot be read is reported and cleared.
void ResumeSale(Terminal& t, Sale& sale);

}  // namespace pos
