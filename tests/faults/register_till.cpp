#include "faults/register_till.h"

#include "base/one_line.h"
#include "pricing/bill_arithmetic.h"
#include "register/register_fixture.h"
#include "register/sale_resumption.h"
#include "storage/coupon_list.h"

#include <iostream>
#include <utility>

namespace pos::test {
namespace {

// The register window of the campaign: the held-bill list is answered with its first
// bill; a coupon given pays at the next checkout, the rest in cash.
class CampaignView : public ScriptedView {
public:
    std::optional<std::string> chooseHeldBill(const RowSet& holdNumbers) override
    {
        if (holdNumbers.size() == 0)
            return std::nullopt;
        return holdNumbers.at(0, "BillNo").toString();
    }

    void charge(Checkout& checkout, const std::string& text) override
    {
        if (coupon.empty())
            return ScriptedView::charge(checkout, text);
        TicketTender tender = checkout.couponTender();
        tender.cardNo = std::exchange(coupon, {});
        tender.cardNoEnter();
        if (!tender.confirm() || !checkout.payByCoupon(tender))
            checkout.leave();
    }

    std::string coupon;
};

// Goods of the campaign's register sales, on whichever side the working mode reads.
void addCampaignGoods(Database& db)
{
    for (const auto& [id, barCode, price] : {std::tuple{101, "6901", 1.0}, std::tuple{102, "6902", 1.5}})
        db.execute("insert into B_Goods(GoodsId,Code,BarCode,Name,Unit1,SPrice1) select $1,$2,$3,'货品','个',$4 "
                   "where not exists (select 1 from B_Goods where GoodsId=$1)",
                   {id, "G" + std::to_string(id), barCode, price});
}

class RegisterTill {
public:
    explicit RegisterTill(TillOnDirectory& t) : t_(t)
    {
        addCampaignGoods(t.dm.conClient());
        reg_.sale.bill = Bill::open(t.dm.conClient());
        startNewBill(t.terminal, reg_.sale);
    }

    Sale& sale() { return reg_.sale; }

    // The text in the input box, then Enter; every question answered yes.
    void enter(const std::string& text)
    {
        t_.person.answers.assign(8, true);
        view_.boxes[EditBox::Input] = text;
        interpreter_.enter();
    }

    void scan(const char* barCode, int quantity)
    {
        view_.boxes[EditBox::Quantity] = std::to_string(quantity);
        enter(barCode);
    }

    // Read on the empty bill: an ordinary card without a discount of its own.
    void readMemberCard(const std::string& cardNo)
    {
        CurrentMember member;
        member.VIPCardNo = cardNo;
        member.VIPCardKind = MemberCardKind::Other;
        view_.memberCards.push_back(MemberCardRead{cardNo, member});
        enter("6/");
    }

    // The coupon pays at the first try of the next checkout.
    void payByCoupon(const std::string& couponNo) { view_.coupon = couponNo; }

    // The bill's lines as told: "GOODS:QTY" each.
    std::string lines() const
    {
        std::string text;
        for (std::size_t r = 0; r < reg_.sale.bill.detail.size(); ++r)
            text += " " + std::to_string(reg_.sale.bill.line(r).goodsId().toInt()) + ":"
                    + std::to_string(static_cast<int>(reg_.sale.bill.line(r).quantity().toDouble()));
        return text;
    }

    // The sale on screen as rung up so far, paid in cash exactly: killed, if nothing more
    // is heard of it.
    RungSale rung(int id) const
    {
        const Bill& bill = reg_.sale.bill;
        RungSale sale{.id = id,
                      .terminal = t_.state.MachineCode,
                      .amount = bill.amount().toDouble(),
                      .realAmount = bill.realAmount().toDouble(),
                      .cash = bill.realAmount().toDouble(),
                      .billNo = bill.billNo().toString(),
                      .told = Told::Killed};
        for (std::size_t r = 0; r < bill.detail.size(); ++r) {
            const auto line = bill.line(r);
            sale.lines.push_back({.goodsId = static_cast<int>(line.goodsId().toInt()),
                                  .quantity = line.quantity().toDouble(),
                                  .price = line.price().toDouble(),
                                  .amount = line.amount().toDouble(),
                                  .promotion = line.memo().toString() == "促销",
                                  .pricedOnline = t_.state.NetMode == Online});
        }
        // A coupon tender taken before "+" leaves its part and the cash beside it on the bill.
        sale.couponNumbers = couponNumbers(bill.cardNo().toString());
        sale.coupons = bill.cardAmount2().toDouble();
        if (sale.coupons != 0)
            sale.cash = bill.cashAmount().toDouble();
        sale.memberCard = bill.insiderCode().toString();
        if (!sale.memberCard.empty())
            sale.points = BillPoints(sale.realAmount, NoPointAmountOf(bill, t_.state), t_.state.PointRate);
        return sale;
    }

    // Checked out in cash, up to three tries; saved once the register starts the next
    // bill. The record goes to the told file with what the cashier was told.
    ToldSale checkout(int id, int told)
    {
        RungSale record = rung(id);
        const std::string billNo = record.billNo;
        ToldSale heard{id, false, billNo, true};
        for (int tries = 0; tries < 3 && !heard.saved; ++tries) {
            view_.charges = {std::string()};
            enter("+");
            if (reg_.sale.bill.detail.empty())
                heard = {id, true, billNo, tries > 0};
        }
        record.told = heard.saved ? Told::Saved : Told::Failed;
        tellRung(told, record);
        return heard;
    }

    // A restored or recalled sale of the campaign made whole and checked out; its id
    // follows from the quantity of 6901.
    void complete(int told)
    {
        if (reg_.sale.bill.detail.empty())
            return;
        int id = 0;
        bool second = false;
        for (std::size_t r = 0; r < reg_.sale.bill.detail.size(); ++r) {
            const int goods = static_cast<int>(reg_.sale.bill.line(r).goodsId().toInt());
            if (goods == 101)
                id = static_cast<int>(reg_.sale.bill.line(r).quantity().toDouble()) + 3 - amountOf(0);
            second = second || goods == 102;
        }
        if (id == 0) {
            std::cout << "  a restored bill without the sale's first line:" << lines() << "\n";
            return;
        }
        if (!second)
            scan("6902", 2);
        tellSale(told, checkout(id, told));
    }

private:
    TillOnDirectory& t_;
    RegisterState reg_;
    CampaignView view_;
    RecordingDevices devices_;
    LineEntry lines_{t_.terminal, reg_, view_};
    CommandInterpreter interpreter_{t_.terminal, reg_, view_, lines_, devices_.ports()};
};

// The lines on screen, and the sale as rung up so far.
void tellScreen(int told, int id, const RegisterTill& till)
{
    tell(told, "screen " + std::to_string(id) + till.lines());
    tellRung(told, till.rung(id));
}

// The lines of sale `id`, told on screen after each Enter; with `holds` the bill is held
// after the first and recalled at once.
void ringUp(RegisterTill& till, int told, int id, bool holds)
{
    till.scan("6901", amountOf(id) - 3);
    tellScreen(told, id, till);
    if (holds) {
        till.enter("4/");
        tell(told, "held " + std::to_string(id));
        till.enter("5/");
        tellScreen(told, id, till);
    }
    till.scan("6902", 2);
    tellScreen(told, id, till);
}

}  // namespace

void sellAtRegister(TillOnDirectory& t, Cashier& cashier, int told, bool holds)
{
    t.state.NetMode = cashier.rng() % 3 == 0 ? Offline : Online;
    RegisterTill till(t);
    for (;;) {
        const int id = ++cashier.lastSale;
        ringUp(till, told, id, holds);
        const ToldSale sale = till.checkout(id, told);
        tellSale(told, sale);
        if (!sale.saved)
            ::_exit(1);  // the sale stays on screen: the next one must not be added to it
        if (t.state.NetMode == Online && cashier.rng() % 4 == 0)
            cashier.uploadWaiting();
    }
}

void sellOnceAtRegister(TillOnDirectory& t, Cashier& cashier, int told, SaleExtra extra,
                        const std::function<void()>& beforeCheckout)
{
    t.state.NetMode = Online;
    RegisterTill till(t);
    const int id = ++cashier.lastSale;
    if (extra == SaleExtra::MemberCard)
        till.readMemberCard("V1");
    ringUp(till, told, id, false);
    if (extra == SaleExtra::Coupon)
        till.payByCoupon(couponOf(id));
    beforeCheckout();
    tellSale(told, till.checkout(id, told));
}

void resumeAtRegister(TillOnDirectory& t, Cashier& cashier, int told)
{
    RegisterTill till(t);
    t.person.messages.clear();
    ResumeSale(t.terminal, till.sale());
    tell(told, "resumed" + till.lines());
    for (const std::string& message : t.person.messageTexts())
        tell(told, "told " + oneLine(message));
    till.complete(told);
    for (int held = 0; held < 3; ++held) {
        till.enter("5/");
        if (till.sale().bill.detail.empty())
            break;
        tell(told, "recalled" + till.lines());
        till.complete(told);
    }
    cashier.uploadWaiting();
}

}  // namespace pos::test
