#pragma once

#include "base/register_state.h"
#include "register/startup_windows.h"

namespace pos {

struct Terminal;

// Brings the terminal up before the register window is shown: the terminal directory
// for this program alone, server credentials, the local file, the server and its
// account set, enrollment, the offline question, the bill's records, the date check,
// the sign-on, the selling store, in online mode the back office's options, the amount
// settings, the upload of waiting bills (online, before the download writes the local
// file), the master data (online), the terminal's number, the counter caught up with
// the server (online), and the first bill, or the sale in progress the last run left in
// the journal. Every failure shows its message (where it has one) and returns false;
// the program then ends.
bool StartUp(Terminal& t, StartupWindows& windows, RegisterState& reg);

}  // namespace pos
