// POS.ini as found on a terminal (any bytes, edited by hand or damaged), read, and one
// key written and read back; what the program reads is held to a model of the file's
// lines of its own, so a fault the reader and the writer share still shows.
#include "base/gbk.h"
#include "config/ini_file.h"
#include "fuzz_check.h"
#include "run_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Key {
    const char* section;
    const char* key;
};
const std::vector<Key> kKeys = {{"Connection", "ServerName"}, {"Connection", "LoginPwd"}, {"Options", "Header1"},
                                {"Options", "Header2"},       {"Options", "FooterNum"},   {"Options", "PrintMode"},
                                {"Ports", "LPT1"}};

const std::string kIniPath = runFile("POS.ini");

// Whether the text is UTF-8 by its lead and continuation bytes.
bool isUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                 : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                                : 0;
        if (length == 0 || i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string trimmedBlanks(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool sameAsciiName(const std::string& a, const char* b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return i == a.size() && b[i] == '\0';
}

// The model of the file this target holds the program to, read from its bytes apart
// from the program's reader: lines end at LF, a CR before it dropped; each line is GBK,
// a byte that is not read as "?"; a section line is "[name]" within blanks; the first
// line "key=value" of any section of the name gives the value without the blanks around
// it. Names compare without regard to ASCII case.
std::optional<std::string> modelRead(const std::string& bytes, const Key& k)
{
    bool inSection = false;
    for (std::size_t begin = 0; begin < bytes.size();) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos)
            end = bytes.size();
        std::string raw = bytes.substr(begin, end - begin);
        begin = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string line = pos::gbkToUtf8Replacing(raw);
        const std::string t = trimmedBlanks(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            inSection = sameAsciiName(trimmedBlanks(t.substr(1, t.size() - 2)), k.section);
            continue;
        }
        const auto eq = line.find('=');
        if (inSection && eq != std::string::npos && sameAsciiName(trimmedBlanks(line.substr(0, eq)), k.key))
            return trimmedBlanks(line.substr(eq + 1));
    }
    return std::nullopt;
}

// What a written value must read back as: one line, each run of line breaks one blank;
// GBK characters, any other one "?"; no blanks around it.
std::string storedValue(const std::string& value)
{
    std::string line;
    bool inBreak = false;
    for (char c : value) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak)
            line += c;
        else if (!inBreak)
            line += ' ';
        inBreak = lineBreak;
    }
    return trimmedBlanks(pos::gbkToUtf8Replacing(pos::utf8ToGbk(line)));
}

std::string fileBytes()
{
    std::ifstream in(kIniPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kMissing = "\x01missing";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::size_t written = in.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1);
    const std::string value = in.ConsumeRandomLengthString(300);
    const std::string file = in.ConsumeRemainingBytesAsString();
    std::ofstream(kIniPath, std::ios::binary | std::ios::trunc) << file;

    // A fresh reader each time: the file is new, but may carry the same size and times.
    // Whatever the file holds, the program reads what the model reads, in UTF-8: a byte
    // that is not GBK costs only itself, never the characters around it.
    pos::IniFile ini(kIniPath);
    for (const Key& k : kKeys) {
        const std::string read = ini.read(k.section, k.key, kMissing);
        FUZZ_CHECK(read == modelRead(file, k).value_or(kMissing));
        FUZZ_CHECK(read == kMissing || isUtf8(read));
    }

    // The key reads back as stored, in the program and in the model of the file it
    // wrote; every other key keeps the value the model read before.
    ini.write(kKeys[written].section, kKeys[written].key, value);
    const std::string once = fileBytes();
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const std::optional<std::string> expected =
            i == written ? storedValue(value) : modelRead(file, kKeys[i]);
        FUZZ_CHECK(modelRead(once, kKeys[i]) == expected);
        FUZZ_CHECK(ini.read(kKeys[i].section, kKeys[i].key, kMissing) == expected.value_or(kMissing));
    }

    // Writing the same again changes no byte.
    ini.write(kKeys[written].section, kKeys[written].key, value);
    FUZZ_CHECK(fileBytes() == once);
    return 0;
}
