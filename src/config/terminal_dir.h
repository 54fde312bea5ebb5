#pragma once

#include <string>

namespace pos {

// The directory holding POS.ini, POS.mdb, POS.frf and the drawer-card programs, ending
// with "/": the one named by POS_HOME; else, for the program installed by the package,
// the terminal directory the package made; else the executable's own directory, as in a
// build tree.
std::string terminalDirectory();

// The same choice, given the executable's directory and POS_HOME (null when unset).
std::string terminalDirectoryFor(const std::string& executableDir, const char* posHome);

}  // namespace pos
