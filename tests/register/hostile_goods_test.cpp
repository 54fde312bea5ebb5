// Goods rows as a careless or broken back office may hold them, scanned, sold and printed:
// the register, the customer display and the receipt stay whole and show what makes sense.
#include "register/register_fixture.h"

#include "peripherals/customer_display.h"
#include "support/temp_dir.h"
#include "support/pseudo_terminal.h"
#include "support/text_receipt_printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pos {
namespace {

using test::RegisterTest;

struct HostileGoods {
    const char* name;  // of the case
    WorkingMode mode;
    std::string goodsName;
    Value unit;
    double price;
    // A promotion at 1.00 from `promotionBegins` to `promotionEnds`; none when empty.
    const char* promotionBegins = "";
    const char* promotionEnds = "";
    // The line sold, or the message that refuses it.
    std::optional<double> soldAt;
    const char* refusal = "";
    // The amount due of the line sold as the register shows it in 7 characters; the pole
    // display shows it in 8.
    const char* due = "";
    // The name as the 30-byte receipt prints it, in its 13-byte column (GBK).
    std::string printedName = "";
};

void PrintTo(const HostileGoods& c, std::ostream* os) { *os << c.name; }

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

const HostileGoods kHostileGoods[] = {
    // The server's column holds 80 characters, the local file any number; cut on the
    // receipt to its column, where the last character may lose its second byte.
    {"ThousandCharacterNameOffline", Offline, repeated("长", 1000), Value("个"), 2.5, "", "", 2.5, "", "   2.50",
     repeated("\xB3\xA4", 6) + "\xB3"},
    {"LongestServerNameOnline", Online, repeated("Ab", 40), Value("个"), 2.5, "", "", 2.5, "", "   2.50",
     "AbAbAbAbAbAbA"},
    // Control characters would drive the printer: blanks instead.
    {"ControlCharactersOnline", Online, "奶\x1b@\r\n粉\t", Value("袋"), 3, "", "", 3.0, "", "   3.00",
     "\xC4\xCC @  \xB7\xDB     "},
    {"ControlCharactersOffline", Offline, "\x07\x0c" "Tea\x7f", Value("袋"), 3, "", "", 3.0, "", "   3.00",
     "  Tea        "},
    // Characters GBK lacks print as one question mark each.
    {"OutsideGbkOnline", Online, "咖啡😀", Value("杯"), 8, "", "", 8.0, "", "   8.00", "\xBF\xA7\xB7\xC8?        "},
    {"OutsideGbkOffline", Offline, "\xF0\x9F\x8D\xB5茶", Value("杯"), 8, "", "", 8.0, "", "   8.00",
     "?\xB2\xE8          "},
    {"EmptyUnitOnline", Online, "毛巾", Value(""), 12, "", "", 12.0, "", "  12.00", "\xC3\xAB\xBD\xED         "},
    {"NoUnitOffline", Offline, "毛巾", Value(), 12, "", "", 12.0, "", "  12.00", "\xC3\xAB\xBD\xED         "},
    // No price, or one below nothing, is not sold.
    {"ZeroPriceOnline", Online, "赠品", Value("个"), 0, "", "", std::nullopt, "价格为0的商品不能销售！"},
    {"ZeroPriceOffline", Offline, "赠品", Value("个"), 0, "", "", std::nullopt, "价格为0的商品不能销售！"},
    {"NegativePriceOnline", Online, "退款", Value("个"), -5, "", "", std::nullopt, "价格不正确的商品不能销售！"},
    {"NegativePriceOffline", Offline, "退款", Value("个"), -5, "", "", std::nullopt, "价格不正确的商品不能销售！"},
    // A promotion that ends before it begins is never in force: the regular price.
    {"PromotionEndingBeforeItBeginsOnline", Online, "香皂", Value("块"), 10, "2024-03-20 00:00:00",
     "2024-03-10 00:00:00", 10.0, "", "  10.00", "\xCF\xE3\xD4\xED         "},
    {"PromotionEndingBeforeItBeginsOffline", Offline, "香皂", Value("块"), 10, "2024-03-20 00:00:00",
     "2024-03-10 00:00:00", 10.0, "", "  10.00", "\xCF\xE3\xD4\xED         "},
};

class HostileGoodsTest : public RegisterTest, public ::testing::WithParamInterface<HostileGoods> {
protected:
    HostileGoodsTest()
    {
        const HostileGoods& c = GetParam();
        f.state.NetMode = c.mode;
        const bool promotion = *c.promotionBegins != '\0';
        f.side(c.mode).execute("insert into B_Goods(GoodsId,Code,BarCode,Name,Unit1,SPrice1,SPPrice,SPBeginDate,SPEndDate) "
                               "values(900,'H900','6999',$1,$2,$3,$4,$5,$6)",
                               {c.goodsName, c.unit, c.price, promotion ? Value(1.0) : Value(0.0),
                                promotion ? Value(c.promotionBegins) : Value(),
                                promotion ? Value(c.promotionEnds) : Value()});
        f.settings.setOption("Printer", "有");
        test::printReceiptsAsTextTo(f.settings, printer());
        test::attachPoleDisplay(f.settings, pole.path());
        InitCustomerDisplay(f.settings, devices.display);
    }

    std::string printer() const { return f.dir.file("lpt2"); }

    test::PseudoTerminal pole;
};

TEST_P(HostileGoodsTest, IsSoldShownAndPrintedWholeOrRefused)
{
    const HostileGoods& c = GetParam();
    enter("6999");
    if (!c.soldAt) {
        EXPECT_EQ(lineCount(), 0u);
        EXPECT_EQ(messages(), std::vector<std::string>{c.refusal});
        return;
    }
    ASSERT_EQ(lineCount(), 1u);
    EXPECT_TRUE(messages().empty());
    EXPECT_DOUBLE_EQ(line(0).price().toDouble(), *c.soldAt);
    EXPECT_EQ(line(0).name().toString(), c.goodsName) << "the line keeps the goods' own name";
    EXPECT_EQ(line(0).memo().toString(), "");
    EXPECT_EQ(view.totals->amountDue, c.due);
    EXPECT_EQ(pole.received(), std::string(11, ' ') + "\x1bQA " + c.due + "\r");

    view.charges = {"100"};
    enter("+");
    ASSERT_EQ(lineCount(), 0u) << "sold and saved";
    EXPECT_TRUE(messages().empty());
    const std::vector<std::string> lines = test::receiptLines(test::readFile(printer()));
    ASSERT_GT(lines.size(), 7u);
    for (const std::string& printed : lines)
        for (char ch : printed)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << printed;
    EXPECT_EQ(lines[6].substr(0, 13), c.printedName);
    EXPECT_EQ(lines[6].size(), 30u) << "the goods line is as wide as the receipt";
    EXPECT_EQ(lines[7], std::string(30, '-'));
}

INSTANTIATE_TEST_SUITE_P(BackOfficeRows, HostileGoodsTest, ::testing::ValuesIn(kHostileGoods),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pos
