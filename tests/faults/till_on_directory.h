#pragma once

#include "base/sale.h"
#include "faults/rung_sale.h"
#include "faults/told_sale.h"
#include "support/proxied_server.h"
#include "support/terminal_parts.h"

#include <string>

namespace pos::test {

inline constexpr const char* kTillCode = "08";  // a till of its own beside the shop's terminal 07

// A terminal (till 08) on an existing directory, as the program has it after start-up
// and sign-on, online, its counter past the server's numbers; its server connection waits
// as long as `timeouts` allow.
class TillOnDirectory : public TerminalParts {
public:
    TillOnDirectory(const std::string& dir, const std::string& registryName,
                    const PgTimeouts& timeouts = kShortTimeouts);

    Sale sale;
};

// Appends a line to the told file and makes it durable before the cashier goes on.
void tell(int fd, const std::string& line);
// "sale ID BILLNO SAVED STUCK"
void tellSale(int fd, const ToldSale& sale);
// "rung RECORD": the sale as rung up and told so far
void tellRung(int fd, const RungSale& sale);

}  // namespace pos::test
