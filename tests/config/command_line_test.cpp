/*
 * Checks what is answered before the register starts: --version and --help give text to print, and
 * other arguments give nothing. It also checks how the terminal directory is chosen: POS_HOME
 * first, else the installed directory for a program in /usr/bin, else the program's own directory,
 * always ending in a slash.
 */
#include "config/command_line.h"
#include "config/terminal_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace pos {
namespace {

std::optional<std::string> answer(std::vector<const char*> args)
{
    // A program name goes first, as in argv, so each test lists only its arguments.
    args.insert(args.begin(), "pos");
    return commandLineAnswer(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, VersionAndHelpAnswerWithoutStartingTheRegister)
{
    EXPECT_EQ(answer({"--version"}), "pos 1.0.0\n");
    const auto help = answer({"-platform", "offscreen", "--help"});
    ASSERT_TRUE(help);
    for (const char* names : {"POS.ini", "POS.mdb", "pos.log", "[Ports]", "POS_HOME", "/var/lib/pos-terminal",
                              "JOURNAL_STREAM", "16/"})
        EXPECT_NE(help->find(names), std::string::npos) << names;
    // The window system's own arguments start the register.
    EXPECT_EQ(answer({}), std::nullopt);
    EXPECT_EQ(answer({"-platform", "offscreen"}), std::nullopt);
}

TEST(TerminalDirectoryTest, PosHomeThenTheInstalledDirectoryThenTheProgramsOwn)
{
    struct Case {
        const char* executableDir;
        const char* posHome;
        const char* expected;
    } cases[] = {
        {"/usr/bin", "/srv/till", "/srv/till/"},
        {"/home/tech/build/src", "/srv/till/", "/srv/till/"},
        {"/usr/bin", nullptr, "/var/lib/pos-terminal/"},
        {"/usr/bin/", "", "/var/lib/pos-terminal/"},
        {"/home/tech/build/src", nullptr, "/home/tech/build/src/"},
    };
    // An empty POS_HOME counts as unset. A trailing slash is added only where one is missing,
    // whether on POS_HOME or the program's directory.
    for (const Case& c : cases)
        EXPECT_EQ(terminalDirectoryFor(c.executableDir, c.posHome), c.expected) << c.executableDir;
}

}  // namespace
}  // namespace pos
