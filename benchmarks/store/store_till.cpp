/*
 * Drives one till of the store benchmark. The constructor opens the till's local file and server
 * connection and, for an offline till, seeds the local catalogue with the promotion. run then
 * sells each bill through sellOne, which pauses, picks a card, scans goods and pays in cash;
 * chooseTenders may move part of the bill onto a coupon or a stored-value card before checkout
 * saves it, and a refused tender is retried once in cash. An offline till then audits the
 * promotion its local copy counted and uploads its bills. Any error is left as text in failure,
 * which stops further sales.
 */
#include "store_till.h"

#include "catalogue.h"
#include "pricing/bill_arithmetic.h"
#include "pricing/goods_lookup.h"
#include "report.h"
#include "storage/bill_numbering.h"
#include "storage/bill_saving.h"
#include "storage/offline_bill_upload.h"
#include "support/back_office.h"
#include "support/cash_payment.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace pos::bench {
namespace {

// A coupon takes this much off a bill; only bills above it may bring one.
constexpr double kCouponValue = 1;
constexpr double kStoredValuePart = 30;  // paid from the card when the bill comes to that much

// Sums the lines' own amounts. sellOne pays this in cash before chooseTenders splits the bill.
double billAmount(const Bill& bill)
{
    double amount = 0;
    for (std::size_t line = 0; line < bill.detail.size(); ++line)
        amount += bill.line(line).amount().toDouble();
    return amount;
}

}  // namespace

// The generator is seeded from the machine code plus one, so "03" seeds 4: each till draws its own
// repeatable sequence, and a machine code that is not a number makes std::stoi throw here.
StoreTill::StoreTill(const std::string& registryName, const std::string& machineCode, bool offline, int goods,
                     const StoreMix& mix)
    : TerminalParts(dir.file("POS.ini"), dir.file("POS.mdb"), registryName), machineCode(machineCode),
      offline(offline), goods_(goods), mix_(mix), random_(static_cast<unsigned>(std::stoi(machineCode)) + 1)
{
    settings.writeServerLogin(test::testServerLogin());
    state.IniFileName = settings.path();
    state.MachineCode = machineCode;
    state.StoreId = StoreMix::kStoreId;
    state.OperatorId = StoreMix::kOperatorId;
    state.PointRate = 1;
    log.expected = test::StrictErrorLog::anyNumber;  // the engine's texts of conflicts
    // The local file must open before the server connection, and both before the working mode is
    // set; an offline till connects too.
    if (!dm.openLocalDatabase())
        throw std::runtime_error("till " + machineCode + ": the local file does not open");
    if (!dm.connectToServer(settings.serverLogin(), registryName) || !dm.selectAccountSet())
        throw std::runtime_error("till " + machineCode + ": the server cannot be reached: " + dm.conServer().lastError());
    state.NetMode = offline ? Offline : Online;
    if (offline) {
        // As the last download left the local copy: the catalogue with the promotion.
        fillLocalGoods(dm.conClient(), goods);
        // The local copy gets the same quota and promotional price as the server, so offline sales
        // are limited by the quota that the local copy counts.
        dm.conClient().execute("update B_Goods set SPQuantity=$1, SPPrice=$2 where GoodsId=$3",
                               {mix.promotionQuota(), StoreMix::kPromotionPrice, StoreMix::kPromotionGoods});
    }
}

void StoreTill::run()
{
    try {
        // Stops at the first failure; the index becomes the bill's number, which names an offline
        // till's own coupon.
        for (int i = 0; i < mix_.billsPerTerminal && failure.empty(); ++i)
            sellOne(i);
        // The upload runs only when every sale succeeded.
        if (offline && failure.empty())
            comeBackAndUpload();
    } catch (const std::exception& e) {
        failure = "till " + machineCode + ": " + e.what();
    }
}

void StoreTill::sellOne(int number)
{
    mix_.cashierPause(random_);
    Bill bill = Bill::open(dm.conClient());
    bill.master.append();
    bill.discount() = 100.0;
    SoldBill sale;
    // A card is shown before the goods are scanned, as at the register.
    sale_.member = CurrentMember{};
    // About 3 bills in 10 show a member card; of the rest, and only on an online till, about 2 in
    // 10 show a stored-value card, about 14 in 100 overall.
    if (random_() % 10 < 3) {
        sale_.member.VIPCardNo = StoreMix::memberCard(static_cast<int>(random_() % StoreMix::kMemberCards));
        sale_.member.VIPCardKind = MemberCardKind::Other;
    } else if (!offline && random_() % 10 < 2) {
        sale_.member.VIPCardNo = StoreMix::storedValueCard(static_cast<int>(random_() % StoreMix::kStoredValueCards));
        sale_.member.VIPCardKind = MemberCardKind::StoredValue;
    }
    addScans(bill, sale.scans);
    // The whole amount is paid in cash first; chooseTenders can then move part of it onto a coupon
    // or a card.
    test::payInCash(bill, StoreMix::kStoreId, StoreMix::kOperatorId, billAmount(bill));
    bill.insiderCode() = sale_.member.VIPCardNo;
    chooseTenders(bill, number);
    // An unsaved sale is left out of sold; checkout has already set failure, which ends run's
    // loop.
    if (!checkout(bill))
        return;
    sale.bill = std::move(bill);
    sold.push_back(std::move(sale));
}

// Most scans are of the few hot goods, the promoted one first among them; the rest spread
// over the catalogue.
void StoreTill::addScans(Bill& bill, std::vector<int>& scans)
{
    const PricingContext pricing{terminal.db().statements<PricingStatements>(), person, modeClock_, state,
                                 sale_.member};
    int nextOrderId = 1;
    // Each bill gets between 3 and 8 scans.
    const int count = 3 + static_cast<int>(random_() % 6);
    for (int i = 0; i < count; ++i) {
        // Picks 0 to 2 scan the promoted goods; 3 to 6 scan one of goods 1 to 4, the promoted one
        // included; 7 to 9 scan any goods in the catalogue.
        const unsigned pick = random_() % 10;
        const int goods = pick < 3   ? StoreMix::kPromotionGoods
                          : pick < 7 ? 1 + static_cast<int>(random_() % StoreMix::kHotGoods)
                                     : 1 + static_cast<int>(random_() % static_cast<unsigned>(goods_));
        person.messages.clear();  // the promotion's limit messages, information only
        AddGoodsByInput(pricing, barCode(goods), 0, 1, 100, bill, nextOrderId);
        scans.push_back(goods);
    }
    // check throws, and run turns the exception into this till's failure.
    check(!bill.detail.empty(), "till " + machineCode + ": no line came of the scans");
}

// Some bills bring a coupon (online ones from a pool other terminals draw on too), and a
// stored-value card pays part of its bill.
void StoreTill::chooseTenders(Bill& bill, int number)
{
    const double amount = bill.amount().toDouble();
    if (sale_.member.VIPCardKind == MemberCardKind::StoredValue) {
        // A bill of 45 takes 30 from the card and 15 in cash; a bill of 20 is paid wholly from the
        // card.
        const double part = std::min(amount, kStoredValuePart);
        bill.cardAmount3() = part;
        bill.cashAmount() = amount - part;
    } else if (random_() % 10 < 2 && amount > kCouponValue) {
        // An offline till's coupon is its own, named by machine code and bill number, so no other
        // till uses it; an online till draws at random from the pool shared with the other online
        // tills.
        bill.cardNo() = offline ? StoreMix::ownCoupon(machineCode, number)
                                : StoreMix::sharedCoupon(static_cast<int>(random_() % mix_.sharedCoupons()));
        bill.cardAmount2() = kCouponValue;
        bill.cashAmount() = amount - kCouponValue;
    }
}

bool StoreTill::checkout(Bill& bill)
{
    SqliteDatabase& local = dm.conClient();
    // Built once, so both tries draw their bill numbers from the same numbering.
    BillNumbering numbering(local.statements<NumberingStatements>(), clock);
    // Worked out once from the bill as rung up, before a refused tender changes its payment.
    const CardAccount card{sale_.member.VIPCardKind, NoPointAmountOf(bill, state)};
    // At most two saves: the second only after a refused tender, with the bill paid in cash.
    for (int tries = 0; tries < 2; ++tries) {
        person.messages.clear();
        const auto start = std::chrono::steady_clock::now();
        const SaveOutcome outcome = SaveBill(terminal.db().statements<SaleStatements>(),
                                             local.statements<SaleStatements>(), numbering, person, state, bill,
                                             false, card);
        // Only online saves are timed; each try counts, so a retried bill adds two samples.
        if (!offline)
            saveMs.push_back(msSince(start));
        conflictRetries += outcome.conflictRetries;
        if (outcome.saved())
            return true;
        // Any other unsaved outcome is final and becomes the failure below.
        if (outcome.result != BillTenderRefused)
            break;
        // The coupon or the card's balance went to another terminal: the customer pays cash.
        ++tenderRefusals;
        // Drops the coupon and the card's part so that the whole amount is paid in cash.
        bill.cardNo() = "";
        bill.cardAmount2() = 0.0;
        bill.cardAmount3() = 0.0;
        bill.cashAmount() = bill.amount();
    }
    // The last message the save gave the person explains the failure.
    failure = "till " + machineCode + ": a sale was not saved: "
        + (person.messages.empty() ? std::string("no message") : person.messages.back().text);
    return false;
}

// Offline the promotion is counted in the local copy, which must have granted exactly
// what the offline sales got at the promotional price, within the quota.
void StoreTill::auditLocalPromotion()
{
    // Adds up the quantity of the promoted goods on lines that carry the memo compared below,
    // across every sale this till was told saved.
    double promoted = 0;
    for (const SoldBill& sale : sold)
        for (std::size_t line = 0; line < sale.bill.detail.size(); ++line)
            if (sale.bill.line(line).goodsId().toInt() == StoreMix::kPromotionGoods
                && sale.bill.line(line).memo().toString() == "促销")
                promoted += sale.bill.line(line).quantity().toDouble();
    const RowSet row = dm.conClient().query("select SPMakeQty, SPQuantity from B_Goods where GoodsId=$1",
                                            {StoreMix::kPromotionGoods});
    const double granted = row.first("SPMakeQty").toDouble();
    // Quantities are compared within 0.00005: the local copy must have granted exactly what was
    // sold at that price, and no more than its quota.
    if (std::abs(granted - promoted) > 0.00005 || granted > row.first("SPQuantity").toDouble() + 0.00005)
        failure = "till " + machineCode + ": the local promotion granted " + std::to_string(granted) + ", its sales got "
            + std::to_string(promoted);
}

void StoreTill::comeBackAndUpload()
{
    // The local count is checked while the till is still offline, before the upload.
    auditLocalPromotion();
    if (!failure.empty())
        return;
    state.NetMode = Online;
    // Queues eight yes answers for any questions the upload puts to the scripted person.
    person.answers.assign(8, true);
    UploadOfflineBills(dm, state, person, clock, log);
    // After the upload no bill may remain in the local PosBill table; any row left counts as a
    // failure.
    const std::size_t waiting = dm.conClient().query("select BillNo from PosBill").size();
    if (waiting != 0)
        failure = "till " + machineCode + ": " + std::to_string(waiting) + " bills still wait after the upload";
}

}  // namespace pos::bench
