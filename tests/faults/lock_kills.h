#pragma once

#include "faults/campaign_shop.h"

#include <string>

namespace pos::test {

// Which row of the sale a second session holds while the save wants it.
enum class HeldRow { Stock, MemberCard, Coupon };

// The till sells one sale online at the register, its member card or coupon with it when
// that is the row held, and its save waits on the row a second session holds; the till is
// killed (SIGKILL) while it waits, then started again as after any kill (the resumption
// of the sale, whose restored sale is checked out, one more sale and the upload), and the
// second session lets go only once the restart has looked the sale up. Counts only when
// the save was seen waiting.
void killWhileTheSaveWaits(CampaignShop& shop, HeldRow row, FaultTally& tally, const std::string& where);

}  // namespace pos::test
