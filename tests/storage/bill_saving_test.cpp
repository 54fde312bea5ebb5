/*
 * Tests SaveBill through SaleFixture, a signed-on terminal whose local counter is on 2024-03-15
 * with MaxNo 1. Online, a save writes PosBill and PosDetail on the server, books stock through
 * UpdateStock, books the member card and marks coupons. Offline, it writes only the local file.
 * Checks refuse a bad bill before any number is taken. A failed save rolls everything back and
 * rolls the counter to the next day, so a retry gets a new number. A proxy cuts the server
 * connection around the COMMIT to test saves whose outcome is in doubt: the bill keeps its number
 * and ends up on the server once, in the local file, or reported unknown. Further tests cover
 * bounded conflict retries, the order of stock bookings and pipelined statements.
 */
#include "storage/bill_saving.h"

#include "storage/bill_numbering.h"
#include "storage/coupon_list.h"
#include "pricing/bill_arithmetic.h"
#include "support/cash_payment.h"
#include "support/goods_line.h"
#include "support/member_cards.h"
#include "support/proxied_server.h"
#include "support/saving_terminal.h"
#include "support/server_conflicts.h"
#include "support/test_cluster_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include <unistd.h>

namespace pos {
namespace {

using test::CardBalances;
using test::expectCard;

// Compared as a whole against the single message every failed save shows.
constexpr const char* kSaveFailed = "单据保存失败！可能已存在相同的单号。请删除该单后，重新输入。";
// The fixture's peek leaves the counter on the 15th at 1, so the first take returns sequence 0001.
constexpr const char* kFirstNumber = "07202403150001";   // counter of the fixed clock's day
// A failed save moves the counter to the next day, so the retry takes the 16th's first number.
constexpr const char* kNumberAfterRoll = "07202403160001";
// Contains kFirstNumber. Tests that expect this exact text therefore hold only for a bill that
// kept the fixture's first number.
constexpr const char* kOutcomeUnknown = "网络故障，无法确认单据是否已保存到服务器！单据已按原单号07202403150001"
                                        "保存在本机，上传时由服务器核对，请不要重复收款。";

struct Line {
    int goodsId;
    double quantity;
    double price;
};

// Cards on the server before each save.
const std::map<std::string, CardBalances> kCards = {
    {"V1", {200, 500, 10}},                  // ordinary
    {"S1", {200, 500, 10}},                  // stored-value
    {"N1", {Value(), Value(), Value()}},     // stored-value, never booked
};

// Writes every value of every row, with null as "<null>" and "|" after each value. Comparing the
// text of a table before and after a save then catches any change at all.
std::string text(const RowSet& rows)
{
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const Value& v : rows.row(r))
            out += (v.isNull() ? std::string("<null>") : v.toString()) + "|";
        out += "\n";
    }
    return out;
}

// A terminal after start-up, signed on at store 2 with terminal number "07", the first
// bill's number peeked; the server has stock, member cards and coupons.
class SaleFixture : public test::SavingTerminal {
public:
    // PointRate 1 makes the points equal the bill's amount. The peek creates the counter row on
    // the fixed clock's day with MaxNo 1, which is the state several tests check for "no number
    // taken". Stock at store 2 starts at 101: 10, 102: 5, 103: 0.
    SaleFixture()
    {
        state.PointRate = 1;
        BillNumbering(dm.conClient().statements<NumberingStatements>(), clock).peek(state.MachineCode);
        PgDatabase& server = office.accountSet();
        server.execute("insert into D_Stock(StoreId,GoodsId,Quantity) values(2,101,10),(2,102,5),(2,103,0)");
        server.execute("insert into B_GoodsTicket(TicketNo,Amount) values('A01',50),('A02',20),('A03',10)");
        for (const auto& [cardNo, card] : kCards)
            test::addMemberCard(server, {.cardNo = cardNo,
                                         .cardType = cardNo == "V1" ? "普通卡" : "储值卡",
                                         .amount = card.amount,
                                         .totalAmount = card.totalAmount,
                                         .usedCount = card.usedCount});
    }

    // Puts every card back to its kCards balances, so a loop over cases starts each save from the
    // same cards.
    void resetCards()
    {
        for (const auto& [cardNo, card] : kCards)
            office.accountSet().execute("update B_VIPCards set Amount=$1,TotalAmount=$2,UsedCount=$3 where CardNo=$4",
                                        {card.amount, card.totalAmount, card.usedCount, cardNo});
    }

    // A bill as checkout leaves it, paid in cash, with the display columns of its lines.
    Bill bill(const std::vector<Line>& lines)
    {
        // Each line gets a memo on odd positions only, and a name with a suffix. These display
        // columns are what expectCopied later shows the server and local tables leave out.
        Bill b = Bill::open(dm.conClient());
        b.master.append();
        double amount = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const BillLine line = test::appendGoodsLine(b, l.goodsId, l.quantity, l.price);
            line.memo() = i % 2 ? Value("促销") : Value();
            line.name() = "商品" + std::to_string(l.goodsId) + " [促销]";
            // The cash paid is the sum of price × quantity, so returns with negative quantities
            // lower it.
            amount += l.price * l.quantity;
        }
        test::payInCash(b, test::kStoreId, test::kCashier, amount);
        return b;
    }

    // A bill with a stored-value card partly paid from it, and two coupons.
    Bill bookedBill()
    {
        Bill b = bill({{101, 3, 10}, {102, 1, 40}});
        b.insiderCode() = "S1";
        b.cardAmount3() = 30;
        b.cashAmount() = 40;
        b.cardNo() = "A01,A02";
        sale.member.VIPCardNo = "S1";
        sale.member.VIPCardKind = MemberCardKind::StoredValue;
        sale.member.VIPUsedCount = 10;
        return b;
    }

    // The tables a save can touch on the server, each sorted so the text is the same whenever the
    // data is.
    std::string serverTables()
    {
        return text(server().query("select * from PosBill order by BillNo"))
            + text(server().query("select * from PosDetail order by BillNo,OrderId"))
            + text(server().query("select * from D_Stock order by StoreId,GoodsId"))
            + text(server().query("select * from B_VIPCards order by CardNo"))
            + text(server().query("select * from B_GoodsTicket order by TicketNo"));
    }
    std::string localBills()
    {
        return text(local().query("select * from PosBill order by BillNo"))
            + text(local().query("select * from PosDetail order by BillNo,OrderId"));
    }
    // Only the first ten characters of BillDate are kept, the yyyy-mm-dd day, next to MaxNo.
    std::pair<std::string, std::int64_t> counter()
    {
        RowSet c = local().query("select BillDate, MaxNo from MaxBillNo");
        return {c.first("BillDate").toString().substr(0, 10), c.first("MaxNo").toInt()};
    }
    std::set<std::string> usedCoupons()
    {
        // Coupons count as used once their IsEnd is 1.
        RowSet t = server().query("select TicketNo from B_GoodsTicket where IsEnd=1");
        std::set<std::string> used;
        for (std::size_t r = 0; r < t.size(); ++r)
            used.insert(t.at(r, "TicketNo").toString());
        return used;
    }
};

// Every column a table holds equals the record it was copied from; one the record
// lacks is left empty.
void expectCopied(const RowSet& stored, const RowSet& source)
{
    // The stored table must have as many rows as the source, compared row by row in the order each
    // query returns them.
    ASSERT_EQ(stored.size(), source.size());
    for (std::size_t r = 0; r < stored.size(); ++r) {
        // Only the stored table's columns are walked, so source columns the table lacks, such as
        // the display columns, are ignored.
        for (std::size_t c = 0; c < stored.columns().size(); ++c) {
            const std::string& name = stored.columns().name(c);
            SCOPED_TRACE("row " + std::to_string(r) + " column " + name);
            const std::optional<std::size_t> column = source.columns().find(name);
            // A stored column that the source lacks is expected to be null.
            const Value& want = column ? source.row(r)[*column] : Value();
            const Value& got = stored.row(r)[c];
            // Null, text and number each have their own comparison; numbers match within 1e-9.
            if (want.isNull())
                EXPECT_TRUE(got.isNull());
            else if (want.isText())
                EXPECT_EQ(got.toString(), want.toString());
            else
                EXPECT_NEAR(got.toDouble(), want.toDouble(), 1e-9);
        }
    }
}

// --- the checks --------------------------------------------------------------------

struct CheckCase {
    const char* name;
    // Turns a valid bookedBill into one the checks must refuse.
    std::function<void(Bill&)> spoil;
    const char* message;
    const char* title;
};

TEST(BillSaving, ChecksRefuseTheBillBeforeTakingANumber)
{
    // NoOperatorAndNoStore expects the store message, so the store is checked before the operator.
    // The stored-value cases work because bookedBill pays 30 from the card, and they only clear
    // the card number.
    const CheckCase cases[] = {
        {"TwoMasterRows", [](Bill& b) { b.master.append(b.master.row(0)); }, "主表记录只能有一条记录！", ""},
        {"NoMasterRow", [](Bill& b) { b.master.clear(); }, "主表记录只能有一条记录！", ""},
        {"NoStore", [](Bill& b) { b.storeId() = 0; }, "此单没有选择销售仓库！请选择销售仓库。", "错误"},
        {"StoreNull", [](Bill& b) { b.storeId() = Value(); }, "此单没有选择销售仓库！请选择销售仓库。", "错误"},
        {"NoOperatorAndNoStore", [](Bill& b) { b.storeId() = 0; b.operatorId() = 0; },
         "此单没有选择销售仓库！请选择销售仓库。", "错误"},
        {"NoOperator", [](Bill& b) { b.operatorId() = 0; }, "保存失败！原因：收银员为空。", ""},
        {"StoredValueAmountWithoutCard", [](Bill& b) { b.insiderCode() = ""; },
         "保存失败！原因：此单有储值卡支付金额，却没有会员卡号。", ""},
        {"StoredValueAmountCardNull", [](Bill& b) { b.insiderCode() = Value(); },
         "保存失败！原因：此单有储值卡支付金额，却没有会员卡号。", ""},
    };
    SaleFixture f;
    const std::string serverBefore = f.serverTables();
    // Both modes give the same refusals: the checks run before the mode is looked at.
    for (WorkingMode mode : {Online, Offline}) {
        f.state.NetMode = mode;
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == Online ? " online" : " offline"));
            // A fresh bill for every case, since spoil changes it.
            Bill b = f.bookedBill();
            c.spoil(b);
            f.person.messages.clear();

            EXPECT_EQ(f.save(b), BillNotSaved);

            ASSERT_EQ(f.person.messages.size(), 1u);
            EXPECT_EQ(f.person.messages[0].text, c.message);
            EXPECT_EQ(f.person.messages[0].title, c.title);
            EXPECT_EQ(f.person.messages[0].icon, MessageIcon::Error);
            // Counter still on the 15th at 1, nothing on the server or in the local file, member
            // points still 10: nothing was taken or booked.
            EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-15"), std::int64_t{1}));
            EXPECT_EQ(f.serverTables(), serverBefore);
            EXPECT_EQ(f.localBills(), "");
            EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 10);
        }
    }
}

// --- online ------------------------------------------------------------------------

TEST(BillSaving, OnlineSaveWritesTheBillAndBooksTheStockOfEveryLine)
{
    SaleFixture f;
    // A sale, a return of two (stock rises by 2.00) and a weighed line booked to two decimals.
    Bill b = f.bill({{101, 3, 9.9}, {102, -2, 15}, {103, 1.256, 4}});

    // Run online by default, as the fixture leaves NetMode.
    EXPECT_EQ(f.save(b), BillSavedOnServer);

    EXPECT_TRUE(f.person.messages.empty());
    // The taken number is written to the master row and to every line.
    EXPECT_EQ(b.billNo().toString(), kFirstNumber);
    for (std::size_t line = 0; line < b.detail.size(); ++line)
        EXPECT_EQ(b.line(line).billNo().toString(), kFirstNumber);
    expectCopied(f.server().query("select * from PosBill"), b.master);
    // The display columns of the lines have no place on the server and are left out.
    expectCopied(f.server().query("select * from PosDetail order by OrderId"), b.detail);
    // 101: 10 − 3 = 7. 102: the return of 2 gives 5 + 2 = 7. 103: 0 − 1.256 is booked as −1.26.
    EXPECT_DOUBLE_EQ(f.stock(101), 7);
    EXPECT_DOUBLE_EQ(f.stock(102), 7);
    EXPECT_DOUBLE_EQ(f.stock(103), -1.26);
    // One take moved MaxNo from 1 to 2.
    EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-15"), std::int64_t{2}));
    // An online save leaves nothing in the local file.
    EXPECT_EQ(f.localBills(), "");
}

TEST(BillSaving, KeptNumberIsSavedWithoutTouchingTheCounter)
{
    SaleFixture f;
    Bill b = f.bill({{101, 1, 5}});
    b.billNo() = "07202403010042";
    b.line(0).billNo() = "07202403010042";

    // The true argument keeps the bill's own number. The counter stays at 1 even though that
    // number is from another day.
    EXPECT_EQ(f.save(b, true), BillSavedOnServer);

    EXPECT_EQ(f.server().query("select BillNo from PosDetail").first("BillNo").toString(), "07202403010042");
    EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-15"), std::int64_t{1}));
}

struct CardCase {
    const char* name;
    std::string insiderCode;
    int cardKind;
    // realAmount is what points and the card total grow by. cardAmount3 is the part paid from a
    // stored-value card. noPointAmount is left out of the points.
    double realAmount, cardAmount3, noPointAmount;
    int pointRate;
    std::string bookedCard;  // the card that changes, if any
    CardBalances booked;
    // Starts at 10 before each save.
    double memberPoints;     // VIPUsedCount after the save, from 10
};

TEST(BillSaving, MemberCardIsBookedByItsKind)
{
    // V1: (100 − 20) / 3 = 26.67 points, card used count 10 + 26.67 and total 500 + 100. S1: 200 −
    // 30 = 170 and 10 + 100 = 110. N1 counts its nulls as 0 (amount 0, total 50, used 50), while
    // the member's own count goes from 10 to 60. A return of −40 at rate 4 takes 10 points off
    // V1's 10.
    const CardCase cases[] = {
        {"OrdinaryCardGainsPurchasesAndPoints", "V1", 1, 100, 0, 20, 3, "V1", {200, 600, 36.67}, 36.67},
        {"StoredValueCardAlsoLosesThePartPaidFromIt", "S1", 2, 100, 30, 0, 1, "S1", {170, 600, 110}, 110},
        // Nothing paid from it: at checkout a balance of 0 covers no part of a bill.
        {"MissingBalancesCountAsZero", "N1", 2, 50, 0, 0, 0, "N1", {0, 50, 50}, 60},
        {"ReturnEarnsNegativePoints", "V1", 1, -40, 0, 0, 4, "V1", {200, 460, 0}, 0},
        {"CardKindOfTheMemberDecidesNotTheCardType", "S1", 1, 100, 30, 0, 1, "S1", {200, 600, 110}, 110},
        {"UnknownCardChangesNoCard", "X9", 1, 100, 0, 0, 1, "", {}, 110},
        // (with a card amount it is refused: the checks)
        {"BillWithoutCardBooksNothing", "", 2, 100, 0, 0, 1, "", {}, 10},
    };
    SaleFixture f;
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cards are reset per case, since each case's save changes one.
        f.resetCards();
        Bill b = f.bill({{101, 1, c.realAmount}});
        b.insiderCode() = c.insiderCode;
        b.realAmount() = c.realAmount;
        b.cardAmount3() = c.cardAmount3;
        f.sale.member.VIPCardKind = static_cast<MemberCardKind>(c.cardKind);
        f.sale.member.VIPUsedCount = 10;
        f.sale.totals.NoPointAmount = c.noPointAmount;
        f.state.PointRate = c.pointRate;

        EXPECT_EQ(f.save(b), BillSavedOnServer);

        for (const auto& [cardNo, initial] : kCards) {
            SCOPED_TRACE(cardNo);
            // Every card is checked: the booked one against its expected balances, all others
            // against their starting ones.
            expectCard(f.card(cardNo), cardNo == c.bookedCard ? c.booked : initial);
        }
        EXPECT_NEAR(f.sale.member.VIPUsedCount, c.memberPoints, 1e-9);
    }
}

struct CouponCase {
    const char* cardNo;
    std::vector<std::string> numbers;
    // numbers is what couponNumbers returns; marked is what the save leaves with IsEnd=1.
    std::set<std::string> marked;
};

TEST(BillSaving, CouponsNamedInCardNoAreMarkedUsed)
{
    const CouponCase cases[] = {
        {"", {}, {}},
        {"　", {}, {}},
        {" , ，", {}, {}},
        {"A01，A02 ", {"A01", "A02"}, {"A01", "A02"}},
        {"A01,,A02", {"A01", "A02"}, {"A01", "A02"}},
        {"　A0 3,", {"A03"}, {"A03"}},
        {"A01'", {"A01'"}, {}},
        {"A01') or ('1'='1,A02", {"A01')or('1'='1", "A02"}, {"A02"}},
    };
    SaleFixture f;
    for (const CouponCase& c : cases) {
        SCOPED_TRACE(c.cardNo);
        EXPECT_EQ(couponNumbers(c.cardNo), c.numbers);
        // couponMarking has a value exactly when there are numbers to mark.
        EXPECT_EQ(couponMarking(c.cardNo).has_value(), !c.numbers.empty());
        // All coupons are unused again before each case.
        f.server().execute("update B_GoodsTicket set IsEnd=0");
        Bill b = f.bill({{101, 1, 5}});
        b.cardNo() = c.cardNo;

        EXPECT_EQ(f.save(b), BillSavedOnServer);

        EXPECT_EQ(f.usedCoupons(), c.marked);
    }
}

// --- failures ----------------------------------------------------------------------

// Puts a wrapper around UpdateStock that runs `action` for goods 102 and books the
// stock of every other goods as before; `undo` puts the original back.
void wrapUpdateStock(Database& server, const std::string& action)
{
    // The original is kept under a new name. The wrapper runs action only for goods 102 and then
    // books as before, so the lines before 102 are already booked in the transaction when it
    // fails.
    server.execute("alter function UpdateStock(integer,integer,numeric) rename to UpdateStockBooked");
    server.execute("create function UpdateStock(p_goodsid integer, p_storeid integer, p_qty numeric) returns void "
                   "language plpgsql as $$ begin if p_goodsid = 102 then "
                   + action + "; end if; perform UpdateStockBooked(p_goodsid, p_storeid, p_qty); end $$");
}
void unwrapUpdateStock(Database& server)
{
    // Drops the wrapper and gives the original its name back, so a later save books stock
    // unwrapped.
    server.execute("drop function UpdateStock(integer,integer,numeric)");
    server.execute("alter function UpdateStockBooked(integer,integer,numeric) rename to UpdateStock");
}

struct FailureCase {
    const char* name;
    WorkingMode netMode;
    // cause runs before the save; repair runs before the second try.
    std::function<void(SaleFixture&)> cause;
    std::function<void(SaleFixture&)> repair;
};

// Four causes fail online: a server bill already holding the number, a stock booking raising after
// the bill is written, the connection dropped beforehand, and the session ending itself inside
// UpdateStock. The last cause puts the number in the local file for an offline save.
const FailureCase kFailures[] = {
    {"NumberAlreadyOnTheServer", Online,
     [](SaleFixture& f) { f.server().execute("insert into PosBill(BillNo,RealAmount) values($1,1)", {kFirstNumber}); },
     [](SaleFixture&) {}},
    {"StockBookingFailsAfterTheBillIsWritten", Online,
     [](SaleFixture& f) { wrapUpdateStock(f.server(), "raise exception 'goods 102 is locked'"); },
     [](SaleFixture& f) { unwrapUpdateStock(f.server()); }},
    {"ConnectionLostBeforeTheSave", Online, [](SaleFixture& f) { f.office.dropClientConnections(); },
     [](SaleFixture& f) { ASSERT_TRUE(f.dm.conServer().reopen()); }},
    {"ConnectionLostInTheMiddleOfTheSave", Online,
     [](SaleFixture& f) { wrapUpdateStock(f.server(), "perform pg_terminate_backend(pg_backend_pid())"); },
     [](SaleFixture& f) {
         unwrapUpdateStock(f.server());
         ASSERT_TRUE(f.dm.conServer().reopen());
     }},
    {"NumberAlreadyInTheLocalFile", Offline,
     [](SaleFixture& f) { f.local().execute("insert into PosBill(BillNo,RealAmount) values($1,1)", {kFirstNumber}); },
     [](SaleFixture&) {}},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BillSavingFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BillSavingFailure, RollsBackEverythingRollsTheCounterAndAllowsASecondTry)
{
    const FailureCase& c = GetParam();
    SaleFixture f;
    f.state.NetMode = c.netMode;
    Bill b = f.bookedBill();
    const std::size_t lines = b.detail.size();
    // The cause runs before the snapshots, so a row it plants counts as part of "before".
    c.cause(f);
    const std::string serverBefore = f.serverTables();
    const std::string localBefore = f.localBills();

    EXPECT_EQ(f.save(b), BillNotSaved);

    ASSERT_EQ(f.person.messages.size(), 1u);
    EXPECT_EQ(f.person.messages[0].text, kSaveFailed);
    EXPECT_EQ(f.person.messages[0].title, "提示");
    EXPECT_EQ(f.person.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(f.serverTables(), serverBefore);
    EXPECT_EQ(f.localBills(), localBefore);
    // The counter moved to the 16th at 1, so the failed number is never handed out again.
    EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-16"), std::int64_t{1}));
    // A failure does not switch the terminal between online and offline.
    EXPECT_EQ(f.state.NetMode, c.netMode);
    EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 10);
    // The bill keeps its rows and its failed number. The new number replaces it only on the next
    // try.
    ASSERT_EQ(b.master.size(), 1u);
    ASSERT_EQ(b.detail.size(), lines);
    EXPECT_EQ(b.billNo().toString(), kFirstNumber);
    EXPECT_EQ(b.line(lines - 1).billNo().toString(), kFirstNumber);

    c.repair(f);
    f.person.messages.clear();
    // After repair the retry takes the rolled counter's first number.
    EXPECT_EQ(f.save(b), c.netMode == Online ? BillSavedOnServer : BillSavedLocally);

    EXPECT_TRUE(f.person.messages.empty());
    EXPECT_EQ(b.billNo().toString(), kNumberAfterRoll);
    if (c.netMode == Online) {
        EXPECT_EQ(f.server().query("select BillNo from PosDetail where BillNo=$1", {kNumberAfterRoll}).size(), lines);
        EXPECT_DOUBLE_EQ(f.stock(101), 7);
        // 200 − 30, 500 + 70, and 10 + 70 points.
        expectCard(f.card("S1"), {170, 570, 80});  // RealAmount 70, 30 of it from the card
        EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 80);
        EXPECT_EQ(f.usedCoupons(), (std::set<std::string>{"A01", "A02"}));
    } else {
        EXPECT_EQ(f.local().query("select BillNo from PosDetail where BillNo=$1", {kNumberAfterRoll}).size(), lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, BillSavingFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the connection breaks around the COMMIT --------------------------------------

using test::TcpProxy;

// The sale of SaleFixture with the server connection running through a proxy.
class SaleThroughProxy : public SaleFixture {
public:
    // Built after the SaleFixture base, so the fixture's server connection already exists when the
    // proxy takes it over.
    test::ProxiedServer network{*this};
};

struct BrokenCommitCase {
    const char* name;
    TcpProxy::Moment cut;  // whether the COMMIT still reaches the server
    // When false, the proxy refuses new connections, so the save cannot reconnect to ask about the
    // bill.
    bool serverAnswersAgain;
    SaveBillResult result;
    const char* message;  // nullptr: none
    bool onServer, inLocalFile;
    std::pair<std::string, std::int64_t> counter;
};

// The answer lost: the reconnected save finds the bill, so it is saved with no message and the
// counter stays at 2. The commit never arrived: nothing is found, so it fails and the counter
// rolls. Either way with the server gone, the bill waits in the local file under its number,
// whether or not the commit landed.
const BrokenCommitCase kBrokenCommits[] = {
    {"OnlyTheAnswerIsLost", TcpProxy::Moment::AfterForwarding, true, BillSavedOnServer, nullptr, true, false,
     {"2024-03-15", 2}},
    {"CommitNeverArrived", TcpProxy::Moment::BeforeForwarding, true, BillNotSaved, kSaveFailed, false, false,
     {"2024-03-16", 1}},
    {"ServerGoneAfterTheCommit", TcpProxy::Moment::AfterForwarding, false, BillSavedLocally, kOutcomeUnknown, true,
     true, {"2024-03-15", 2}},
    {"ServerGoneBeforeTheCommit", TcpProxy::Moment::BeforeForwarding, false, BillSavedLocally, kOutcomeUnknown, false,
     true, {"2024-03-15", 2}},
};

void PrintTo(const BrokenCommitCase& c, std::ostream* os) { *os << c.name; }

class BrokenCommit : public ::testing::TestWithParam<BrokenCommitCase> {};

// Whatever the network does, the bill is booked on the server at most once and lands in
// the local file only when the server cannot say whether it holds it.
TEST_P(BrokenCommit, SaveAsksTheServerWhetherTheBillArrived)
{
    const BrokenCommitCase& c = GetParam();
    SaleThroughProxy f;
    Bill b = f.bookedBill();
    f.network.proxy.failOn("commit", TcpProxy::Fault::Cut, c.cut);
    if (!c.serverAnswersAgain)
        f.network.proxy.refuseNewConnections();
    // Taken before the save so the test can wait until that server session has ended and its work
    // is settled.
    const int session = f.dm.conServer().backendPid();

    EXPECT_EQ(f.save(b), c.result);
    // Waits for the cut session before reading the server, so a transaction still in progress
    // cannot change the result.
    f.network.awaitSessionEnd(session);

    // Shows the cut really happened, not that the save simply succeeded.
    EXPECT_TRUE(f.network.proxy.fired());
    EXPECT_EQ(f.person.messageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(b.billNo().toString(), kFirstNumber);
    EXPECT_EQ(f.server().query("select BillNo from PosBill where BillNo=$1", {kFirstNumber}).size(),
              c.onServer ? 1u : 0u);
    // 10 − 3 when the bill was booked.
    EXPECT_DOUBLE_EQ(f.stock(101), c.onServer ? 7 : 10);
    expectCard(f.card("S1"), c.onServer ? CardBalances{170, 570, 80} : kCards.at("S1"));
    // The points count once the server is known to hold the bill; a waiting bill brings
    // them with the upload.
    EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, c.result == BillSavedOnServer ? 80 : 10);
    EXPECT_EQ(f.local().query("select BillNo from PosDetail where BillNo=$1", {kFirstNumber}).size(),
              c.inLocalFile ? b.detail.size() : 0u);
    // A number is kept through doubt without a roll, and a failure rolls to the 16th, as each case
    // states.
    EXPECT_EQ(f.counter(), c.counter);
}

INSTANTIATE_TEST_SUITE_P(Moments, BrokenCommit, ::testing::ValuesIn(kBrokenCommits),
                         [](const auto& info) { return std::string(info.param.name); });

// --- another sale already holds the number on the server ---------------------------

struct OtherBillCase {
    const char* name;
    // Leaves the save about to ask the server about the bill's number after a loss.
    std::function<void(SaleThroughProxy&, Bill&)> loseTheSave;
};

const OtherBillCase kOtherBills[] = {
    {"CutBeforeTheInsert",
     [](SaleThroughProxy& f, Bill&) {
         // Cut before the bill's insert is forwarded, so nothing of it reaches the server.
         f.network.proxy.failOn("insert into PosBill", TcpProxy::Fault::Cut, TcpProxy::Moment::BeforeForwarding);
     }},
    {"RetryOfABillInDoubt",
     [](SaleThroughProxy& f, Bill& b) {
         // First save: the commit is lost, no reconnection is allowed and the local write aborts,
         // so the bill is left in doubt with its number.
         f.network.proxy.failOn("commit", TcpProxy::Fault::Cut, TcpProxy::Moment::BeforeForwarding);
         f.network.proxy.refuseNewConnections();
         f.local().execute(
             "create trigger FullDisk before insert on PosBill begin select raise(abort,'disk full'); end");
         const int session = f.dm.conServer().backendPid();
         ASSERT_EQ(f.save(b), BillOutcomeUnknown);
         f.local().execute("drop trigger FullDisk");
         f.network.proxy.acceptNewConnections();
         // The cut session must be gone before the other bill is planted under the number.
         f.network.awaitSessionEnd(session);
         f.person.messages.clear();
     }},
};

void PrintTo(const OtherBillCase& c, std::ostream* os) { *os << c.name; }

class OtherBillUnderTheNumber : public ::testing::TestWithParam<OtherBillCase> {};

// The look-up after a loss finds a bill under the number, but not this one: the sale is
// stored nowhere, so it fails as any failed save, and nothing of it is booked.
TEST_P(OtherBillUnderTheNumber, SaveIsNotTakenForSaved)
{
    SaleThroughProxy f;
    Bill b = f.bookedBill();
    GetParam().loseTheSave(f, b);
    // The planted bill shares the number, machine and date, but has amount 1 and no lines.
    f.server().execute("insert into PosBill(BillNo,MachineId,BillDate,RealAmount) values($1,$2,$3,1)",
                       {kFirstNumber, b.machineId(), b.billDate()});

    EXPECT_EQ(f.save(b), BillNotSaved);

    EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{kSaveFailed});
    const RowSet onServer = f.server().query("select RealAmount from PosBill");
    ASSERT_EQ(onServer.size(), 1u);
    // The planted bill, amount 1, is the only server bill and is not changed.
    EXPECT_DOUBLE_EQ(onServer.first("RealAmount").toDouble(), 1) << "the other sale is untouched";
    EXPECT_TRUE(f.server().query("select BillNo from PosDetail").empty());
    EXPECT_DOUBLE_EQ(f.stock(101), 10);
    expectCard(f.card("S1"), kCards.at("S1"));
    EXPECT_TRUE(f.usedCoupons().empty());
    EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 10);
    EXPECT_TRUE(f.local().query("select BillNo from PosBill").empty());
    // The counter rolled as after any failed save.
    EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-16"), std::int64_t{1}));
}

INSTANTIATE_TEST_SUITE_P(Losses, OtherBillUnderTheNumber, ::testing::ValuesIn(kOtherBills),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the broken session outlives the wait for its end ------------------------------

// A server process held stopped, as one stuck in the kernel is: it cannot end until the
// guard lets it run again. Needs the test cluster on this machine, and stops nothing
// but a process of it.
class StoppedServerProcess {
public:
    // Members are built in declaration order: ours_ before stopped_. SIGSTOP is sent only to a
    // process of the test cluster, and stopped_ is true only if the signal went out.
    explicit StoppedServerProcess(int pid)
        : pid_(pid), ours_(test::isTestClusterProcess(pid)), stopped_(ours_ && ::kill(pid, SIGSTOP) == 0)
    {
    }
    // Sends SIGCONT only to a process this object stopped.
    ~StoppedServerProcess()
    {
        if (stopped_)
            ::kill(pid_, SIGCONT);
    }
    // Not copyable, so a stopped process is resumed only by its single owner.
    StoppedServerProcess(const StoppedServerProcess&) = delete;
    StoppedServerProcess& operator=(const StoppedServerProcess&) = delete;
    // An AssertionResult, so that ASSERT_TRUE on it prints why a process was refused.
    const ::testing::AssertionResult& ours() const { return ours_; }
    bool stopped() const { return stopped_; }

private:
    int pid_;
    ::testing::AssertionResult ours_;
    bool stopped_;
};

TEST(StoppedServerProcess, TakesOnlyAProcessOfTheTestCluster)
{
    PgDatabase session;
    // Checks the cluster test helper itself: a server session's backend is a cluster process, and
    // the test's own process is not.
    ASSERT_TRUE(session.open(test::testServerLogin(), "postgres")) << session.lastError();
    EXPECT_TRUE(test::isTestClusterProcess(session.backendPid()));
    EXPECT_FALSE(test::isTestClusterProcess(::getpid())) << "the test itself";
}

struct StuckSessionCase {
    const char* name;
    bool stuck;  // the earlier save's session cannot be ended within the wait
    SaveBillResult result;
    const char* message;  // nullptr: none
    bool onServer, inLocalFile;
};

// Once the session has ended, the bill in doubt is sent again and saved on the server. If the
// session is still stopped when the wait is over, the bill waits locally with kOutcomeUnknown.
const StuckSessionCase kStuckSessions[] = {
    {"SessionEnds", false, BillSavedOnServer, nullptr, true, false},
    {"SessionOutlivesTheWait", true, BillSavedLocally, kOutcomeUnknown, false, true},
};

void PrintTo(const StuckSessionCase& c, std::ostream* os) { *os << c.name; }

class StuckSession : public ::testing::TestWithParam<StuckSessionCase> {};

// A bill in doubt is sent again only once the session of its earlier try is confirmed
// gone: a session still there could yet commit that try, so the look-up proves nothing
// and the bill waits in the local file under its number for the upload to decide. The
// command time-out is longer than the server's own wait used to be, so a wait that is
// not checked shows.
TEST_P(StuckSession, BillInDoubtIsSentAgainOnlyOnceTheEarlierSessionIsGone)
{
    const StuckSessionCase& c = GetParam();
    SaleThroughProxy f;
    PgDatabase& connection = f.dm.conServer();
    // Set before reopen, so the new connection uses them.
    connection.setTimeouts({std::chrono::seconds(2), std::chrono::seconds(6)});
    ASSERT_TRUE(connection.reopen());
    // An open session whose pid is handed to the save as the earlier try's session.
    PgDatabase earlierTry;
    ASSERT_TRUE(earlierTry.open(f.office.login(), f.office.accountSetName()));
    const int session = earlierTry.backendPid();
    Bill b = f.bookedBill();
    // Marks the bill as in doubt under kFirstNumber with that session, as an earlier lost save
    // would leave it.
    b.saveInDoubt = SaveInDoubt{kFirstNumber, session};
    std::optional<StoppedServerProcess> stuck;
    if (c.stuck) {
        stuck.emplace(session);
        ASSERT_TRUE(stuck->ours());
        // Without permission to stop the process the case cannot be run, so it is skipped rather
        // than passed.
        if (!stuck->stopped())
            GTEST_SKIP() << "the test cluster's processes cannot be stopped from here";
    }

    EXPECT_EQ(f.save(b), c.result);

    // The stopped process is resumed first; while stopped it cannot end, and the wait below would
    // never return.
    stuck.reset();
    f.network.awaitSessionEnd(session);
    EXPECT_EQ(f.person.messageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(b.billNo().toString(), kFirstNumber);
    EXPECT_EQ(f.server().query("select BillNo from PosBill where BillNo=$1", {kFirstNumber}).size(),
              c.onServer ? 1u : 0u);
    EXPECT_EQ(f.local().query("select BillNo from PosBill where BillNo=$1", {kFirstNumber}).size(),
              c.inLocalFile ? 1u : 0u);
    // A bill in doubt keeps its number, so no take happens and MaxNo stays at 1.
    EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-15"), std::int64_t{1})) << "no new number";
}

INSTANTIATE_TEST_SUITE_P(EarlierTries, StuckSession, ::testing::ValuesIn(kStuckSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the double fault: the server cannot be asked and the local file fails too ------

struct DoubleFaultCase {
    const char* name;
    TcpProxy::Moment cut;
    bool serverBackForTheRetry;
    SaveBillResult retried;
    bool onServer, inLocalFile;
};

// Back for the retry: the retry finds the landed bill, or sends a lost one again, and either way
// it is booked on the server. Still gone: the bill waits in the local file. Whether the server
// holds it depends on whether the commit landed, which is checked once the server is reachable
// again.
const DoubleFaultCase kDoubleFaults[] = {
    {"CommitLandedThenServerBack", TcpProxy::Moment::AfterForwarding, true, BillSavedOnServer, true, false},
    {"CommitLostThenServerBack", TcpProxy::Moment::BeforeForwarding, true, BillSavedOnServer, true, false},
    {"CommitLandedServerStillGone", TcpProxy::Moment::AfterForwarding, false, BillSavedLocally, true, true},
    {"CommitLostServerStillGone", TcpProxy::Moment::BeforeForwarding, false, BillSavedLocally, false, true},
};

void PrintTo(const DoubleFaultCase& c, std::ostream* os) { *os << c.name; }

class DoubleFault : public ::testing::TestWithParam<DoubleFaultCase> {};

// The server may hold the bill, so the cashier is told not to charge again, the bill
// keeps its number and no counter moves; the next try asks the server about that number
// before anything else, and the bill is booked once whatever the answer.
TEST_P(DoubleFault, SaveWhoseOutcomeIsUnknownKeepsItsNumberAndAsksFirstNextTime)
{
    const DoubleFaultCase& c = GetParam();
    SaleThroughProxy f;
    Bill b = f.bookedBill();
    f.network.proxy.failOn("commit", TcpProxy::Fault::Cut, c.cut);
    f.network.proxy.refuseNewConnections();
    // With the local write failing as well, the bill can be neither confirmed nor kept locally, so
    // its outcome is unknown.
    f.local().execute("create trigger FullDisk before insert on PosBill begin select raise(abort,'disk full'); end");
    const int session = f.dm.conServer().backendPid();

    EXPECT_EQ(f.save(b), BillOutcomeUnknown);

    ASSERT_EQ(f.person.messages.size(), 1u);
    const std::string& told = f.person.messages[0].text;
    // The message has to give the fixed text, the local database's own error, the original number
    // and the plea not to charge twice.
    EXPECT_NE(told.find("无法确认单据是否已保存到服务器"), std::string::npos) << told;
    EXPECT_NE(told.find("disk full"), std::string::npos) << told;
    EXPECT_NE(told.find(std::string("原单号") + kFirstNumber), std::string::npos) << told;
    EXPECT_NE(told.find("请不要重复收款"), std::string::npos) << told;
    EXPECT_EQ(f.person.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(b.billNo().toString(), kFirstNumber);
    ASSERT_TRUE(b.saveInDoubt.has_value());
    EXPECT_EQ(b.saveInDoubt->billNo, kFirstNumber);
    // MaxNo is 2: the number was taken. No roll happened, because the server may hold that number.
    EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-15"), std::int64_t{2})) << "no counter rolled";
    EXPECT_TRUE(f.local().query("select BillNo from PosBill").empty());
    EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 10);

    f.local().execute("drop trigger FullDisk");
    if (c.serverBackForTheRetry)
        f.network.proxy.acceptNewConnections();  // the retry itself ends the broken session
    f.person.messages.clear();
    EXPECT_EQ(f.save(b), c.retried);

    EXPECT_EQ(f.person.messageTexts(),
              c.retried == BillSavedLocally ? std::vector<std::string>{kOutcomeUnknown} : std::vector<std::string>{});
    // Cleared after the retry, whether the bill went to the server or to the local file.
    EXPECT_FALSE(b.saveInDoubt.has_value());
    EXPECT_EQ(b.billNo().toString(), kFirstNumber);
    EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-15"), std::int64_t{2})) << "no second number taken";
    if (c.serverBackForTheRetry) {
        EXPECT_EQ(f.server().query("select BillNo from PosBill").size(), 1u);
        EXPECT_EQ(f.server().query("select BillNo from PosDetail where BillNo=$1", {kFirstNumber}).size(),
                  b.detail.size());
        // 10 − 3 only once, although the first try's commit may have landed.
        EXPECT_DOUBLE_EQ(f.stock(101), 7) << "booked once";
        expectCard(f.card("S1"), {170, 570, 80});
        EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 80);
    }
    EXPECT_EQ(f.local().query("select BillNo from PosDetail where BillNo=$1", {kFirstNumber}).size(),
              c.inLocalFile ? b.detail.size() : 0u);
    if (!c.serverBackForTheRetry) {
        // The server is reached again only now, to read what the first try actually left there.
        f.network.proxy.acceptNewConnections();
        f.network.awaitSessionEnd(session);
        EXPECT_EQ(f.server().query("select BillNo from PosBill where BillNo=$1", {kFirstNumber}).size(),
                  c.onServer ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Retries, DoubleFault, ::testing::ValuesIn(kDoubleFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that stops answering in the middle of the batch is given up after the
// command time-out; as it cannot be asked either, the bill waits in the local file.
TEST(BillSaving, ServerThatStopsAnsweringLeavesTheBillWaitingLocally)
{
    SaleThroughProxy f;
    Bill b = f.bookedBill();
    // The UpdateStock statement is never forwarded and never answered, so the save waits for its
    // command time-out.
    f.network.proxy.failOn("UpdateStock", TcpProxy::Fault::BlackHole, TcpProxy::Moment::BeforeForwarding);

    EXPECT_EQ(f.save(b), BillSavedLocally);

    EXPECT_EQ(f.person.messageTexts(), std::vector<std::string>{kOutcomeUnknown});
    EXPECT_EQ(f.local().query("select BillNo from PosBill").first("BillNo").toString(), kFirstNumber);
    // Still 10: nothing of the lost batch was committed.
    EXPECT_DOUBLE_EQ(f.stock(101), 10);
}

// The local counter fails before anything is written: told as such, no day roll.
TEST(BillSaving, FailedTakeOfTheBillNumberIsToldAsSuch)
{
    for (WorkingMode mode : {Online, Offline}) {
        SCOPED_TRACE(mode == Online ? "online" : "offline");
        SaleFixture f;
        f.state.NetMode = mode;
        Bill b = f.bookedBill();
        const std::string serverBefore = f.serverTables();
        const std::string localBefore = f.localBills();
        // Renaming the counter table makes the take fail before anything is written.
        f.local().execute("alter table MaxBillNo rename to MaxBillNoAway");

        EXPECT_EQ(f.save(b), BillNotSaved);
        ASSERT_EQ(f.person.messages.size(), 1u);
        // rfind at position 0 checks that the text starts with the fixed prefix.
        EXPECT_EQ(f.person.messages[0].text.rfind("单据保存失败！无法从本地数据库取得单号：", 0), 0u)
            << f.person.messages[0].text;
        EXPECT_GT(f.person.messages[0].text.size(), std::string("单据保存失败！无法从本地数据库取得单号：").size())
            << "the database's own text follows";
        EXPECT_EQ(f.person.messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(f.serverTables(), serverBefore);
        EXPECT_EQ(f.localBills(), localBefore);

        f.local().execute("alter table MaxBillNoAway rename to MaxBillNo");
        f.person.messages.clear();
        // With the table back, the retry takes kFirstNumber, which shows the failed take did not
        // roll the counter.
        EXPECT_EQ(f.save(b), mode == Online ? BillSavedOnServer : BillSavedLocally);
        EXPECT_EQ(b.billNo().toString(), kFirstNumber) << "the counter was not rolled";
    }
}

// --- offline -----------------------------------------------------------------------

TEST(BillSaving, OfflineSaveWritesOnlyTheLocalFile)
{
    SaleFixture f;
    f.state.NetMode = Offline;
    Bill b = f.bookedBill();
    const std::string serverBefore = f.serverTables();

    EXPECT_EQ(f.save(b), BillSavedLocally);

    EXPECT_TRUE(f.person.messages.empty());
    EXPECT_EQ(f.serverTables(), serverBefore);
    // The local PosBill copies the master row as the server's does.
    expectCopied(f.local().query("select * from PosBill"), b.master);
    // The local PosDetail has no display columns; the lines are stored without them.
    expectCopied(f.local().query("select * from PosDetail order by OrderId"), b.detail);
    EXPECT_EQ(b.billNo().toString(), kFirstNumber);
    EXPECT_DOUBLE_EQ(f.sale.member.VIPUsedCount, 10);  // points follow with the upload
}

// --- conflicts with other terminals ---------------------------------------------------

class SaveConflict : public ::testing::TestWithParam<test::ServerConflict> {};

TEST_P(SaveConflict, IsRunAgainBoundedAndKeepsNothingTwice)
{
    const test::ServerConflict& c = GetParam();
    SaleFixture f;
    Bill b = f.bookedBill();
    f.server().execute("create sequence save_conflicts");
    // The sequence counts calls for goods 102, one per attempt since bookedBill has one 102 line.
    // The first c.times calls raise the case's SQLSTATE, so last_value equals the number of
    // attempts.
    wrapUpdateStock(f.server(), std::string("if nextval('save_conflicts') <= ") + std::to_string(c.times)
                                    + " then raise exception 'conflict' using errcode = '" + c.sqlState
                                    + "'; end if");
    const std::string before = f.serverTables();

    BillNumbering numbering(f.local().statements<NumberingStatements>(), f.clock);
    // SaveBill is called directly, which gives the SaveOutcome and its conflictRetries that save()
    // does not show.
    const SaveOutcome outcome = SaveBill(f.terminal.db().statements<SaleStatements>(),
                                         f.local().statements<SaleStatements>(), numbering, f.person, f.state, b,
                                         false, cardOf(f.sale));

    EXPECT_EQ(f.server().query("select last_value from save_conflicts").first("last_value").toInt(), c.attempts);
    if (c.saved) {
        EXPECT_EQ(outcome.result, BillSavedOnServer);
        // Every attempt but the last was a conflict that was run again.
        EXPECT_EQ(outcome.conflictRetries, c.attempts - 1);
        EXPECT_TRUE(f.person.messages.empty());
        EXPECT_EQ(f.server().query("select BillNo from PosBill").size(), 1u);
        EXPECT_DOUBLE_EQ(f.stock(101), 7);
        // 5 − 1 on the successful attempt only; the conflicting attempts left no trace.
        EXPECT_DOUBLE_EQ(f.stock(102), 4);
        expectCard(f.card("S1"), {170, 570, 80});
        EXPECT_EQ(f.usedCoupons(), (std::set<std::string>{"A01", "A02"}));
    } else {
        EXPECT_EQ(outcome.result, BillNotSaved);
        ASSERT_EQ(f.person.messages.size(), 1u);
        EXPECT_EQ(f.person.messages[0].text, kSaveFailed);
        EXPECT_EQ(f.serverTables(), before);
        // Giving up counts as a failed save, so the counter rolls to the 16th.
        EXPECT_EQ(f.counter(), std::make_pair(std::string("2024-03-16"), std::int64_t{1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveConflict, ::testing::ValuesIn(test::kServerConflicts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BillSaving, StockIsBookedInGoodsOrderWhateverTheOrderOfTheLines)
{
    SaleFixture f;
    const Bill b = f.bill({{103, 1, 1}, {101, 2, 1}, {102, 3, 1}, {101, 4, 1}});
    std::vector<std::pair<std::int64_t, double>> booked;
    // The statements are only built, not run. The UpdateStock ones are read as goods id and
    // quantity, the first and third parameters, matching the function's (goods, store, qty) order.
    for (const SqlStatement& s : serverSaveStatements(f.dm.conServer().statements<SaleStatements>(), b,
                                                      MemberCardKind::Other, 0))
        if (s.sql.find("UpdateStock") != std::string::npos)
            booked.emplace_back(s.params[0].toInt(), s.params[2].toDouble());

    // Sorted by goods id, with the two lines of goods 101 kept in line order, and the sold
    // quantities booked negative.
    const std::vector<std::pair<std::int64_t, double>> inGoodsOrder = {{101, -2}, {101, -4}, {102, -3}, {103, -1}};
    EXPECT_EQ(booked, inGoodsOrder);
}

// --- pipelining --------------------------------------------------------------------

TEST(BillSaving, PipelinedSaveStoresWhatOneStatementPerRoundTripStores)
{
    std::vector<Line> lines;
    // Goods cycle through 101 to 103. Each i with i % 7 == 3 is a return of −1, and prices rise
    // with i.
    for (int i = 0; i < 50; ++i)
        lines.push_back({101 + i % 3, i % 7 == 3 ? -1.0 : 1.5 + i, 2.25 + i});
    auto arrange = [&](SaleFixture& f) {
        Bill b = f.bill(lines);
        b.insiderCode() = "S1";
        b.cardAmount3() = 30;
        // A full-width comma, so both fixtures also parse the coupon list the same way.
        b.cardNo() = "A01，A03";
        f.sale.member.VIPCardKind = MemberCardKind::StoredValue;
        // The same number in both fixtures, saved with the number kept, so neither counter affects
        // the stored rows.
        b.billNo() = kFirstNumber;
        for (std::size_t line = 0; line < b.detail.size(); ++line)
            b.line(line).billNo() = kFirstNumber;
        return b;
    };
    SaleFixture pipelined;
    SaleFixture plain;
    Bill pipelinedBill = arrange(pipelined);
    Bill plainBill = arrange(plain);

    ASSERT_EQ(pipelined.save(pipelinedBill, true), BillSavedOnServer);
    {
        PgDatabase& server = plain.dm.conServer();
        // Points at rate 1 with nothing excluded, the fixture's PointRate, so both saves book the
        // same points.
        const double points = BillPoints(plainBill.realAmount().toDouble(), 0, 1);
        // One statement per round trip inside one transaction, committed only after all have run.
        Transaction transaction(server);
        for (const SqlStatement& s : serverSaveStatements(server.statements<SaleStatements>(), plainBill, MemberCardKind::StoredValue, points))
            server.execute(s.sql, s.params);
        transaction.commit();
    }

    // The pipelined save stored exactly what the one-by-one run did.
    EXPECT_EQ(pipelined.serverTables(), plain.serverTables());
    EXPECT_EQ(pipelined.server().query("select * from PosDetail").size(), 50u);
}

}  // namespace
}  // namespace pos
