#include "faults/floor_faults.h"

#include "base/number_format.h"

#include <chrono>
#include <iostream>
#include <iterator>
#include <optional>
#include <thread>

namespace pos::test {
namespace {

using Fault = TcpProxy::Fault;
using Moment = TcpProxy::Moment;

constexpr SaleKind kTenders[] = {SaleKind::Cash, SaleKind::BankCard, SaleKind::Coupon, SaleKind::Mixed,
                                 SaleKind::MemberPoints, SaleKind::Promotion};

const char* tryName(DoubtfulTry what)
{
    switch (what) {
    case DoubtfulTry::EnterAgain:
        return "Enter again";
    case DoubtfulTry::CheckoutAgain:
        return "Esc, \"+\" again";
    case DoubtfulTry::ChangeQuantity:
        return "\"9/\" one more";
    case DoubtfulTry::HoldAndRecall:
        return "\"4/\", \"5/\"";
    case DoubtfulTry::DeleteBill:
        break;
    }
    return "\"10/\"";
}

// The save's answer is lost after its COMMIT went out; as the terminal sets out to look
// the bill up, the connection is cut again and the local file turns read-only, as a disk
// does after an error, so the bill cannot wait there either. `fired` tells that the
// look-up came, the second fault with it. Over when destroyed.
class DoubleFault {
public:
    DoubleFault(CampaignShop& shop, bool& fired) : shop_(shop), fired_(fired)
    {
        shop.network.proxy.failOn("commit", Fault::Cut, Moment::AfterForwarding);
        shop.person.onWait = [this](const std::string& text) {
            if (fired_ || text.find("核对") == std::string::npos)
                return;
            fired_ = true;
            shop_.network.proxy.failOnStatement(1, Fault::Cut, Moment::BeforeForwarding);
            shop_.local().execute("pragma query_only=1");
        };
    }
    ~DoubleFault()
    {
        shop_.person.onWait = nullptr;
        shop_.local().execute("pragma query_only=0");
        shop_.clearFault();
    }

private:
    CampaignShop& shop_;
    bool& fired_;
};

}  // namespace

void retryABillInDoubt(CashierFloor& floor, DoubtfulTry what, FaultTally& tally, const std::string& where)
{
    RegisterCashier& cashier = floor.cashier;
    for (int i = static_cast<int>(cashier.rng() % 3); i > 0; --i) {
        const SaleKind kind = kSaleKinds[cashier.rng() % std::size(kSaleKinds)];
        std::cout << "  " << where << " floor sale (" << saleKindName(kind) << ") "
                  << described(cashier.sell(cashier.paymentOf(kind))) << "\n";
    }

    Payment payment = cashier.paymentOf(kTenders[cashier.rng() % std::size(kTenders)]);
    payment.writeOff = 0.1 * static_cast<double>(1 + cashier.rng() % 9);
    RungSale& sale = cashier.ring(payment);
    const std::string at = where + " sale " + std::to_string(sale.id);
    bool fired = false;
    std::optional<DoubleFault> fault(std::in_place, floor.shop, fired);
    // The cashier reads the message; the fault is over by the time Enter is pressed again.
    cashier.beforeRetry = [&] {
        fault.reset();
        cashier.wait(20);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the server's clock, which dates the bill online
    };
    const bool inDialog = what == DoubtfulTry::EnterAgain;
    std::cout << "  " << at << ": " << cashier.checkout(sale, payment, inDialog ? 4 : 1) << "\n";
    if (!inDialog && sale.told == Told::Unknown) {
        cashier.beforeRetry();
        std::string said;
        switch (what) {
        case DoubtfulTry::ChangeQuantity:
            said = cashier.enter("9/", generalNumber(sale.lines.back().quantity + 1));  // the line scanned last
            cashier.recordLines(sale);
            break;
        case DoubtfulTry::HoldAndRecall:
            said = cashier.enter("4/");
            if (!cashier.billOnScreen())
                said += "; 5/: " + cashier.enter("5/");
            break;
        case DoubtfulTry::DeleteBill:
            said = cashier.enter("10/");
            break;
        default:
            break;
        }
        if (!said.empty())
            std::cout << "  " << at << " in doubt, " << tryName(what) << ": " << said
                      << (cashier.billOnScreen() ? "" : " (the bill left the screen)") << "\n";
    }
    if (cashier.billOnScreen()) {
        Payment again = payment;
        again.writeOff = 0;  // the dialog opens again on the amount of the lines
        std::cout << "  " << at << " \"+\" again: " << cashier.checkout(sale, again, 4) << "\n";
    }
    fault.reset();
    cashier.beforeRetry = nullptr;
    cashier.enter("12/");
    tally.tried(fired);
    if (!fired) {
        std::cout << "  note " << at << ": the save's answer was not lost, no look-up came\n";
        return;
    }
    floor.judge.judge(floor.sales, tally, at + " (" + tryName(what) + ")");
}

void offerAgainAfterAnUpload(CashierFloor& floor, FaultTally& tally, const std::string& where)
{
    RegisterCashier& cashier = floor.cashier;
    const Payment byCoupon{.kind = SaleKind::Coupon, .coupon = floor.goods.issueCoupon(50)};
    const Payment byCard{.kind = SaleKind::StoredValue, .card = floor.goods.issueCard(200), .storedValue = 150};
    const auto say = [&](const std::string& step, const std::string& said) {
        std::cout << "  " << where << " " << step << ": " << said << "\n";
    };
    // What the payment offered is shown with the sale: a coupon accepted is on the bill.
    const auto sell = [&](const std::string& step, const Payment& payment) {
        const RungSale& sale = cashier.sell(payment);
        say(step + (payment.card.empty() ? "" : ", the card offering " + cashier.cardOffered), described(sale));
    };
    say("11/", cashier.enter("11/"));
    sell("coupon " + byCoupon.coupon, byCoupon);
    sell("card " + byCard.card, byCard);
    say("11/", cashier.enter("11/"));
    say("12/", cashier.enter("12/"));
    say("11/", cashier.enter("11/"));
    sell("coupon " + byCoupon.coupon + " offered again", byCoupon);
    sell("card " + byCard.card + " again", byCard);
    say("11/", cashier.enter("11/"));
    say("12/", cashier.enter("12/"));
    tally.tried(true);
    floor.judge.judge(floor.sales, tally, where + " " + byCoupon.coupon + " and " + byCard.card);
}

}  // namespace pos::test
