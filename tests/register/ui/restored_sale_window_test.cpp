#include "register/new_bill.h"
#include "register/sale_resumption.h"
#include "register/ui/frm_main.h"
#include "storage/sale_journal.h"
#include "support/goods_line.h"
#include "support/terminal_fixture.h"
#include "support/ui/window_keys.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace pos {
namespace {

// A sale restored at start-up opens the window as it was left: its lines, its amount
// due, its salesman, and the whole-bill discount the next goods input gets.
TEST(RestoredSaleWindow, OpensWithTheRestoredSaleItsAmountAndItsWholeBillDiscount)
{
    test::TerminalFixture fx;
    fx.state.OperatorCode = "01";
    {
        Sale lost;
        lost.bill = Bill::open(fx.dm.conClient());
        startNewBill(fx.terminal, lost);
        lost.DiscountState = BillDiscountState::WholeBill;
        lost.WholeBillRate = 90;
        lost.ExeManCode = "E7";
        lost.ExeManName = "张三";
        test::appendGoodsLine(lost.bill, 1, 2, 10.5);
        keepSale(fx.dm.conClient().statements<SaleJournalStatements>(), lost);
    }
    RegisterState reg;
    reg.sale.bill = Bill::open(fx.dm.conClient());
    startNewBill(fx.terminal, reg.sale);
    ResumeSale(fx.terminal, reg.sale);
    ASSERT_EQ(fx.person.messageTexts().size(), 1u);

    TfrmMain frm{fx.terminal, reg};
    ASSERT_TRUE(test::showActive(frm));
    EXPECT_EQ(test::control<QLineEdit>(frm, "edtDiscount")->text(), QStringLiteral("90"));
    EXPECT_EQ(test::control<QLabel>(frm, "lblTotalQty")->text(), QStringLiteral("2"));
    EXPECT_EQ(test::control<QLineEdit>(frm, "edtAmount")->text().trimmed(), QStringLiteral("21.00"));
    EXPECT_EQ(test::control<QLabel>(frm, "lblExeMan")->text(), QStringLiteral("张三"));
}

}  // namespace
}  // namespace pos
