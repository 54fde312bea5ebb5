#include "base/gbk.h"

#include <gtest/gtest.h>

namespace pos {
namespace {

struct Converted {
    const char* utf8;
    const char* gbk;
};

TEST(Gbk, CharactersGbkLacksAndBrokenSequencesBecomeOneQuestionMarkEach)
{
    const Converted cases[] = {
        {"商品 A1", "\xC9\xCC\xC6\xB7 A1"},
        {"A\xF0\x9F\x98\x80" "B", "A?B"},     // outside GBK: a whole four-byte character
        {"\xE5\x95" "A", "?A"},                // a three-byte character cut short keeps the next one
        {"x\xC3", "x?"},                       // cut short at the end
        {"\x80\xBF" "a", "??a"},               // stray continuation bytes, one mark each
        {"\xFF\xE5\x95\x86", "?\xC9\xCC"},     // a byte no character starts with, then 商
        {"", ""},
    };
    for (const Converted& c : cases)
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.utf8;
}

TEST(Gbk, ValidGbkReadsBackByteForByteAndInvalidGbkIsRefused)
{
    const std::string gbk = "\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9 @1";  // 欢迎光临
    ASSERT_EQ(gbkToUtf8(gbk), "欢迎光临 @1");
    EXPECT_EQ(utf8ToGbk(*gbkToUtf8(gbk)), gbk);
    EXPECT_EQ(gbkToUtf8("\xBB"), std::nullopt);     // a lead byte without its second byte
    EXPECT_EQ(gbkToUtf8("\xFF\xFF"), std::nullopt);
    // Read leniently, each broken byte costs itself only: a lead byte before a blank, a
    // byte no character starts with.
    EXPECT_EQ(gbkToUtf8Replacing("\xBB\xB6\xD3 A\xFF\xB9\xE2"), "欢? A?光");
    EXPECT_EQ(gbkToUtf8Replacing(gbk), "欢迎光临 @1");
}

}  // namespace
}  // namespace pos
