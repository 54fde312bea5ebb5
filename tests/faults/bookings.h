#pragma once

#include "base/database.h"
#include "faults/rung_sale.h"
#include "faults/sale_finding.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pos::test {

struct CardBookings {
    double balance = 0;    // Amount: the stored value left
    double purchases = 0;  // TotalAmount
    double points = 0;     // UsedCount
};

struct PromotionCounter {
    double sold = 0;   // SPMakeQty
    double quota = 0;  // SPQuantity, 0: none
};

// What the server books for sales besides the bills: stock, member cards, coupons and
// promotion counters.
struct Bookings {
    std::map<int, double> stock;  // per goods, over every store
    std::map<std::string, CardBookings> cards;
    std::set<std::string> usedCoupons;  // IsEnd = 1
    std::map<int, PromotionCounter> promotions;
};

Bookings readBookings(Database& server);

// The bookings `before` moved by the sales: each sale's stock, card and coupons once for
// each of its copies on the server (`copies`), and its promotion lines priced online
// whether the sale got there or not, since pricing takes the quantity from the counter.
Bookings bookingsAfter(const Bookings& before, const std::vector<RungSale>& sales, const std::vector<int>& copies);

// Each booking of `now` that is not what `expected` says, and each counter past its
// quota; coupons name the sale that took them.
std::vector<Finding> compareBookings(const Bookings& expected, const Bookings& now,
                                     const std::vector<RungSale>& sales, const std::vector<int>& copies);

}  // namespace pos::test
