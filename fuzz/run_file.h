#pragma once

#include <cstdlib>
#include <string>

// A file of this run of the target, in a directory of its own under /tmp made at the
// first call: the code under test reads and writes real files.
inline std::string runFile(const std::string& name)
{
    static const std::string dir = [] {
        char path[] = "/tmp/pos-fuzz-XXXXXX";
        if (!mkdtemp(path))
            std::abort();
        return std::string(path);
    }();
    return dir + "/" + name;
}
