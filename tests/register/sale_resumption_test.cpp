#include "register/sale_resumption.h"

#include "register/register_fixture.h"
#include "storage/sale_journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pos {
namespace {

using test::RegisterTest;

constexpr const char* kFirstNumber = "07202403150001";  // counter of the fixed clock's day

// The register's logic with its sale in progress lost as in a crash or a power cut, and
// started again on the same local file as the start-up does: the records of the bill,
// the first bill, the sale the journal kept.
class SaleResumption : public RegisterTest {
public:
    void restart()
    {
        reg = RegisterState{};
        view = test::ScriptedView{};
        forgetMessages();
        reg.sale.bill = Bill::open(f.dm.conClient());
        startNewBill(f.terminal, reg.sale);
        ResumeSale(f.terminal, reg.sale);
    }

    void scanThreeGoods()
    {
        for (const char* barCode : {"6901", "6902", "6903"})
            enter(barCode);
    }

    std::int64_t count(Database& db, const char* table)
    {
        return db.query(std::string("select count(*) as n from ") + table).first("n").toInt();
    }
    bool journalEmpty() { return count(f.dm.conClient(), "SaleJournal") == 0; }
};

struct LostSaleCase {
    const char* name;
    std::function<void(SaleResumption&)> sell;
};

void PrintTo(const LostSaleCase& c, std::ostream* os) { *os << c.name; }

const LostSaleCase kLostSales[] = {
    {"Scanned", [](SaleResumption& r) { r.scanThreeGoods(); }},
    {"Recalled",
     [](SaleResumption& r) {
         r.scanThreeGoods();
         r.enter("4/");
         r.view.heldBillPicks = {"0001"};
         r.enter("5/");
     }},
};

class LostSale : public SaleResumption, public ::testing::WithParamInterface<LostSaleCase> {};

// The sale comes back whole under whoever signs on next, at the time of the new start,
// and can be completed.
TEST_P(LostSale, TheNextStartRestoresTheSaleAndSaysSo)
{
    GetParam().sell(*this);
    ASSERT_EQ(lineCount(), 3u);
    f.state.OperatorId = test::kSenior;
    f.state.OperatorCode = "1004";
    // The next start is offline, so the terminal's own clock, set here, dates the bill.
    f.state.NetMode = Offline;
    f.clock.set({2024, 3, 15, 11, 45, 0});

    restart();

    ASSERT_EQ(lineCount(), 3u);
    for (std::size_t r = 0; r < 3; ++r)
        EXPECT_EQ(line(r).goodsId().toInt(), static_cast<std::int64_t>(101 + r));
    EXPECT_DOUBLE_EQ(reg.sale.bill.realAmount().toDouble(), 25.5);
    EXPECT_DOUBLE_EQ(reg.sale.totals.TotalQty, 3);
    EXPECT_EQ(reg.sale.NextOrderId, 4);
    EXPECT_EQ(reg.sale.bill.operatorId().toInt(), test::kSenior);
    EXPECT_EQ(reg.sale.bill.billNo().toString(), kFirstNumber);
    EXPECT_FALSE(reg.sale.bill.saveInDoubt);
    EXPECT_EQ(reg.sale.bill.billDate().toString(), "2024-03-15 11:45:00");
    EXPECT_EQ(messages(), std::vector<std::string>{"已恢复上次中断时未完成的单据（3行）。\r\n此单现记在收银员1004名下，"
                                                   "时间为2024-03-15 11:45:00：由现在登录的收银员完成这笔销售。"});
    EXPECT_EQ(count(f.dm.conClient(), "hPosBill"), 0) << "a recalled bill is not held as well";

    view.charges = {"30"};
    enter("+");
    EXPECT_EQ(f.dm.conClient()
                  .query("select count(*) as n from PosDetail a join PosBill b on a.BillNo=b.BillNo where b.OperatorId=$1",
                         {test::kSenior})
                  .first("n")
                  .toInt(),
              3);
    EXPECT_TRUE(journalEmpty());
}

INSTANTIATE_TEST_SUITE_P(Register, LostSale, ::testing::ValuesIn(kLostSales),
                         [](const auto& info) { return std::string(info.param.name); });

// A crash after the server's commit, before the journal was cleared: online the next
// start finds the bill on the server and starts a new one; offline it cannot tell, and
// the sale comes back as sent, for the next save to ask the server first.
TEST_F(SaleResumption, ABillTheServerMayHoldIsNeverRestoredAsANewSale)
{
    for (const WorkingMode mode : {Online, Offline}) {
        SCOPED_TRACE(mode == Online ? "online" : "offline");
        f.state.NetMode = Online;
        scanThreeGoods();
        Database& local = f.dm.conClient();
        local.execute("create trigger keep_journal before delete on SaleJournal "
                      "begin select raise(abort, 'power cut'); end");
        view.charges = {"30"};
        EXPECT_THROW(enter("+"), PosError) << "the next bill cannot clear the journal either";
        local.execute("drop trigger keep_journal");
        const RowSet onServer =
            f.office.accountSet().query("select BillNo, BillDate from PosBill order by BillNo desc limit 1");
        ASSERT_EQ(onServer.size(), 1u);
        const std::string saved = onServer.first("BillNo").toString();
        const std::string savedAt = onServer.first("BillDate").toString();
        f.state.NetMode = mode;

        restart();

        if (mode == Online) {
            EXPECT_EQ(messages(), std::vector<std::string>{"上一张单据已保存，单号：" + saved});
            EXPECT_EQ(lineCount(), 0u);
            EXPECT_NE(reg.sale.bill.billNo().toString(), saved);
            EXPECT_TRUE(journalEmpty());
        } else {
            EXPECT_EQ(messages(),
                      std::vector<std::string>{"已恢复上次中断时未完成的单据（3行）。\r\n此单中断前已按单号" + saved
                                               + "提交服务器，现在无法确认服务器是否已保存，所以保留原单号、原收银员和原时间"
                                               + savedAt
                                               + "。结算时系统先向服务器核对此单号，请不要重复收款。"});
            EXPECT_EQ(lineCount(), 3u);
            EXPECT_EQ(reg.sale.bill.billNo().toString(), saved);
            ASSERT_TRUE(reg.sale.bill.saveInDoubt);
            EXPECT_EQ(reg.sale.bill.saveInDoubt->billNo, saved);
            EXPECT_FALSE(journalEmpty());
            clearJournal(local.statements<SaleJournalStatements>());
            reg.sale = reg.sale.next();
        }
    }
}

}  // namespace
}  // namespace pos
