#include "base/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace pos {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Converts with iconv; a character that cannot be converted is replaced (or fails).
std::optional<std::string> convert(const char* to, const char* from, std::string_view in, bool replace)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[256];
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            if (!replace) {
                ok = false;
                break;
            }
            // Skip the character that cannot be converted: its lead byte and the
            // continuation bytes that follow, never more, so that a broken sequence does
            // not swallow the characters after it.
            const auto lead = static_cast<unsigned char>(*src);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            std::size_t skip = 1;
            while (skip < length && skip < srcLeft && isContinuation(src[skip]))
                ++skip;
            src += skip;
            srcLeft -= skip;
            out.push_back('?');
        }
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return out;
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8)
{
    return convert("GBK", "UTF-8", utf8, true).value_or(std::string());
}

std::optional<std::string> gbkToUtf8(std::string_view gbk)
{
    return convert("UTF-8", "GBK", gbk, false);
}

}  // namespace pos
