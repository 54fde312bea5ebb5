#include "storage/offline_bill_upload.h"

#include "storage/bill_numbering.h"
#include "storage/bill_saving.h"
#include "support/cash_payment.h"
#include "support/goods_line.h"
#include "support/member_cards.h"
#include "support/proxied_server.h"
#include "support/saving_terminal.h"
#include "support/server_conflicts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace pos {
namespace {

using test::CardBalances;
using test::expectCard;
using test::TcpProxy;

constexpr const char* kWait = "正在上传数据,请稍候...";
constexpr const char* kFirst = "07202403150001";  // numbers the fixed clock's day gives
constexpr const char* kSecond = "07202403150002";
constexpr const char* kThird = "07202403150003";
constexpr const char* kFourth = "07202403150004";
const std::string kFollowUp = "断网期间的单据已照常上传入账，但以下问题请通知后台跟进：";

std::string renumbering(const std::string& from, const std::string& to)
{
    return "单号" + from + "已被服务器上的另一张单据占用，本机的这张单据改用新单号" + to + "上传";
}

// A terminal online whose local file receives bills sold offline: 3 × goods 101 at 10
// and 1 × goods 102 at 40 on promotion, 70 in all, at store 2. The server has their
// stock (10 and 5) and an ordinary card V1 and a stored-value card S1.
class UploadFixture : public test::SavingTerminal {
public:
    UploadFixture()
    {
        state.PointRate = 1;
        server().execute("insert into D_Stock(StoreId,GoodsId,Quantity) values(2,101,10),(2,102,5)");
        test::addMemberCard(server(), {.cardNo = "V1", .cardType = "普通卡", .totalAmount = 500, .usedCount = 10});
        test::addMemberCard(server(),
                            {.cardNo = "S1", .cardType = "储值卡", .amount = 200, .totalAmount = 500, .usedCount = 10});
    }

    Bill soldBill(const std::function<void(Bill&)>& adjust = {})
    {
        Bill b = Bill::open(local());
        b.master.append();
        test::appendGoodsLine(b, 101, 3, 10);
        test::appendGoodsLine(b, 102, 1, 40).memo() = "促销";
        test::payInCash(b, test::kStoreId, test::kCashier, 70);
        if (adjust)
            adjust(b);
        return b;
    }

    Bill sellOffline(const std::function<void(Bill&)>& adjust = {})
    {
        Bill b = soldBill(adjust);
        state.NetMode = Offline;
        EXPECT_EQ(save(b, false), BillSavedLocally);
        state.NetMode = Online;
        return b;
    }

    int sellOnline(Bill& b) { return save(b, false); }

    // The bill reaches the server as a save whose local delete got lost leaves it.
    void alreadyOnServer(Bill b) { EXPECT_EQ(save(b, true), BillSavedOnServer); }

    void upload() { UploadOfflineBills(dm, state, person, clock, log); }

    // The errors written to the log by the upload, which names itself in each.
    std::vector<std::string> loggedErrors() const
    {
        std::vector<std::string> errors;
        for (const ErrorLogEntry& entry : log.entries) {
            EXPECT_EQ(entry.operation, "上传单据");
            errors.push_back(entry.error);
        }
        return errors;
    }

    std::set<std::string> localBills()
    {
        std::set<std::string> numbers;
        RowSet bills = local().query("select BillNo from PosBill union select BillNo from PosDetail");
        for (std::size_t r = 0; r < bills.size(); ++r)
            numbers.insert(bills.at(r, "BillNo").toString());
        return numbers;
    }
    // The number the next sale gets.
    std::string nextNumber()
    {
        return BillNumbering(local().statements<NumberingStatements>(), clock).peek(state.MachineCode);
    }
    // What the server's bill of the number keeps of the number it had on the terminal.
    Value originalNumber(const std::string& billNo)
    {
        return server().query("select OriginalBillNo from PosBill where BillNo=$1", {billNo}).first("OriginalBillNo");
    }
    // Another terminal's sale of 70 at store 2 with no lines, under this number.
    void otherSaleUnder(const std::string& billNo)
    {
        server().execute("insert into PosBill(BillNo,BillDate,MachineId,RealAmount) values($1,'2024-03-15 10:29:41',9,70)",
                         {billNo});
    }
    // Rows of the number on the server: bills, lines.
    std::pair<std::int64_t, std::int64_t> onServer(const std::string& billNo)
    {
        return {server().query("select count(*) as n from PosBill where BillNo=$1", {billNo}).first("n").toInt(),
                server().query("select count(*) as n from PosDetail where BillNo=$1", {billNo}).first("n").toInt()};
    }
};

// The second bill reached the server before (its local delete was lost): deleted
// unsent. The first is sent. The third's number belongs to another terminal's sale
// there, after this terminal's counter went back: it is sent under the next number.
TEST(OfflineBillUpload, SendsWhatTheServerLacksAndRenumbersABillWhoseNumberIsTaken)
{
    UploadFixture f;
    const std::string numbers[] = {f.sellOffline().billNo().toString(), f.sellOffline().billNo().toString(),
                                   f.sellOffline().billNo().toString()};
    ASSERT_EQ(numbers[0], kFirst);
    ASSERT_EQ(numbers[2], kThird);
    f.alreadyOnServer(Bill::of(f.local().query("select * from PosBill where BillNo=$1", {kSecond}),
                               f.local().query("select d.*, g.Code, g.BarCode, g.Name, g.Unit1 from PosDetail d "
                                               "left join B_Goods g on g.GoodsId=d.GoodsId where d.BillNo=$1",
                                               {kSecond})));
    f.otherSaleUnder(kThird);
    f.log.expected = 1;

    f.upload();

    EXPECT_EQ(f.person.waits, std::vector<std::string>{kWait});
    EXPECT_EQ(f.person.openWaits, 0);
    EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{kFollowUp + "\r\n" + renumbering(kThird, kFourth)});
    EXPECT_EQ(f.loggedErrors(), std::vector<std::string>{renumbering(kThird, kFourth)});
    EXPECT_TRUE(f.localBills().empty());
    EXPECT_EQ(f.onServer(kFirst), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    EXPECT_EQ(f.onServer(kSecond), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    EXPECT_EQ(f.onServer(kThird), (std::pair<std::int64_t, std::int64_t>{1, 0})) << "the other sale is untouched";
    EXPECT_EQ(f.onServer(kFourth), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    EXPECT_EQ(f.originalNumber(kFourth), Value(kThird));
    EXPECT_TRUE(f.originalNumber(kFirst).isNull());
    EXPECT_DOUBLE_EQ(f.stock(101), 1) << "three bills booked once each";
    EXPECT_DOUBLE_EQ(f.stock(102), 2);
    EXPECT_EQ(f.nextNumber(), "07202403150005");

    f.person.messages.clear();
    f.upload();
    EXPECT_TRUE(f.person.messages.empty());
    EXPECT_DOUBLE_EQ(f.stock(101), 1);
}

struct ClashCase {
    const char* name;
    std::vector<std::string> otherSales;  // numbers the server holds for other sales
    std::vector<std::pair<std::string, std::string>> renumbered;  // from, to; in upload order
    std::int64_t counterBackTo = 0;  // the day's next sequence after a restored copy; 0: as sold
};

// The new number is one neither the server nor the local file holds, whatever the
// counter says; every renumbered bill is told in one message.
TEST(OfflineBillUpload, ClashingBillsTakeNumbersNoOneHolds)
{
    const ClashCase cases[] = {
        {"OneClash", {kSecond}, {{kSecond, kFourth}}},
        {"CounterBehindTheServer", {kSecond, kFourth, "07202403150005"}, {{kSecond, "07202403150006"}}},
        {"TwoClashes", {kFirst, kThird}, {{kFirst, kFourth}, {kThird, "07202403150005"}}},
        {"CounterBehindTheLocalFile", {kSecond}, {{kSecond, kFourth}}, 2},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.name);
        UploadFixture f;
        for (int i = 0; i < 3; ++i)
            f.sellOffline();
        for (const std::string& billNo : c.otherSales)
            f.otherSaleUnder(billNo);
        if (c.counterBackTo)
            f.local().execute("update MaxBillNo set MaxNo=$1", {c.counterBackTo});
        f.log.expected = c.renumbered.size();

        f.upload();

        std::string told = kFollowUp;
        for (const auto& [from, to] : c.renumbered) {
            told += "\r\n" + renumbering(from, to);
            EXPECT_EQ(f.onServer(to), (std::pair<std::int64_t, std::int64_t>{1, 2})) << to;
            EXPECT_EQ(f.originalNumber(to), Value(from)) << to;
        }
        EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{told});
        for (const std::string& billNo : c.otherSales)
            EXPECT_EQ(f.onServer(billNo), (std::pair<std::int64_t, std::int64_t>{1, 0})) << billNo;
        EXPECT_TRUE(f.localBills().empty());
        EXPECT_DOUBLE_EQ(f.stock(101), 1) << "every sale booked once";
    }
}

struct ServerCopyCase {
    const char* name;
    const char* change;  // applied to the server's copy of the bill; "" keeps it the same
    bool deletedUnsent;
};

const ServerCopyCase kServerCopies[] = {
    {"SameBill", "", true},
    {"OtherTerminal", "update PosBill set MachineId=6 where BillNo=$1", false},
    {"OtherTime", "update PosBill set BillDate=BillDate+interval '1 second' where BillNo=$1", false},
    {"OtherAmount", "update PosBill set RealAmount=RealAmount+0.01 where BillNo=$1", false},
    {"OtherLineCount", "delete from PosDetail where BillNo=$1 and OrderId=2", false},
};

void PrintTo(const ServerCopyCase& c, std::ostream* os) { *os << c.name; }

class ServerHoldsTheNumber : public ::testing::TestWithParam<ServerCopyCase> {};

// A local bill is given up unsent only for the very same bill on the server; any other
// bill there is another sale, and the local one goes under a new number.
TEST_P(ServerHoldsTheNumber, LocalBillIsDeletedOnlyWhenItIsTheSameBill)
{
    const ServerCopyCase& c = GetParam();
    UploadFixture f;
    Bill sold = f.sellOffline();
    f.alreadyOnServer(sold);
    if (*c.change)
        f.server().execute(c.change, {kFirst});
    if (!c.deletedUnsent)
        f.log.expected = 1;

    f.upload();

    EXPECT_TRUE(f.localBills().empty());
    EXPECT_EQ(f.person.messageTexts(), c.deletedUnsent
                                           ? std::vector<std::string>{}
                                           : std::vector<std::string>{kFollowUp + "\r\n" + renumbering(kFirst, kSecond)});
    EXPECT_EQ(f.onServer(kSecond).first, c.deletedUnsent ? 0 : 1);
    EXPECT_DOUBLE_EQ(f.stock(101), c.deletedUnsent ? 7 : 4) << "booked once for each sale the server holds";
}

INSTANTIATE_TEST_SUITE_P(Differences, ServerHoldsTheNumber, ::testing::ValuesIn(kServerCopies),
                         [](const auto& info) { return std::string(info.param.name); });

// A bill the save refuses stays local with both messages; the next bill goes on.
TEST(OfflineBillUpload, BillWithoutStoreStaysAndTheNextIsSent)
{
    UploadFixture f;
    f.sellOffline();
    f.sellOffline();
    f.local().execute("update PosBill set StoreId=0 where BillNo=$1", {kFirst});

    f.upload();

    EXPECT_EQ(f.person.messageTexts(), (std::vector<std::string>{"此单没有选择销售仓库！请选择销售仓库。",
                                                                 std::string("上传数据到服务器失败！单号为：") + kFirst}));
    EXPECT_EQ(f.localBills(), std::set<std::string>{kFirst});
    EXPECT_EQ(f.onServer(kSecond).first, 1);
    EXPECT_EQ(f.onServer(kFirst).first, 0);
}

// Bills go to the server together, yet each in a transaction of its own: the one the
// server refuses is rolled back alone, with the upload's failure told, and stays local.
TEST(OfflineBillUpload, BillTheServerRefusesFailsAlone)
{
    UploadFixture f;
    for (int i = 0; i < 3; ++i)
        f.sellOffline();
    f.server().execute("create function refuse_second() returns trigger language plpgsql as $$ begin "
                       "if new.BillNo = '07202403150002' then raise exception 'refused'; end if; return new; end $$");
    f.server().execute("create trigger refuse_second before insert on PosDetail for each row "
                       "execute function refuse_second()");

    // The refused bill keeps its number, which the counter passed long ago: failing at
    // every upload, it never moves the next sale's number.
    for (int upload = 1; upload <= 2; ++upload) {
        SCOPED_TRACE(upload);
        f.person.messages.clear();
        f.upload();

        EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{std::string("上传数据到服务器失败！单号为：") + kSecond});
        EXPECT_EQ(f.nextNumber(), kFourth);
    }
    EXPECT_EQ(f.localBills(), std::set<std::string>{kSecond});
    EXPECT_EQ(f.onServer(kFirst), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    EXPECT_EQ(f.onServer(kSecond), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(f.onServer(kThird), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    EXPECT_DOUBLE_EQ(f.stock(101), 4) << "the refused bill booked nothing";
    EXPECT_DOUBLE_EQ(f.stock(102), 3);

    f.server().execute("drop trigger refuse_second on PosDetail");
    f.person.messages.clear();
    f.upload();
    EXPECT_TRUE(f.person.messages.empty());
    EXPECT_TRUE(f.localBills().empty());
    EXPECT_DOUBLE_EQ(f.stock(101), 1);
}

// The conflicts fall on the second of three bills.
class UploadConflict : public ::testing::TestWithParam<test::ServerConflict> {};

TEST_P(UploadConflict, IsSentAgainBoundedAndBooksNothingTwice)
{
    const test::ServerConflict& c = GetParam();
    UploadFixture f;
    for (int i = 0; i < 3; ++i)
        f.sellOffline();
    f.server().execute("create sequence upload_conflicts");
    f.server().execute(std::string("create function conflict_second() returns trigger language plpgsql as $$ begin "
                                   "if new.BillNo = '07202403150002' then if nextval('upload_conflicts') <= ")
                       + std::to_string(c.times) + " then raise exception 'conflict' using errcode = '" + c.sqlState
                       + "'; end if; end if; return new; end $$");
    f.server().execute("create trigger conflict_second before insert on PosBill for each row "
                       "execute function conflict_second()");

    f.upload();

    EXPECT_EQ(f.server().query("select last_value from upload_conflicts").first("last_value").toInt(), c.attempts);
    EXPECT_EQ(f.onServer(kFirst), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    EXPECT_EQ(f.onServer(kThird), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    if (c.saved) {
        EXPECT_TRUE(f.person.messages.empty());
        EXPECT_TRUE(f.localBills().empty());
        EXPECT_EQ(f.onServer(kSecond), (std::pair<std::int64_t, std::int64_t>{1, 2}));
        EXPECT_DOUBLE_EQ(f.stock(101), 1) << "three bills booked once each";
    } else {
        EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{std::string("上传数据到服务器失败！单号为：") + kSecond});
        EXPECT_EQ(f.localBills(), std::set<std::string>{kSecond});
        EXPECT_EQ(f.onServer(kSecond), (std::pair<std::int64_t, std::int64_t>{0, 0}));
        EXPECT_DOUBLE_EQ(f.stock(101), 4) << "the bill rolled back booked nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UploadConflict, ::testing::ValuesIn(test::kServerConflicts),
                         [](const auto& info) { return std::string(info.param.name); });

struct UploadedCardCase {
    const char* cardNo;
    CardBalances s1, v1;
    bool unknownToServer;  // the bill's card amount is told to the shop to follow up
};

// The card booking follows the uploaded bill's card and its own lines (the promotion
// line earns no points while NotPointSP is set: 70 − 40 = 30 points), whatever member
// the screen shows, whose points stay as they are. A card the server does not know
// books nothing, but the 50 taken from it offline is followed up.
TEST(OfflineBillUpload, CardIsBookedByTheUploadedBillsOwnCard)
{
    const UploadedCardCase cases[] = {
        {"S1", {150, 570, 40}, {0, 500, 10}, false},
        {"V1", {200, 500, 10}, {0, 570, 40}, false},
        {"X9", {200, 500, 10}, {0, 500, 10}, true},
    };
    for (const UploadedCardCase& c : cases) {
        SCOPED_TRACE(c.cardNo);
        UploadFixture f;
        f.state.NotPointSP = true;
        const std::string sold = f.sellOffline([&](Bill& b) {
            b.insiderCode() = c.cardNo;
            b.cardAmount3() = 50;
            b.cashAmount() = 20;
        }).billNo().toString();
        f.sale.member.VIPCardNo = "V1";
        f.sale.member.VIPCardKind = MemberCardKind::Other;
        f.sale.member.VIPUsedCount = 7;
        std::vector<std::string> told, logged;
        if (c.unknownToServer) {
            logged = {"储值卡" + std::string(c.cardNo) + "在后台不存在，单据" + sold + "离线消费50.00元未能扣减"};
            told = {kFollowUp + "\r\n" + logged[0]};
        }
        f.log.expected = logged.size();

        f.upload();

        EXPECT_TRUE(f.localBills().empty());
        EXPECT_EQ(f.onServer(sold), (std::pair<std::int64_t, std::int64_t>{1, 2}));
        expectCard(f.card("S1"), c.s1);
        expectCard(f.card("V1"), c.v1);
        EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 7);
        EXPECT_EQ(f.person.messageTexts(), told);
        EXPECT_EQ(f.loggedErrors(), logged);
    }
}

TEST(OfflineBillUpload, RunsOnlyOnlineAndOnlyWithWaitingBills)
{
    UploadFixture f;
    f.upload();
    EXPECT_TRUE(f.person.waits.empty()) << "no bills: no please-wait window";
    EXPECT_TRUE(f.person.messages.empty());

    f.sellOffline();
    f.state.NetMode = Offline;
    f.upload();
    EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{"当前模式不是『连网销售』模式,不能上传数据！"});
    EXPECT_TRUE(f.person.waits.empty());
    EXPECT_EQ(f.localBills(), std::set<std::string>{kFirst});
}

// The please-wait window of a long upload tells the bills sent of those waiting, a round
// at a time.
TEST(OfflineBillUpload, ALongUploadTellsTheBillsSentOfThoseWaiting)
{
    UploadFixture f;
    for (int i = 0; i < 501; ++i)
        f.sellOffline();
    f.upload();
    EXPECT_EQ(f.person.waitSteps, (std::vector<std::string>{"已上传 0 / 501 张单据", "已上传 500 / 501 张单据"}));
    EXPECT_TRUE(f.localBills().empty());
    EXPECT_EQ(f.server().query("select count(*) as n from PosBill").first("n").toInt(), 501);
}

// The local delete fails after the server stored the bill, as when the terminal dies
// between the two: the cashier is told, and the next upload deletes the bill without
// sending it.
TEST(OfflineBillUpload, LostLocalDeleteIsMadeUpWithoutSendingAgain)
{
    UploadFixture f;
    f.sellOffline();
    f.local().execute("create trigger keep_bills before delete on PosBill begin select raise(abort, 'disk full'); end");

    f.log.expected = 1;
    f.upload();
    EXPECT_EQ(f.person.messageTexts(),
              std::vector<std::string>{"已上传的单据未能从本机删除！\r\n单据已保存在服务器上，下次上传时会从本机清除，不会重复上传。"});
    ASSERT_EQ(f.log.entries.size(), 1u);
    EXPECT_EQ(f.log.entries[0].operation, "上传单据");
    EXPECT_NE(f.log.entries[0].error.find("disk full"), std::string::npos) << "the reason is logged";
    EXPECT_EQ(f.localBills(), std::set<std::string>{kFirst});
    EXPECT_EQ(f.onServer(kFirst), (std::pair<std::int64_t, std::int64_t>{1, 2}));

    f.local().execute("drop trigger keep_bills");
    f.person.messages.clear();
    f.upload();
    EXPECT_TRUE(f.person.messages.empty());
    EXPECT_TRUE(f.localBills().empty());
    EXPECT_EQ(f.onServer(kFirst), (std::pair<std::int64_t, std::int64_t>{1, 2}));
    EXPECT_DOUBLE_EQ(f.stock(101), 7);
}

// --- the connection breaks during an upload ---------------------------------------

class UploadThroughProxy : public UploadFixture {
public:
    // Once the server answers again and the broken session has ended, uploads once more
    // with no message left from before.
    void uploadWithTheServerBack(int session)
    {
        network.proxy.acceptNewConnections();
        network.awaitSessionEnd(session);
        ASSERT_TRUE(dm.conServer().reopen());
        person.messages.clear();
        upload();
    }

    test::ProxiedServer network{*this};
};

struct CutCase {
    const char* name;
    const char* marker;  // the first bytes to the server holding it fail
    TcpProxy::Moment moment;
    bool serverAnswersAgain;  // within the upload
    // Whether the error reaches the caller; unset where it hangs on whether the server ran
    // the saves whose answers were lost before it saw the cut, which is a race either
    // way of which the bills must still arrive exactly once.
    std::optional<bool> uploadEnds;
    int losses = 1;  // times the marker may fail, the bills sent again included
};

// The bills' saves travel together, the statement texts first: a cut at "UpdateStock"
// before forwarding loses every save, after forwarding every answer.
const CutCase kCuts[] = {
    {"ServerCheck", kFirst, TcpProxy::Moment::BeforeForwarding, true, true},
    {"CardKind", "CardType", TcpProxy::Moment::BeforeForwarding, true, true},
    {"SavesLost", "UpdateStock", TcpProxy::Moment::BeforeForwarding, true, false},
    {"AnswersLost", "UpdateStock", TcpProxy::Moment::AfterForwarding, true, false},
    {"SavesLostServerGone", "UpdateStock", TcpProxy::Moment::BeforeForwarding, false, true},
    {"AnswersLostServerGone", "UpdateStock", TcpProxy::Moment::AfterForwarding, false, true},
    // The saves sent again on the new connection are lost too.
    {"SavesLostTwice", "UpdateStock", TcpProxy::Moment::BeforeForwarding, true, true, 2},
    {"AnswersLostTwice", "UpdateStock", TcpProxy::Moment::AfterForwarding, true, std::nullopt, 2},
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class ConnectionCut : public ::testing::TestWithParam<CutCase> {};

// Wherever the connection breaks during the upload of two bills, once the server is
// back a second upload leaves each bill on the server exactly once with its bookings,
// and none in the local file.
TEST_P(ConnectionCut, EveryBillArrivesExactlyOnce)
{
    const CutCase& c = GetParam();
    UploadThroughProxy f;
    f.sellOffline([](Bill& b) {
        b.insiderCode() = "S1";
        b.cardAmount3() = 50;
        b.cashAmount() = 20;
    });
    f.sellOffline();
    f.network.proxy.failOn(c.marker, TcpProxy::Fault::Cut, c.moment, c.losses);
    if (!c.serverAnswersAgain)
        f.network.proxy.refuseNewConnections();
    const int session = f.dm.conServer().backendPid();

    if (c.uploadEnds != false)
        f.log.expected = 1;  // the error that ends the upload, where it may end
    bool ended = false;
    try {
        f.upload();
    } catch (const DbError& error) {
        ended = true;
        // The caller shows the text: the cashier's own words, the engine's in the log.
        EXPECT_EQ(std::string(error.what()),
                  "与服务器的连接中断，上传没有完成！未上传的单据仍保存在本机，下次上传时由服务器核对。");
        EXPECT_TRUE(error.isNetworkFailure());
        ASSERT_EQ(f.log.entries.size(), 1u);
        EXPECT_EQ(f.log.entries[0].operation, "上传单据");
    }
    if (c.uploadEnds) {
        EXPECT_EQ(f.network.proxy.firings(), c.losses);
        EXPECT_EQ(ended, *c.uploadEnds);
    } else {
        f.log.expected = ended ? 1 : 0;  // whether it ended is known only now
        EXPECT_GE(f.network.proxy.firings(), 1);
        EXPECT_EQ(ended, f.network.proxy.firings() == c.losses && !f.localBills().empty())
            << "only a second loss of bills the server did not keep ends the upload";
    }
    if (!ended)
        EXPECT_TRUE(f.localBills().empty()) << "saves lost with the connection are sent again on the new one";
    EXPECT_EQ(f.person.openWaits, 0);
    // When the server cannot say whether it kept the bill, the bill simply stays waiting:
    // no failed save to report and no day roll.
    if (!c.serverAnswersAgain)
        for (const auto& shown : f.person.messages)
            EXPECT_EQ(shown.text.find("单据保存失败"), std::string::npos) << shown.text;

    f.uploadWithTheServerBack(session);

    EXPECT_TRUE(f.person.messages.empty());
    EXPECT_TRUE(f.localBills().empty());
    for (const char* billNo : {kFirst, kSecond})
        EXPECT_EQ(f.onServer(billNo), (std::pair<std::int64_t, std::int64_t>{1, 2})) << billNo;
    EXPECT_DOUBLE_EQ(f.stock(101), 4);
    EXPECT_DOUBLE_EQ(f.stock(102), 3);
    expectCard(f.card("S1"), {150, 570, 80});
}

// A sale whose online save could not find out whether the server kept the bill waits in
// the local file; the upload sends it only when the server lacks it.
TEST(OfflineBillUpload, BillOfAnUnknownSaveOutcomeArrivesExactlyOnce)
{
    for (TcpProxy::Moment moment : {TcpProxy::Moment::AfterForwarding, TcpProxy::Moment::BeforeForwarding}) {
        SCOPED_TRACE(moment == TcpProxy::Moment::AfterForwarding ? "commit arrived" : "commit lost");
        UploadThroughProxy f;
        Bill b = f.soldBill();
        f.network.proxy.failOn("commit", TcpProxy::Fault::Cut, moment);
        f.network.proxy.refuseNewConnections();
        const int session = f.dm.conServer().backendPid();
        ASSERT_EQ(f.sellOnline(b), BillSavedLocally);

        f.uploadWithTheServerBack(session);

        EXPECT_TRUE(f.person.messages.empty());
        EXPECT_TRUE(f.localBills().empty());
        EXPECT_EQ(f.onServer(kFirst), (std::pair<std::int64_t, std::int64_t>{1, 2}));
        EXPECT_DOUBLE_EQ(f.stock(101), 7);
    }
}

// A renumbered bill whose upload loses the connection waits under its new number: the
// next upload looks it up there, sends it at most once, and never under the old number.
TEST(OfflineBillUpload, RenumberedBillLostInTransitArrivesOnceUnderItsNewNumber)
{
    for (TcpProxy::Moment moment : {TcpProxy::Moment::AfterForwarding, TcpProxy::Moment::BeforeForwarding}) {
        SCOPED_TRACE(moment == TcpProxy::Moment::AfterForwarding ? "save arrived" : "save lost");
        UploadThroughProxy f;
        f.sellOffline();
        f.otherSaleUnder(kFirst);
        f.network.proxy.failOn("UpdateStock", TcpProxy::Fault::Cut, moment);
        f.network.proxy.refuseNewConnections();
        const int session = f.dm.conServer().backendPid();
        f.log.expected = 2;  // the renumbering and the lost connection

        EXPECT_THROW(f.upload(), DbError);

        EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{kFollowUp + "\r\n" + renumbering(kFirst, kSecond)});
        EXPECT_EQ(f.localBills(), std::set<std::string>{kSecond});

        f.uploadWithTheServerBack(session);

        EXPECT_TRUE(f.person.messages.empty());
        EXPECT_TRUE(f.localBills().empty());
        EXPECT_EQ(f.onServer(kFirst), (std::pair<std::int64_t, std::int64_t>{1, 0})) << "the other sale is untouched";
        EXPECT_EQ(f.onServer(kSecond), (std::pair<std::int64_t, std::int64_t>{1, 2}));
        EXPECT_EQ(f.originalNumber(kSecond), Value(kFirst));
        EXPECT_DOUBLE_EQ(f.stock(101), 7) << "booked once";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ConnectionCut, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pos

namespace pos {
namespace {

// At checkout the server refuses a stored-value payment its balance no longer covers
// and a coupon spent elsewhere; an uploaded bill is a sale already made: it is booked
// as it stands, even below zero and over a coupon marked used since, and the cashier
// and pos.log hear of both for the shop to follow up.
TEST(OfflineBillUpload, BooksAStoredValueSaleAndItsCouponThatCheckoutWouldRefuse)
{
    UploadFixture f;
    f.server().execute("insert into B_GoodsTicket(TicketNo,Amount,IsEnd) values('Q1',20,1)");
    auto overdrawn = [](Bill& b) {
        b.insiderCode() = "S1";
        b.cardAmount3() = 250.0;
        b.cashAmount() = 0.0;
        b.realAmount() = 250.0;
    };
    f.sale.member.VIPCardKind = MemberCardKind::StoredValue;
    Bill online = f.soldBill(overdrawn);
    EXPECT_EQ(f.sellOnline(online), BillTenderRefused);
    EXPECT_EQ(f.person.messageTexts().back(),
              "储值卡S1的卡内余额不够支付本单！余额已在其他收银台变动，请重新结算。");
    expectCard(f.card("S1"), {200, 500, 10});
    EXPECT_EQ(f.onServer(online.billNo().toString()), (std::pair<std::int64_t, std::int64_t>{0, 0}));

    Bill withCoupon = f.soldBill([](Bill& b) { b.cardNo() = "Q1"; });
    EXPECT_EQ(f.sellOnline(withCoupon), BillTenderRefused);
    EXPECT_EQ(f.person.messageTexts().back(), "购物券Q1已在其他收银台消费，不能再次消费！请改用其他方式付款。");

    f.sale.member.VIPCardKind = MemberCardKind::Other;  // the card on the screen is not the uploaded bill's
    const std::string sold = f.sellOffline(overdrawn).billNo().toString();
    const std::string paidByCoupon = f.sellOffline([](Bill& b) { b.cardNo() = "Q1"; }).billNo().toString();
    f.person.messages.clear();
    f.log.expected = 2;
    f.upload();

    EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{kFollowUp + "\r\n储值卡S1的余额已低于零：-50.00"
                                                                + "\r\n购物券Q1已经消费过，又用于单据" + paidByCoupon});
    EXPECT_EQ(f.loggedErrors(), (std::vector<std::string>{"储值卡S1的余额已低于零：-50.00",
                                                          "购物券Q1已经消费过，又用于单据" + paidByCoupon}));
    EXPECT_TRUE(f.localBills().empty());
    EXPECT_EQ(f.onServer(sold).first, 1);
    EXPECT_EQ(f.onServer(paidByCoupon).first, 1);
    expectCard(f.card("S1"), {-50, 750, 260});  // 250 points: nothing is on promotion without NotPointSP
}

}  // namespace
}  // namespace pos

namespace pos {
namespace {

// Two offline bills of 150 on one card of 200 and one coupon, as two terminals racing
// offline (or a terminal before the local checks) leave them: both are booked, the
// card goes to -100, and the card and the coupon's second use are told once each. A
// bill with a card amount of 0 on that card adds nothing to follow up.
TEST(OfflineBillUpload, OneCardAndOneCouponSpentTwiceOfflineAreBookedAndFollowedUp)
{
    UploadFixture f;
    f.server().execute("insert into B_GoodsTicket(TicketNo,Amount,IsEnd) values('Q2',20,0)");
    auto onCard = [](double cardAmount, const char* coupons) {
        return [=](Bill& b) {
            b.insiderCode() = "S1";
            b.cardAmount3() = cardAmount;
            b.cashAmount() = 0.0;
            b.realAmount() = cardAmount;
            b.cardNo() = coupons;
        };
    };
    f.sellOffline(onCard(150, "Q2"));
    const std::string second = f.sellOffline(onCard(150, "Q3， Q2")).billNo().toString();
    f.sellOffline(onCard(0, ""));
    f.person.messages.clear();
    f.log.expected = 2;

    f.upload();

    EXPECT_TRUE(f.localBills().empty());
    EXPECT_DOUBLE_EQ(f.card("S1").amount.toDouble(), -100);
    EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{kFollowUp + "\r\n储值卡S1的余额已低于零：-100.00"
                                                                + "\r\n购物券Q2已经消费过，又用于单据" + second});
    EXPECT_EQ(f.loggedErrors(), (std::vector<std::string>{"储值卡S1的余额已低于零：-100.00",
                                                          "购物券Q2已经消费过，又用于单据" + second}));

    f.person.messages.clear();
    f.sellOffline(onCard(0, ""));
    f.upload();
    EXPECT_TRUE(f.person.messages.empty()) << "a bill that takes nothing off the card is no news";
}

}  // namespace
}  // namespace pos
