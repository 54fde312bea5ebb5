#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pos::test {

// What the injections of one kind did to the sales the cashier was told about.
struct FaultTally {
    std::string kind;
    int injections = 0;
    int lost = 0;     // told saved, not on the server after the next upload
    int doubled = 0;  // on the server twice, a number told twice, or bookings beyond the bills
    int stuck = 0;    // not completed or not uploaded once the fault was cleared, or a step past its time-out
};

// The table per kind, then the one summary line; true when nothing was lost, doubled or stuck.
bool report(const std::vector<FaultTally>& tallies, std::ostream& out);

}  // namespace pos::test
