#pragma once

#include "base/sale.h"
#include "faults/sale_audit.h"
#include "config/terminal.h"
#include "support/fixed_clock.h"
#include "support/scripted_person.h"
#include "support/strict_error_log.h"

#include <string>

namespace pos::test {

// A terminal (till 08) on an existing directory, as the program has it after start-up
// and sign-on, online, its counter past the server's numbers.
class TillOnDirectory {
public:
    TillOnDirectory(const std::string& dir, const std::string& registryName);

    Settings settings;
    ScriptedPerson person;
    FixedClock clock;
    StrictErrorLog log;
    TDM dm;
    TPosState state;
    Terminal terminal;
    Sale sale;
};

// Appends a line to the told file and makes it durable before the cashier goes on.
void tell(int fd, const std::string& line);
// "sale ID BILLNO SAVED STUCK"
void tellSale(int fd, const ToldSale& sale);

}  // namespace pos::test
