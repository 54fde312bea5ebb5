// A time field of the queries as typed: "YYYY-MM-DD hh:mm" or anything else.
#include "fuzz_check.h"
#include "queries/time_field.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const int seconds = in.ConsumeIntegralInRange(0, 59);
    const std::string text = in.ConsumeRemainingBytesAsString();
    const auto time = pos::ReadTimeField(text, seconds);
    if (!time)
        return 0;
    // A time read is a real one and shows as it was typed.
    FUZZ_CHECK(time->month >= 1 && time->month <= 12 && time->day >= 1 && time->day <= 31);
    FUZZ_CHECK(time->hour >= 0 && time->hour <= 23 && time->minute >= 0 && time->minute <= 59);
    FUZZ_CHECK(time->second == seconds);
    FUZZ_CHECK(pos::TimeFieldText(*time) == text);
    FUZZ_CHECK(pos::DateTime::parse(time->text()) == time);
    return 0;
}
