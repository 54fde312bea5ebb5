#pragma once

#include "faults/campaign_shop.h"

#include <map>
#include <string>
#include <vector>

namespace pos::test {

// What the cashier's floor sells from, on the server and in the local copy (offline):
// goods by bar code, goods under a promotion with a quota, the sale's own goods whose
// quantity names the sale, the member card earning points, the stored-value cards and
// the coupons, the cashier holding the write-off right and the supervisor deleting bills.
inline constexpr int kSaleMarkGoods = 105;  // bar code 6905; each sale buys its own number of it
inline constexpr int kPromotionGoods = 106;  // bar code 6906, 5.00, 3.00 under the promotion
inline constexpr double kPromotionQuota = 12;
inline constexpr const char* kPointsCard = "R1";
inline constexpr const char* kCardPassword = "123";

class FloorGoods {
public:
    explicit FloorGoods(CampaignShop& shop);

    // Another till's local file gets the goods, and the cards and coupons issued from now on.
    void addTill(Database& local);

    // A stored-value card with `balance` on both sides; its balance is remembered for the judge.
    std::string issueCard(double balance);
    // A coupon of `amount` on both sides.
    std::string issueCoupon(double amount);

    // Each stored-value card's balance as issued.
    const std::map<std::string, double>& cardsIssued() const { return cards_; }

private:
    // Goods, the promotion, the points card and the operators on one side.
    static void arrange(Database& db);

    std::vector<Database*> sides_;  // the server and every till's local file
    std::map<std::string, double> cards_;
    int coupons_ = 0;
};

}  // namespace pos::test
