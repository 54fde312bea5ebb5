/*
 * Judges a run's sales, as recorded from what the cashiers rang up and were told, against the
 * server and the terminals' local files. The constructor snapshots bookings and the numbers of
 * bills already on the server; `record` keeps the latest record per sale id, in first-seen order.
 * `judge` reads only the bills that are new since then, pairs them to sales with `findCopies`, and
 * turns each sale's copies into findings with `copiesOff` and `fieldsOff`. It then adds unclaimed
 * bills, orphan lines, bookings that differ from those expected, and `leftovers` in local files,
 * and finally drops any finding already returned by an earlier call.
 */
#include "faults/sale_history.h"

#include "faults/bill_copy.h"
#include "faults/sale_lookup.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pos::test {
namespace {

// Default stream formatting with six significant digits, for example 12.345678 as 12.3457; used
// only in message text.
std::string number(double v)
{
    std::ostringstream text;
    text << v;
    return text.str();
}

// The coupon numbers of CardNo as the save marks them: blanks dropped, full-width commas
// read as commas.
std::vector<std::string> couponsOf(std::string cardNo)
{
    // Drops ASCII blanks and the UTF-8 ideographic space, then turns full-width commas into ',':
    // "K2，K1 " becomes "K2,K1", which splits and sorts to K1, K2, and empty pieces as in "K1,,K2"
    // are skipped.
    for (const std::string blank : {" ", "\u3000"})
        for (std::size_t at; (at = cardNo.find(blank)) != std::string::npos;)
            cardNo.erase(at, blank.size());
    for (std::size_t at; (at = cardNo.find("\uff0c")) != std::string::npos;)
        cardNo.replace(at, std::string("\uff0c").size(), ",");
    std::vector<std::string> coupons;
    std::istringstream pieces(cardNo);
    for (std::string piece; std::getline(pieces, piece, ',');)
        if (!piece.empty())
            coupons.push_back(piece);
    // Sorted so that the comparison with the rung coupons ignores order.
    std::sort(coupons.begin(), coupons.end());
    return coupons;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : ",") + w;
    return text;
}

// The bill found for a sale against what the cashier rang up and took.
std::vector<Finding> fieldsOff(const RungSale& sale, const BillCopy& bill)
{
    std::vector<std::string> off;
    const auto amount = [&](const char* column, double told, double kept) {
        // Amounts closer than 0.00005 count as equal, so 3.00004 matches 3.
        if (std::fabs(told - kept) >= 0.00005)
            off.push_back(std::string(column) + " " + number(kept) + " (rung " + number(told) + ")");
    };
    amount("Amount", sale.amount, bill.amount);
    amount("RealAmount", sale.realAmount, bill.realAmount);
    amount("CashAmount", sale.cash, bill.cash);
    amount("CardAmount1", sale.bankCard, bill.bankCard);
    amount("CardAmount2", sale.coupons, bill.coupons);
    amount("CardAmount3", sale.storedValue, bill.storedValue);
    amount("ChangeAmount", sale.change, bill.change);
    if (sale.memberCard != bill.memberCard)
        off.push_back("InsiderCode '" + bill.memberCard + "' (rung '" + sale.memberCard + "')");
    // A sorted copy of the rung coupons, to compare with the sorted list read from CardNo.
    std::vector<std::string> coupons = sale.couponNumbers;
    std::sort(coupons.begin(), coupons.end());
    if (coupons != couponsOf(bill.cardNo))
        off.push_back("CardNo '" + bill.cardNo + "' (rung '" + joined(coupons) + "')");
    if (sale.lines.size() != bill.lines.size())
        off.push_back(std::to_string(bill.lines.size()) + " lines (rung " + std::to_string(sale.lines.size()) + ")");
    // Lines are paired by position up to the shorter count; a difference in count is already
    // reported above.
    for (std::size_t i = 0; i < std::min(sale.lines.size(), bill.lines.size()); ++i) {
        const RungLine& r = sale.lines[i];
        const LineCopy& k = bill.lines[i];
        if (r.goodsId != k.goodsId || std::fabs(r.quantity - k.quantity) >= 0.00005
            || std::fabs(r.price - k.price) >= 0.00005 || std::fabs(r.amount - k.amount) >= 0.00005)
            off.push_back("line " + std::to_string(i + 1) + " goods " + std::to_string(k.goodsId) + " "
                          + number(k.quantity) + " x " + number(k.price) + " = " + number(k.amount) + " (rung goods "
                          + std::to_string(r.goodsId) + " " + number(r.quantity) + " x " + number(r.price) + " = "
                          + number(r.amount) + ")");
    }
    std::vector<Finding> findings;
    for (const std::string& what : off)
        findings.push_back({FindingKind::Wrong, sale.id, "on the server as " + bill.billNo + " with " + what});
    return findings;
}

std::string toldName(Told told)
{
    switch (told) {
    case Told::Saved:
        return "told saved";
    case Told::Unknown:
        return "told the outcome is unknown";
    case Told::Failed:
        return "told failed";
    case Told::Killed:
        return "killed";
    }
    return {};
}

// The copies of one sale against what the cashier was told.
std::vector<Finding> copiesOff(const RungSale& sale, const std::vector<const BillCopy*>& copies)
{
    const std::string heard = toldName(sale.told) + (sale.billNo.empty() ? "" : " as " + sale.billNo);
    std::vector<Finding> findings;
    // A missing bill is Lost only when the sale was told saved; a sale told failed, unknown or
    // killed may be absent.
    if (copies.empty()) {
        if (sale.told == Told::Saved)
            findings.push_back({FindingKind::Lost, sale.id, heard + ", not on the server"});
        return findings;
    }
    // Several copies give one Doubled finding listing every number, and the first copy is still
    // compared field by field.
    if (copies.size() > 1) {
        std::string numbers;
        for (const BillCopy* copy : copies)
            numbers += " " + copy->billNo;
        findings.push_back({FindingKind::Doubled, sale.id,
                            heard + ", on the server " + std::to_string(copies.size()) + " times:" + numbers});
    }
    const BillCopy& bill = *copies.front();
    // A renumbered bill passes if it keeps the told number as its original number.
    if (sale.told == Told::Saved && bill.billNo != sale.billNo && bill.originalBillNo != sale.billNo)
        findings.push_back({FindingKind::Wrong, sale.id,
                            heard + ", on the server as " + bill.billNo + " without it as its original number"});
    const std::vector<Finding> fields = fieldsOff(sale, bill);
    findings.insert(findings.end(), fields.begin(), fields.end());
    return findings;
}

// What a local file still holds once its bills went up and no sale is in progress.
std::vector<Finding> leftovers(const TerminalFile& local, const std::vector<RungSale>& sales)
{
    std::vector<Finding> findings;
    // Each waiting bill is Stuck, tied to the sale of the same terminal whose content it matches,
    // or to id 0 when none does.
    for (const BillCopy& bill : readBills(*local.file)) {
        const auto sale = std::find_if(sales.begin(), sales.end(), [&](const RungSale& s) {
            return s.terminal == local.terminal && sameContent(s, bill);
        });
        findings.push_back({FindingKind::Stuck, sale == sales.end() ? 0 : sale->id,
                            "bill " + bill.billNo + " still waits in the local file of terminal " + local.terminal});
    }
    const std::pair<const char*, const char*> tables[] = {
        {"PosDetail", "lines of bills"},   {"RenumberedBill", "renumbered bills"}, {"hPosBill", "held bills"},
        {"hPosDetail", "lines of held bills"}, {"SaleJournal", "sale journal rows"}};
    for (const auto& [table, what] : tables) {
        const std::int64_t n =
            local.file->query(std::string("select count(*) as n from ") + table).first("n").toInt();
        // Lines of a waiting bill are that bill's finding already.
        const std::int64_t ofWaiting =
            std::string(table) == "PosDetail"
                ? local.file->query("select count(*) as n from PosDetail d join PosBill b on b.BillNo=d.BillNo")
                      .first("n")
                      .toInt()
                : 0;
        if (n > ofWaiting)
            findings.push_back({FindingKind::Stuck, 0,
                                std::to_string(n - ofWaiting) + " " + what + " left in the local file of terminal "
                                    + local.terminal});
    }
    return findings;
}

}  // namespace

SaleHistory::SaleHistory(Database& server) : server_(server), before_(readBookings(server))
{
    for (const BillCopy& bill : readBills(server))
        billsBefore_.insert(bill.billNo);
}

void SaleHistory::record(const RungSale& sale)
{
    // emplace never overwrites: for an id seen before, `at` points to the existing slot, and the
    // record replaces it there, keeping its first position.
    const auto [at, added] = indexOf_.emplace(sale.id, sales_.size());
    if (added)
        sales_.push_back(sale);
    else
        sales_[at->second] = sale;
}

std::vector<Finding> SaleHistory::judge(const std::vector<TerminalFile>& localFiles)
{
    std::vector<BillCopy> bills = readBills(server_);
    // Bills present before the run are left out, so only this run's bills are paired with sales.
    std::erase_if(bills, [this](const BillCopy& b) { return billsBefore_.count(b.billNo) > 0; });
    const SaleCopies found = findCopies(sales_, bills);

    std::vector<Finding> findings;
    std::vector<int> copies;
    for (std::size_t s = 0; s < sales_.size(); ++s) {
        const std::vector<Finding> off = copiesOff(sales_[s], found.ofSale[s]);
        findings.insert(findings.end(), off.begin(), off.end());
        // The number of copies of each sale, by index, which the expected bookings are moved by.
        copies.push_back(static_cast<int>(found.ofSale[s].size()));
    }
    for (const BillCopy* phantom : found.unclaimed)
        findings.push_back({FindingKind::Doubled, 0,
                            "bill " + phantom->billNo + " of " + number(phantom->amount)
                                + " is on the server, and no sale accounts for it"});
    // Orphan lines are counted over the whole server, not only this run's bills.
    const std::int64_t orphans =
        server_.query("select count(*) as n from PosDetail d where not exists "
                      "(select 1 from PosBill b where b.BillNo=d.BillNo)")
            .first("n")
            .toInt();
    if (orphans > 0)
        findings.push_back({FindingKind::Doubled, 0,
                            "lines on the server without their bill: " + std::to_string(orphans)});
    const std::vector<Finding> booked =
        compareBookings(bookingsAfter(before_, sales_, copies), readBookings(server_), sales_, copies);
    findings.insert(findings.end(), booked.begin(), booked.end());
    for (const TerminalFile& local : localFiles) {
        const std::vector<Finding> left = leftovers(local, sales_);
        findings.insert(findings.end(), left.begin(), left.end());
    }
    // The key is kind, sale and text; a finding returned by an earlier call is dropped, and
    // identical findings within one call collapse to one.
    std::erase_if(findings, [this](const Finding& f) {
        return !reported_.insert(std::string(nameOf(f.kind)) + " " + std::to_string(f.sale) + " " + f.what).second;
    });
    return findings;
}

}  // namespace pos::test
