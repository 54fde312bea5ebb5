/*
 * Tests member card checks, the swipe timer and deductions against a fixture whose local file and
 * server both hold the arranged cards. A card check runs CheckMemberCard on the fixture's member
 * cards and this test's CurrentMember; a deduction runs DeductFromCard and is read back on the
 * server through serverValue. Most tests go through both Online and Offline by setting NetMode
 * before each call, and read the person's recorded messages to see what the cashier was told. The
 * ProxiedServer tests route the fixture through a proxy that cuts the connection at a chosen
 * statement or text.
 */
#include "base/trim.h"
#include "config/terminal.h"
#include "members/member_card.h"
#include "support/member_cards.h"
#include "members/swipe_timer.h"
#include "support/proxied_server.h"

#include <gtest/gtest.h>

#include <tuple>

namespace pos {
namespace {

class MemberCardTest : public ::testing::Test {
protected:
    // Each test starts with the cards arranged on both sides.
    MemberCardTest() { test::arrangeMemberCards(f); }

    // Zero ticks by default stands for a swipe; the X9 cases show that 15 ticks pass on to the
    // lookup and 16 are refused as hand typed.
    CardCheck check(const std::string& cardNo, const std::string& password = "", int ticks = 0)
    {
        return CheckMemberCard(f.memberCards(), member, cardNo, password, ticks);
    }
    // column is pasted into the statement text while the card number is bound as $1, so only fixed
    // column names are passed.
    double serverValue(const char* column, const char* cardNo)
    {
        return f.side(Online)
            .query(std::string("select ") + column + " from B_VIPCards where CardNo=$1", {cardNo})
            .first(column)
            .toDouble();
    }

    test::TerminalFixture f;
    CurrentMember member;
};

TEST_F(MemberCardTest, EachKindOfCardMakesItsMemberOnBothSides)
{
    const struct {
        const char* cardNo;
        const char* password;
        int kind;
        int discountType;
        double discount;
    } cases[] = {
        {" S1 ", " 123 ", 2, 3, 90},  // stored value, own discount, blanks trimmed
        {"S2", "", 2, 1, 100},        // stored value with an empty password
        {"M1", "", 1, 1, 100},        // member prices
        {"A1", "", 1, 2, 95},         // band [1000, 5000) holds 2500
        {"A2", "", 1, 2, 100},        // no band holds 6000
        {"F0", "", 1, 3, 100},        // own discount 0: none
    };
    for (WorkingMode mode : {Online, Offline}) {
        f.state.NetMode = mode;
        for (const auto& c : cases) {
            // The member is reset for each case; a balance of 7 shows that an accepted check
            // leaves the balance alone.
            member = {};
            member.VIPCardBalance = 7;
            const CardCheck result = check(c.cardNo, c.password);
            ASSERT_EQ(result.outcome, CardCheckOutcome::Accepted) << c.cardNo << " mode " << mode;
            // The number is kept trimmed: " S1 " becomes "S1", and the password " 123 " is
            // accepted as 123.
            EXPECT_EQ(member.VIPCardNo, trimmed(c.cardNo));
            EXPECT_EQ(static_cast<int>(member.VIPCardKind), c.kind) << c.cardNo;
            EXPECT_EQ(static_cast<int>(member.VIPDiscountType), c.discountType) << c.cardNo;
            EXPECT_DOUBLE_EQ(member.VIPDiscount, c.discount) << c.cardNo;
            EXPECT_EQ(member.VIPHolderName, "持卡" + member.VIPCardNo);
            EXPECT_DOUBLE_EQ(member.VIPCardBalance, 7);  // the stored-value payment sets it
        }
    }
    EXPECT_TRUE(f.person.messages.empty());
    // member now holds the last case checked, F0 offline, and 88 and 8 are that card's figures as
    // arranged.
    EXPECT_DOUBLE_EQ(member.VIPTotalAmount, 88);
    EXPECT_DOUBLE_EQ(member.VIPUsedCount, 8);
}

TEST_F(MemberCardTest, RefusalsInTheirOrderLeaveTheMemberAsItWas)
{
    const struct {
        const char* cardNo;
        const char* password;
        int ticks;
        CardCheckOutcome outcome;
        const char* message;
        bool shown;
    } cases[] = {
        {"  ", "", 0, CardCheckOutcome::NoNumber, "未输入会员卡号！", false},
        {"X9", "", 16, CardCheckOutcome::HandTyped, "不能用手工输入会员卡号！", false},
        {"X9", "", 15, CardCheckOutcome::Unknown, "输入的会员卡号不存在！", false},
        {"S1", "12", 0, CardCheckOutcome::WrongPassword, "输入的密码不正确！", true},
        {"S1", "' or ''='", 0, CardCheckOutcome::WrongPassword, "输入的密码不正确！", true},
        {"B1", "", 0, CardCheckOutcome::Blocked, "输入的会员卡号已经不能使用！", true},
    };
    // The cases follow the order in which the check refuses: no number, then hand typing before
    // the lookup, then an unknown card, then the password, then the block.
    for (const auto& c : cases) {
        f.person.messages.clear();
        member = {};
        const CardCheck result = check(c.cardNo, c.password, c.ticks);
        EXPECT_EQ(result.outcome, c.outcome) << c.message;
        ASSERT_EQ(f.person.messages.size(), 1u) << c.message;
        EXPECT_EQ(f.person.messages[0].text, c.message);
        EXPECT_EQ(f.person.messages[0].title, "提示");
        EXPECT_EQ(f.person.messages[0].icon, MessageIcon::Information);
        // A card is shown only once it has been found: the wrong-password and blocked cases show
        // it, and the first three cases do not.
        EXPECT_EQ(result.shown.has_value(), c.shown) << c.message;
        EXPECT_TRUE(member.VIPCardNo.empty()) << c.message;
    }
}

// The local file holds only the hash of a card's password; offline the typed password is
// checked against it, and every password is accepted or refused as online. A card with
// no password at all accepts none, not even an empty one.
TEST_F(MemberCardTest, PasswordIsCheckedAlikeOnBothSides)
{
    for (WorkingMode mode : {Online, Offline}) {
        // N1 gets a null password on both sides, not an empty one.
        test::MemberCardRow noPassword = test::cardOfKind("N1", "", "储值卡", "会员价消费", 100, 0, 0);
        noPassword.password = Value();
        test::addMemberCard(f.side(mode), noPassword);
    }
    // Typing the stored hash itself must fail offline, which proves the typed password is hashed
    // before the comparison and not compared raw.
    const std::string localHash =
        f.side(Offline).query("select Password from B_VIPCards where CardNo='S1'").first("Password").toString();
    const struct {
        const char* cardNo;
        std::string password;
        CardCheckOutcome outcome;
    } cases[] = {
        {"S1", "123", CardCheckOutcome::Accepted},     {"S1", "12", CardCheckOutcome::WrongPassword},
        {"S1", "", CardCheckOutcome::WrongPassword},    {"S1", localHash, CardCheckOutcome::WrongPassword},
        {"S2", "", CardCheckOutcome::Accepted},         {"S2", "123", CardCheckOutcome::WrongPassword},
        {"N1", "", CardCheckOutcome::WrongPassword},
    };
    for (WorkingMode mode : {Online, Offline}) {
        f.state.NetMode = mode;
        for (const auto& c : cases) {
            member = {};
            EXPECT_EQ(check(c.cardNo, c.password).outcome, c.outcome)
                << c.cardNo << " '" << c.password << "' mode " << mode;
        }
    }
}

// Each column goes to its own field on both sides: the dates as days, a null figure or
// date blank (not 0), and the password nowhere.
TEST_F(MemberCardTest, TheCardShownGivesEachColumnItsFieldAndNeverThePassword)
{
    test::MemberCardRow blank = test::cardOfKind("E1", "", "会员卡", "会员价消费", 100, 0, 0);
    // Null discount, totals and dates must come out blank, not as 0.
    blank.discount = blank.totalAmount = blank.usedCount = blank.handOutDate = blank.validDate = Value();
    for (WorkingMode mode : {Online, Offline})
        test::addMemberCard(f.side(mode), blank);
    const struct {
        const char* cardNo;
        MemberCardShown shown;
    } cases[] = {
        {"B1", {"B1", "持卡B1", "会员卡", "2023-05-01", "固定折扣", "95", "1500", "150", "2020-12-31", "88.5"}},
        {"E1", {"E1", "持卡E1", "会员卡", "", "会员价消费", "", "", "", "", "88.5"}},
    };
    for (WorkingMode mode : {Online, Offline}) {
        f.state.NetMode = mode;
        for (const auto& c : cases) {
            const CardCheck result = check(c.cardNo);
            ASSERT_TRUE(result.shown) << c.cardNo << " mode " << mode;
            const MemberCardShown& shown = *result.shown;
            const MemberCardShown& want = c.shown;
            EXPECT_EQ(std::tie(shown.cardNo, shown.holder, shown.cardType, shown.handOutDate, shown.discountType,
                               shown.discount, shown.totalAmount, shown.points, shown.validDate, shown.cardAmount),
                      std::tie(want.cardNo, want.holder, want.cardType, want.handOutDate, want.discountType,
                               want.discount, want.totalAmount, want.points, want.validDate, want.cardAmount))
                << c.cardNo << " mode " << mode;
        }
        // The statement behind the shown card is queried directly, to prove it never selects the
        // password column.
        const RowSet card = f.side(mode).statements<MemberStatements>().cardByNumber.query({"S1"});
        EXPECT_FALSE(card.columns().find("Password").has_value()) << "mode " << mode;
    }
}

class SteppedClock : public MonotonicClock {
public:
    // The clock starts at 1000 ms and moves only when the test steps it.
    std::int64_t ms = 1000;
    std::int64_t milliseconds() const override { return ms; }
};

TEST(SwipeTimer, CountsTicksOfTenMillisecondsUntilEnterAndStopsAtTheLimit)
{
    SteppedClock clock;
    SwipeTimer timer(clock);
    EXPECT_EQ(timer.ticks(), 0);
    timer.start();
    // 159 ms makes 15 whole ticks of 10 ms; one more ms reaches 160 ms, which is 16 ticks and must
    // equal kHandTypedTicks.
    clock.ms += 159;
    EXPECT_EQ(timer.ticks(), 15);  // still a swipe
    clock.ms += 1;
    // Stopping freezes the count, so time spent afterwards on the password does not change it.
    timer.stop();
    EXPECT_EQ(timer.ticks(), kHandTypedTicks);
    clock.ms += 5000;  // a password typed afterwards takes as long as it likes
    EXPECT_EQ(timer.ticks(), kHandTypedTicks);
    timer.start();
    clock.ms += 1000000;
    // A long wait is capped at kMaxTicks rather than growing without bound.
    EXPECT_EQ(timer.ticks(), SwipeTimer::kMaxTicks);
    timer.reset();
    EXPECT_EQ(timer.ticks(), 0);
}

TEST_F(MemberCardTest, DeductionsTakeOffOnTheServerInEitherMode)
{
    f.state.OperatorId = test::kDeductor;
    const struct {
        WorkingMode mode;
        const char* pointsShown;
        const char* totalShown;
    } steps[] = {{Online, "86", "860"}, {Offline, "76", "759.5"}};
    for (const auto& step : steps) {
        f.state.NetMode = step.mode;
        f.person.inputs = {"10"};
        const DeductionResult points = DeductFromCard(f.memberCards(), Deduction::Points, "M1", step.pointsShown);
        ASSERT_EQ(points.outcome, DeductionOutcome::Done) << step.mode;
        f.person.inputs = {"100.5"};
        const DeductionResult total = DeductFromCard(f.memberCards(), Deduction::TotalAmount, "M1", step.totalShown);
        ASSERT_EQ(total.outcome, DeductionOutcome::Done) << step.mode;
    }
    // Both steps wrote to the server even offline: 86 - 10 - 10 = 66 and 860 - 100.5 - 100.5 =
    // 659.
    EXPECT_DOUBLE_EQ(serverValue("UsedCount", "M1"), 66);
    EXPECT_DOUBLE_EQ(serverValue("TotalAmount", "M1"), 659);
    EXPECT_TRUE(f.person.messages.empty());
    // The local copy is the download's to refresh.
    EXPECT_DOUBLE_EQ(f.side(Offline).query("select UsedCount from B_VIPCards where CardNo='M1'").first("UsedCount").toDouble(), 86);
}

TEST_F(MemberCardTest, DeductionRefusalsWriteNothing)
{
    const struct {
        int operatorId;
        const char* cardNo;
        const char* shown;
        std::vector<std::string> inputs;
        std::optional<Credentials> supervisor;
        DeductionOutcome outcome;
        const char* message;
    } cases[] = {
        {test::kDeductor, "", "86", {}, std::nullopt, DeductionOutcome::NoCard, "请输入会员卡号！"},
        {3, "M1", "86", {}, std::nullopt, DeductionOutcome::NotAllowed, "你没有该项权限！"},
        {test::kDeductor, "M1", "86", {"86.01"}, std::nullopt, DeductionOutcome::NotEnough, "积分不够冲减！"},
        {test::kDeductor, "M1", "abc", {"1"}, std::nullopt, DeductionOutcome::NotEnough, "积分不够冲减！"},
        {test::kDeductor, "M1", "86", {"0"}, std::nullopt, DeductionOutcome::Nothing, ""},
        {test::kDeductor, "M1", "86", {"-5"}, std::nullopt, DeductionOutcome::Nothing, ""},
        // The server holds other points than the dialog read: another terminal changed them.
        {test::kDeductor, "M1", "200", {"100"}, std::nullopt, DeductionOutcome::Changed,
         "该卡的积分已有变动，请核对后重新冲减！"},
    };
    for (const auto& c : cases) {
        f.person.messages.clear();
        f.state.OperatorId = c.operatorId;
        f.person.inputs.assign(c.inputs.begin(), c.inputs.end());
        // Operator 3 lacks the right, and the supervisor queue holds nullopt, so no supervisor
        // signs it off.
        if (c.operatorId == 3)
            f.person.supervisors = {c.supervisor};
        const DeductionResult result = DeductFromCard(f.memberCards(), Deduction::Points, c.cardNo, c.shown);
        EXPECT_EQ(result.outcome, c.outcome) << c.message;
        // An empty message marks the cases in which the cashier is told nothing.
        if (*c.message) {
            ASSERT_EQ(f.person.messages.size(), 1u) << c.message;
            EXPECT_EQ(f.person.messages[0].text, c.message);
            EXPECT_EQ(f.person.messages[0].title, "");
        } else {
            EXPECT_TRUE(f.person.messages.empty());
        }
    }
    // After every refusal, the Changed case with 200 shown included, the server still holds 86.
    EXPECT_DOUBLE_EQ(serverValue("UsedCount", "M1"), 86);
}

// The connection breaks as the deduction goes out: the server is asked before the
// cashier hears anything, and the cashier's second try (the dialog still showing what
// it read) never takes off twice.
TEST_F(MemberCardTest, ADeductionWhoseAnswerIsLostIsLookedUpAndNeverTakenTwice)
{
    test::ProxiedServer server{f};
    f.state.OperatorId = test::kDeductor;
    const struct {
        bool reachedServer;
        DeductionOutcome first;
        const char* told;
        DeductionOutcome retry;
    } cases[] = {
        // Only the answer was lost: it is done, and the retry finds the card changed.
        {true, DeductionOutcome::Done, "", DeductionOutcome::Changed},
        // It never reached the server: the cashier is told so, and the retry takes it off.
        {false, DeductionOutcome::Failed,
         "冲减积分失败！原因：与服务器的连接中断，服务器上的积分没有变动，可以重新冲减。", DeductionOutcome::Done},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        // Each case starts from 86 on the server, whatever the case before left behind.
        f.side(Online).execute("update B_VIPCards set UsedCount=86 where CardNo='M1'");
        f.person.messages.clear();
        // Exactly one new log entry is expected: the lost answer.
        f.log.expected = f.log.entries.size() + 1;
        f.person.inputs = {"10"};
        const int fired = server.proxy.firings();
        if (c.reachedServer)  // the whole message with its end of transaction, the only one naming the card
            server.proxy.failOn("M1", test::TcpProxy::Fault::Cut, test::TcpProxy::Moment::AfterForwarding);
        else  // the deduction, after the right's check
            server.proxy.failOnStatement(2, test::TcpProxy::Fault::Cut, test::TcpProxy::Moment::BeforeForwarding);
        const DeductionResult first = DeductFromCard(f.memberCards(), Deduction::Points, "M1", "86");
        // The proxy must fire exactly once, so the case really hit its chosen point.
        ASSERT_EQ(server.proxy.firings(), fired + 1);
        EXPECT_EQ(first.outcome, c.first);
        EXPECT_EQ(f.person.messageTexts(), *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        EXPECT_EQ(f.log.entries.size(), f.log.expected) << "the lost answer is logged";

        f.person.inputs = {"10"};
        const DeductionResult retry = DeductFromCard(f.memberCards(), Deduction::Points, "M1", "86");
        EXPECT_EQ(retry.outcome, c.retry);
        // Both cases end at 76: in the first the deduction was already done and the retry only
        // reports Changed, and in the second the retry takes 86 down to 76.
        EXPECT_DOUBLE_EQ(retry.newValue, 76);
        EXPECT_DOUBLE_EQ(serverValue("UsedCount", "M1"), 76) << "taken off once";
    }
}

TEST_F(MemberCardTest, OfflineWithoutTheServerADeductionFailsWithItsReason)
{
    test::ProxiedServer server{f};
    f.state.OperatorId = test::kDeductor;
    f.state.NetMode = Offline;
    // New connections are refused and the open one is cut, so even the offline deduction, which
    // needs the server, cannot reach it.
    server.proxy.refuseNewConnections();
    server.proxy.failNow(test::TcpProxy::Fault::Cut);
    f.log.expected = 1;
    f.person.inputs = {"10"};
    const DeductionResult result = DeductFromCard(f.memberCards(), Deduction::TotalAmount, "M1", "860");
    EXPECT_EQ(result.outcome, DeductionOutcome::Failed);
    ASSERT_EQ(f.person.messages.size(), 1u);
    // rfind at position 0 tests the prefix, and the longer size proves that a reason follows it.
    EXPECT_EQ(f.person.messages[0].text.rfind("冲减累计消费失败！原因：", 0), 0u);
    EXPECT_GT(f.person.messages[0].text.size(), std::string("冲减累计消费失败！原因：").size());
    EXPECT_EQ(f.person.messages[0].icon, MessageIcon::Error);
}

}  // namespace
}  // namespace pos
