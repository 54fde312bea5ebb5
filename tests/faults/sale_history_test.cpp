// The campaign's checker on its own: a history of sales saved for real on a back office,
// then one fault made on the server or in the local file, which the checker must find.
#include "faults/sale_history.h"

#include "support/cash_payment.h"
#include "support/goods_line.h"
#include "support/member_cards.h"
#include "support/saving_terminal.h"
#include "support/waiting_bill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace pos::test {
namespace {

constexpr int kPromotionGoods = 103;

// The shop: three goods in stock, 103 on a promotion of 10, the ordinary card V1, the
// stored-value card S9 holding 100, and the coupons C3 and C9.
class HistoryShop : public SavingTerminal {
public:
    HistoryShop()
    {
        server().execute("insert into D_Stock(StoreId,GoodsId,Quantity) values(2,101,100),(2,102,100),(2,103,100)");
        server().execute("insert into B_Goods(GoodsId,Code,Name,SPrice1,SPPrice,SPQuantity,SPMakeQty) "
                         "values(103,'G103','促销品',4,3,10,0)");
        addMemberCard(server(), {.cardNo = "V1", .cardType = "普通卡", .totalAmount = 500, .usedCount = 10});
        addMemberCard(server(), {.cardNo = "S9", .cardType = "储值卡", .amount = 100, .totalAmount = 0});
        server().execute("insert into B_GoodsTicket(TicketNo,Amount) values('C3',1),('C9',1)");
        history = std::make_unique<SaleHistory>(server());
    }

    // The bill of what the cashier rang up and took, saved as checkout saves it; the
    // record gets the number and the outcome.
    void sell(RungSale& rung, MemberCardKind card = MemberCardKind::Unknown)
    {
        Bill bill = billOf(rung);
        sale.member.VIPCardNo = rung.memberCard;
        sale.member.VIPCardKind = card;
        ASSERT_EQ(save(bill), BillSavedOnServer);
        rung.billNo = bill.billNo().toString();
        rung.told = Told::Saved;
    }

    // The same sale saved again under the next number, as a save that went through twice.
    std::string sellAgain(const RungSale& rung)
    {
        Bill bill = billOf(rung);
        EXPECT_EQ(save(bill), BillSavedOnServer);
        return bill.billNo().toString();
    }

    // A sale that reached the server as an upload does, booked as it stands, under `number`.
    void sellUploaded(RungSale& rung, const std::string& number)
    {
        Bill bill = billOf(rung);
        bill.billNo() = number;
        for (std::size_t line = 0; line < bill.detail.size(); ++line)
            bill.line(line).billNo() = number;
        ASSERT_EQ(save(bill, true), BillSavedOnServer);
        rung.billNo = number;
        rung.told = Told::Saved;
        sales.push_back(rung);
    }

    Bill billOf(const RungSale& rung)
    {
        Bill b = Bill::open(local());
        b.master.append();
        for (const RungLine& line : rung.lines)
            appendGoodsLine(b, line.goodsId, line.quantity, line.price);
        payInCash(b, kStoreId, kCashier, rung.amount);
        b.realAmount() = rung.realAmount;
        b.cashAmount() = rung.cash;
        b.cardAmount3() = rung.storedValue;
        b.insiderCode() = rung.memberCard;
        b.cardNo() = rung.couponNumbers.empty() ? std::string() : rung.couponNumbers.front();
        return b;
    }

    std::vector<Finding> judge()
    {
        for (const RungSale& s : sales)
            history->record(s);
        return history->judge({{"07", &local()}});
    }

    void onServer(const std::string& sql, const std::vector<Value>& params = {}) { server().execute(sql, params); }
    const std::string& numberOf(int sale) const { return sales.at(sale - 1).billNo; }

    std::unique_ptr<SaleHistory> history;
    std::vector<RungSale> sales;
};

RungSale cashSale(int id, double price101)
{
    RungSale s{.id = id, .terminal = "07"};
    s.lines = {{.goodsId = 101, .quantity = 1, .price = price101, .amount = price101},
               {.goodsId = 102, .quantity = 2, .price = 1.5, .amount = 3}};
    s.amount = s.realAmount = s.cash = price101 + 3;
    return s;
}

// A clean history: cash; card V1 earning points; coupon C3; part paid from S9; a
// promotion line priced online; a sale told failed that never reached the server.
void sellTheHistory(HistoryShop& shop)
{
    RungSale cash = cashSale(1, 10);
    RungSale member = cashSale(2, 20);
    member.memberCard = "V1";
    member.points = member.realAmount;
    RungSale coupon = cashSale(3, 30);
    coupon.couponNumbers = {"C3"};
    RungSale stored = cashSale(4, 40);
    stored.memberCard = "S9";
    stored.storedValue = 25;
    stored.cash = stored.realAmount - 25;
    stored.points = stored.realAmount;
    RungSale promotion = cashSale(5, 50);
    promotion.lines.push_back({.goodsId = kPromotionGoods, .quantity = 2, .price = 3, .amount = 6, .promotion = true});
    promotion.amount = promotion.realAmount = promotion.cash = 59;
    RungSale failed = cashSale(6, 60);
    failed.told = Told::Failed;

    shop.sell(cash);
    shop.sell(member, MemberCardKind::Other);
    shop.sell(coupon);
    shop.sell(stored, MemberCardKind::StoredValue);
    // Pricing takes the promotion's quantity from the counter as the line is added.
    shop.onServer("update B_Goods set SPMakeQty=SPMakeQty+2 where GoodsId=$1", {kPromotionGoods});
    shop.sell(promotion);
    shop.sales = {cash, member, coupon, stored, promotion, failed};
}

struct Fault {
    const char* name;
    std::function<void(HistoryShop&)> make;
    FindingKind kind;
    int sale;           // the sale the finding names; 0 for none
    const char* about;  // a part of what the finding says
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

const Fault kFaults[] = {
    {"clean", [](HistoryShop&) {}, FindingKind::Lost, 0, nullptr},
    {"lost",
     [](HistoryShop& s) {
         s.onServer("delete from PosDetail where BillNo=$1", {s.numberOf(1)});
         s.onServer("delete from PosBill where BillNo=$1", {s.numberOf(1)});
     },
     FindingKind::Lost, 1, "not on the server"},
    {"doubled",
     [](HistoryShop& s) { s.sellAgain(s.sales[0]); },
     FindingKind::Doubled, 1, "on the server 2 times"},
    {"wrong_line",
     [](HistoryShop& s) {
         s.onServer("update PosDetail set Quantity=3, Amount=4.5 where BillNo=$1 and GoodsId=102", {s.numberOf(1)});
     },
     FindingKind::Wrong, 1, "line 2 goods 102 3 x 1.5"},
    {"wrong_tender",
     [](HistoryShop& s) { s.onServer("update PosBill set CashAmount=0 where BillNo=$1", {s.numberOf(4)}); },
     FindingKind::Wrong, 4, "CashAmount 0"},
    {"stock_off_by_one",
     [](HistoryShop& s) { s.onServer("update D_Stock set Quantity=Quantity-1 where GoodsId=102"); },
     FindingKind::Wrong, 0, "the stock of goods 102"},
    {"coupon_unmarked",
     [](HistoryShop& s) { s.onServer("update B_GoodsTicket set IsEnd=0 where TicketNo='C3'"); },
     FindingKind::Wrong, 3, "coupon C3 not marked used"},
    {"coupon_marked_without_sale",
     [](HistoryShop& s) { s.onServer("update B_GoodsTicket set IsEnd=1 where TicketNo='C9'"); },
     FindingKind::Wrong, 0, "coupon C9 marked used by no sale"},
    {"coupon_taken_twice",
     [](HistoryShop& s) {
         RungSale again = cashSale(7, 70);
         again.couponNumbers = {"C3"};
         s.sellUploaded(again, "07209912310002");
     },
     FindingKind::Doubled, 7, "coupon C3 taken again, after sale 3"},
    {"points_doubled",
     [](HistoryShop& s) { s.onServer("update B_VIPCards set UsedCount=UsedCount+23 where CardNo='V1'"); },
     FindingKind::Wrong, 0, "the points of card V1"},
    {"stored_value_charged_twice",
     [](HistoryShop& s) { s.onServer("update B_VIPCards set Amount=Amount-25 where CardNo='S9'"); },
     FindingKind::Wrong, 0, "the stored value of card S9"},
    {"promotion_counted_twice",
     [](HistoryShop& s) { s.onServer("update B_Goods set SPMakeQty=SPMakeQty+2 where GoodsId=$1", {kPromotionGoods}); },
     FindingKind::Wrong, 0, "the promotion counter of goods 103"},
    {"phantom_bill",
     [](HistoryShop& s) {
         s.onServer("insert into PosBill(BillNo,StoreId,OperatorId,Amount,RealAmount,CashAmount) "
                    "values('07209912310001',2,3,7,7,7)");
     },
     FindingKind::Doubled, 0, "07209912310001 of 7 is on the server, and no sale accounts for it"},
    {"lines_without_bill",
     [](HistoryShop& s) {
         s.onServer("insert into PosDetail(BillNo,OrderId,GoodsId,Quantity,Price,Amount) "
                    "values('07209912310003',1,101,1,10,10)");
     },
     FindingKind::Doubled, 0, "lines on the server without their bill: 1"},
    {"leftover_local_bill", [](HistoryShop& s) { addWaitingBill(s.local()); }, FindingKind::Stuck, 0,
     "still waits in the local file of terminal 07"},
    {"failed_sale_twice_under_two_numbers",
     [](HistoryShop& s) {
         s.sellAgain(s.sales[5]);
         s.sales[5].billNo = s.sellAgain(s.sales[5]);
     },
     FindingKind::Doubled, 6, "told failed"},
};

class SaleHistoryCheck : public ::testing::TestWithParam<Fault> {};

TEST_P(SaleHistoryCheck, FindsTheFaultAndNothingInACleanHistory)
{
    const Fault& fault = GetParam();
    HistoryShop shop;
    sellTheHistory(shop);
    fault.make(shop);
    const std::vector<Finding> findings = shop.judge();
    std::string all;
    for (const Finding& f : findings)
        all += std::string(nameOf(f.kind)) + " sale " + std::to_string(f.sale) + ": " + f.what + "\n";
    if (!fault.about) {
        EXPECT_TRUE(findings.empty()) << all;
        return;
    }
    const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.kind == fault.kind && f.sale == fault.sale && f.what.find(fault.about) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected " << nameOf(fault.kind) << " sale " << fault.sale << " \"" << fault.about
                       << "\", found:\n"
                       << all;
    // Judged again, nothing new: a round counts each finding once.
    EXPECT_TRUE(shop.history->judge({{"07", &shop.local()}}).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SaleHistoryCheck, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pos::test
