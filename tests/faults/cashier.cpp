/*
 * Drives the terminal's own bill saving and offline upload the way a cashier would. nextSale
 * builds a bill and a RungSale record keyed by the sale's id. checkout calls SaveBill and updates
 * that record, which it finds again from the bill's real amount. settle repeats checkout after a
 * failure, while upload and uploadWaiting push out whatever the local file holds. The rung
 * callback receives the record each time nextSale or checkout changes it.
 */
#include "faults/cashier.h"

#include "storage/bill_saving.h"
#include "storage/offline_bill_upload.h"
#include "support/cash_payment.h"
#include "support/goods_line.h"
#include "support/signed_on_terminal.h"

#include <cmath>
#include <iostream>

namespace pos::test {

Cashier::Cashier(Terminal& terminal, ScriptedPerson& person, Sale& sale, Database& backOffice, unsigned seed,
                 int lastSale)
    : rng(seed), lastSale(lastSale), terminal_(terminal), person_(person), sale_(sale), backOffice_(backOffice)
{
}

Bill Cashier::nextSale()
{
    // The id also fixes the amount through amountOf, and recordOf inverts that mapping later.
    const int sale = ++lastSale;
    const double amount = amountOf(sale);
    Bill b = Bill::open(terminal_.dm.conClient());
    b.master.append();
    // Goods 101 at amount - 3 plus two of 102 at 1.5 make exactly the amount paid in cash.
    appendGoodsLine(b, 101, 1, amount - 3);
    appendGoodsLine(b, 102, 2, 1.5);
    payInCash(b, kStoreId, kCashier, amount);
    RungSale& record = sales_[sale];
    record = {.id = sale,
              .terminal = terminal_.state.MachineCode,
              .lines = {{.goodsId = 101, .quantity = 1, .price = amount - 3, .amount = amount - 3},
                        {.goodsId = 102, .quantity = 2, .price = 1.5, .amount = 3}},
              .amount = amount,
              .realAmount = amount,
              .cash = amount,
              .told = Told::Killed};
    // Of the four values of rng() % 4, 0 adds card V1, 1 adds a new coupon, and 2 and 3 leave a
    // cash-only sale.
    switch (rng() % 4) {
    case 0: {
        b.insiderCode() = "V1";
        record.memberCard = "V1";
        // A PointRate of 0 or below counts as 1; an amount of 57.5 at rate 2 gives 28.75 points.
        const double rate = terminal_.state.PointRate > 0 ? terminal_.state.PointRate : 1;
        record.points = std::round(amount / rate * 100) / 100;
        break;
    }
    case 1: {
        const std::string coupon = couponOf(sale);
        // The coupon is written to B_GoodsTicket, with Amount 1, before the bill carries it.
        backOffice_.execute("insert into B_GoodsTicket(TicketNo,Amount) values($1,1)", {coupon});
        b.cardNo() = coupon;
        record.couponNumbers = {coupon};
        break;
    }
    default:
        break;
    }
    // The first report says Told::Killed; checkout sends the record again with what the cashier
    // was told.
    if (rung)
        rung(record);
    return b;
}

RungSale& Cashier::recordOf(const Bill& bill)
{
    // Rounds the real amount to the nearest integer and subtracts amountOf(0) to get the sale id,
    // so amountOf must grow by exactly one whole unit per id. An id with no record makes at throw.
    return sales_.at(static_cast<int>(std::lround(bill.realAmount().toDouble())) - amountOf(0));
}

int Cashier::checkout(Bill& bill)
{
    // Eight yes answers to whatever the save asks.
    person_.answers.assign(8, true);
    const bool card = bill.insiderCode().toString() == "V1";
    sale_.member.VIPCardNo = card ? "V1" : "";
    sale_.member.VIPCardKind = card ? MemberCardKind::Other : MemberCardKind::Unknown;
    SqliteDatabase& local = terminal_.dm.conClient();
    BillNumbering numbering(local.statements<NumberingStatements>(), terminal_.clock);
    // Stays -1 only when SaveBill throws DbError; any other exception passes through.
    int result = -1;
    try {
        result = SaveBill(terminal_.db().statements<SaleStatements>(), local.statements<SaleStatements>(), numbering,
                          person_, terminal_.state, bill, false, cardOf(sale_))
                     .result;
    } catch (const DbError& e) {
        std::cout << "  the save threw: " << e.what() << "\n";
    }
    RungSale& record = recordOf(bill);
    // Any result other than the two saved ones and BillOutcomeUnknown, -1 included, is heard as
    // Failed.
    record.told = toldSaved(result) ? Told::Saved : result == BillOutcomeUnknown ? Told::Unknown : Told::Failed;
    record.billNo = bill.billNo().toString();
    if (rung)
        rung(record);
    return result;
}

ToldSale Cashier::settle(Bill& bill, int result)
{
    bool stuck = false;
    // Runs at most three more checkouts and stops at the first one heard as saved. Once a retry
    // fails, stuck stays true even if a later retry saves. If result already counts as saved,
    // nothing runs and stuck stays false.
    for (int tries = 0; !toldSaved(result) && tries < 3; ++tries) {
        result = checkout(bill);
        if (!toldSaved(result) && !person_.messages.empty())
            std::cout << "  sale " << lastSale << " not saved as " << bill.billNo().toString() << " (" << result
                      << "): " << person_.messages.back().text
                      << "\n";
        stuck = stuck || !toldSaved(result);
    }
    // Reports lastSale as the id, so the bill must be the one from the latest nextSale.
    return {lastSale, toldSaved(result), bill.billNo().toString(), stuck};
}

void Cashier::upload()
{
    person_.answers.assign(8, true);
    try {
        UploadOfflineBills(terminal_.dm, terminal_.state, person_, terminal_.clock, terminal_.log);
    } catch (const DbError& e) {
        std::cout << "  the upload ended: " << e.what() << "\n";
    }
}

bool Cashier::uploadWaiting()
{
    for (int tries = 0; tries < 3; ++tries) {
        upload();
        // A server connection left closed by the upload is reopened before the next try.
        if (!terminal_.dm.conServer().isOpen())
            terminal_.dm.conServer().reopen();
        // Success means the local PosBill table is empty; three tries that leave bills behind
        // return false.
        if (terminal_.dm.conClient().query("select BillNo from PosBill").empty())
            return true;
    }
    return false;
}

}  // namespace pos::test
