#pragma once

#include "faults/rung_sale.h"

#include <optional>
#include <string>

namespace pos::test {

// A record as one line of words, for a till in a process of its own to hand its sales
// to the campaign through its told file; read back exactly.
std::string textOf(const RungSale& sale);
std::optional<RungSale> rungSaleOf(const std::string& text);

}  // namespace pos::test
