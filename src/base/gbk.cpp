#include "base/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace pos {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// How many bytes of `rest` a character that cannot be converted takes, to be replaced by
// one "?" as a whole: never more than its own, so that a broken sequence does not
// swallow the characters after it.
using BrokenLength = std::size_t (*)(std::string_view rest);

std::size_t brokenUtf8(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t skip = 1;
    while (skip < length && skip < rest.size() && isContinuation(rest[skip]))
        ++skip;
    return skip;
}

// A GBK lead byte whose second byte is wrong is broken alone: the second byte may be a
// character of its own.
std::size_t brokenGbk(std::string_view) { return 1; }

// Converts with iconv; a character that cannot be converted is replaced, or fails the
// conversion when there is no `broken`.
std::optional<std::string> convert(const char* to, const char* from, std::string_view in, BrokenLength broken)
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
            if (!broken) {
                ok = false;
                break;
            }
            const std::size_t skip = broken(std::string_view(src, srcLeft));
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
    return convert("GBK", "UTF-8", utf8, brokenUtf8).value_or(std::string());
}

std::optional<std::string> gbkToUtf8(std::string_view gbk)
{
    return convert("UTF-8", "GBK", gbk, nullptr);
}

std::string gbkToUtf8Replacing(std::string_view gbk)
{
    return convert("UTF-8", "GBK", gbk, brokenGbk).value_or(std::string());
}

}  // namespace pos
