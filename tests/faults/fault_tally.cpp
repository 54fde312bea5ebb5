#include "faults/fault_tally.h"

#include <cstdio>

namespace pos::test {

bool report(const std::vector<FaultTally>& tallies, std::ostream& out)
{
    FaultTally all;
    out << "| fault | injections | lost | doubled | stuck |\n|---|---:|---:|---:|---:|\n";
    for (const FaultTally& t : tallies) {
        out << "| " << t.kind << " | " << t.injections << " | " << t.lost << " | " << t.doubled << " | " << t.stuck
            << " |\n";
        all.injections += t.injections;
        all.lost += t.lost;
        all.doubled += t.doubled;
        all.stuck += t.stuck;
    }
    out << "faults " << all.injections << ", lost " << all.lost << ", doubled " << all.doubled << ", stuck "
        << all.stuck << std::endl;
    return all.lost == 0 && all.doubled == 0 && all.stuck == 0;
}

}  // namespace pos::test
