/*
 * Builds each statement of SaleStatements once against its connection, marked server-only or
 * local-only, and hands out the PosBill and PosDetail copiers through one holder each.
 */
#include "storage/sale_statements.h"

namespace pos {

// coalesce counts a null amount, total or count as 0, so a first booking adds to zero instead of
// leaving null. storedValueCardPayment updates no row when $1 is positive and exceeds the balance:
// with a balance of 50, a payment of 80 leaves the card as it is, while 0 or below always applies.
// endSession matches only a backend of the same login user, so a pid alone cannot end another
// user's session.
SaleStatements::SaleStatements(Database& db)
    : StatementSet(db),
      updateStock(*this, serverOnly("select UpdateStock($1,$2,$3)")),
      ordinaryCardBooking(*this, serverOnly("update B_VIPCards set TotalAmount=coalesce(TotalAmount,0)+$1, "
                                            "UsedCount=coalesce(UsedCount,0)+$2 where CardNo=$3")),
      storedValueCardBooking(*this,
                             serverOnly("update B_VIPCards set Amount=coalesce(Amount,0)-$1, "
                                        "TotalAmount=coalesce(TotalAmount,0)+$2, "
                                        "UsedCount=coalesce(UsedCount,0)+$3 where CardNo=$4")),
      storedValueCardPayment(*this,
                             serverOnly("update B_VIPCards set Amount=coalesce(Amount,0)-$1::numeric, "
                                        "TotalAmount=coalesce(TotalAmount,0)+$2, "
                                        "UsedCount=coalesce(UsedCount,0)+$3 "
                                        "where CardNo=$4 and ($1::numeric<=0 or coalesce(Amount,0)>=$1)")),
      cardExists(*this, serverOnly("select CardNo from B_VIPCards where CardNo=$1")),
      spendCardLocally(*this, localOnly("update B_VIPCards set Amount=coalesce(Amount,0)-$1 where CardNo=$2")),
      useCouponLocally(*this, localOnly("update B_GoodsTicket set IsEnd=1 where TicketNo=$1")),
      endSession(*this, serverOnly("select pg_terminate_backend(pid, $2::bigint) as Ended from pg_stat_activity "
                                   "where pid=$1 and usename=current_user"))
{
}

// RowCopy::reuse gets the holder by reference, so the copier lives in bill_ or lines_ across
// saves.
RowCopy& SaleStatements::copyInto(std::unique_ptr<RowCopy>& copy, const char* table, const Columns& source)
{
    return RowCopy::reuse(copy, database(), table, source);
}

}  // namespace pos
