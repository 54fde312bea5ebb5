#pragma once

#include "config/settings.h"

#include <string>
#include <vector>

namespace pos::test {

// Receipts printed as text ("整张快速打印") on 58 mm paper through LPT2, which writes to
// `path`.
inline void printReceiptsAsTextTo(Settings& settings, const std::string& path)
{
    settings.setOption("PrintMode", "整张快速打印");
    settings.setOption("PaperSize", "58mm");
    settings.setOption("PrintPort", "LPT2");
    settings.ini().write(kPortsSection, "LPT2", path);
}

// A text receipt's lines without their CR LF ends; bytes after the last CR LF are dropped.
inline std::vector<std::string> receiptLines(const std::string& receipt)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = receipt.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(receipt.substr(at, end - at));
    return lines;
}

}  // namespace pos::test
