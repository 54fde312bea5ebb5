#pragma once

#include "faults/floor_goods.h"
#include "faults/rung_sale.h"
#include "support/terminal_parts.h"

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace pos::test {

// The sales a cashier rings up at the campaign's floor.
enum class SaleKind { Cash, BankCard, Coupon, StoredValue, MemberPoints, Promotion, Mixed, WriteOff };
inline constexpr SaleKind kSaleKinds[] = {SaleKind::Cash,      SaleKind::BankCard,     SaleKind::Coupon,
                                          SaleKind::StoredValue, SaleKind::MemberPoints, SaleKind::Promotion,
                                          SaleKind::Mixed,     SaleKind::WriteOff};

const char* saleKindName(SaleKind kind);

// How the customer pays a sale, and with what.
struct Payment {
    SaleKind kind = SaleKind::Cash;
    std::string card;         // read with "6/" before the first line: the points card or a stored-value card
    std::string coupon;       // given at F8 in the checkout
    double writeOff = 0;      // "*" in the checkout
    double storedValue = 0;   // typed as the card's part; 0 takes what the payment proposes
};

// The cashier at a register of the floor's shop: the real command interpreter and
// checkout with a scripted window, the terminal's clock moved on between keys and sales.
// Every sale rung up is recorded as the cashier rang it up and was told of it.
class RegisterCashier {
public:
    // At the register of `till` (a terminal of the floor's shop), its sales recorded in
    // `sales`, which the shop's other tills share: each sale's id is its place there.
    RegisterCashier(TerminalParts& till, FloorGoods& goods, unsigned seed, std::deque<RungSale>& sales);
    ~RegisterCashier();

    // A payment of the kind with the floor's cards and coupons.
    Payment paymentOf(SaleKind kind);
    // The card first when the payment has one, the sale's own line (its id of 6905), then
    // 8 of 6904 for a stored-value payment, 3 for a coupon (the coupon leaves cash to pay),
    // 2 of the promoted goods for a promotion, and some of 6901 and 6902.
    RungSale& ring(const Payment& payment);
    // "+" and the checkout dialog (or the stored-value payment) worked as `payment` says,
    // then Enter (OK) again after a failure while `enters` last, each after `beforeRetry`
    // ran; what the cashier was told goes into the sale's record. Returns what the
    // register said.
    std::string checkout(RungSale& sale, const Payment& payment, int enters);
    // A sale rung up and checked out, Enter up to three times more, a few seconds apart,
    // when told it failed.
    RungSale& sell(const Payment& payment);

    // A key typed into the input box with Enter, `input` typed into a dialog it opens,
    // every question answered yes, the supervisor called for a right the cashier lacks;
    // what the register did to the cashier (supervisors called, questions, messages, an
    // error), "nothing" when it did nothing.
    std::string enter(const std::string& text, const std::string& input = "");
    // The terminal's clock moves on, or back when `seconds` is negative.
    void wait(int seconds);
    bool billOnScreen() const;
    // The lines on screen into the sale's record, priced in the working mode of the moment.
    void recordLines(RungSale& sale) const;

    std::mt19937 rng;
    std::deque<RungSale>& history;  // a deque: a sale rung up keeps its place while others follow
    std::function<void()> beforeRetry;  // the cashier's pause after a failure message, before Enter again
    std::string cardOffered;            // the balance the last stored-value payment showed

private:
    class Till;
    TerminalParts& parts_;
    FloorGoods& goods_;
    std::unique_ptr<Till> till_;
    std::string everydayCard_;  // a stored-value card with room for every sale of a round
};

}  // namespace pos::test
