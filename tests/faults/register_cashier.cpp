/*
 * Drives the register's real command interpreter and checkout for a scripted cashier, and records
 * each sale as it was rung up and what the cashier was told of it. RegisterCashier owns a Till
 * holding the register state, a CashierView and the interpreter. ring keys in the card and goods;
 * checkout queues Enters into the view and presses "+". The view's dialog callbacks take those
 * Enters one at a time and write the bill's amounts into the RungSale that checkout pointed it at.
 * Every key moves the terminal's clock on through wait, so saves and retries land at distinct
 * times.
 */
#include "faults/register_cashier.h"

#include "base/number_format.h"
#include "base/one_line.h"
#include "payment/tender.h"
#include "pricing/bill_arithmetic.h"
#include "pricing/price_kind.h"
#include "register/register_fixture.h"

#include <utility>
#include <vector>

namespace pos::test {
namespace {

// Moves a time by `seconds`, carrying whole days into the date: 23:59:50 plus 15 gives since
// 86405, days 1 and into 5, so 00:00:05 on the next day.
DateTime later(DateTime t, int seconds)
{
    const int since = t.hour * 3600 + t.minute * 60 + t.second + seconds;
    // Rounded down, so that a clock set back past midnight lands on the day before.
    const int days = since >= 0 ? since / 86400 : (since - 86399) / 86400;
    // For 00:00:05 moved by -10, since is -5 and days is (-5 - 86399) / 86400 = -1, so into is
    // 86395, giving 23:59:55 on the day before; plain division would give days 0 and a negative
    // time.
    const int into = since - days * 86400;
    DateTime moved = t.addDays(days);
    moved.hour = into / 3600;
    moved.minute = into % 3600 / 60;
    moved.second = into % 60;
    return moved;
}

}  // namespace

const char* saleKindName(SaleKind kind)
{
    switch (kind) {
    case SaleKind::Cash:
        return "cash";
    case SaleKind::BankCard:
        return "bank card";
    case SaleKind::Coupon:
        return "coupon";
    case SaleKind::StoredValue:
        return "stored-value card";
    case SaleKind::MemberPoints:
        return "member card with points";
    case SaleKind::Promotion:
        return "promotion";
    case SaleKind::Mixed:
        return "bank card and cash";
    case SaleKind::WriteOff:
        break;
    }
    return "write-off";
}

// The register window as the cashier works it: the checkout dialog and the stored-value
// payment worked as the sale's payment says, each Enter (OK) taking the next queued
// charge, and the member card dialog checking the card as the dialog does.
class CashierView : public ScriptedView {
public:
    CashierView(TerminalParts& parts, RegisterCashier& cashier, Sale& sale)
        : parts_(parts), cashier_(cashier), sale_(sale), rights_(parts.terminal)
    {
    }

    // Set by checkout before each "+": the payment to work, and the record that the told amounts
    // go to.
    const Payment* payment = nullptr;
    RungSale* rung = nullptr;
    // The card number the member card dialog reads, set by ring before its "6/".
    std::string cardToRead;

    void charge(Checkout& checkout, const std::string&) override
    {
        // Taken before the save, so that told can measure the points this checkout raised.
        const double pointsBefore = sale_.member.VIPUsedCount;
        // The first Enter works the write-off and the tender; each further queued Enter is one
        // retry of a failed save, with beforeRetry run before it.
        if (nextEnter()) {
            if (payment->writeOff > 0) {
                parts_.person.inputs = {generalNumber(payment->writeOff)};
                checkout.writeOff();
            }
            tender(checkout);
            while (!checkout.completed() && nextEnter()) {
                retrying();
                checkout.complete();
            }
        }
        if (!checkout.completed())
            checkout.leave();  // Esc: the sale stays on screen
        // Runs on failure too, so a sale left on screen still records the bill's amounts as they
        // stood.
        told(pointsBefore);
    }

    void payFromCard(VIPCardPayment& card, const std::string&) override
    {
        const double pointsBefore = sale_.member.VIPUsedCount;
        // Recorded before anything is typed, so it is the balance the dialog offered.
        cashier_.cardOffered = card.balance();
        // A part is typed only when it is less than the amount the dialog proposes; otherwise the
        // card pays the proposal.
        if (payment->storedValue > 0 && payment->storedValue < amountIn(card.payAmount)) {
            card.payAmount = generalNumber(payment->storedValue);
            card.payAmountEnter();
        }
        card.cashAmountEnter();
        // The first confirm is not a retry; the later ones run beforeRetry first, until the
        // payment completes or the Enters run out.
        for (bool first = true; !card.completed() && nextEnter(); first = false) {
            if (!first)
                retrying();
            card.confirm();
        }
        told(pointsBefore);
    }

    std::optional<MemberCardRead> readMemberCard() override
    {
        CurrentMember member;  // only a stored-value card asks its password
        const MemberCardContext memberCards{parts_.dm, parts_.state, parts_.person, rights_, parts_.log, parts_.clock};
        // The check fills the fresh member; any outcome other than Accepted reads as no card.
        const CardCheck check = CheckMemberCard(memberCards, member, cardToRead, kCardPassword, 0);
        if (check.outcome != CardCheckOutcome::Accepted)
            return std::nullopt;
        return MemberCardRead{cardToRead, member};
    }

    // The cashier recalls the last bill of the list.
    std::optional<std::string> chooseHeldBill(const RowSet& holdNumbers) override
    {
        if (holdNumbers.size() == 0)
            return std::nullopt;
        return holdNumbers.at(holdNumbers.size() - 1, "BillNo").toString();
    }

private:
    // Takes the next queued charge: an Enter on the paid box as it stands; none left, or
    // nullopt, and the cashier leaves the dialog.
    bool nextEnter()
    {
        const bool enter = !charges.empty() && charges.front().has_value();
        if (!charges.empty())
            charges.pop_front();
        return enter;
    }

    void retrying()
    {
        if (cashier_.beforeRetry)
            cashier_.beforeRetry();
    }

    // A refused card or coupon falls through to complete, so the customer pays in cash; every
    // other kind goes straight to complete.
    void tender(Checkout& checkout)
    {
        switch (payment->kind) {
        case SaleKind::BankCard:
        case SaleKind::Mixed: {
            CreditCardTender card = checkout.cardTender();
            if (payment->kind == SaleKind::Mixed)
                card.payAmount = generalAmount(cents(card.due() / 2));
            card.payAmountEnter();
            card.cashAmountEnter();
            if (card.confirm()) {
                checkout.payByCard(card);
                return;
            }
            break;
        }
        case SaleKind::Coupon: {
            TicketTender coupon = checkout.couponTender();
            coupon.cardNo = payment->coupon;
            // When the coupon does not cover the bill, the Enter on its number may leave the focus
            // on the cash box, and the cash is entered there before the confirm.
            if (coupon.cardNoEnter() == TenderFocus::CashAmount)
                coupon.cashAmountEnter();
            if (coupon.confirm()) {
                checkout.payByCoupon(coupon);
                return;
            }
            break;  // refused: the customer pays cash
        }
        default:
            break;
        }
        checkout.complete();
    }

    // Copies the bill into the record: the card amount slots 1, 2 and 3 read as bank card, coupons
    // and stored value, and a bill without a card number leaves couponNumbers empty.
    void told(double pointsBefore)
    {
        const Bill& bill = sale_.bill;
        rung->billNo = bill.billNo().toString();
        rung->realAmount = bill.realAmount().toDouble();
        rung->cash = bill.cashAmount().toDouble();
        rung->bankCard = bill.cardAmount1().toDouble();
        rung->coupons = bill.cardAmount2().toDouble();
        rung->storedValue = bill.cardAmount3().toDouble();
        rung->change = bill.changeAmount().toDouble();
        rung->couponNumbers.clear();
        if (const std::string coupon = bill.cardNo().toString(); !coupon.empty())
            rung->couponNumbers.push_back(coupon);
        // Online the save raised the points on screen; offline the upload books them.
        rung->points = parts_.state.NetMode == Online || rung->memberCard.empty()
                           ? sale_.member.VIPUsedCount - pointsBefore
                           : BillPoints(rung->realAmount, NoPointAmountOf(bill, parts_.state), parts_.state.PointRate);
    }

    TerminalParts& parts_;
    RegisterCashier& cashier_;
    Sale& sale_;
    TerminalRights rights_;
};

class RegisterCashier::Till {
public:
    // The view is given reg.sale, so reg must stay declared before view; lines and interpreter
    // take reg and view and must follow both.
    Till(TerminalParts& parts, RegisterCashier& cashier) : parts(parts), view(parts, cashier, reg.sale)
    {
        reg.sale.bill = Bill::open(parts.dm.conClient());
        startNewBill(parts.terminal, reg.sale);
    }

    TerminalParts& parts;
    RegisterState reg;
    CashierView view;
    RecordingDevices devices;
    LineEntry lines{parts.terminal, reg, view};
    CommandInterpreter interpreter{parts.terminal, reg, view, lines, devices.ports()};
};

// The till is given *this and keeps it in its view, so the cashier must outlive the till it owns
// through till_.
RegisterCashier::RegisterCashier(TerminalParts& till, FloorGoods& goods, unsigned seed, std::deque<RungSale>& sales)
    : rng(seed), history(sales), parts_(till), goods_(goods), till_(std::make_unique<Till>(till, *this)),
      everydayCard_(goods.issueCard(100000))
{
}

RegisterCashier::~RegisterCashier() = default;

Payment RegisterCashier::paymentOf(SaleKind kind)
{
    Payment p{.kind = kind};
    switch (kind) {
    case SaleKind::Coupon:
        p.coupon = goods_.issueCoupon(50);
        break;
    case SaleKind::StoredValue:
        p.card = everydayCard_;
        break;
    case SaleKind::MemberPoints:
        p.card = kPointsCard;
        break;
    case SaleKind::WriteOff:
        // From one to nine tenths: rng() % 9 is 0 to 8, so a draw of 4 gives 0.5.
        p.writeOff = 0.1 * static_cast<double>(1 + rng() % 9);  // the small change
        break;
    default:
        break;
    }
    return p;
}

RungSale& RegisterCashier::ring(const Payment& payment)
{
    // Emplaced first, so the id is the count of sales in history with this one included.
    RungSale& sale = history.emplace_back();
    sale.id = static_cast<int>(history.size());
    sale.terminal = parts_.state.MachineCode;
    sale.memberCard = payment.card;
    Till& t = *till_;
    if (!payment.card.empty()) {
        t.view.cardToRead = payment.card;
        enter("6/");
    }
    const auto scan = [&](const char* barCode, int quantity) {
        t.view.boxes[EditBox::Quantity] = std::to_string(quantity);
        enter(barCode);
    };
    // The quantity of 6905 is the sale's id, so sale 7 carries 7 of 6905.
    scan("6905", sale.id);
    if (payment.kind == SaleKind::StoredValue)
        scan("6904", 8);
    else if (payment.kind == SaleKind::Coupon)
        scan("6904", 3);
    else if (payment.kind == SaleKind::Promotion)
        scan("6906", 2);
    // Then one to five of 6901 and, on about half of the sales, one to three of 6902; recordLines
    // takes the lines as the bill now shows them.
    scan("6901", 1 + static_cast<int>(rng() % 5));
    if (rng() % 2)
        scan("6902", 1 + static_cast<int>(rng() % 3));
    recordLines(sale);
    return sale;
}

std::string RegisterCashier::checkout(RungSale& sale, const Payment& payment, int enters)
{
    Till& t = *till_;
    t.view.payment = &payment;
    t.view.rung = &sale;
    // Each empty string is one Enter; with enters 0 the queue is empty and the dialog is left at
    // once.
    t.view.charges.assign(static_cast<std::size_t>(enters), std::string());
    const std::string said = enter("+");
    // Cleared so that a dialog opened by a later key finds no Enter left over.
    t.view.charges.clear();
    // The register starts a new, empty bill only after a save; a bill still on screen is Unknown
    // when the save left its outcome in doubt, and Failed otherwise.
    sale.told = !billOnScreen()                           ? Told::Saved
                : t.reg.sale.bill.saveInDoubt.has_value() ? Told::Unknown
                                                          : Told::Failed;
    return said;
}

RungSale& RegisterCashier::sell(const Payment& payment)
{
    RungSale& sale = ring(payment);
    // The five-second retry pause holds only for this sale; whatever beforeRetry was before is put
    // back afterwards.
    const auto pause = std::exchange(beforeRetry, [this] { wait(5); });
    // Four Enters: the first try and up to three retries.
    checkout(sale, payment, 4);
    beforeRetry = pause;
    // Then 10 to 59 seconds pass before the next sale.
    wait(10 + static_cast<int>(rng() % 50));
    return sale;
}

std::string RegisterCashier::enter(const std::string& text, const std::string& input)
{
    // One to three seconds pass before each key.
    wait(1 + static_cast<int>(rng() % 3));
    ScriptedPerson& person = parts_.person;
    // Counts taken before the key, so that only what this key added is reported.
    const std::size_t messagesSeen = person.messages.size();
    const std::size_t questionsSeen = person.questions.size();
    const std::size_t supervisorsSeen = person.supervisorRights.size();
    // Eight yes answers are queued for this key; inputs hold only `input`, so no dialog reads a
    // value left by an earlier key.
    person.answers.assign(8, true);
    person.inputs.clear();
    if (!input.empty())
        person.inputs.push_back(input);
    person.supervisors = {kSupervisor};
    Till& t = *till_;
    t.view.boxes[EditBox::Input] = text;
    std::string error;
    try {
        t.interpreter.enter();
    } catch (const std::exception& e) {
        t.view.boxes[EditBox::Input].clear();
        error = "error: " + oneLine(e.what());
    }
    // The supervisor is on hand only for this key.
    person.supervisors.clear();
    std::vector<std::string> said;
    for (std::size_t r = supervisorsSeen; r < person.supervisorRights.size(); ++r)
        said.push_back("supervisor called for right " + std::to_string(rightNumber(person.supervisorRights[r])));
    for (std::size_t q = questionsSeen; q < person.questions.size(); ++q)
        said.push_back("asked " + oneLine(person.questions[q]));
    for (std::size_t m = messagesSeen; m < person.messages.size(); ++m)
        said.push_back(oneLine(person.messages[m].text));
    if (!error.empty())
        said.push_back(error);
    std::string answer;
    for (const std::string& part : said)
        answer += (answer.empty() ? "" : " / ") + part;
    return answer.empty() ? "nothing" : answer;
}

// A negative `seconds` moves the clock back, across midnight into the day before when needed.
void RegisterCashier::wait(int seconds) { parts_.clock.set(later(parts_.clock.now(), seconds)); }

// The register shows a new bill as empty detail, so this is false right after a save.
bool RegisterCashier::billOnScreen() const { return !till_->reg.sale.bill.detail.empty(); }

// Replaces the record's lines, so a second call leaves none stale; a line is a promotion when its
// memo is kPromotionTag.
void RegisterCashier::recordLines(RungSale& sale) const
{
    const Bill& bill = till_->reg.sale.bill;
    sale.lines.clear();
    for (std::size_t r = 0; r < bill.detail.size(); ++r) {
        const ConstBillLine line = bill.line(r);
        sale.lines.push_back({static_cast<int>(line.goodsId().toInt()), line.quantity().toDouble(),
                              line.price().toDouble(), line.amount().toDouble(),
                              line.memo().toString() == kPromotionTag, parts_.state.NetMode == Online});
    }
    sale.amount = bill.amount().toDouble();
    sale.realAmount = bill.realAmount().toDouble();
}

}  // namespace pos::test
