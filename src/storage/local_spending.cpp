/*
 * Applies a bill's stored-value payment and coupons to the local master data, one statement for
 * the card and one per coupon.
 */
#include "storage/local_spending.h"

#include "storage/coupon_list.h"

namespace pos {

void rememberSpending(SaleStatements& local, const Bill& bill)
{
    const double storedValue = bill.cardAmount3().isNull() ? 0 : bill.cardAmount3().toDouble();
    // A null or zero stored-value amount, or a bill naming no card, leaves the card's local
    // balance untouched.
    if (const std::string card = bill.insiderCode().toString(); storedValue != 0 && !card.empty())
        local.spendCardLocally.execute({storedValue, card});
    for (const std::string& coupon : couponNumbers(bill.cardNo().toString()))
        local.useCouponLocally.execute({coupon});
}

}  // namespace pos
