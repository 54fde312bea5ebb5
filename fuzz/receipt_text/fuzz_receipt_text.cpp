// The text receipt of a sale whose names come from the back office and the settings
// file unchecked: any bytes in goods names, headers, cashier, salesman and member.
#include "base/gbk.h"
#include "base/one_line.h"
#include "config/settings.h"
#include "fuzz_check.h"
#include "run_file.h"
#include "peripherals/receipt_text.h"
#include "support/receipt_bill.h"
#include "support/text_receipt_printer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kSwitches[] = {"DiscountCol", "GoodsOneLine", "PrintBillNo", "PrintVIPCard",
                                 "PrintPoint",  "PrintExeMan",  "PrintDisAmount"};

const std::string kIniPath = runFile("POS.ini");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const int width = in.ConsumeIntegralInRange(30, 60);
    // Written as it stands, without the safe replace of the settings window, which syncs
    // the disk and would slow the run a hundredfold; a hand-edited file is like it.
    std::string ini = "[Options]\n";
    bool on[std::size(kSwitches)];
    for (std::size_t i = 0; i < std::size(kSwitches); ++i) {
        on[i] = in.ConsumeBool();
        ini += std::string(kSwitches[i]) + "=" + pos::utf8ToGbk(on[i] ? "是" : "否") + "\n";
    }
    for (const char* key : {"Header1", "Header2", "Footer1", "Footer2"})
        ini += std::string(key) + "=" + pos::utf8ToGbk(pos::oneLine(in.ConsumeRandomLengthString(80))) + "\n";
    std::ofstream(kIniPath, std::ios::binary | std::ios::trunc) << ini;
    const pos::Settings settings{pos::IniFile(kIniPath)};

    pos::Sale sale;
    sale.bill = pos::test::receiptBill(in.ConsumeIntegralInRange(0, 9999), 0, in.ConsumeIntegralInRange(0, 99));
    sale.bill.cardNo() = in.ConsumeRandomLengthString(20);
    sale.member.VIPCardNo = in.ConsumeRandomLengthString(20);
    sale.member.VIPHolderName = in.ConsumeRandomLengthString(40);
    sale.member.VIPCardKind = in.ConsumeBool() ? pos::MemberCardKind::StoredValue : pos::MemberCardKind::Other;
    sale.ExeManName = in.ConsumeRandomLengthString(40);
    pos::ReceiptHeader header;
    header.OperatorCode = in.ConsumeRandomLengthString(20);
    const int goods = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < goods; ++i) {
        // Figures that fit their columns, so that every goods line is exactly as wide as
        // the receipt.
        const std::string name = in.ConsumeRandomLengthString(1000);
        pos::test::appendReceiptLine(sale.bill, name, in.ConsumeIntegralInRange(0, 99),
                                     in.ConsumeIntegralInRange(0, 999), in.ConsumeIntegralInRange(1, 100),
                                     in.ConsumeIntegralInRange(0, 9999));
    }

    const std::string receipt = pos::ReceiptText(settings, sale, width, header);
    FUZZ_CHECK(receipt.ends_with("\r\n"));
    const std::vector<std::string> lines = pos::test::receiptLines(receipt);
    // No control byte reaches the printer: it would move the paper or switch the
    // printer's mode.
    for (const std::string& line : lines)
        for (char c : line)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);

    // Two header lines, the cashier, the optional lines, an empty line, the column
    // header and the rule come before the goods.
    const bool storedValue = sale.member.hasStoredValueCard();
    const std::size_t first = 3 + on[2] + (on[3] ? 1 + storedValue : 0) + on[4] + on[5] + 1 + 2;
    const std::size_t perGoods = on[1] ? 2 : 1;
    FUZZ_CHECK(lines.size() > first + goods * perGoods);
    for (std::size_t i = first; i < first + goods * perGoods; ++i)
        FUZZ_CHECK(static_cast<int>(lines[i].size()) == width);
    FUZZ_CHECK(lines[first - 1] == std::string(static_cast<std::size_t>(width), '-'));
    FUZZ_CHECK(lines[first + goods * perGoods] == lines[first - 1]);
    return 0;
}
