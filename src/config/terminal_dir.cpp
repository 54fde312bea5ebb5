#include "config/terminal_dir.h"

#include <cstdlib>
#include <filesystem>

namespace pos {
namespace {

std::string withSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

}  // namespace

std::string terminalDirectoryFor(const std::string& executableDir, const char* posHome)
{
    if (posHome && *posHome)
        return withSlash(posHome);
    // The program in the system's program directory cannot keep its files beside itself.
    std::filesystem::path dir = std::filesystem::path(executableDir).lexically_normal();
    if (!dir.has_filename())
        dir = dir.parent_path();  // "/usr/bin/" names "/usr/bin"
    if (dir == std::filesystem::path(POS_INSTALLED_BINDIR))
        return withSlash(POS_INSTALLED_HOME);
    return withSlash(executableDir);
}

std::string terminalDirectory()
{
    return terminalDirectoryFor(std::filesystem::read_symlink("/proc/self/exe").parent_path().string(),
                                std::getenv("POS_HOME"));
}

}  // namespace pos
