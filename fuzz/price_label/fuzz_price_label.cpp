// Goods input as scanned or typed: trimmed as the input box takes it, read as a
// price-embedded scale label, and as the number of the quantity, price and discount boxes.
#include "base/number_format.h"
#include "base/trim.h"
#include "fuzz_check.h"
#include "pricing/price_label.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = pos::trimmed(std::string(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(input.size() <= size);
    FUZZ_CHECK(input.empty() || (static_cast<unsigned char>(input.front()) > ' '
                                 && static_cast<unsigned char>(input.back()) > ' '));

    // A number the boxes take is finite, and its text as the screen writes it reads back
    // as the same number to fifteen digits.
    if (double number = 0; pos::parseNumber(input, number)) {
        FUZZ_CHECK(std::isfinite(number));
        double again = 0;
        FUZZ_CHECK(pos::parseNumber(pos::generalNumber(number), again));
        FUZZ_CHECK(std::fabs(again - number) <= std::fabs(number) * 1e-14);
    }

    const auto label = pos::parsePriceLabel(input);
    if (!label)
        return 0;
    // "24", five characters of goods code, three whole and two hundredth digits, a check
    // digit: the amount is what the digits print, never more than 999.99.
    FUZZ_CHECK(input.size() == 13 && input.starts_with("24"));
    FUZZ_CHECK(label->goodsCode == input.substr(2, 5));
    FUZZ_CHECK(label->amount >= 0 && label->amount <= 999.99);
    const int hundredths = std::stoi(input.substr(7, 5));
    FUZZ_CHECK(static_cast<long>(label->amount * 100 + 0.5) == hundredths);
    return 0;
}
