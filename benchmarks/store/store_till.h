#pragma once

#include "base/bill.h"
#include "base/sale.h"
#include "config/working_mode_clock.h"
#include "store_shop.h"
#include "support/temp_dir.h"
#include "support/terminal_parts.h"

#include <random>
#include <string>
#include <vector>

namespace pos::bench {

// A till's directory, made before its parts open the files in it.
struct TillDirectory {
    test::TempDir dir;
};

// One sale as the till rang it up: the goods scanned, one unit each, and the bill saved.
struct SoldBill {
    std::vector<int> scans;
    Bill bill;
};

// One terminal of the busy store, on a directory of its own (POS.ini, POS.mdb) with its
// own server connection and machine code, signed on as the cashier. It sells through the
// register's own logic: each scan looked up and priced (promotions included), the bill
// paid and saved as checkout saves it. An offline till sells into its local file, whose
// catalogue it is given, and uploads once back online.
class StoreTill : private TillDirectory, public test::TerminalParts {
public:
    StoreTill(const std::string& registryName, const std::string& machineCode, bool offline, int goods,
              const StoreMix& mix);

    // Sells the mix's bills, then (offline) comes back and uploads them. Meant for a
    // thread of its own; what went wrong is left in `failure`.
    void run();

    const StoreMix& mix() const { return mix_; }

    const std::string machineCode;
    const bool offline;
    std::vector<double> saveMs;          // each save at checkout online, as the cashier waits for it
    std::vector<SoldBill> sold;          // every sale told saved
    int conflictRetries = 0;             // saves run again after a deadlock or serialization failure
    int tenderRefusals = 0;              // coupons or card balances taken by another terminal first
    std::string failure;

private:
    void sellOne(int number);
    void addScans(Bill& bill, std::vector<int>& scans);
    void chooseTenders(Bill& bill, int number);
    // Checkout's save, timed online; a refused tender is paid in cash instead.
    bool checkout(Bill& bill);
    void auditLocalPromotion();
    void comeBackAndUpload();

    int goods_;
    StoreMix mix_;
    Sale sale_;
    WorkingModeClock modeClock_{dm, state};
    std::mt19937 random_;
};

}  // namespace pos::bench
