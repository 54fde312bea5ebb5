/*
 * Reads the told file of a till killed at the register and started again, and checks what was
 * restored against the server. readRestoration turns the told lines into a Restoration, keeping
 * screen and sale lines only from before the restart. judgeRestoration checks every restored bill
 * for a goods twice. It checks the number told saved against the PosBill count, and checks whether
 * the sale last on screen came back or reached the server.
 */
#include "faults/sale_restoration.h"

#include "faults/told_sale.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

namespace pos::test {
namespace {

// Everything after this marker on a told line is taken as the saved number.
constexpr const char* kSavedBefore = "上一张单据已保存，单号：";

using Lines = std::vector<std::string>;  // "GOODS:QTY" each

// What the killed till told, and what its restart restored.
struct Restoration {
    int inProgress = 0;  // the sale last shown on screen and not told saved; 0: none
    Lines onScreen;
    bool restarted = false;
    Lines resumed;
    std::vector<Lines> recalled;
    std::string savedBefore;  // the number told saved by the resumption
};

Lines wordsAfter(std::istringstream& words)
{
    Lines lines;
    for (std::string w; words >> w;)
        lines.push_back(w);
    return lines;
}

Restoration readRestoration(const std::string& toldFile)
{
    Restoration r;
    std::set<int> saved;
    std::ifstream in(toldFile);
    // The restart appends to the killed run's told file, so the lines before "resumed" are the
    // killed run's.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "resumed") {
            r.restarted = true;
            r.resumed = wordsAfter(words);
        } else if (kind == "recalled") {
            r.recalled.push_back(wordsAfter(words));
        } else if (kind == "told" && line.find(kSavedBefore) != std::string::npos) {
            r.savedBefore = line.substr(line.find(kSavedBefore) + std::string(kSavedBefore).size());
        } else if (r.restarted) {
            continue;
        } else if (kind == "screen" && words >> r.inProgress) {
            r.onScreen = wordsAfter(words);
        } else if (int id = 0, isSaved = 0; kind == "sale" && words >> id) {
            std::string billNo;
            if (words >> billNo >> isSaved && isSaved)
                saved.insert(id);
        }
    }
    // A sale on screen that a sale line told saved needs no restoring.
    if (saved.count(r.inProgress))
        r.inProgress = 0;
    return r;
}

bool holdsAll(const Lines& bill, const Lines& shown)
{
    return std::all_of(shown.begin(), shown.end(),
                       [&](const std::string& l) { return std::find(bill.begin(), bill.end(), l) != bill.end(); });
}

// Only the goods before the colon is compared, so "101:1" and "101:2" in one bill count as twice.
bool goodsTwice(const Lines& bill)
{
    std::set<std::string> goods;
    for (const std::string& l : bill)
        if (!goods.insert(l.substr(0, l.find(':'))).second)
            return true;
    return false;
}

std::string joined(const Lines& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += " " + l;
    return text.empty() ? " (none)" : text;
}

std::int64_t count(Database& server, const char* sql, const Value& v)
{
    const RowSet rows = server.query(sql, {v});
    // Takes the first column of the first row, the single value a count(*) returns.
    return rows.at(0, rows.columns().name(0)).toInt();
}

}  // namespace

void judgeRestoration(const std::string& toldFile, Database& server, FaultTally& tally, const std::string& where)
{
    const Restoration r = readRestoration(toldFile);
    const auto finding = [&](int& counter, const char* kind, const std::string& what) {
        ++counter;
        std::cout << "finding (" << kind << ") " << where << ": " << what << "\n";
    };
    if (!r.restarted)
        return finding(tally.stuck, "stuck", "the restarted till did not resume");
    // The resumed sale joins the recalled bills, so both checks below see every bill the restart
    // holds.
    std::vector<Lines> bills = r.recalled;
    bills.push_back(r.resumed);
    for (const Lines& bill : bills)
        if (goodsTwice(bill))
            finding(tally.doubled, "doubled", "a restored bill holds a line twice:" + joined(bill));
    if (!r.savedBefore.empty()) {
        const std::int64_t copies = count(server, "select count(*) from PosBill where BillNo=$1", r.savedBefore);
        // One copy and an empty new sale pass. With 0 copies and no resumed lines, the finding is
        // lost; with 1 copy but resumed lines, it is doubled.
        if (copies != 1 || !r.resumed.empty())
            finding(copies > 1 || !r.resumed.empty() ? tally.doubled : tally.lost,
                    copies > 1 || !r.resumed.empty() ? "doubled" : "lost",
                    "told saved as " + r.savedBefore + ", on the server " + std::to_string(copies)
                        + " times, restored lines" + joined(r.resumed));
    }
    if (r.inProgress == 0)
        return;
    // An empty screen is held by any bill, so a sale shown with no lines always counts restored.
    const bool restored = std::any_of(bills.begin(), bills.end(), [&](const Lines& b) { return holdsAll(b, r.onScreen); });
    // The sale is looked for only by real amount, the one amountOf gives for its id, not by
    // number.
    const bool reachedServer =
        count(server, "select count(*) from PosBill where RealAmount=$1", amountOf(r.inProgress)) > 0;
    if (!restored && !reachedServer)
        finding(tally.lost, "lost",
                "sale " + std::to_string(r.inProgress) + " showed" + joined(r.onScreen) + ", restored" + joined(r.resumed)
                    + ", " + std::to_string(r.recalled.size()) + " held bills, not on the server");
}

}  // namespace pos::test
