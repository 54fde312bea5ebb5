/*
 * Sets up the floor's second till and drives both tills through one round of sales. SecondTill
 * builds till 08 on a directory of its own, connected to the back office directly, stocks its
 * local file with the floor's goods, and gives it a cashier seeded from one draw of till 07's
 * generator. sellAtTwoTills rings each payment up at both tills and checks it out at 07 and then
 * at 08, possibly cutting 07's COMMIT once. It then clears the fault, enters the closing keys and
 * hands the floor's sales to the judge.
 */
#include "faults/two_tills.h"

#include "config/settings.h"

#include <filesystem>
#include <iostream>

namespace pos::test {
namespace {

using Fault = TcpProxy::Fault;
using Moment = TcpProxy::Moment;

// The till's directory, its POS.ini naming the back office itself rather than the proxy.
std::string directory(CampaignShop& shop)
{
    const std::string dir = shop.dir.file("second-till/");
    // create_directory is true only when it makes the directory now, so an existing second-till
    // directory keeps its POS.ini as already written.
    if (std::filesystem::create_directory(dir)) {
        std::filesystem::copy_file(shop.dir.file("POS.ini"), dir + "POS.ini");
        // The copied POS.ini names the proxy; pointing its login at the office itself keeps till
        // 08 off the proxy.
        Settings(IniFile(dir + "POS.ini")).writeServerLogin(shop.office.login());
    }
    return dir;
}

// The till's local file gets the floor's goods before its cashier is issued a card.
TerminalParts& stocked(FloorGoods& goods, TillOnDirectory& till)
{
    // till is declared before cashier, so it is built first; returning it from here lets the goods
    // be added to its local file before the cashier is constructed.
    goods.addTill(till.dm.conClient());
    return till;
}

const char* howName(TwoTills how)
{
    // CutAfterCommit breaks out of the switch, and so would any value outside the enum; both get
    // the cut's name.
    switch (how) {
    case TwoTills::Online:
        return "both online";
    case TwoTills::OneOffline:
        return "till 08 offline";
    case TwoTills::CutAfterCommit:
        break;
    }
    return "till 07 cut after its COMMIT";
}

}  // namespace

SecondTill::SecondTill(CashierFloor& floor)
    : till(directory(floor.shop), floor.shop.office.registryName()),
      cashier(stocked(floor.goods, till), floor.goods, static_cast<unsigned>(floor.cashier.rng()), floor.sales)
{
}

void SecondTill::reconnect()
{
    till.dm.conServer().reopen();
    // The connection is reopened before the till counts as online again.
    till.state.NetMode = Online;
}

void sellAtTwoTills(CashierFloor& floor, SecondTill& second, TwoTills how, FaultTally& tally,
                    const std::string& where)
{
    RegisterCashier& a = floor.cashier;
    RegisterCashier& b = second.cashier;
    TcpProxy& proxy = floor.shop.network.proxy;
    const std::string at = where + " (" + howName(how) + ")";
    const auto say = [&](const std::string& step, const std::string& said) {
        std::cout << "  " << at << " " << step << ": " << said << "\n";
    };
    // The same six payments are used at both tills, so the coupon of 50 and the card of 200 (150 a
    // sale) are each spent twice, and the four promotion sales go past the promotion's quota.
    const Payment payments[] = {
        {.kind = SaleKind::Coupon, .coupon = floor.goods.issueCoupon(50)},
        {.kind = SaleKind::StoredValue, .card = floor.goods.issueCard(200), .storedValue = 150},
        a.paymentOf(SaleKind::Promotion), a.paymentOf(SaleKind::Promotion), a.paymentOf(SaleKind::Promotion),
        a.paymentOf(SaleKind::Promotion)};
    if (how == TwoTills::OneOffline)
        say("till 08 11/", b.enter("11/"));
    // Outside the cut case the round counts as fired; in the cut case it does so only if the proxy
    // really fired on 07's save.
    bool fired = how != TwoTills::CutAfterCommit;
    // rng() % 2 picks index 0 or 1: the coupon's payment or the card's.
    const Payment& cutOn = payments[a.rng() % 2];  // the coupon's sale or the card's
    // The cashier of 07 reads the failure; the network is back before Enter again.
    a.beforeRetry = [&] {
        floor.shop.clearFault();
        a.wait(5);
    };
    b.beforeRetry = [&] { b.wait(5); };
    for (const Payment& payment : payments) {
        RungSale& atA = a.ring(payment);
        RungSale& atB = b.ring(payment);
        // Payments are compared by address, which works because the loop takes each element of the
        // array by reference.
        const bool cut = how == TwoTills::CutAfterCommit && &payment == &cutOn;
        const int firings = proxy.firings();
        if (cut)
            proxy.failOn("commit", Fault::Cut, Moment::AfterForwarding);
        say("till 07 " + std::string(saleKindName(payment.kind)) + (cut ? ", cut after its COMMIT" : ""),
            a.checkout(atA, payment, 4));
        if (cut)
            fired = proxy.firings() > firings;  // the cut fell on till 07's save
        say("till 08 " + std::string(saleKindName(payment.kind)), b.checkout(atB, payment, 4));
        std::cout << "    " << described(atA) << "\n    " << described(atB) << "\n";
    }
    floor.shop.clearFault();
    // The retry hooks capture locals by reference and must not outlive this call.
    a.beforeRetry = nullptr;
    b.beforeRetry = nullptr;
    if (how == TwoTills::OneOffline) {
        say("till 08 11/", b.enter("11/"));
        const std::string said = b.enter("12/");
        say("till 08 12/", said);
        // Spent twice offline is booked; the message tells the cashier to have it followed up.
        if (said.find("储值卡" + payments[1].card + "的余额已低于零") != std::string::npos)
            floor.judge.reported(payments[1].card);
        if (said.find("购物券" + payments[0].coupon + "已经消费过") != std::string::npos)
            floor.judge.reported(payments[0].coupon);
    }
    say("till 07 12/", a.enter("12/"));
    // fired stays false only when the cut never fell on till 07's save.
    tally.tried(fired);
    floor.judge.judge(floor.sales, tally, at);
}

}  // namespace pos::test
