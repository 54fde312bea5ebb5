// POS.frf as found beside the program (any bytes), read, written back and laid out over
// a bill's lines; the variables' expressions evaluated.
#include "fuzz_check.h"
#include "reports/report_error.h"
#include "reports/report_expression.h"
#include "reports/report_layout.h"
#include "reports/template_file.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

pos::RowSet billLines()
{
    pos::RowSet lines(pos::Columns({"Name", "Quantity", "Amount"}));
    lines.append({pos::Value(std::string("[Name]")), pos::Value(2.0), pos::Value(5.0)});
    lines.append({pos::Value(std::string("牛奶'")), pos::Value(-1.0), pos::Value(-3.5)});
    return lines;
}

std::optional<pos::ReportTemplate> parsed(const std::string& text)
{
    try {
        return pos::parseTemplate(text, "POS.frf");
    } catch (const pos::ReportError&) {
        return std::nullopt;
    }
}

// Everything but the sizes, which are written to fifteen digits.
bool sameTexts(const pos::ReportTemplate& a, const pos::ReportTemplate& b)
{
    if (a.fontName != b.fontName || a.printer != b.printer || a.variables != b.variables
        || a.bands.size() != b.bands.size())
        return false;
    for (std::size_t i = 0; i < a.bands.size(); ++i) {
        if (a.bands[i].kind != b.bands[i].kind || a.bands[i].texts.size() != b.bands[i].texts.size())
            return false;
        for (std::size_t t = 0; t < a.bands[i].texts.size(); ++t)
            if (a.bands[i].texts[t].text != b.bands[i].texts[t].text
                || a.bands[i].texts[t].align != b.bands[i].texts[t].align)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<pos::ReportTemplate> report = parsed(text);
    if (!report)
        return 0;

    // What the designer saves reads back as it was, and saving that again changes nothing.
    const std::string saved = pos::templateText(*report);
    const std::optional<pos::ReportTemplate> reread = parsed(saved);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(sameTexts(*report, *reread));
    FUZZ_CHECK(pos::templateText(*reread) == saved);

    // A variable's value as text, quoted again, gives the same value.
    for (const pos::ReportVariable& v : report->variables) {
        const std::string value = pos::expressionValue(v.expression);
        FUZZ_CHECK(pos::expressionValue(pos::quotedText(value)) == value);
    }

    const pos::RowSet lines = billLines();
    const pos::PreparedReport prepared = pos::layOutReport(*report, &lines);
    std::size_t placed = 0;
    for (const pos::PreparedPage& page : prepared.pages)
        placed += page.texts.size();
    std::size_t texts = 0;
    for (const pos::ReportBand& band : report->bands)
        texts += band.texts.size() * (band.kind == pos::BandKind::Data ? lines.size() : 1);
    FUZZ_CHECK(placed == texts);
    FUZZ_CHECK(prepared.pageHeight > 0);
    return 0;
}
