#pragma once

#include <string>
#include <string_view>

namespace pos {

// A line for the printer with every control character (below the blank, and DEL) made a
// blank: names from the back office and hand-edited settings reach the paper unchecked,
// and a line break, form feed or escape in them would move the paper or switch the
// printer's mode. Byte for byte, so widths stay; the bytes of multi-byte GBK and UTF-8
// characters are never below the blank.
inline std::string printableText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

}  // namespace pos
