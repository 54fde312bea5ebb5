/*
 * Starts reading the goods' text ahead for the local file's substring search, using its own
 * reader.
 */
#include "register/offline_search.h"

#include "pricing/pricing_statements.h"

namespace pos {

void prepareOfflineSearch(Terminal& t)
{
    SqliteDatabase& local = t.dm.conClient();
    local.statements<PricingStatements>().goodsText.buildAhead(local, t.dm.localReaderOpener());
}

}  // namespace pos
