/*
 * Turns a RungSale into one line of blank-separated words and back, so a till running in its own
 * process can pass its sales to the campaign through a file. The order is: id, told, terminal,
 * bill number, the eight amounts, member card, the coupons joined by commas, the line count, then
 * six words per line. Every string field is one word, with "-" for an empty one, and every double
 * is written with 17 significant digits, so `rungSaleOf(textOf(s))` gives back the same values.
 */
#include "faults/rung_sale_text.h"

#include <cstdio>
#include <sstream>

namespace pos::test {
namespace {

// Numbers in full precision, so that they read back as they were.
std::string exact(double v)
{
    char text[32];
    // 17 significant digits are enough to round-trip any double; for example, 0.1 prints as
    // 0.10000000000000001 and reads back as the same value.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Words hold no blank; an empty one is "-".
std::string word(const std::string& s) { return s.empty() ? "-" : s; }
std::string unword(const std::string& w) { return w == "-" ? std::string() : w; }

}  // namespace

std::string textOf(const RungSale& sale)
{
    std::string coupons;
    for (const std::string& c : sale.couponNumbers)
        coupons += (coupons.empty() ? "" : ",") + c;
    std::ostringstream out;
    // `told` is written as its enumerator's integer, from Saved 0 to Killed 3.
    out << sale.id << ' ' << static_cast<int>(sale.told) << ' ' << word(sale.terminal) << ' ' << word(sale.billNo);
    for (double v : {sale.amount, sale.realAmount, sale.cash, sale.bankCard, sale.coupons, sale.storedValue,
                     sale.change, sale.points})
        out << ' ' << exact(v);
    // The count comes before the lines so the reader knows how many groups of six to read.
    out << ' ' << word(sale.memberCard) << ' ' << word(coupons) << ' ' << sale.lines.size();
    for (const RungLine& l : sale.lines)
        out << ' ' << l.goodsId << ' ' << exact(l.quantity) << ' ' << exact(l.price) << ' ' << exact(l.amount) << ' '
            << l.promotion << ' ' << l.pricedOnline;
    return out.str();
}

std::optional<RungSale> rungSaleOf(const std::string& text)
{
    std::istringstream in(text);
    RungSale sale;
    int told = 0;
    std::string terminal, billNo, member, coupons;
    std::size_t lines = 0;
    in >> sale.id >> told >> terminal >> billNo;
    for (double* v : {&sale.amount, &sale.realAmount, &sale.cash, &sale.bankCard, &sale.coupons, &sale.storedValue,
                      &sale.change, &sale.points})
        in >> *v;
    in >> member >> coupons >> lines;
    // Stops at the first failed read; the check below then rejects the whole text.
    for (std::size_t i = 0; in && i < lines; ++i) {
        RungLine l;
        in >> l.goodsId >> l.quantity >> l.price >> l.amount >> l.promotion >> l.pricedOnline;
        sale.lines.push_back(l);
    }
    // A text that is short or malformed anywhere, or a told outside 0..3, gives nullopt rather
    // than a partial sale; words past the last line are not checked.
    if (!in || told < 0 || told > static_cast<int>(Told::Killed))
        return std::nullopt;
    sale.told = static_cast<Told>(told);
    sale.terminal = unword(terminal);
    sale.billNo = unword(billNo);
    sale.memberCard = unword(member);
    // An empty list reads as "-" and then as an empty string, which yields no pieces; "K1,K2"
    // yields K1 and K2.
    std::istringstream pieces(unword(coupons));
    for (std::string c; std::getline(pieces, c, ',');)
        sale.couponNumbers.push_back(c);
    return sale;
}

}  // namespace pos::test
