#pragma once

#include "base/sale.h"
#include "members/member_card.h"
#include "payment/sale_saving.h"
#include "register/terminal_rights.h"
#include "support/back_office.h"
#include "support/temp_dir.h"
#include "support/terminal_parts.h"

namespace pos::test {

// A terminal as the register has it after start-up: POS.ini in a temp dir naming the
// test cluster, a private back office, the local file POS.mdb open with its tables,
// the server connection moved to the account set and the working mode online. Set
// state.NetMode to Offline to work on the local file. The person is scripted and
// starts with nothing recorded; the error log fails the test on an error not expected.
// Where a fixture's terminal lives; a base of its own so that it exists before the
// terminal's parts are built on it.
struct TerminalHome {
    TempDir dir;
    BackOffice office;
};

class TerminalFixture : public TerminalHome, public TerminalParts {
public:
    TerminalFixture();
    // A terminal before start-up: POS.ini names the test cluster, nothing is open yet
    // and the working mode is offline.
    struct BeforeStartUp {};
    explicit TerminalFixture(BeforeStartUp);
    TerminalFixture(const TerminalFixture&) = delete;
    TerminalFixture& operator=(const TerminalFixture&) = delete;

    // Where to arrange data for a working mode: the account set or the local file.
    Database& side(WorkingMode netMode);

    TerminalRights rights{terminal};
    // The sale the logic below the register works on.
    Sale sale;

    // What payments and member cards take of this terminal.
    PaymentContext payment() { return {dm, state, settings, person, rights, clock}; }
    MemberCardContext memberCards() { return {dm, state, person, rights, log, clock}; }
};

}  // namespace pos::test
