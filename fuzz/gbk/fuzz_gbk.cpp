// GBK conversion both ways on any bytes.
#include "base/gbk.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The single-byte characters of a UTF-8 text other than "?", the mark of a replaced one.
std::string asciiOf(const std::string& utf8)
{
    std::string out;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x80 && c != '?')
            out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Valid GBK comes back byte for byte: a settings line read and written again is kept.
    if (const auto utf8 = pos::gbkToUtf8(bytes))
        FUZZ_CHECK(pos::utf8ToGbk(*utf8) == bytes);

    // Whatever comes in (names from the back office, broken or not), what goes to the
    // printer is GBK, and a broken or unknown character costs only itself: the plain
    // characters around it all arrive.
    const std::string gbk = pos::utf8ToGbk(bytes);
    const auto back = pos::gbkToUtf8(gbk);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(asciiOf(*back) == asciiOf(bytes));
    return 0;
}
