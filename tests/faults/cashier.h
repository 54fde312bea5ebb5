#pragma once

#include "base/bill.h"
#include "base/sale.h"
#include "config/terminal.h"
#include "faults/rung_sale.h"
#include "faults/told_sale.h"
#include "storage/bill_saving.h"
#include "support/scripted_person.h"

#include <functional>
#include <map>
#include <random>

namespace pos::test {

// The cashier of the campaign at a terminal: rings up sales, charges them as checkout
// saves them, charges again when told a save failed, and uploads as the register does.
// Answers yes to every question. Each sale goes to `rung` as it is rung up (killed, if
// nothing more is heard of it) and again after each checkout with what the cashier was
// told.
class Cashier {
public:
    // `backOffice` issues the coupons; sales take their ids after `lastSale`.
    Cashier(Terminal& terminal, ScriptedPerson& person, Sale& sale, Database& backOffice, unsigned seed,
            int lastSale = 0);

    // The next sale as checkout leaves it, id lastSale: goods 101 at its identity's
    // price and two of 102, paid in cash, now and then with card V1 or a new coupon.
    Bill nextSale();
    // Checkout's save of the sale in the working mode: its result, -1 when it threw.
    int checkout(Bill& bill);
    // Told a save failed (`result`), charges again up to three times: stuck when one of
    // those does not save it either. With BillNotSaved the first of them is the sale's
    // first save.
    ToldSale settle(Bill& bill, int result);
    // The register's upload of what waits in the local file, once; an upload ended by
    // its error is told on stdout.
    void upload();
    // Uploads up to three times; false when something still waits.
    bool uploadWaiting();

    // The record of the sale a bill of this cashier holds: its amount tells it.
    RungSale& recordOf(const Bill& bill);
    // A sale another cashier rang up, whose bill this one charges now (after a restart).
    void adopt(const RungSale& sale) { sales_[sale.id] = sale; }

    std::mt19937 rng;
    int lastSale;
    std::function<void(const RungSale&)> rung;

private:

    Terminal& terminal_;
    ScriptedPerson& person_;
    Sale& sale_;
    Database& backOffice_;
    std::map<int, RungSale> sales_;
};

// A result of SaveBill the cashier hears as saved.
inline bool toldSaved(int result) { return result == BillSavedOnServer || result == BillSavedLocally; }

}  // namespace pos::test
