/*
 * Edits the lines of the current bill and the price, quantity and discount boxes that feed the
 * next goods input. Each box's Enter handler checks the value and either shows a message, puts a
 * neutral value back and keeps focus there, or clears and focuses the input box. Grid editing
 * starts with startGridEditing, a granted "-" is remembered by minusAllowed, and changeLine checks
 * each cell edit before applying it. Each change that goes through keepSale is written to the
 * local sale journal, and a database error there becomes a PosError.
 */
#include "register/line_editing.h"

#include "access/rights.h"
#include "register/terminal_rights.h"
#include "base/number_format.h"
#include "base/pos_error.h"
#include "base/trim.h"
#include "pricing/bill_arithmetic.h"
#include "pricing/price_determination.h"
#include "config/terminal.h"
#include "config/working_mode_clock.h"
#include "storage/sale_journal.h"

namespace pos {
namespace {

// The value of the line a field stands for.
Value& valueOf(BillLine line, LineField field)
{
    // Quantity leaves the switch and reaches the return below, as any other value would.
    switch (field) {
    case LineField::Price:
        return line.price();
    case LineField::Discount:
        return line.discount();
    case LineField::Quantity:
        break;
    }
    return line.quantity();
}

}  // namespace

void changeLineValue(Bill& bill, std::size_t line, LineField field, double value, int digit)
{
    // LineAmount then works out the line's amount again with the given number of digits.
    valueOf(bill.line(line), field) = value;
    LineAmount(bill, line, digit);
}

void deleteLine(Bill& bill, std::size_t line)
{
    bill.detail.remove(line);
    if (bill.currentLine > line)
        --bill.currentLine;
    if (bill.currentLine >= bill.detail.size() && !bill.detail.empty())
        bill.currentLine = bill.detail.size() - 1;
}

void LineEntry::backToInput()
{
    view_.setText(EditBox::Input, "");
    // Focus goes back to the input box for the next goods code.
    reg_.FocusToInput = true;
    view_.focusBox(EditBox::Input);
}

void LineEntry::refuseBox(const char* text, MessageIcon icon, EditBox box, const char* safeValue)
{
    t_.person.message(text, "提示", icon);
    view_.setText(box, safeValue);
    view_.focusBox(box);
}

void LineEntry::priceEnter()
{
    const std::string text = trimmed(view_.text(EditBox::Price));
    double price = 0;
    // An empty box leaves the next goods input at its own price.
    if (!text.empty() && !parseNumber(text, price))
        return refuseBox("您输入的单价不是数值！", MessageIcon::Question, EditBox::Price, "");
    // A negative price makes the next line a refund, as a negative quantity does.
    if (price < 0 && !TerminalRights(t_).has(OperatorRight::Return))
        return refuseBox("您没有退货权限！", MessageIcon::Information, EditBox::Price, "");
    backToInput();
}

void LineEntry::quantityEnter()
{
    double quantity = 0;
    const char* refusal = nullptr;
    // The first failing check gives the message, and the box is reset to 1.
    if (!parseNumber(trimmed(view_.text(EditBox::Quantity)), quantity))
        refusal = "您输入的数量不是数值！";
    else if (quantity == 0)
        refusal = "输入的数量不能为0！";
    else if (quantity < 0 && !TerminalRights(t_).has(OperatorRight::Return))
        refusal = "您没有退货权限！";
    if (refusal)
        return refuseBox(refusal, MessageIcon::Information, EditBox::Quantity, "1");
    backToInput();
}

void LineEntry::discountEnter()
{
    double discount = 0;
    if (!parseNumber(trimmed(view_.text(EditBox::Discount)), discount))
        return refuseBox("您输入的折扣不是整数！", MessageIcon::Question, EditBox::Discount, "100");
    // Rounded before the range test, so 100.00004 becomes 100 and passes.
    discount = RoundHalfUp(discount, 4);  // a fixed-point number with four decimals
    if (discount < 1 || discount > 100)
        return refuseBox("折扣必须在1-100之间 ！", MessageIcon::Question, EditBox::Discount, "100");
    backToInput();
    // A discount already in use on the bill keeps its kind; the value only stays in the box.
    if (reg_.sale.DiscountState != BillDiscountState::None || discount >= 100)
        return;
    if (reg_.discountTarget == DiscountTarget::NextLine) {
        reg_.sale.DiscountState = BillDiscountState::LineDiscount;
    } else {
        // A whole-bill discount is applied to the lines already on the bill at once.
        ApplyBillDiscount(reg_.sale.bill, discount, t_.state.Digit);
        reg_.sale.DiscountState = BillDiscountState::WholeBill;
        reg_.sale.WholeBillRate = discount;
    }
    refreshTotals();
    view_.showLines();
}

void LineEntry::startGridEditing(LineField field)
{
    if (reg_.sale.bill.detail.empty())
        return;
    std::optional<OperatorRight> right;  // the quantity needs none
    // Price needs the Price right and discount the Discount right.
    if (field != LineField::Quantity)
        right = field == LineField::Price ? OperatorRight::Price : OperatorRight::Discount;
    if (right && !TerminalRights(t_).has(*right)) {
        t_.person.message(kNotAuthorised, "", MessageIcon::Information);
        return;
    }
    reg_.FocusToInput = false;
    // Reset on each start, so a "-" granted in earlier editing does not carry over.
    returnGranted_ = false;
    view_.startGridEditing(field);
}

bool LineEntry::minusAllowed()
{
    const bool granted = TerminalRights(t_).has(OperatorRight::Return);
    // Once granted, the grant stays for the rest of this editing.
    returnGranted_ = returnGranted_ || granted;
    return granted;
}

bool LineEntry::changeLine(std::size_t line, LineField field, const std::string& text)
{
    double value = 0;
    // A line outside the bill or a non-number is refused without a message.
    if (line >= reg_.sale.bill.detail.size() || !parseNumber(trimmed(text), value))
        return false;
    // A negative quantity or price is a refund: only after a granted "-".
    if (field != LineField::Discount && value < 0 && !returnGranted_)
        return false;
    // The cells hold what the boxes would let in.
    const char* refusal = nullptr;
    if (field == LineField::Quantity && value == 0)
        refusal = "输入的数量不能为0！";
    if (field == LineField::Discount) {
        // The same four-decimal rounding and 1 to 100 range as the discount box.
        value = RoundHalfUp(value, 4);
        if (value < 1 || value > 100)
            refusal = "折扣必须在1-100之间 ！";
    }
    if (refusal) {
        t_.person.message(refusal, "提示", MessageIcon::Information);
        return false;
    }
    // A quantity goes through changeQuantity so promotional pricing is checked first.
    if (field == LineField::Quantity)
        return changeQuantity(line, value);
    changeLineValue(reg_.sale.bill, line, field, value, t_.state.Digit);
    keepSale();
    return true;
}

bool LineEntry::changeQuantity(std::size_t line, double quantity)
{
    const WorkingModeClock clock(t_.dm, t_.state);
    const PricingContext pricing{t_.db().statements<PricingStatements>(), t_.person, clock, t_.state, reg_.sale.member};
    // A refused quantity leaves the line untouched and is not journalled.
    if (!ChangePromotionalQuantity(pricing, reg_.sale.bill, line, quantity))
        return false;
    changeLineValue(reg_.sale.bill, line, LineField::Quantity, quantity, t_.state.Digit);
    keepSale();
    return true;
}

void LineEntry::deleteCurrentLine()
{
    // Guards the empty bill, where currentLine is not below the size.
    if (reg_.sale.bill.currentLine < reg_.sale.bill.detail.size()) {
        deleteLine(reg_.sale.bill, reg_.sale.bill.currentLine);
        keepSale();
        view_.showLines();
    }
}

void LineEntry::endGridEditing()
{
    view_.setText(EditBox::Input, "");
    reg_.FocusToInput = true;
    view_.endGridEditing();
    // The totals are refreshed, and the sale journalled, when grid editing ends.
    refreshTotals();
    view_.focusBox(EditBox::Input);
}

void LineEntry::refreshTotals()
{
    const TotalsShown totals = RefreshTotals(t_.state, reg_.sale);
    keepSale();
    view_.showTotals(totals);
}

void LineEntry::keepSale()
{
    try {
        // A lost record means the bill being sold cannot survive a power failure, which the
        // message tells the cashier.
        pos::keepSale(t_.dm.conClient().statements<SaleJournalStatements>(), reg_.sale);
    } catch (const DbError& error) {
        throw PosError(std::string("本机不能记下正在销售的单据，断电或死机会丢失此单：") + error.what(),
                       "记录正在销售的单据");
    }
}

}  // namespace pos
