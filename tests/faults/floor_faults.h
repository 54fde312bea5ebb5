#pragma once

#include "faults/campaign_shop.h"
#include "faults/fault_tally.h"
#include "faults/floor_goods.h"
#include "faults/floor_judge.h"
#include "faults/register_cashier.h"

#include <deque>
#include <string>

namespace pos::test {

// The cashier's floor: a shop of its own (its sales are found by their own line, so the
// campaign's amounts never meet them), its goods, cards and coupons, the cashier at its
// register and the judge of what the server holds.
struct CashierFloor {
    explicit CashierFloor(unsigned seed)
        : shop(seed), goods(shop), cashier(shop, goods, seed, sales), judge(shop.server(), goods.cardsIssued())
    {
    }

    CampaignShop shop;
    FloorGoods goods;
    std::deque<RungSale> sales;  // rung up at every till of the floor
    RegisterCashier cashier;
    FloorJudge judge;
};

// What the cashier tries on a bill in doubt before charging it again.
enum class DoubtfulTry { EnterAgain, CheckoutAgain, ChangeQuantity, HoldAndRecall, DeleteBill };
inline constexpr int kDoubtfulTries = 5;

// A sale or two as the floor sells them, then a sale with a write-off whose save loses
// its answer after the COMMIT went out, loses the connection again during the look-up
// that settles it, and cannot be kept in the local file either: the bill is in doubt.
// The fault cleared and the clock moved on, the cashier does `what`, then charges again
// with Enter as told.
void retryABillInDoubt(CashierFloor& floor, DoubtfulTry what, FaultTally& tally, const std::string& where);

// Offline, a new coupon pays a bill and a new stored-value card of 200 pays 150 of
// another; "12/" uploads them; offline again, the cashier offers the coupon again and
// pays with the card again, and "12/" uploads those.
void offerAgainAfterAnUpload(CashierFloor& floor, FaultTally& tally, const std::string& where);

}  // namespace pos::test
