/*
 * Reads every bill of a database, the server's or a terminal's local file, into BillCopy values in
 * BillNo order. It then hangs each PosDetail line on the bill it names, keeping OrderId order
 * within that bill.
 */
#include "faults/bill_copy.h"

#include "base/trim.h"

#include <map>

namespace pos::test {

std::vector<BillCopy> readBills(Database& db)
{
    const RowSet bills = db.query("select * from PosBill order by BillNo");
    // A local file has no OriginalBillNo: its renumbered bills keep it in a table apart.
    const bool original = bills.columns().find("OriginalBillNo").has_value();
    std::vector<BillCopy> copies;
    // Maps a bill number to its index in copies. When a BillNo appears twice, the later row
    // overwrites the entry, so every line goes to that later copy and the earlier copy gets none.
    std::map<std::string, std::size_t> byNumber;
    for (std::size_t r = 0; r < bills.size(); ++r) {
        // Reads a money column of the current row r as a double.
        const auto number = [&](const char* column) { return bills.at(r, column).toDouble(); };
        BillCopy b;
        b.billNo = bills.at(r, "BillNo").toString();
        b.originalBillNo = original ? bills.at(r, "OriginalBillNo").toString() : std::string();
        b.amount = number("Amount");
        b.realAmount = number("RealAmount");
        b.cash = number("CashAmount");
        b.bankCard = number("CardAmount1");
        b.coupons = number("CardAmount2");
        b.storedValue = number("CardAmount3");
        b.change = number("ChangeAmount");
        // Only InsiderCode is trimmed; BillNo, OriginalBillNo and CardNo are kept exactly as
        // stored.
        b.memberCard = trimmed(bills.at(r, "InsiderCode").toString());
        b.cardNo = bills.at(r, "CardNo").toString();
        byNumber[b.billNo] = copies.size();
        copies.push_back(std::move(b));
    }
    const RowSet lines = db.query("select BillNo,GoodsId,Quantity,Price,Amount from PosDetail order by BillNo,OrderId");
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const auto bill = byNumber.find(lines.at(r, "BillNo").toString());
        if (bill == byNumber.end())
            continue;  // lines without a bill are judged apart
        // GoodsId is narrowed to int; the quantity, price and amount are taken as stored.
        copies[bill->second].lines.push_back({static_cast<int>(lines.at(r, "GoodsId").toInt()),
                                               lines.at(r, "Quantity").toDouble(), lines.at(r, "Price").toDouble(),
                                               lines.at(r, "Amount").toDouble()});
    }
    return copies;
}

}  // namespace pos::test
