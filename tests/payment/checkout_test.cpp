/*
 * Exercises Checkout, the payment step of a sale, against a test terminal with online and offline
 * databases and a recorder of after-sale device calls. Each test opens a Checkout over a new sale
 * of a given amount and sets the customer's paid text. It then calls complete(), writeOff(),
 * closeFree(), closeUnpaid() or a coupon payment. Checks cover the formatted due, paid and change
 * strings, the operator's messages with title and icon, the saved PosBill and PosDetail rows, and
 * the order of display, drawer and print calls. Rights come from the operator or from a supervisor
 * queued in the fixture.
 */
#include "payment/checkout.h"

#include "payment/checkout_terminal.h"
#include "payment/device_after_sale.h"
#include "payment/payment_statements.h"
#include "payment/recording_after_sale.h"
#include "payment/ticket_tender.h"
#include "support/proxied_server.h"
#include "support/server_clock_span.h"

#include <gtest/gtest.h>

#include <optional>

namespace pos {
namespace {

using test::kCashier;
using test::kGiveAwayAndWriteOffCashier;

// The number a first save takes in a fresh fixture, and the one a retry takes after the first
// turned out to be in use.
constexpr const char* kFirstNumber = "07202403150001";
constexpr const char* kNumberAfterRoll = "07202403160001";
constexpr const char* kRefused = "您没有授权使用该操作！";
constexpr const char* kSaveFailed = "保存数据失败！";

class CheckoutTest : public ::testing::Test {
protected:
    // emplace destroys any earlier Checkout before building the new one, so a reference from a
    // previous open() is dead after this call.
    Checkout& open(double amount)
    {
        checkout_.emplace(fx_.payment(), fx_.newSale(amount), devices_);
        return *checkout_;
    }

    RowSet savedLines(WorkingMode mode) { return fx_.side(mode).query("select * from PosDetail order by BillNo"); }

    // An earlier bill with the number the next save takes, so that saving it fails.
    void occupyFirstNumber(WorkingMode mode)
    {
        // Only the bill number matters here; the row makes the next save collide with an existing
        // bill.
        fx_.side(mode).execute("insert into PosBill(BillNo,StoreId,OperatorId) values($1,2,3)", {kFirstNumber});
    }

    std::vector<std::string> messageTexts() const { return fx_.person.messageTexts(); }

    test::CheckoutTerminal fx_;
    // Declared after fx_, which must already be constructed when this reference binds.
    Sale& sale_ = fx_.sale;
    test::RecordingAfterSale devices_;
    // Declared last so the Checkout is destroyed before devices_ and fx_, which it was built over.
    std::optional<Checkout> checkout_;
};

// Before payment, due carries two decimals and trailing padding, paid is empty and change is an
// unpadded "0.00". Printing starts on, and two toggles bring it back.
TEST_F(CheckoutTest, OpensWithTheAmountDueAndPrintingOn)
{
    Checkout& c = open(95.5);
    EXPECT_EQ(c.due(), "95.50  ");
    EXPECT_EQ(c.paid(), "");
    EXPECT_EQ(c.change(), "0.00");
    EXPECT_FALSE(c.completed());
    EXPECT_EQ(c.printCaption(), "状态：打印小票");
    c.togglePrinting();
    EXPECT_EQ(c.printCaption(), "状态：不打印小票");
    c.togglePrinting();
    EXPECT_TRUE(c.printing());
}

struct PaidCase {
    const char* name;
    double amount;
    const char* typed;
    const char* message;  // nullptr: passes and the bill is saved
    const char* paidAfter;
    const char* change;
    double changeSaved;  // the bill's ChangeAmount, when saved
};

TEST_F(CheckoutTest, PaidAmountIsCheckedBeforeTheBillIsSaved)
{
    const PaidCase cases[] = {
        {"ExactAmountByEnterAlone", 95, "", nullptr, "95.00  ", "0.00   ", 0},
        {"BlanksCountAsEmpty", 95, "   ", nullptr, "95.00  ", "0.00   ", 0},
        {"ChangeOfFive", 95, "100", nullptr, "100", "5.00   ", 5},
        {"ChangeJustBelowHundred", 95, "194.99", nullptr, "194.99", "99.99  ", 99.99},
        {"ChangeOfHundred", 95, "195", "找赎金额不能大于100！", "195", "100.00 ", 0},
        {"ChangeThatShowsAsHundred", 28.01, "128.01", "找赎金额不能大于100！", "128.01", "100.00 ", 0},
        {"PaidTooLittle", 95, "90", "客付金额不能小于应收金额！", "90", "-5.00  ", 0},
        {"Letters", 95, "abc", "输入的客付金额不是数值！", "abc", "0.00", 0},
        {"NumberFollowedByLetters", 95, "100元", "输入的客付金额不是数值！", "100元", "0.00", 0},
    };
    for (const PaidCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        // fx_ lives through all cases and saved bills accumulate, so the check compares against
        // the count before this case.
        const std::size_t savedBefore = fx_.savedBills(Online).size();
        devices_.calls.clear();
        Checkout& c = open(pc.amount);
        c.setPaid(pc.typed);

        EXPECT_EQ(c.complete(), pc.message == nullptr);

        EXPECT_EQ(c.paid(), pc.paidAfter);
        EXPECT_EQ(c.change(), pc.change);
        EXPECT_EQ(c.completed(), pc.message == nullptr);
        // A refusal shows one Information message and saves nothing, with no device touched.
        if (pc.message) {
            ASSERT_EQ(fx_.person.messages.size(), 1u);
            EXPECT_EQ(fx_.person.messages[0].text, pc.message);
            EXPECT_EQ(fx_.person.messages[0].title, "提示");
            EXPECT_EQ(fx_.person.messages[0].icon, MessageIcon::Information);
            EXPECT_EQ(fx_.savedBills(Online).size(), savedBefore);
            EXPECT_TRUE(devices_.calls.empty());
            continue;
        }
        EXPECT_TRUE(fx_.person.messages.empty());
        const Bill& b = sale_.bill;
        // Cash is recorded as the amount due, not the 100 paid; the difference goes into
        // ChangeAmount.
        EXPECT_DOUBLE_EQ(b.realAmount().toDouble(), pc.amount);
        EXPECT_DOUBLE_EQ(b.cashAmount().toDouble(), pc.amount);
        EXPECT_DOUBLE_EQ(b.changeAmount().toDouble(), pc.changeSaved);
        RowSet saved = fx_.savedBill(b.billNo());
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_DOUBLE_EQ(saved.first("RealAmount").toDouble(), pc.amount);
        EXPECT_DOUBLE_EQ(saved.first("CashAmount").toDouble(), pc.amount);
        EXPECT_DOUBLE_EQ(saved.first("ChangeAmount").toDouble(), pc.changeSaved);
    }
}

struct WriteOffCase {
    const char* name;
    double amount;
    std::vector<std::string> inputs;  // one write-off after the other
    const char* due;
    bool refused;
    double realAmount;  // the bill's RealAmount and CashAmount once paid
};

TEST_F(CheckoutTest, WriteOffLowersTheAmountDueWithinItsLimits)
{
    fx_.state.OperatorId = kGiveAwayAndWriteOffCashier;
    const WriteOffCase cases[] = {
        {"FiftyCents", 95.5, {"0.5"}, "95.00  ", false, 95},
        {"ExactlyHalf", 100, {"50"}, "50.00  ", false, 50},
        {"MoreThanHalf", 100, {"60"}, "100.00 ", true, 100},
        {"Hundred", 300, {"100"}, "300.00 ", true, 300},
        {"JustBelowHundred", 300, {"99.99"}, "200.01 ", false, 200.01},
        {"Negative", 95.5, {"-1"}, "95.50  ", true, 95.5},
        {"CancelledDialogAnswersZero", 95.5, {"0"}, "95.50  ", false, 95.5},
        {"SecondReplacesFirst", 95.5, {"0.5", "0.3"}, "95.20  ", false, 95.2},
        {"RefusedSecondKeepsFirst", 95.5, {"0.5", "60"}, "95.00  ", true, 95},
    };
    for (const WriteOffCase& wc : cases) {
        SCOPED_TRACE(wc.name);
        Checkout& c = open(wc.amount);
        for (const std::string& input : wc.inputs) {
            // The paid box is filled before each write-off so that the check below proves writeOff
            // cleared it.
            c.setPaid("500");
            fx_.person.inputs.push_back(input);
            c.writeOff();
            EXPECT_EQ(c.paid(), "") << "the paid box is cleared by \"*\"";
        }
        EXPECT_EQ(c.due(), wc.due);
        EXPECT_TRUE(fx_.person.inputs.empty());
        // This operator holds the right, so no supervisor is asked.
        EXPECT_TRUE(fx_.person.supervisorRights.empty());
        EXPECT_EQ(messageTexts(), wc.refused ? std::vector<std::string>{"输入的抹零金额不正确！"}
                                             : std::vector<std::string>{});

        ASSERT_TRUE(c.complete());
        // Only RealAmount and CashAmount drop; the sum of the lines is untouched.
        EXPECT_DOUBLE_EQ(sale_.bill.amount().toDouble(), wc.amount) << "the lines' sum stays";
        EXPECT_DOUBLE_EQ(sale_.bill.realAmount().toDouble(), wc.realAmount);
        EXPECT_DOUBLE_EQ(sale_.bill.cashAmount().toDouble(), wc.realAmount);
    }
}

struct RightCase {
    const char* name;
    int operatorId;
    // For kCashier, nullopt answers the supervisor prompt as cancelled.
    std::optional<Credentials> supervisor;  // asked only when the operator lacks the right
    bool granted;
};

// Shared by the write-off and the free or unpaid tests. The granting supervisor and the one
// without the right differ by credentials only, and the wrong password is tried with the granting
// supervisor.
const RightCase kRightCases[] = {
    {"OwnRight", kGiveAwayAndWriteOffCashier, std::nullopt, true},
    {"SupervisorGrants", kCashier, Credentials{"9001", "999"}, true},
    {"SupervisorCancelled", kCashier, std::nullopt, false},
    {"SupervisorWithoutTheRight", kCashier, Credentials{"8001", "888"}, false},
    {"WrongPassword", kCashier, Credentials{"9001", "998"}, false},
};

// A cashier without the right causes exactly one supervisor request for WriteOff. The amount input
// is queued only when granted, so an empty queue afterwards shows that no amount was asked after a
// refusal. The paid box is cleared either way.
TEST_F(CheckoutTest, WriteOffNeedsRightEight)
{
    for (const RightCase& rc : kRightCases) {
        SCOPED_TRACE(rc.name);
        fx_.state.OperatorId = rc.operatorId;
        fx_.person.supervisorRights.clear();
        Checkout& c = open(95.5);
        if (rc.operatorId == kCashier)
            fx_.person.supervisors.push_back(rc.supervisor);
        if (rc.granted)
            fx_.person.inputs.push_back("0.5");
        c.setPaid("100");

        c.writeOff();

        EXPECT_EQ(c.paid(), "");
        EXPECT_EQ(c.due(), rc.granted ? "95.00  " : "95.50  ");
        EXPECT_EQ(fx_.person.supervisorRights, rc.operatorId == kCashier
                                                   ? std::vector<OperatorRight>{OperatorRight::WriteOff}
                                                   : std::vector<OperatorRight>{});
        EXPECT_EQ(messageTexts(), rc.granted ? std::vector<std::string>{} : std::vector<std::string>{kRefused});
        if (!rc.granted) {
            EXPECT_EQ(fx_.person.messages[0].title, "提示");
            EXPECT_EQ(fx_.person.messages[0].icon, MessageIcon::Information);
        }
        EXPECT_TRUE(fx_.person.inputs.empty());
    }
}

// Both keys need the GiveAway right and skip the paid check. When granted, the bill is saved under
// its memo text with every payment column zeroed, including amounts left by an earlier tender.
// When refused, nothing at all happens.
TEST_F(CheckoutTest, FreeAndUnpaidBillsNeedRightSevenAndSkipThePayment)
{
    struct Key {
        // A member-function pointer lets one loop run both keys over every right case.
        void (Checkout::*press)();
        const char* memo;
    };
    const Key keys[] = {{&Checkout::closeUnpaid, "挂单"}, {&Checkout::closeFree, "免单"}};
    for (const Key& key : keys) {
        for (const RightCase& rc : kRightCases) {
            SCOPED_TRACE(std::string(key.memo) + " " + rc.name);
            fx_.state.OperatorId = rc.operatorId;
            fx_.person.supervisorRights.clear();
            devices_.calls.clear();
            const std::size_t savedBefore = fx_.savedBills(Online).size();
            Checkout& c = open(37.2);
            // An old date lets the later check see that completion wrote its own time.
            sale_.bill.billDate() = "2000-01-01 00:00:00";
            sale_.bill.cardAmount1() = 10.0;  // left by an earlier tender
            sale_.bill.cashAmount() = 27.2;
            if (rc.operatorId == kCashier)
                fx_.person.supervisors.push_back(rc.supervisor);
            c.setPaid("abc");  // not checked for a bill closed without payment

            (c.*key.press)();

            EXPECT_EQ(fx_.person.supervisorRights, rc.operatorId == kCashier
                                                       ? std::vector<OperatorRight>{OperatorRight::GiveAway}
                                                       : std::vector<OperatorRight>{});
            EXPECT_TRUE(fx_.person.messages.empty()) << "a refusal does nothing further";
            EXPECT_EQ(c.completed(), rc.granted);
            if (!rc.granted) {
                EXPECT_EQ(c.paid(), "abc");
                EXPECT_EQ(sale_.bill.memo().toString(), "");
                EXPECT_EQ(fx_.savedBills(Online).size(), savedBefore);
                EXPECT_TRUE(devices_.calls.empty());
                continue;
            }
            EXPECT_EQ(c.paid(), "0");
            EXPECT_EQ(c.change(), "0");
            RowSet saved = fx_.savedBill(sale_.bill.billNo());
            ASSERT_EQ(saved.size(), 1u);
            EXPECT_EQ(saved.first("Memo").toString(), key.memo);
            EXPECT_DOUBLE_EQ(saved.first("RealAmount").toDouble(), 37.2);
            EXPECT_DOUBLE_EQ(saved.first("Amount").toDouble(), 37.2);
            for (const char* column : {"CashAmount", "CardAmount1", "CardAmount2", "CardAmount3", "ChangeAmount"})
                EXPECT_DOUBLE_EQ(saved.first(column).toDouble(), 0) << column;
            EXPECT_NE(saved.first("BillDate").toString().substr(0, 4), "2000") << "completion time";
            // The display shows 0 for both paid and change, since nothing was paid.
            EXPECT_EQ(devices_.calls,
                      (std::vector<std::string>{"display 2 0", "drawer", "print " + sale_.bill.billNo().toString(),
                                                "display 3 0"}));
        }
    }
}

class CheckoutModeTest : public CheckoutTest, public ::testing::WithParamInterface<WorkingMode> {
protected:
    // The mode is set in the constructor, before any open(), so the Checkout is built in that
    // mode.
    CheckoutModeTest() { fx_.state.NetMode = GetParam(); }
    WorkingMode other() const { return GetParam() == Online ? Offline : Online; }
};

// Online, BillDate comes from the server clock, bracketed by the span around complete(); offline,
// it is the fixture's fixed local time. The bill's line goes to the same side, and the other side
// stays empty.
TEST_P(CheckoutModeTest, CompletionSavesTheBillOnTheSideOfTheWorkingMode)
{
    Checkout& c = open(95);
    sale_.bill.billDate() = "2000-01-01 00:00:00";
    c.setPaid("100");

    test::ServerClockSpan span(fx_.side(Online));
    ASSERT_TRUE(c.complete());
    span.end();

    EXPECT_TRUE(fx_.person.messages.empty());
    RowSet bills = fx_.savedBills(GetParam());
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills.first("BillNo").toString(), kFirstNumber);
    EXPECT_DOUBLE_EQ(bills.first("RealAmount").toDouble(), 95);
    EXPECT_DOUBLE_EQ(bills.first("CashAmount").toDouble(), 95);
    EXPECT_DOUBLE_EQ(bills.first("ChangeAmount").toDouble(), 5);
    EXPECT_EQ(bills.first("Memo").toString(), "");
    const std::string billDate = bills.first("BillDate").toString();
    if (GetParam() == Offline)
        EXPECT_EQ(billDate, "2024-03-15 10:30:00");
    else
        EXPECT_TRUE(span.holds(billDate));
    RowSet lines = savedLines(GetParam());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.first("BillNo").toString(), kFirstNumber);
    EXPECT_TRUE(fx_.savedBills(other()).empty());
    EXPECT_EQ(devices_.calls, (std::vector<std::string>{"display 2 100", "drawer", std::string("print ") + kFirstNumber,
                                                        "display 3 5"}));
    const CheckoutAmounts shown = c.amounts();
    EXPECT_DOUBLE_EQ(shown.due, 95);
    EXPECT_DOUBLE_EQ(shown.paid, 100);
    EXPECT_DOUBLE_EQ(shown.change, 5);

    // A second complete() returns true without saving again or repeating any device step.
    EXPECT_TRUE(c.complete()) << "still completed";
    EXPECT_EQ(fx_.savedBills(GetParam()).size(), 1u) << "a completed bill is not saved twice";
    EXPECT_EQ(devices_.calls.size(), 4u);
}

// The collision yields two messages, the save's own then the checkout's Error. No device runs, and
// the bill keeps its line and change of 5. The retry then saves under the next number.
TEST_P(CheckoutModeTest, FailedSaveKeepsTheBillAndASecondEnterTriesAgain)
{
    occupyFirstNumber(GetParam());
    Checkout& c = open(95);
    c.setPaid("100");

    EXPECT_FALSE(c.complete());

    EXPECT_FALSE(c.completed());
    ASSERT_EQ(fx_.person.messages.size(), 2u) << "the save's own message, then the checkout's";
    EXPECT_EQ(fx_.person.messages[1].text, kSaveFailed);
    EXPECT_EQ(fx_.person.messages[1].title, "错误");
    EXPECT_EQ(fx_.person.messages[1].icon, MessageIcon::Error);
    EXPECT_TRUE(devices_.calls.empty());
    EXPECT_EQ(fx_.savedBills(GetParam()).size(), 1u) << "only the earlier bill";
    EXPECT_EQ(sale_.bill.detail.size(), 1u);
    EXPECT_DOUBLE_EQ(sale_.bill.changeAmount().toDouble(), 5);

    ASSERT_TRUE(c.complete());
    EXPECT_EQ(sale_.bill.billNo().toString(), kNumberAfterRoll);
    EXPECT_EQ(fx_.savedBills(GetParam()).size(), 2u);
    EXPECT_EQ(devices_.calls.size(), 4u);
}

// Names the two instances after their mode.
INSTANTIATE_TEST_SUITE_P(Modes, CheckoutModeTest, ::testing::Values(Online, Offline),
                         [](const auto& info) { return info.param == Online ? "Online" : "Offline"; });

// The connection breaks after the COMMIT went out and the server cannot be asked: the
// sale is complete with the bill waiting in the local file under its number, and
// another Enter writes it nowhere again.
TEST_F(CheckoutTest, SaleWhoseOutcomeTheServerCannotTellIsCompletedOnce)
{
    // The COMMIT is forwarded and then the connection is cut, and reconnecting is refused, so the
    // outcome cannot be checked. complete() still succeeds once with a single message, and the
    // bill lands in the offline store under its first number. The second call adds nothing.
    test::ProxiedServer server(fx_);
    Checkout& c = open(95);
    c.setPaid("100");
    server.proxy.failOn("commit", test::TcpProxy::Fault::Cut, test::TcpProxy::Moment::AfterForwarding);
    server.proxy.refuseNewConnections();

    ASSERT_TRUE(c.complete());
    ASSERT_TRUE(c.complete());

    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_NE(messageTexts()[0].find("无法确认单据是否已保存到服务器"), std::string::npos) << messageTexts()[0];
    EXPECT_EQ(sale_.bill.billNo().toString(), kFirstNumber);
    ASSERT_EQ(fx_.savedBills(Offline).size(), 1u);
    EXPECT_EQ(fx_.savedBills(Offline).first("BillNo").toString(), kFirstNumber);
    EXPECT_EQ(devices_.calls, (std::vector<std::string>{"display 2 100", "drawer", std::string("print ") + kFirstNumber,
                                                        "display 3 5"}));
}

TEST_F(CheckoutTest, AfterAFailedSaveAWriteOffIsStillTakenFromTheOpeningAmount)
{
    fx_.state.OperatorId = kGiveAwayAndWriteOffCashier;
    occupyFirstNumber(Online);
    Checkout& c = open(95.5);
    fx_.person.inputs = {"0.5", "0.3"};
    // The queued inputs answer the two writeOff prompts in order.
    c.writeOff();
    ASSERT_FALSE(c.complete());

    // Taken from the opening 95.5, giving 95.20, not from the 95.00 left by the first write-off.
    c.writeOff();

    EXPECT_EQ(c.due(), "95.20  ");
    ASSERT_TRUE(c.complete());
    EXPECT_DOUBLE_EQ(sale_.bill.realAmount().toDouble(), 95.2);
}

TEST_F(CheckoutTest, LeavingAfterAFailedFreeBillTakesTheMarkOff)
{
    fx_.state.OperatorId = kGiveAwayAndWriteOffCashier;
    occupyFirstNumber(Online);
    {
        Checkout& c = open(37.2);
        c.closeFree();
        ASSERT_FALSE(c.completed());
        EXPECT_EQ(sale_.bill.memo().toString(), "免单");
        // leave() must run before the next checkout; without it the failed free bill's memo would
        // stay on the sale.
        c.leave();
    }
    EXPECT_EQ(sale_.bill.memo().toString(), "");

    // The next checkout of the same bill is an ordinary one.
    Checkout again(fx_.payment(), sale_, devices_);
    again.setPaid("40");
    ASSERT_TRUE(again.complete());
    RowSet saved = fx_.savedBill(sale_.bill.billNo());
    EXPECT_EQ(saved.first("Memo").toString(), "");
    EXPECT_DOUBLE_EQ(saved.first("CashAmount").toDouble(), 37.2);
    // 40 − 37.2 is not exact in binary floating point, hence the tolerance.
    EXPECT_NEAR(saved.first("ChangeAmount").toDouble(), 2.8, 1e-9);
}

// A coupon tender whose save failed, then the bill given away: nothing was paid, so no
// coupon number is on the bill and the coupon stays unused.
TEST_F(CheckoutTest, FreeBillAfterAFailedCouponSaveSpendsNoCoupon)
{
    fx_.state.OperatorId = kGiveAwayAndWriteOffCashier;
    // An unused coupon worth 100 against a bill of 95.
    fx_.side(Online).execute("insert into B_GoodsTicket(TicketNo,Amount,IsEnd) values('T100',100,0)");
    occupyFirstNumber(Online);
    Checkout& c = open(95);
    TicketTender tender(fx_.person, fx_.terminal.db().statements<PaymentStatements>(), 95);
    tender.cardNo = "T100";
    tender.cardNoEnter();
    ASSERT_TRUE(tender.confirm());
    // The coupon payment fails only because the bill number is taken.
    ASSERT_FALSE(c.payByCoupon(tender));

    c.closeFree();

    ASSERT_TRUE(c.completed());
    RowSet saved = fx_.savedBill(sale_.bill.billNo());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.first("CardNo").toString(), "");
    EXPECT_DOUBLE_EQ(saved.first("CardAmount2").toDouble(), 0);
    // The coupon is still unused after the free bill.
    EXPECT_EQ(fx_.side(Online).query("select IsEnd from B_GoodsTicket where TicketNo='T100'").first("IsEnd").toInt(), 0);
}

struct SwitchCase {
    const char* name;
    const char* clientDisplay;
    const char* moneyBox;
    const char* printer;
    bool printFlag;
    // Only the value "有" switches a device on; both "无" and an empty value leave it off.
    std::vector<std::string> calls;  // "print" stands for the receipt of the saved bill
};

// Paying 100 on 95.5 gives a change of 4.5. The order is always display paid, drawer, print,
// display change, with switched-off steps simply missing. Printing turned off drops only the
// print.
TEST_F(CheckoutTest, AfterSaleStepsRunInOrderWhenSwitchedOn)
{
    const SwitchCase cases[] = {
        {"All", "有", "有", "有", true, {"display 2 100", "drawer", "print", "display 3 4.5"}},
        {"PrintingOffByF5", "有", "有", "有", false, {"display 2 100", "drawer", "display 3 4.5"}},
        {"NoDisplay", "无", "有", "有", true, {"drawer", "print"}},
        {"OnlyDisplay", "有", "无", "", true, {"display 2 100", "display 3 4.5"}},
        {"NoDrawer", "有", "", "有", true, {"display 2 100", "print", "display 3 4.5"}},
        {"NoneOfThem", "", "无", "无", true, {}},
    };
    for (const SwitchCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        fx_.settings.setOption("ClientDisplay", sc.clientDisplay);
        fx_.settings.setOption("MoneyBox", sc.moneyBox);
        fx_.settings.setOption("Printer", sc.printer);
        devices_.calls.clear();
        Checkout& c = open(95.5);
        if (!sc.printFlag)
            c.togglePrinting();
        c.setPaid("100");

        ASSERT_TRUE(c.complete());

        // The bill number is known only after the save, so it is filled in here.
        std::vector<std::string> expected = sc.calls;
        for (std::string& call : expected)
            if (call == "print")
                call += " " + sale_.bill.billNo().toString();
        EXPECT_EQ(devices_.calls, expected);
        EXPECT_TRUE(fx_.person.messages.empty());
    }
}

// The named device fails after the save: the sale stays complete and saved, each failing step
// shows an Error message naming the device, and the other steps still run. The display takes part
// twice, so its message appears twice.
TEST_F(CheckoutTest, FailingDeviceAfterTheSaveIsToldAndTheSaleKept)
{
    const struct {
        const char* device;
        const char* message;
        std::size_t shown;  // once for each of its steps: the display shows the paid and the change
    } cases[] = {
        {"drawer", "单据已保存，但钱箱出错：write /dev/lp0: Input/output error", 1},
        {"printer", "单据已保存，但小票打印机出错：write /dev/lp0: Input/output error", 1},
        {"display", "单据已保存，但顾客显示屏出错：write /dev/lp0: Input/output error", 2},
    };
    for (const auto& fc : cases) {
        SCOPED_TRACE(fc.device);
        devices_.failing = fc.device;
        devices_.calls.clear();
        Checkout& c = open(95);
        c.setPaid("100");

        EXPECT_TRUE(c.complete());

        EXPECT_TRUE(c.completed());
        EXPECT_EQ(fx_.savedBill(sale_.bill.billNo()).size(), 1u);
        EXPECT_EQ(messageTexts(), std::vector<std::string>(fc.shown, fc.message));
        ASSERT_FALSE(fx_.person.messages.empty());
        EXPECT_EQ(fx_.person.messages[0].title, "错误");
        EXPECT_EQ(fx_.person.messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(devices_.calls.size(), 4u) << "the remaining steps still run";
    }
}

// The text receipt path only; a template print would show up as a failure.
class NoTemplateReport : public ReportEngine {
protected:
    void output(const PreparedReport&) override { ADD_FAILURE() << "template printed"; }
    void showDesigner() override { ADD_FAILURE() << "designer opened"; }
};

TEST_F(CheckoutTest, DeviceStepsReachTheTerminalDevices)
{
    const std::string printerFile = fx_.dir.file("lp0");
    // The length is given because the bytes include a zero, which would end a plain C-string
    // constructor early.
    const std::string drawerCommand("\x1b\x70\x00\x32\xfa\r\n", 7);
    fx_.settings.setOption("ClientDisplay", "无");
    fx_.settings.setOption("MoneyBoxConn", "接打印机");
    fx_.settings.setOption("OpenMoneyBox", "27-112-0-50-250");
    fx_.settings.setOption("PrintMode", "整张快速打印");
    fx_.settings.setOption("PrintPort", "LPT1");
    fx_.settings.setOption("PaperSize", "58mm");
    fx_.settings.setOption("PrintBillNo", "是");
    DisplayPort display;
    ProcessLauncher launcher;
    NoTemplateReport report;
    // Built once, while the ports entry changes per case, so the cases rely on the port being read
    // at each completion.
    DeviceAfterSale devices({fx_.settings, fx_.person, ReceiptHeader::of(fx_.state), fx_.dir.path()}, display, launcher, report);

    const struct {
        const char* name;
        const char* moneyBox;
        const char* printer;
        std::string lpt1;
        std::vector<std::string> messages;  // empty: the printer port shows what was sent last
    } cases[] = {
        {"DrawerOnThePrinterPort", "有", "无", printerFile, {}},
        {"ReceiptOnThePrinterPort", "无", "有", printerFile, {}},
        {"PrinterPortMissing", "有", "有", fx_.dir.file("no-such-dir/lp0"),
         {"单据已保存，但钱箱出错：不能打开 " + fx_.dir.file("no-such-dir/lp0") + "：No such file or directory",
          "单据已保存，但小票打印机出错：不能打开 " + fx_.dir.file("no-such-dir/lp0") + "：No such file or directory"}},
    };
    for (const auto& dc : cases) {
        SCOPED_TRACE(dc.name);
        fx_.settings.setOption("MoneyBox", dc.moneyBox);
        fx_.settings.setOption("Printer", dc.printer);
        // The printer port is looked up through the LPT1 entry, pointing at a file or at a path
        // whose directory is missing.
        fx_.settings.ini().write(kPortsSection, "LPT1", dc.lpt1);
        // Emptied each pass so the file holds only what this sale sent.
        test::writeFile(printerFile, "");
        Checkout c(fx_.payment(), fx_.newSale(95), devices);
        c.setPaid("95");

        ASSERT_TRUE(c.complete());

        const std::string billNo = sale_.bill.billNo().toString();
        EXPECT_EQ(fx_.savedBill(billNo).size(), 1u);
        const std::vector<std::string> shown = messageTexts();
        ASSERT_EQ(shown.size(), dc.messages.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].rfind(dc.messages[i], 0), 0u) << shown[i];
        if (!dc.messages.empty())
            continue;
        const std::string sent = test::readFile(printerFile);
        // In that case the printer is off and the drawer is wired to the printer port, so the file
        // must hold exactly the drawer command.
        if (std::string(dc.moneyBox) == "有")
            EXPECT_EQ(sent, drawerCommand);
        else
            EXPECT_NE(sent.find(billNo), std::string::npos) << "the receipt of the saved bill";
    }
}

}  // namespace
}  // namespace pos
