/*
 * Drives the member-card dialog TfrmInsider through key presses and focus changes over a fixture
 * of stored member cards. Each test checks which field holds focus, what messages the operator
 * saw, and which card the dialog closes with. A clock whose time the test sets by hand lets
 * swipe-only mode tell typed numbers from swiped ones by the time the entry took. Each test must
 * call open() before edit(), focused() or enter(), since those dereference dlg_.
 */
#include "support/member_cards.h"
#include "members/ui/frm_insider.h"
#include "support/ui/window_keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pos {
namespace {

using test::press;
using test::type;

// Time moves only when a test adds to ms. type() and press() never advance it, so keys sent
// between two changes all arrive at the same instant.
class HandClock : public MonotonicClock {
public:
    std::int64_t ms = 5000;
    std::int64_t milliseconds() const override { return ms; }
};

class InsiderWindowTest : public ::testing::Test {
protected:
    InsiderWindowTest() { test::arrangeMemberCards(fx_); }

    // Replaces any earlier dialog, so the loop over CardSequence gets a fresh one on each pass.
    // The VIPInput option is read here, so a test must set it before calling open(). EXPECT_TRUE
    // only records a failure and still returns the dialog.
    TfrmInsider& open()
    {
        dlg_ = std::make_unique<TfrmInsider>(fx_.memberCards(), fx_.sale.member, fx_.settings.optionYes("VIPInput"),
                                             clock_);
        EXPECT_TRUE(test::showActive(*dlg_));
        return *dlg_;
    }
    QLineEdit* edit(const char* name) { return test::control<QLineEdit>(*dlg_, name); }
    // Yields an empty name when nothing has focus, so a check fails instead of dereferencing null.
    QString focused() { return dlg_->focusWidget() ? dlg_->focusWidget()->objectName() : QString(); }
    // The whole text arrives at one clock reading, then Return.
    void enter(const QString& text)
    {
        type(*dlg_, text);
        press(*dlg_, Qt::Key_Return);
    }

    test::TerminalFixture fx_;
    HandClock clock_;
    std::unique_ptr<TfrmInsider> dlg_;
};

// Stored-value card S1 unlocks the password field. A wrong try shows the holder but clears the
// password, and the right one fills the card's amounts and moves on to OK.
TEST_F(InsiderWindowTest, AStoredValueCardAsksItsPasswordUntilItIsRight)
{
    TfrmInsider& dlg = open();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("会员卡"));
    EXPECT_EQ(focused(), "edtInsider");
    EXPECT_FALSE(edit("edtPass")->isEnabled());
    EXPECT_EQ(edit("edtInsider")->echoMode(), QLineEdit::Normal);

    enter("S1");
    EXPECT_TRUE(edit("edtPass")->isEnabled());
    EXPECT_EQ(focused(), "edtPass");
    EXPECT_TRUE(fx_.person.messages.empty());

    enter("12");
    EXPECT_EQ(fx_.person.messageTexts(), std::vector<std::string>{"输入的密码不正确！"});
    EXPECT_EQ(focused(), "edtPass");
    EXPECT_EQ(edit("edtHolder")->text(), QStringLiteral("持卡S1"));  // shown though refused
    EXPECT_EQ(edit("edtPass")->text(), "");  // the next try is not appended to the wrong one
    enter("123");
    EXPECT_EQ(focused(), "btnOK");
    EXPECT_EQ(edit("edtCardAmount")->text(), "88.5");
    EXPECT_EQ(edit("edtHandOutDate")->text(), "2023-05-01");
    EXPECT_TRUE(fx_.sale.member.VIPCardNo.empty());  // the register's to change, after closing

    // Return now lands on OK, which closes the dialog. The discount of 90 comes from the card, not
    // from the sale.
    press(dlg, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.cardAccepted());
    EXPECT_EQ(dlg.cardNo(), "S1");
    EXPECT_EQ(dlg.member().VIPCardKind, MemberCardKind::StoredValue);
    EXPECT_DOUBLE_EQ(dlg.member().VIPDiscount, 90);
}

// A1 needs no password. B1 is refused as no longer usable, with focus sent to Cancel while its
// number stays in edtCardNo.
TEST_F(InsiderWindowTest, AnOrdinaryCardIsAcceptedAtOnceAndABlockedOneIsRefused)
{
    TfrmInsider& dlg = open();
    enter("A1");
    EXPECT_EQ(focused(), "btnOK");
    EXPECT_FALSE(edit("edtPass")->isEnabled());
    EXPECT_TRUE(fx_.person.messages.empty());
    EXPECT_DOUBLE_EQ(dlg.member().VIPDiscount, 95);

    // A tab into the number box empties it, as a mouse click does.
    edit("edtInsider")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit("edtInsider")->text(), "");  // a new number starts empty
    enter("B1");
    EXPECT_EQ(fx_.person.messageTexts(), std::vector<std::string>{"输入的会员卡号已经不能使用！"});
    EXPECT_EQ(focused(), "btnCancel");
    EXPECT_EQ(edit("edtCardNo")->text(), "B1");
    press(dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.cardAccepted());
}

// With the hand clock, "M" arrives at 5000 and "1" at 5160. That 160 ms entry is judged hand
// typing, while S1's 150 ms passes, so the cut-off lies between the two.
TEST_F(InsiderWindowTest, SwipeOnlyModeRefusesANumberTypedByHand)
{
    fx_.settings.setOption("VIPInput", "是");
    TfrmInsider& dlg = open();
    EXPECT_EQ(edit("edtInsider")->echoMode(), QLineEdit::Password);

    type(dlg, "M");
    clock_.ms += 160;
    type(dlg, "1");
    press(dlg, Qt::Key_Return);
    EXPECT_EQ(fx_.person.messageTexts(), std::vector<std::string>{"不能用手工输入会员卡号！"});
    EXPECT_EQ(focused(), "edtInsider");
    EXPECT_FALSE(dlg.cardAccepted());

    fx_.person.messages.clear();
    // The refused number stays in the box, so it is cleared before the next entry to keep "S1"
    // from being appended to it.
    edit("edtInsider")->clear();
    type(dlg, "S");
    clock_.ms += 150;
    enter("1");
    EXPECT_EQ(focused(), "edtPass");
    clock_.ms += 60000;  // the password takes as long as it likes
    enter("123");
    EXPECT_TRUE(fx_.person.messages.empty());
    EXPECT_EQ(focused(), "btnOK");
    test::control<QPushButton>(dlg, "btnOK")->click();
    EXPECT_TRUE(dlg.cardAccepted());
}

// The number box: a click into it (which empties it), or its text replaced without one.
void clickIntoNumber(QLineEdit* number) { number->setFocus(Qt::MouseFocusReason); }
void replaceNumber(QLineEdit* number, const QString& text)
{
    number->setFocus(Qt::ActiveWindowFocusReason);
    number->selectAll();
    number->insert(text);
}

// One scenario run against a freshly opened dialog, then closed with OK.
struct CardSequence {
    const char* name;
    std::function<void()> steps;
    const char* acceptedCard;  // what 确定 closes with; nullptr: no card
    double discount = 0;       // the accepted member's
};

// Each sequence ends with a number in the box that is unchecked, refused, cleared or awaiting its
// password, so OK must close without a card. The exception is the last, whose final check accepts
// A1 at 95 despite the refused and replaced cards before it.
TEST_F(InsiderWindowTest, OKAcceptsOnlyTheCardCheckedForTheNumberNowInTheBox)
{
    const CardSequence sequences[] = {
        {"StoredValueAcceptedThenAnotherEnteredWithoutItsPassword",
         [this] {
             enter("S1");
             enter("123");
             clickIntoNumber(edit("edtInsider"));
             enter("S2");
             EXPECT_EQ(focused(), "edtPass");
         },
         nullptr},
        {"StoredValueAcceptedThenAnotherTypedOverIt",
         [this] {
             enter("S1");
             enter("123");
             replaceNumber(edit("edtInsider"), "S2");
             EXPECT_EQ(edit("edtPass")->text(), "");  // S1's password is not S2's
             EXPECT_EQ(edit("edtCardNo")->text(), "");  // nor are its facts, which F4 and F5 act on
             EXPECT_EQ(edit("edtCardAmount")->text(), "");
         },
         nullptr},
        {"NumberClearedAfterAcceptance",
         [this] {
             enter("S1");
             enter("123");
             clickIntoNumber(edit("edtInsider"));
         },
         nullptr},
        {"AcceptedThenRefusedAsBlocked",
         [this] {
             enter("A1");
             clickIntoNumber(edit("edtInsider"));
             enter("B1");
         },
         nullptr},
        {"AcceptedThenUnknown",
         [this] {
             enter("A1");
             replaceNumber(edit("edtInsider"), "NONE");
             press(*dlg_, Qt::Key_Return);
         },
         nullptr},
        {"RefusedThenAnotherAccepted",
         [this] {
             enter("B1");
             clickIntoNumber(edit("edtInsider"));
             enter("S1");
             enter("123");
             clickIntoNumber(edit("edtInsider"));
             enter("A1");
         },
         "A1", 95},
    };
    // Messages are cleared at the end of each pass so that the next sequence starts with none.
    for (const CardSequence& s : sequences) {
        SCOPED_TRACE(s.name);
        TfrmInsider& dlg = open();
        s.steps();
        // A click fires OK whatever field holds focus, unlike Return.
        test::control<QPushButton>(dlg, "btnOK")->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.cardAccepted(), s.acceptedCard != nullptr);
        EXPECT_EQ(dlg.cardNo(), s.acceptedCard ? s.acceptedCard : "");
        if (s.acceptedCard) {
            EXPECT_EQ(dlg.member().VIPCardNo, s.acceptedCard);
            EXPECT_DOUBLE_EQ(dlg.member().VIPDiscount, s.discount);
        }
        fx_.person.messages.clear();
    }
}

// The paste is one edit at 5000 and Return comes at 5160. The 160 ms are counted from the paste,
// so a paste cannot pass for a swipe.
TEST_F(InsiderWindowTest, SwipeOnlyModeTimesAPastedNumberFromThePaste)
{
    fx_.settings.setOption("VIPInput", "是");
    TfrmInsider& dlg = open();
    edit("edtInsider")->insert("M1");
    clock_.ms += 160;
    press(dlg, Qt::Key_Return);
    EXPECT_EQ(fx_.person.messageTexts(), std::vector<std::string>{"不能用手工输入会员卡号！"});
    EXPECT_FALSE(dlg.cardAccepted());
}

// F4 with no number asks for one. With M1 shown, the queued inputs answer F4's and F5's prompts in
// turn: 86 points less 6 gives 80. The row on the server changes too, while member() keeps the
// value read at acceptance.
TEST_F(InsiderWindowTest, F4AndF5TakeOffTheCardShownForAnOperatorWithTheRight)
{
    fx_.state.OperatorId = test::kDeductor;
    TfrmInsider& dlg = open();
    press(dlg, Qt::Key_F4);
    EXPECT_EQ(fx_.person.messageTexts(), std::vector<std::string>{"请输入会员卡号！"});
    fx_.person.messages.clear();

    enter("M1");
    fx_.person.inputs = {"6", "60"};
    press(dlg, Qt::Key_F4);
    press(dlg, Qt::Key_F5);
    EXPECT_TRUE(fx_.person.messages.empty());
    EXPECT_EQ(edit("edtPoint")->text(), "80");
    EXPECT_EQ(edit("edtTotalAmount")->text(), "800");
    EXPECT_EQ(focused(), "btnOK");
    const RowSet card = fx_.side(Online).query("select UsedCount,TotalAmount from B_VIPCards where CardNo='M1'");
    EXPECT_DOUBLE_EQ(card.first("UsedCount").toDouble(), 80);
    EXPECT_DOUBLE_EQ(card.first("TotalAmount").toDouble(), 800);
    EXPECT_DOUBLE_EQ(dlg.member().VIPUsedCount, 86);  // the member as the card was accepted
}

// Another terminal took points off the card after the dialog read it: nothing is taken,
// the box shows what the server holds, and the cashier's second F4 takes off from that.
TEST_F(InsiderWindowTest, F4OnACardChangedElsewhereShowsItsPointsAndTakesOffOnTheNextTry)
{
    // The dialog read 86; the server now holds 76. F4 takes nothing and refreshes the box to 76,
    // and the second F4 of 6 gives 70 on both sides.
    fx_.state.OperatorId = test::kDeductor;
    TfrmInsider& dlg = open();
    enter("M1");
    ASSERT_EQ(edit("edtPoint")->text(), "86");
    fx_.side(Online).execute("update B_VIPCards set UsedCount=UsedCount-10 where CardNo='M1'");

    fx_.person.inputs = {"6"};
    press(dlg, Qt::Key_F4);
    EXPECT_EQ(fx_.person.messageTexts(), std::vector<std::string>{"该卡的积分已有变动，请核对后重新冲减！"});
    EXPECT_EQ(edit("edtPoint")->text(), "76");
    fx_.person.messages.clear();
    fx_.person.inputs = {"6"};
    press(dlg, Qt::Key_F4);
    EXPECT_TRUE(fx_.person.messages.empty());
    EXPECT_EQ(edit("edtPoint")->text(), "70");
    EXPECT_DOUBLE_EQ(
        fx_.side(Online).query("select UsedCount from B_VIPCards where CardNo='M1'").first("UsedCount").toDouble(), 70);
}

}  // namespace
}  // namespace pos
