#pragma once

#include <string>
#include <vector>

namespace pos::test {

// One line of a sale as the cashier rang it up and saw it on screen.
struct RungLine {
    int goodsId = 0;
    double quantity = 0;
    double price = 0;        // the unit price as sold
    double amount = 0;       // the line's amount as shown
    bool promotion = false;  // sold at the promotion's price: counts against its quota
    // Priced online: a promotion line took its quantity from the server's counter when it
    // was priced, whatever became of the sale; offline it took it from the local copy's.
    bool pricedOnline = true;
};

// What the cashier was told of the sale's save in the end.
enum class Told {
    Saved,    // the register started the next bill, or the start-up said it was saved
    Unknown,  // told the outcome is not known yet (a bill in doubt left so)
    Failed,   // told the save failed, and the sale was given up
    Killed,   // the till was killed while the save ran, or with the sale on screen
};

// A sale as the cashier rang it up and was told of it: the record the checker judges the
// server and the local file against, never the server's own rows.
struct RungSale {
    int id = 0;            // the campaign's own number for the sale
    std::string terminal;  // the till's machine code: two tills may sell at once
    std::vector<RungLine> lines;
    double amount = 0;      // Amount: the sum of the lines
    double realAmount = 0;  // RealAmount: due after the write-off
    double cash = 0;        // CashAmount
    double bankCard = 0;    // CardAmount1
    double coupons = 0;     // CardAmount2
    double storedValue = 0; // CardAmount3, taken off the member card's balance
    double change = 0;      // ChangeAmount
    std::string memberCard;                  // InsiderCode; empty without a card
    std::vector<std::string> couponNumbers;  // CardNo, each marked used once
    double points = 0;                       // the points the card earns with the sale
    std::string billNo;  // the number the cashier was told, or had on screen at the kill
    Told told = Told::Failed;
};

}  // namespace pos::test
