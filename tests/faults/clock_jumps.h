#pragma once

#include "faults/floor_faults.h"

#include <string>

namespace pos::test {

// How the terminal's clock jumps while the till sells. Bill numbers carry the terminal's
// day, so a jump may meet a number the server already holds.
enum class ClockJump { BackAnHour, AcrossMidnight, DayAheadAndBack };
inline constexpr ClockJump kClockJumps[] = {ClockJump::BackAnHour, ClockJump::AcrossMidnight,
                                            ClockJump::DayAheadAndBack};

// A sale or two, then the terminal's clock jumps as `jump` says (to 23:59:50 for
// midnight, the sales after it running past) and the cashier sells on, online or, after
// "11/", offline, and back online "12/" uploads. With `cut`, the connection is cut after
// a statement of the last sale's save online, of the upload offline; the fault cleared,
// "12/" uploads what waits. Fires when a sale after the jump was told saved and the cut,
// if armed, came.
void sellAcrossAClockJump(CashierFloor& floor, ClockJump jump, bool offline, bool cut, FaultTally& tally,
                          const std::string& where);

}  // namespace pos::test
