/*
 * Builds the test terminal in two stages: the BeforeStartUp constructor places POS.ini and POS.mdb
 * in the temp dir and records the back office login. The default constructor then opens the local
 * file, connects to the server and goes online, throwing std::runtime_error with the connection's
 * last error on any failure.
 */
#include "support/terminal_fixture.h"

#include <stdexcept>

namespace pos::test {

TerminalFixture::TerminalFixture(BeforeStartUp)
    : TerminalParts(dir.file("POS.ini"), dir.file("POS.mdb"), office.registryName())
{
    settings.writeServerLogin(office.login());
}

TerminalFixture::TerminalFixture() : TerminalFixture(BeforeStartUp{})
{
    state.IniFileName = settings.path();
    if (!dm.openLocalDatabase())
        throw std::runtime_error("cannot open the local file: " + dm.conClient().lastError());
    if (!dm.connectToServer(settings.serverLogin(), office.registryName()) || !dm.selectAccountSet())
        throw std::runtime_error("cannot reach the test back office: " + dm.conServer().lastError());
    state.NetMode = Online;
    person.waits.clear();  // the connection's please-wait belongs to the set-up, not to the test
}

Database& TerminalFixture::side(WorkingMode netMode)
{
    // Online arranges data in the back office's account set; every other mode uses the local file.
    return netMode == Online ? static_cast<Database&>(office.accountSet()) : dm.conClient();
}

}  // namespace pos::test
