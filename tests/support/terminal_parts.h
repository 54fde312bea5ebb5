#pragma once

#include "base/pos_state.h"
#include "config/data_module.h"
#include "config/settings.h"
#include "config/terminal.h"
#include "support/fixed_clock.h"
#include "support/scripted_person.h"
#include "support/strict_error_log.h"

#include <string>

namespace pos::test {

// The parts of one terminal whose POS.ini and POS.mdb are the given files: a scripted
// person, a fixed clock, an error log that fails on an error not expected, and the two
// connections, nothing opened yet.
struct TerminalParts {
    TerminalParts(const std::string& iniPath, const std::string& localPath, const std::string& registryName)
        : settings(IniFile(iniPath)), dm(settings, person, clock, localPath, registryName),
          terminal{settings, dm, state, person, clock, log}
    {
    }
    TerminalParts(const TerminalParts&) = delete;
    TerminalParts& operator=(const TerminalParts&) = delete;

    Settings settings;
    ScriptedPerson person;
    FixedClock clock;
    StrictErrorLog log;
    TDM dm;
    TPosState state;
    Terminal terminal;
};

}  // namespace pos::test
