/*
 * Starts the register: a command-line question is answered on standard output without opening the
 * window system. Otherwise the settings, logs, data module and state are built from the terminal
 * directory and joined in one Terminal. The main window receives every window's errors, and the
 * start-up runs before it is shown and the event loop takes over.
 */
#include "base/clock.h"
#include "base/file_error_log.h"
#include "base/journal_error_log.h"
#include "config/command_line.h"
#include "config/data_module.h"
#include "config/settings.h"
#include "config/terminal_dir.h"
#include "base/pos_state.h"
#include "base/register_state.h"
#include "register/start_up.h"
#include "config/terminal.h"
#include "register/ui/frm_main.h"
#include "register/ui/pos_application.h"
#include "register/ui/qt_person.h"
#include "register/ui/qt_startup_windows.h"
#include "widgets/window_errors.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Answered before the window system is needed: a technician asks over ssh.
    if (const auto answer = pos::commandLineAnswer(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return EXIT_SUCCESS;
    }
    pos::PosApplication app(argc, argv);
    const std::string dir = pos::terminalDirectory();
    pos::Settings settings{pos::IniFile(dir + "POS.ini")};
    pos::QtPerson person;
    pos::SystemClock clock;
    pos::FileErrorLog fileLog(dir + "pos.log");
    // Each entry goes to pos.log first, and is copied to the journal only when standard error is
    // the journal's own stream.
    pos::JournalErrorLog log(fileLog);
    pos::TDM dm(settings, person, clock, dir + "POS.mdb");
    pos::TPosState state;
    pos::Terminal terminal{settings, dm, state, person, clock, log};
    pos::RegisterState reg;

    pos::TfrmMain frmMain(terminal, reg);
    // Set before the start-up opens its dialogs: their errors end here as well.
    pos::setWindowErrorHandler([&frmMain](const std::string& operation, const std::exception& error) {
        frmMain.handleError(operation, error);
    });

    pos::QtStartupWindows windows(terminal);
    // A failed start-up ends the program before the main window is shown.
    if (!pos::StartUp(terminal, windows, reg))
        return EXIT_FAILURE;
    frmMain.showMaximized();
    return app.exec();
}
