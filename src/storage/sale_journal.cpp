/*
 * Keeps the one-row SaleJournal of the local file in step with the sale in progress, and reads it
 * back through the sale record encoding. The `kept` text lets keepSale skip a write whose row is
 * already there. Every other write resets it first, so a statement that throws leaves it unknown
 * rather than stale.
 */
#include "storage/sale_journal.h"

#include "storage/sale_record.h"

namespace pos {
namespace {

bool isBlank(const Sale& sale)
{
    return sale.bill.detail.empty() && sale.member.VIPCardNo.empty() && sale.ExeManCode.empty()
        && sale.DiscountState == BillDiscountState::None;
}

}  // namespace

// With $2 false, the case has no else and yields null, so the replaced row loses its Sending.
SaleJournalStatements::SaleJournalStatements(Database& local)
    : StatementSet(local),
      read(*this, localOnly("select Sale, Sending from SaleJournal where Id=1")),
      // A sale in doubt ($2) keeps the bill recorded as sent; any other change of the
      // sale means the save that recorded it did not store it.
      write(*this, localOnly("insert or replace into SaleJournal(Id, Sale, Sending) values(1, $1, "
                             "case when $2 then (select Sending from SaleJournal where Id=1) end)")),
      recordSending(*this, localOnly("update SaleJournal set Sending=$1 where Id=1")),
      clear(*this, localOnly("delete from SaleJournal"))
{
}

void keepSale(SaleJournalStatements& journal, const Sale& sale)
{
    const bool blank = isBlank(sale);
    // A blank sale compares as the empty text, so repeated blank sales issue only one delete.
    std::string row = blank ? std::string() : encodeSale(sale);
    if (journal.kept == row)
        return;
    // Reset before executing, so a throw makes the next call write again.
    journal.kept.reset();
    if (blank)
        journal.clear.execute();
    else
        journal.write.execute({row, sale.bill.saveInDoubt.has_value()});
    journal.kept = std::move(row);
}

void recordSending(SaleJournalStatements& journal, const Bill& bill)
{
    journal.kept.reset();
    journal.recordSending.execute({encodeBill(bill)});
}

void clearJournal(SaleJournalStatements& journal)
{
    journal.kept.reset();
    journal.clear.execute();
}

std::optional<JournaledSale> readJournal(SaleJournalStatements& journal, const Bill& shape)
{
    const RowSet row = journal.read.query();
    if (row.empty())
        return std::nullopt;
    JournaledSale journaled{decodeSale(row.first("Sale").toString(), shape), std::nullopt};
    if (const Value sending = row.first("Sending"); !sending.isNull())
        journaled.sending = decodeBill(sending.toString(), shape);
    return journaled;
}

}  // namespace pos
