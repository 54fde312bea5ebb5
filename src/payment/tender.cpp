/*
 * Checks and normalises the text typed into amount boxes, and tests a tendered total against the
 * amount due. When a check fails, the person is told through an information message. Amounts are
 * compared after rounding half up to two decimals.
 */
#include "payment/tender.h"

#include "base/number_format.h"
#include "base/trim.h"

namespace pos {

bool amountBoxAccepts(char typed) { return (typed >= '0' && typed <= '9') || typed == '.' || typed == '-'; }

double amountIn(const std::string& text)
{
    double v = 0;
    // Text that parseNumber rejects reads as 0.
    return parseNumber(trimmed(text), v) ? v : 0;
}

bool holdsAmount(const std::string& text)
{
    double v = 0;
    // A blank box counts as holding an amount; emptyCountsAsZero writes the 0 it stands for.
    return trimmed(text).empty() || parseNumber(trimmed(text), v);
}

void emptyCountsAsZero(std::string& box)
{
    if (trimmed(box).empty())
        box.assign(1, '0');
}

double cents(double amount) { return RoundHalfUp(amount, 2); }

void tenderHint(Person& person, const char* text, const char* title)
{
    person.message(text, title, MessageIcon::Information);
}

bool totalCoversDue(Person& person, double total, double due, const char* tooLittle, const char* tooMuch)
{
    if (cents(total) < cents(due)) {
        tenderHint(person, tooLittle);
        return false;
    }
    // Overpaying by 100 or more is refused: due 45.50 and total 150 leave 104.50.
    if (cents(total - due) >= 100) {
        tenderHint(person, tooMuch);
        return false;
    }
    return true;
}

bool tenderBoxesHoldAmounts(Person& person, const std::string& pay, const std::string& cash)
{
    if (holdsAmount(pay) && holdsAmount(cash))
        return true;
    tenderHint(person, "输入的金额不是数值！");
    return false;
}

}  // namespace pos
