#pragma once

#include "faults/fault_tally.h"
#include "faults/floor_faults.h"
#include "faults/register_cashier.h"
#include "faults/till_on_directory.h"

#include <string>

namespace pos::test {

// The floor's second till: terminal 08 on a directory of its own beside the floor's shop,
// on the same back office but not through the shop's proxy (a cut there falls on till 07
// alone), its local file holding the floor's goods, with a cashier of its own whose sales
// join the floor's.
class SecondTill {
public:
    explicit SecondTill(CashierFloor& floor);

    // After the server restarted: its connection is new.
    void reconnect();

    TillOnDirectory till;
    RegisterCashier cashier;
};

// How the two tills sell at once.
enum class TwoTills {
    Online,          // both online
    OneOffline,      // till 08 offline, online again and "12/" after
    CutAfterCommit,  // both online, till 07's connection cut once its save's COMMIT went out
};

// A new coupon, a new stored-value card of 200 (150 a sale) and the promoted goods past
// the promotion's quota, each rung up at till 07, then at till 08, then checked out at
// 07, then at 08; judged once both tills uploaded.
void sellAtTwoTills(CashierFloor& floor, SecondTill& second, TwoTills how, FaultTally& tally,
                    const std::string& where);

}  // namespace pos::test
