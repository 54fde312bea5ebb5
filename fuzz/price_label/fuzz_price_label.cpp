// Goods input as scanned or typed: trimmed as the input box takes it, read as a
// price-embedded scale label, and as the number of the quantity, price and discount boxes.
#include "base/number_format.h"
#include "base/trim.h"
#include "fuzz_check.h"
#include "pricing/price_label.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool blank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is a scale label: 13 characters, "24" first, then five of the goods
// code, five digits of the amount and the check digit, which is not read.
bool isLabel(const std::string& text)
{
    if (text.size() != 13 || text[0] != '2' || text[1] != '4')
        return false;
    for (std::size_t i = 7; i < 12; ++i)
        if (!digit(text[i]))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input box takes the text without the blanks and control characters around it,
    // and nothing else: what was typed is the blanks, the input and the blanks.
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const std::string input = pos::trimmed(typed);
    const std::size_t at = typed.find(input);
    FUZZ_CHECK(at != std::string::npos);
    FUZZ_CHECK(std::all_of(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(at), blank));
    FUZZ_CHECK(std::all_of(typed.begin() + static_cast<std::ptrdiff_t>(at + input.size()), typed.end(), blank));
    FUZZ_CHECK(input.empty() || (!blank(input.front()) && !blank(input.back())));

    // A number the boxes take is finite, and its text as the screen writes it reads back
    // as the same number to fifteen digits.
    if (double number = 0; pos::parseNumber(input, number)) {
        FUZZ_CHECK(std::isfinite(number));
        double again = 0;
        FUZZ_CHECK(pos::parseNumber(pos::generalNumber(number), again));
        FUZZ_CHECK(std::fabs(again - number) <= std::fabs(number) * 1e-14);
    }

    // Every label and nothing else reads as one. Its amount is the one its digits print,
    // three whole and two hundredths: the nearest binary value of that decimal, as the C
    // library reads "DDD.DD".
    const auto label = pos::parsePriceLabel(input);
    FUZZ_CHECK(label.has_value() == isLabel(input));
    if (!label)
        return 0;
    FUZZ_CHECK(label->goodsCode == input.substr(2, 5));
    const std::string printed = input.substr(7, 3) + "." + input.substr(10, 2);
    FUZZ_CHECK(label->amount == std::strtod(printed.c_str(), nullptr));
    return 0;
}
