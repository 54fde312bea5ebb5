#pragma once

#include "config/terminal.h"

namespace pos {

// Has the goods' text of the offline substring search read ahead, in the background:
// after a download of the goods, and when the terminal goes offline, where the next
// substring search needs it.
void prepareOfflineSearch(Terminal& t);

}  // namespace pos
