#pragma once

#include "base/database.h"
#include "faults/fault_tally.h"

#include <string>

namespace pos::test {

// The invariant "the sale in progress is restored", judged from the told file of a till
// killed while selling at the register and started again (see register_till.h): the
// lines last told on screen for a sale not told saved come back in the restored sale
// or a held bill, unless the sale reached the server before the kill; no restored or
// recalled bill holds a goods twice; a restored sale told "上一张单据已保存" is on the
// server exactly once and the new sale is empty. A miss counts lost, a line or bill
// twice doubled; each is printed with `where`.
void judgeRestoration(const std::string& toldFile, Database& server, FaultTally& tally, const std::string& where);

}  // namespace pos::test
