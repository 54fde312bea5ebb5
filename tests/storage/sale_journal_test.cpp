#include "storage/sale_journal.h"

#include "storage/bill_saving.h"
#include "support/cash_payment.h"
#include "support/goods_line.h"
#include "support/saving_terminal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pos {
namespace {

constexpr const char* kFirstNumber = "07202403150001";  // counter of the fixed clock's day

// The signed-on terminal with a sale of three lines in progress in `sale`, paid in cash
// as checkout leaves it.
class SaleJournalTest : public ::testing::Test, public test::SavingTerminal {
public:
    SaleJournalTest()
    {
        Bill& bill = sale.bill;
        bill = Bill::open(local());
        bill.master.append();
        test::appendGoodsLine(bill, 101, 0.1, 3.3).name() = "牙刷 [赠送]";
        test::appendGoodsLine(bill, 102, -1, 12).memo() = Value();
        test::appendGoodsLine(bill, 103, 3, 10);
        bill.line(2).orderId() = 7;  // numbers after a deleted line
        test::payInCash(bill, test::kStoreId, test::kCashier, 0.1 * 3.3 - 12 + 30);
        bill.currentLine = 1;
        sale.member = {"V1", "张三", MemberCardKind::StoredValue, MemberDiscountType::CardDiscount, 95, 2400, 12, 55};
        sale.ExeManCode = "E31";
        sale.ExeManName = "李四";
        sale.totals = {2.1, 1.5, 0.33};
        sale.DiscountState = BillDiscountState::WholeBill;
        sale.WholeBillRate = 92.5;
        sale.NextOrderId = 8;
        sale.previous = {10.5, 20, 9.5};
    }

    SaleJournalStatements& journal() { return local().statements<SaleJournalStatements>(); }
    std::optional<JournaledSale> journaled() { return readJournal(journal(), Bill::open(local())); }
    std::int64_t localBills() { return local().query("select count(*) as n from PosBill").first("n").toInt(); }
};

void expectSameRows(const RowSet& got, const RowSet& want)
{
    ASSERT_EQ(got.columns().names(), want.columns().names());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < want.size(); ++r)
        EXPECT_EQ(got.row(r), want.row(r)) << "row " << r;
}

TEST_F(SaleJournalTest, TheSaleComesBackWholeAsKept)
{
    keepSale(journal(), sale);
    const std::optional<JournaledSale> kept = journaled();
    ASSERT_TRUE(kept);
    const Sale& back = kept->sale;
    expectSameRows(back.bill.master, sale.bill.master);
    expectSameRows(back.bill.detail, sale.bill.detail);
    EXPECT_EQ(back.bill.currentLine, 1u);
    EXPECT_EQ(back.bill.line(0).quantity().toDouble(), 0.1) << "every bit of a number";
    EXPECT_EQ(back.member.VIPCardNo, "V1");
    EXPECT_EQ(back.member.VIPHolderName, "张三");
    EXPECT_EQ(back.member.VIPCardKind, MemberCardKind::StoredValue);
    EXPECT_EQ(back.member.VIPDiscountType, MemberDiscountType::CardDiscount);
    EXPECT_EQ(back.member.VIPDiscount, 95);
    EXPECT_EQ(back.member.VIPTotalAmount, 2400);
    EXPECT_EQ(back.member.VIPUsedCount, 12);
    EXPECT_EQ(back.member.VIPCardBalance, 55);
    EXPECT_EQ(back.ExeManCode, "E31");
    EXPECT_EQ(back.ExeManName, "李四");
    EXPECT_EQ(back.totals.TotalQty, 2.1);
    EXPECT_EQ(back.totals.DisAmount, 1.5);
    EXPECT_EQ(back.totals.NoPointAmount, 0.33);
    EXPECT_EQ(back.DiscountState, BillDiscountState::WholeBill);
    EXPECT_EQ(back.WholeBillRate, 92.5);
    EXPECT_EQ(back.NextOrderId, 8);
    EXPECT_EQ(back.previous.RealAmount, 10.5);
    EXPECT_EQ(back.previous.ClientAmount, 20);
    EXPECT_EQ(back.previous.ChangeAmount, 9.5);
    EXPECT_FALSE(kept->sending);

    // The next sale has nothing to keep: the journal goes.
    keepSale(journal(), sale.next());
    EXPECT_FALSE(journaled());
}

TEST_F(SaleJournalTest, AnUnreadableJournalIsToldNotGuessed)
{
    local().execute("insert into SaleJournal(Id, Sale) values(1, 'S9:short')");
    EXPECT_THROW(journaled(), std::runtime_error);
}

// The bill recorded as sent stays only while the sale is in doubt: any other change of
// the sale follows a save that stored nothing.
TEST_F(SaleJournalTest, TheBillSentStaysOnlyWhileTheSaleIsInDoubt)
{
    for (const bool inDoubt : {false, true}) {
        keepSale(journal(), sale);
        Bill sent = sale.bill;
        sent.billNo() = kFirstNumber;
        recordSending(journal(), sent);
        Sale changed = sale;
        test::appendGoodsLine(changed.bill, 104, 1, 1);
        if (inDoubt)
            changed.bill.saveInDoubt = SaveInDoubt{kFirstNumber, 0};
        keepSale(journal(), changed);

        const std::optional<JournaledSale> kept = journaled();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->sale.bill.detail.size(), 4u);
        ASSERT_EQ(kept->sending.has_value(), inDoubt) << inDoubt;
        if (inDoubt) {
            EXPECT_EQ(kept->sending->billNo().toString(), kFirstNumber);
            expectSameRows(kept->sending->detail, sent.detail);
        }
        clearJournal(journal());
    }
}

struct SaveCase {
    const char* name;
    WorkingMode mode;
    const char* fault;  // SQL run on the local file before the save; nullptr: none
    SaveBillResult result;
    bool journalKept;  // the sale still in the journal after the save
    std::int64_t localBills;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

const SaveCase kSaves[] = {
    {"Offline", Offline, nullptr, BillSavedLocally, false, 1},
    // The journal goes in the save's own transaction, or neither happens.
    {"OfflineBillCannotBeWritten", Offline,
     "create trigger full_disk before insert on PosDetail begin select raise(abort, 'disk full'); end",
     BillNotSaved, true, 0},
    {"OfflineJournalCannotBeCleared", Offline,
     "create trigger keep_journal before delete on SaleJournal begin select raise(abort, 'disk full'); end",
     BillNotSaved, true, 0},
    {"Online", Online, nullptr, BillSavedOnServer, false, 0},
    // The server's commit stands; the journal still names the bill as sent, which is what a
    // crash right after the commit leaves for the next start.
    {"OnlineJournalCannotBeCleared", Online,
     "create trigger keep_journal before delete on SaleJournal begin select raise(abort, 'disk full'); end",
     BillSavedOnServer, true, 0},
};

class SaleJournalSave : public SaleJournalTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaleJournalSave, ACompletedSaleLeavesTheJournalWithItsSave)
{
    const SaveCase& c = GetParam();
    state.NetMode = c.mode;
    sale.member = {};  // paid in cash, without a card
    keepSale(journal(), sale);
    if (c.fault)
        local().execute(c.fault);

    EXPECT_EQ(save(sale.bill), c.result);

    EXPECT_EQ(localBills(), c.localBills);
    const std::optional<JournaledSale> kept = journaled();
    ASSERT_EQ(kept.has_value(), c.journalKept);
    if (kept) {
        EXPECT_EQ(kept->sale.bill.detail.size(), 3u);
        // Only an online save records the bill it sends; one that reached the server is
        // told by its number.
        ASSERT_EQ(kept->sending.has_value(), c.mode == Online);
        if (kept->sending)
            EXPECT_EQ(kept->sending->billNo().toString(), kFirstNumber);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaleJournalSave, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pos
