#pragma once

#include "store_till.h"

#include <memory>
#include <string>
#include <vector>

namespace pos::bench {

// What the floor measured: each save (begin to commit) and the bills per second of all
// connections together.
struct StoreFloor {
    std::vector<double> saveMs;
    double billsPerSecond = 0;
};

// The floor of the busy store: as many plain libpq connections as tills, at once, each
// sending the statements of one till's sales straight to the account set (each scan's
// bar code and pricing row, the promotion's counter for the promoted goods, and the save
// pipelined inside its transaction with the tender locks checkout takes), under bill
// numbers of their own; beside each save the till's local file gets what an online save
// writes there (the counter, the sale recorded as sent and cleared), through SQLCipher.
// Nothing of the terminal's logic runs.
StoreFloor runStoreFloor(const std::string& accountSet, const std::vector<std::unique_ptr<StoreTill>>& tills);

}  // namespace pos::bench
