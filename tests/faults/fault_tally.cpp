/*
 * Tallies fault injections and what they did to sales, per fault kind, and turns the tallies into
 * a Markdown table and a pass or fail verdict. `count` sends each finding to one counter of a
 * tally and echoes it, and `report` sums every tally into one summary line.
 */
#include "faults/fault_tally.h"

#include <iostream>

namespace pos::test {

const char* nameOf(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Lost:
        return "lost";
    case FindingKind::Doubled:
        return "doubled";
    case FindingKind::Wrong:
        return "wrong";
    case FindingKind::Stuck:
        return "stuck";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

void FaultTally::tried(bool fired)
{
    ++tries;
    if (fired)
        ++injections;
}

void count(const std::vector<Finding>& findings, FaultTally& tally, const std::string& where)
{
    for (const Finding& f : findings) {
        // Any kind not Lost, Doubled or Wrong lands in `stuck`.
        int& counter = f.kind == FindingKind::Lost      ? tally.lost
                       : f.kind == FindingKind::Doubled ? tally.doubled
                       : f.kind == FindingKind::Wrong   ? tally.wrong
                                                        : tally.stuck;
        ++counter;
        std::cout << "finding (" << nameOf(f.kind) << ") " << where << ": "
                  << (f.sale ? "sale " + std::to_string(f.sale) + " " : std::string()) << f.what << "\n";
    }
}

bool report(const std::vector<FaultTally>& tallies, std::ostream& out)
{
    FaultTally all;
    bool everyKindFired = true;
    out << "| fault | tried | fired | lost | doubled | stuck | wrong |\n|---|---:|---:|---:|---:|---:|---:|\n";
    for (const FaultTally& t : tallies) {
        out << "| " << t.kind << (t.neverFired() ? " (never fired)" : "") << " | " << t.tries << " | "
            << t.injections << " | " << t.lost << " | " << t.doubled << " | " << t.stuck << " | " << t.wrong << " |\n";
        // A tally with zero tries is not `neverFired`, so it cannot fail the run.
        everyKindFired = everyKindFired && !t.neverFired();
        // Tries are not summed, so the summary line gives the fired count only.
        all.injections += t.injections;
        all.lost += t.lost;
        all.doubled += t.doubled;
        all.stuck += t.stuck;
        all.wrong += t.wrong;
    }
    for (const FaultTally& t : tallies)
        if (t.neverFired())
            out << "kind \"" << t.kind << "\" never fired\n";
    out << "faults " << all.injections << ", lost " << all.lost << ", doubled " << all.doubled << ", stuck "
        << all.stuck << ", wrong " << all.wrong << std::endl;
    // A single finding of any kind, or one kind tried without firing, makes the result false.
    return everyKindFired && all.lost == 0 && all.doubled == 0 && all.stuck == 0 && all.wrong == 0;
}

}  // namespace pos::test
