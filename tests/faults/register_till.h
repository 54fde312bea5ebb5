#pragma once

#include "faults/cashier.h"
#include "faults/till_on_directory.h"

#include <functional>

namespace pos::test {

// The killed till sells through the register's commands with the scripted window: per
// sale goods 6901 at a quantity unique to the sale, then two of 6902, checked out in
// cash; with `holds` the bill is held after the first line and recalled at once. The
// told file gets, after each Enter that changed the bill, "screen ID GOODS:QTY...", and
// "held ID" once a hold returned. Sells until killed, in the mode the seed picks.
[[noreturn]] void sellAtRegister(TillOnDirectory& t, Cashier& cashier, int told, bool holds);

// What a sale brings besides its goods.
enum class SaleExtra { None, MemberCard, Coupon };

// One sale online, rung up as sellAtRegister rings them up, with member card V1 read
// first, or 1.00 of it paid by the sale's coupon (couponOf, issued by the test) and the
// rest in cash; `beforeCheckout` runs once its lines are on screen. Told as a sale.
void sellOnceAtRegister(TillOnDirectory& t, Cashier& cashier, int told, SaleExtra extra,
                        const std::function<void()>& beforeCheckout);

// The start-up's resumption after the kill: "resumed GOODS:QTY..." and "told TEXT" for
// what the cashier was told; the restored sale and each held bill ("recalled ...") are
// then completed and checked out, told as sales.
void resumeAtRegister(TillOnDirectory& t, Cashier& cashier, int told);

}  // namespace pos::test
