#pragma once

#include "base/bill.h"
#include "base/sale.h"
#include "base/statement_set.h"

#include <optional>
#include <string>

namespace pos {

// The journal of the sale in progress in the local file (SaleJournal, one row): the
// sale as the screen shows it, and the bill as it went to the server under the number a
// save took for it, while that save's outcome is not known to the journal.
class SaleJournalStatements : public StatementSet {
public:
    explicit SaleJournalStatements(Database& local);

    Statement read;
    Statement write;
    Statement recordSending;
    Statement clear;

    // The row as keepSale last wrote it ("" for none); nullopt when not known, as after
    // a write of another kind or inside a transaction that may roll back.
    std::optional<std::string> kept;
};

// Writes the sale into the journal, committed unless the caller's transaction is open,
// so that it outlives a crash or a power cut; a sale with no lines, member card,
// salesman or discount leaves no journal. A sale the journal already holds as it is
// costs no write. A sale in doubt keeps the bill recorded as sent.
void keepSale(SaleJournalStatements& journal, const Sale& sale);

// The bill of the sale, numbered, about to go to the server: until the journal is
// cleared, a restart asks the server whether it holds it.
void recordSending(SaleJournalStatements& journal, const Bill& bill);

// No sale in progress any more: saved, held or deleted. Runs in the caller's transaction
// when one is open, so the journal goes with what replaced it.
void clearJournal(SaleJournalStatements& journal);

// What the journal holds, in the columns of `shape`.
struct JournaledSale {
    Sale sale;
    std::optional<Bill> sending;  // as recorded by recordSending
};
std::optional<JournaledSale> readJournal(SaleJournalStatements& journal, const Bill& shape);

}  // namespace pos
