#pragma once

#include "faults/sale_finding.h"

#include <ostream>
#include <string>
#include <vector>

namespace pos::test {

// What the injections of one kind did to the sales the cashier was told about.
struct FaultTally {
    std::string kind;
    int tries = 0;       // injections attempted
    int injections = 0;  // of those, the ones whose fault fired
    int lost = 0;     // told saved, not on the server after the next upload
    int doubled = 0;  // on the server twice, a bill no sale accounts for, a coupon taken twice
    int stuck = 0;    // not completed or not uploaded once the fault was cleared, or a step past its time-out
    int wrong = 0;    // a field of a bill or a booking off

    // An injection tried; counted as one only when its fault fired.
    void tried(bool fired);
    // A kind tried that never fired proves nothing.
    bool neverFired() const { return tries > 0 && injections == 0; }
};

// Adds each finding to its count and prints it with `where` (how to reproduce it).
void count(const std::vector<Finding>& findings, FaultTally& tally, const std::string& where);

// The table per kind, then the one summary line; true when nothing was lost, doubled,
// stuck or wrong and every kind tried fired at least once.
bool report(const std::vector<FaultTally>& tallies, std::ostream& out);

}  // namespace pos::test
