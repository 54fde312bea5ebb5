#pragma once

#include "db/pg_database.h"

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace pos::bench {

// The busy store's back office before each run: a few hot goods with stock (the first
// of them on a promotion whose quota is smaller than what the terminals will ask for),
// ordinary member cards earning points, stored-value cards whose balances run out, and
// coupons, some of which two terminals will try to take at once.
struct StoreMix {
    static constexpr int kStoreId = 2;
    static constexpr int kOperatorId = 3;
    static constexpr double kHotStock = 1000000;
    static constexpr int kHotGoods = 4;  // goods 1..4
    static constexpr int kPromotionGoods = 1;
    static constexpr double kPromotionPrice = 0.5;
    static constexpr int kMemberCards = 8;      // "M0".."M7"
    static constexpr int kStoredValueCards = 4;  // "S0".."S3"
    static constexpr double kStoredValueBalance = 200;

    int terminals = 1;
    int billsPerTerminal = 1;
    // The cashier's time between bills, on average: none for a store selling flat out.
    std::chrono::milliseconds pause{0};

    // Waits a random time up to twice the pause, before a bill.
    void cashierPause(std::mt19937& random) const;

    // About half of what the terminals ask for at the promotional price.
    double promotionQuota() const;
    // Coupons the online terminals share: fewer than the bills that bring one, so
    // some are brought to two terminals. Offline terminals have their own.
    int sharedCoupons() const;

    static std::string memberCard(int i) { return "M" + std::to_string(i); }
    static std::string storedValueCard(int i) { return "S" + std::to_string(i); }
    static bool isStoredValueCard(const std::string& cardNo) { return cardNo.starts_with("S"); }
    static std::string sharedCoupon(int i) { return "C" + std::to_string(i); }
    static std::string ownCoupon(const std::string& machineCode, int i) { return "O" + machineCode + "-" + std::to_string(i); }
};

// Clears the bills of the previous run and sets the stock, the promotion, the cards and
// the coupons for `mix`; the coupons of the offline terminals (machine codes given) too.
void arrangeStore(PgDatabase& server, const StoreMix& mix, const std::vector<std::string>& offlineMachines);

// What the server must hold after the run, read from its tables: every miss, empty when
// none. `toldSaved` are the numbers of the sales the cashiers were told saved;
// `onlineMachines` names the terminals whose sales raised the server's promotion counter
// (an offline sale raises its local copy's).
std::vector<std::string> auditStore(PgDatabase& server, const std::vector<std::string>& toldSaved,
                                    const std::vector<std::string>& onlineMachines);

}  // namespace pos::bench
