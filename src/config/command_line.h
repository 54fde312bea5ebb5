#pragma once

#include <optional>
#include <string>

namespace pos {

// The text `pos --version` or `pos --help` prints, or nullopt when the register is to
// start (every other argument is the window system's, such as -platform).
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv);

}  // namespace pos
