// POS.ini as found on a terminal (any bytes, edited by hand or damaged), read, and one
// key written and read back.
#include "base/gbk.h"
#include "base/one_line.h"
#include "config/ini_file.h"
#include "fuzz_check.h"
#include "run_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <fstream>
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

std::vector<std::string> readAll(const pos::IniFile& ini)
{
    std::vector<std::string> values;
    for (const Key& k : kKeys)
        values.push_back(ini.read(k.section, k.key, "\x01missing"));
    return values;
}

std::string fileBytes()
{
    std::ifstream in(kIniPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::size_t written = in.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1);
    const std::string value = in.ConsumeRandomLengthString(300);
    const std::string file = in.ConsumeRemainingBytesAsString();
    std::ofstream(kIniPath, std::ios::binary | std::ios::trunc) << file;

    // A fresh reader each time: the file is new, but may carry the same size and times.
    pos::IniFile ini(kIniPath);
    std::vector<std::string> before = readAll(ini);
    // Whatever the file holds, the program gets UTF-8: a byte that is not GBK costs only
    // itself, never the characters around it.
    for (const std::string& v : before)
        FUZZ_CHECK(v == "\x01missing" || isUtf8(v));

    ini.write(kKeys[written].section, kKeys[written].key, value);
    std::vector<std::string> after = readAll(ini);
    // The key reads back as written, up to what a settings line can hold: one line, GBK
    // characters, no blanks around it.
    const std::string expected = trimmedBlanks(pos::gbkToUtf8(pos::utf8ToGbk(pos::oneLine(value))).value());
    FUZZ_CHECK(after[written] == expected);
    // Every other key keeps its value.
    before[written] = after[written];
    FUZZ_CHECK(before == after);

    // Writing the same again changes no byte.
    const std::string once = fileBytes();
    ini.write(kKeys[written].section, kKeys[written].key, value);
    FUZZ_CHECK(fileBytes() == once);
    return 0;
}
