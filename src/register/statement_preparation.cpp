/*
 * Prepares the statement sets each database connection uses. The server's account set and the
 * local file get different lists. ServerStatements and DownloadStatements are prepared only on the
 * server, and HeldBillStatements and SaleJournalStatements only on the local file. The remaining
 * sets are prepared on both.
 */
#include "register/statement_preparation.h"

#include "access/access_statements.h"
#include "config/config_statements.h"
#include "payment/payment_statements.h"
#include "members/member_statements.h"
#include "pricing/pricing_statements.h"
#include "queries/member_totals.h"
#include "queries/shift_takings.h"
#include "queries/bill_browser.h"
#include "queries/stock_query.h"
#include "register/register_statements.h"
#include "storage/download_statements.h"
#include "storage/held_bill_statements.h"
#include "storage/numbering_statements.h"
#include "storage/sale_journal.h"
#include "storage/sale_statements.h"
#include "storage/upload_statements.h"

namespace pos {
namespace {

// A fold over the comma operator calls prepare() on each set in the order listed. An exception
// from one set stops the sets after it.
template <class... Sets>
void prepareAll(Database& db)
{
    (db.statements<Sets>().prepare(), ...);
}

}  // namespace

void prepareServerStatements(Database& accountSet)
{
    prepareAll<ServerStatements, AccessStatements, PricingStatements, SaleStatements, DownloadStatements,
               UploadStatements, NumberingStatements, RegisterStatements, PaymentStatements, TakingsStatements,
               MemberTotalsStatements, BillBrowserStatements,
               StockQueryStatements, MemberStatements>(accountSet);
}

void prepareLocalStatements(Database& local)
{
    prepareAll<AccessStatements, PricingStatements, SaleStatements, NumberingStatements, UploadStatements,
               RegisterStatements, HeldBillStatements, SaleJournalStatements, PaymentStatements,
               TakingsStatements, MemberTotalsStatements, BillBrowserStatements,
               StockQueryStatements, MemberStatements>(local);
}

}  // namespace pos
