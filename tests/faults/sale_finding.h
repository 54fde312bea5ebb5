#pragma once

#include <string>

namespace pos::test {

// What a check of the campaign found wrong, counted by kind in a round's tally.
enum class FindingKind {
    Lost,     // a sale told saved is not on the server, or its lines were not restored
    Doubled,  // a sale on the server twice, a bill no sale accounts for, a coupon taken twice
    Wrong,    // a field of a bill or a booking (stock, card, coupon, promotion) is off
    Stuck,    // left waiting in the local file, or not completed once the fault was cleared
};

const char* nameOf(FindingKind kind);

struct Finding {
    FindingKind kind;
    int sale = 0;  // the campaign's id of the sale concerned; 0 when none is known
    std::string what;
};

}  // namespace pos::test
