/*
 * Answers the two informational switches before the register starts: commandLineAnswer scans the
 * arguments and returns either the version line or the help text, and nullopt lets start-up go on
 * with every argument left for the window system. The help text joins fixed lines with
 * POS_INSTALLED_HOME, so it names the installed terminal directory the build was made for.
 */
#include "config/command_line.h"

#include <string_view>

namespace pos {
namespace {

std::string helpText()
{
    return std::string("Usage: pos [--version] [--help] [-platform NAME]\n"
                       "\n"
                       "The front-counter register of the point-of-sale terminal. The cashier works it\n"
                       "from the keyboard; each sale is saved on the back office's PostgreSQL server, or\n"
                       "in the local file while the server cannot be reached, and uploaded later.\n"
                       "\n"
                       "Files, in the terminal directory:\n"
                       "  POS.ini    settings: [Connection] the back office, [Options] the devices,\n"
                       "             [Ports] the device files of LPT1..LPT4 and COM1..COM4 (GBK text)\n"
                       "  POS.mdb    the local encrypted file: the copy of the master data, the bills\n"
                       "             sold offline and waiting to be uploaded, the sale in progress\n"
                       "  POS.frf    the receipt template (optional)\n"
                       "  pos.log    the errors, one line each (pos.log.1 the older ones)\n"
                       "  POS.lock   held while the register runs: a second copy is refused\n"
                       "\n"
                       "The terminal directory is the one named by POS_HOME; without it, ")
        + POS_INSTALLED_HOME
        + " for the\n"
          "installed program, else the program's own directory.\n"
          "\n"
          "Environment:\n"
          "  POS_HOME          the terminal directory\n"
          "  QT_QPA_PLATFORM   the window system (wayland, xcb, vnc, offscreen)\n"
          "  JOURNAL_STREAM    set by systemd: each error also goes to the system journal\n"
          "\n"
          "In the register, \"16/\" Enter leaves the program; \"15/\" sets up the devices.\n";
}

}  // namespace

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv)
{
    // Starts at 1 to skip the program name; the first informational switch in argument order wins,
    // so "pos -h -v" prints the help text.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version" || arg == "-v")
            return std::string("pos ") + POS_VERSION + "\n";
        if (arg == "--help" || arg == "-h")
            return helpText();
    }
    // No informational switch was found: arguments such as "-platform offscreen" pass through
    // unexamined.
    return std::nullopt;
}

}  // namespace pos
