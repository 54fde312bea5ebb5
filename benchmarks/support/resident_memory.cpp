/*
 * Finds the VmRSS line of /proc/self/status and converts its kilobytes to megabytes; with no such
 * line, check throws.
 */
#include "resident_memory.h"

#include "report.h"

#include <fstream>
#include <string>

namespace pos::bench {

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;  // given in kB
    check(false, "no VmRSS in /proc/self/status");
    return 0;
}

}  // namespace pos::bench
