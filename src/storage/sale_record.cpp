/*
 * Turns the sale in progress, or a bill alone, into one text in which every value carries its
 * kind, and reads it back. A row set goes as its column count, its column names, its row count and
 * then every value row by row. Reader walks the text with one cursor, checks each tag and bound,
 * and throws std::runtime_error on anything it cannot read. It matches rows to a shape's columns
 * by name, and end() rejects trailing text. encodeSale and decodeSale must keep the same fields in
 * the same order.
 */
#include "storage/sale_record.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace pos {
namespace {

// Each value carries its kind: N (null), I<int>; D<number>; S<length>:<bytes>.
class Writer {
public:
    // Ints and doubles keep their kinds; every other non-null value goes as its text.
    void value(const Value& v)
    {
        if (v.isNull())
            text_ += 'N';
        else if (v.isInt())
            text_ += fmt::format("I{};", v.toInt());
        else if (v.isDouble())
            number(v.toDouble());
        else
            string(v.toString());
    }
    void number(double d) { text_ += fmt::format("D{};", d); }  // shortest text that reads back the same
    void integer(long long n) { text_ += fmt::format("I{};", n); }
    // The length prefix counts bytes, so the text may hold ';', ':' or any byte without escaping;
    // "ab" becomes S2:ab.
    void string(const std::string& s) { text_ += fmt::format("S{}:", s.size()) + s; }
    void rows(const RowSet& rows)
    {
        integer(static_cast<long long>(rows.columns().size()));
        for (const std::string& name : rows.columns().names())
            string(name);
        integer(static_cast<long long>(rows.size()));
        // The values follow row by row with no separator beyond their own tags; the reader knows
        // each row's width from the column count.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const Value& v : rows.row(r))
                value(v);
    }
    std::string text() && { return std::move(text_); }

private:
    std::string text_;
};

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    Value value()
    {
        switch (next()) {
        case 'N':
            return Value();
        case 'I':
            return Value(parse<long long>(';'));
        case 'D':
            return Value(parse<double>(';'));
        case 'S': {
            const auto size = parse<std::size_t>(':');
            // Compared against what remains rather than added to at_, so a huge length cannot
            // overflow the sum.
            if (size > text_.size() - at_)
                fail();
            std::string s = text_.substr(at_, size);
            at_ += size;
            return Value(std::move(s));
        }
        default:
            fail();
        }
    }
    // A typed read fails on a value of another kind, so a field read out of order is caught
    // instead of mistaken for another.
    double number() { return expect(value(), &Value::isDouble).toDouble(); }
    long long integer() { return expect(value(), &Value::isInt).toInt(); }
    std::string string() { return expect(value(), &Value::isText).toString(); }

    // The rows of the text, in `shape`'s columns.
    RowSet rows(const RowSet& shape)
    {
        const long long count = integer();
        std::vector<std::optional<std::size_t>> into;
        for (long long c = 0; c < count; ++c)
            into.push_back(shape.columns().find(string()));
        RowSet rows(shape.columns());
        // A row count of zero or below gives no rows.
        for (long long r = integer(); r > 0; --r) {
            const std::size_t row = rows.append();
            for (const std::optional<std::size_t>& column : into) {
                Value v = value();
                if (column)
                    rows.row(row)[*column] = std::move(v);
            }
        }
        return rows;
    }
    void end()
    {
        if (at_ != text_.size())
            fail();
    }

private:
    [[noreturn]] static void fail() { throw std::runtime_error("the journal of the sale in progress is unreadable"); }

    char next()
    {
        if (at_ >= text_.size())
            fail();
        return text_[at_++];
    }
    template <class Number>
    Number parse(char end)
    {
        // The terminator must exist and from_chars must stop exactly at it, so "12x;" fails.
        const std::size_t stop = text_.find(end, at_);
        Number n{};
        if (stop == std::string::npos
            || std::from_chars(text_.data() + at_, text_.data() + stop, n).ptr != text_.data() + stop)
            fail();
        at_ = stop + 1;
        return n;
    }
    static Value expect(Value v, bool (Value::*is)() const)
    {
        if (!(v.*is)())
            fail();
        return v;
    }

    // Only a reference is held, so a Reader must not outlive the text it was given.
    const std::string& text_;
    std::size_t at_ = 0;
};

void writeBill(Writer& out, const Bill& bill)
{
    out.rows(bill.master);
    out.rows(bill.detail);
    out.integer(static_cast<long long>(bill.currentLine));
}

Bill readBill(Reader& in, const Bill& shape)
{
    // Starts from shape.emptyLike() and replaces only master, detail and the cursor.
    Bill bill = shape.emptyLike();
    bill.master = in.rows(shape.master);
    bill.detail = in.rows(shape.detail);
    bill.currentLine = static_cast<std::size_t>(in.integer());
    return bill;
}

}  // namespace

std::string encodeBill(const Bill& bill)
{
    Writer out;
    writeBill(out, bill);
    return std::move(out).text();
}

// The order of these writes is the format: decodeSale reads the same fields in the same order, so
// a field added here must be added there at the same place.
std::string encodeSale(const Sale& sale)
{
    Writer out;
    writeBill(out, sale.bill);
    const CurrentMember& m = sale.member;
    out.string(m.VIPCardNo);
    out.string(m.VIPHolderName);
    // Enums go as their integer values and are cast back on reading, so reordering an enum changes
    // what an older journal decodes to.
    out.integer(static_cast<int>(m.VIPCardKind));
    out.integer(static_cast<int>(m.VIPDiscountType));
    for (double d : {m.VIPDiscount, m.VIPTotalAmount, m.VIPUsedCount, m.VIPCardBalance})
        out.number(d);
    out.string(sale.ExeManCode);
    out.string(sale.ExeManName);
    for (double d : {sale.totals.TotalQty, sale.totals.DisAmount, sale.totals.NoPointAmount})
        out.number(d);
    out.integer(static_cast<int>(sale.DiscountState));
    out.number(sale.WholeBillRate);
    out.integer(sale.NextOrderId);
    for (double d : {sale.previous.RealAmount, sale.previous.ClientAmount, sale.previous.ChangeAmount})
        out.number(d);
    return std::move(out).text();
}

Bill decodeBill(const std::string& text, const Bill& shape)
{
    Reader in(text);
    Bill bill = readBill(in, shape);
    // end() makes a sale text given to decodeBill fail, instead of silently dropping its member
    // and totals.
    in.end();
    return bill;
}

Sale decodeSale(const std::string& text, const Bill& shape)
{
    Reader in(text);
    Sale sale;
    sale.bill = readBill(in, shape);
    CurrentMember& m = sale.member;
    m.VIPCardNo = in.string();
    m.VIPHolderName = in.string();
    m.VIPCardKind = static_cast<MemberCardKind>(in.integer());
    m.VIPDiscountType = static_cast<MemberDiscountType>(in.integer());
    for (double* d : {&m.VIPDiscount, &m.VIPTotalAmount, &m.VIPUsedCount, &m.VIPCardBalance})
        *d = in.number();
    sale.ExeManCode = in.string();
    sale.ExeManName = in.string();
    for (double* d : {&sale.totals.TotalQty, &sale.totals.DisAmount, &sale.totals.NoPointAmount})
        *d = in.number();
    sale.DiscountState = static_cast<BillDiscountState>(in.integer());
    sale.WholeBillRate = in.number();
    // Written as an int widened to long long, narrowed back here.
    sale.NextOrderId = static_cast<int>(in.integer());
    for (double* d : {&sale.previous.RealAmount, &sale.previous.ClientAmount, &sale.previous.ChangeAmount})
        *d = in.number();
    in.end();
    return sale;
}

}  // namespace pos
