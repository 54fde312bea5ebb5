#include "pricing/goods_text_index.h"
#include "pricing/pricing_statements.h"
#include "pricing_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace pos {
namespace {

// The in-memory text of the local goods must find what the file's own LIKE finds, in
// the same order.
class GoodsTextIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& db = local();
        test::addGoods(db, 5, {{"Code", "KL-330"}, {"BarCode", "6901000000055"}, {"FindCode", "KL"}, {"Name", "可乐330ml"}});
        test::addGoods(db, 2, {{"Code", "X2"}, {"Name", "柠檬汽水 Lemon"}});
        test::addGoods(db, 9, {{"Code", "100%_A"}, {"FindCode", "NMQS"}, {"Name", "特级红茶"}});
        test::addGoods(db, 7, {{"Code", "Y7"}, {"Name", "红茶330"}});
        test::addGoods(db, 11, {{"Code", "Z11"}, {"Name", nullptr}});
        test::addGoods(db, 3, {{"Code", "33"}, {"BarCode", 6901000000033}, {"Name", "散装鸡蛋"}});
    }

    Database& local() { return f.dm.conClient(); }

    // What the plain statement finds, every match at once.
    std::vector<std::int64_t> plain(const std::string& text)
    {
        std::string pattern = "%";
        for (char c : text) {
            if (c == '%' || c == '_' || c == '\\')
                pattern += '\\';
            pattern += c;
        }
        RowSet rows = local().statements<PricingStatements>().goodsBySubstring.query({pattern + "%", 1000, 0});
        std::vector<std::int64_t> ids;
        for (std::size_t r = 0; r < rows.size(); ++r)
            ids.push_back(rows.at(r, "GoodsId").toInt());
        return ids;
    }

    // Every match, read a page of `page` goods at a time.
    std::vector<std::int64_t> indexed(const std::string& text, std::size_t page = 100)
    {
        std::vector<std::int64_t> ids;
        std::size_t from = 0, before = 0;
        do {
            before = ids.size();
            EXPECT_TRUE(index().find(local(), text, from, page, ids)) << text;
            EXPECT_LE(ids.size() - before, page) << text;
        } while (ids.size() - before == page);
        return ids;
    }

    GoodsTextIndex& index() { return local().statements<PricingStatements>().goodsText; }

    // Reads ahead and waits (boundedly) until the text is ready.
    void readAhead(GoodsTextIndex::ReaderOpener opener)
    {
        index().buildAhead(local(), std::move(opener));
        for (int i = 0; i < 1000 && !index().ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    test::TerminalFixture f;
};

TEST_F(GoodsTextIndexTest, FindsWhatThePlainSearchFindsInGoodsOrder)
{
    const struct {
        const char* text;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {"可乐", {5}},                // start of a name
        {"检", {}},                   // no match
        {"汽水", {2}},                // middle of a name
        {"ml", {5}},                  // end of a name
        {"红茶", {7, 9}},             // several, in goods order
        {"330", {5, 7}},              // code and name of one goods listed once
        {"3", {3, 5, 7}},             // one character
        {"kl", {5}},                  // ASCII letters in either case, as the local LIKE
        {"LEMON", {2}},
        {"%_", {9}},                  // wildcards are literal
        {"_", {9}},
        {"00000033", {3}},            // a bar code stored as a number
        {"6901", {3, 5}},
        {"无此商品", {}},
        {"Z11", {11}},                // a goods without name is found by its code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain(c.text), c.expected) << c.text;
        EXPECT_EQ(indexed(c.text), c.expected) << c.text;
        EXPECT_EQ(indexed(c.text, 1), c.expected) << c.text << ", one goods a page";
    }
}

TEST_F(GoodsTextIndexTest, LeavesTextsItCannotAnswerToTheFile)
{
    std::vector<std::int64_t> ids;
    std::size_t from = 0;
    EXPECT_FALSE(index().find(local(), "", from, 100, ids));
    EXPECT_FALSE(index().find(local(), "红\n茶", from, 100, ids));
    EXPECT_TRUE(ids.empty());
}

// Built once, and read again at the next search after any change of the goods' rows,
// whoever made it; a change of other columns keeps it.
TEST_F(GoodsTextIndexTest, FollowsEveryChangeOfTheGoods)
{
    using Ids = std::vector<std::int64_t>;
    EXPECT_EQ(indexed("红茶"), (Ids{7, 9}));
    test::addGoods(local(), 8, {{"Name", "红茶饮料"}});
    EXPECT_EQ(indexed("红茶"), (Ids{7, 8, 9}));
    local().execute("update B_Goods set Name='绿茶' where GoodsId=9");
    EXPECT_EQ(indexed("红茶"), (Ids{7, 8}));
    local().execute("update B_Goods set Code='HC7' where GoodsId=7");
    EXPECT_EQ(indexed("hc"), (Ids{7}));
    local().execute("delete from B_Goods where GoodsId=8");
    EXPECT_EQ(indexed("红茶"), (Ids{7}));
    local().execute("update B_Goods set SPrice1=99 where GoodsId=7");
    EXPECT_EQ(indexed("红茶"), (Ids{7}));
    for (const char* text : {"红茶", "hc", "绿茶", "33"})
        EXPECT_EQ(indexed(text), plain(text)) << text;
}

// A writer about to replace the goods releases the index: no trigger watches the goods
// until the next search, which reads them again and watches them again.
TEST_F(GoodsTextIndexTest, ReleasedIndexStopsWatchingUntilTheNextSearch)
{
    using Ids = std::vector<std::int64_t>;
    auto watches = [this] {
        return local().query("select count(*) as n from sqlite_temp_master where type='trigger' and tbl_name='B_Goods'")
            .first("n").toInt();
    };
    EXPECT_EQ(watches(), 0) << "nothing is watched before the first search";
    EXPECT_EQ(indexed("红茶"), (Ids{7, 9}));
    EXPECT_GT(watches(), 0);

    index().release(local());
    EXPECT_EQ(watches(), 0);
    local().execute("delete from B_Goods where GoodsId=7");
    test::addGoods(local(), 8, {{"Name", "红茶饮料"}});
    EXPECT_EQ(indexed("红茶"), (Ids{8, 9}));
    EXPECT_GT(watches(), 0);
    local().execute("update B_Goods set Name='绿茶' where GoodsId=9");
    EXPECT_EQ(indexed("红茶"), (Ids{8}));

    index().release(local());
    index().release(local());  // releasing what is not built changes nothing
    EXPECT_EQ(indexed("绿茶"), (Ids{9}));
}

// The text read ahead on another connection is what the first search uses; a change of
// the goods on the terminal's connection since it began has the search read them again;
// a reading ahead that fails leaves the search to read them itself.
TEST_F(GoodsTextIndexTest, FirstSearchTakesTheTextReadAheadWhileItStillHolds)
{
    using Ids = std::vector<std::int64_t>;
    readAhead(f.dm.localReaderOpener());
    ASSERT_TRUE(index().ready());
    // A row added through another connection is not watched: the search answering
    // without it shows the answer came from the text read ahead.
    {
        const std::unique_ptr<Database> other = f.dm.localReaderOpener()();
        other->execute("pragma query_only = 0");
        test::addGoods(*other, 8, {{"Name", "红茶饮料"}});
    }
    EXPECT_EQ(indexed("红茶"), (Ids{7, 9}));

    readAhead(f.dm.localReaderOpener());  // built already: nothing to read
    index().forget();
    readAhead(f.dm.localReaderOpener());
    test::addGoods(local(), 10, {{"Name", "红茶包"}});
    EXPECT_EQ(indexed("红茶"), (Ids{7, 8, 9, 10})) << "changed after the reading ahead: read again";

    index().forget();
    int opened = 0;
    index().buildAhead(local(), [&opened]() -> std::unique_ptr<Database> {
        ++opened;
        throw DbError("file is not a database");
    });
    EXPECT_EQ(indexed("红茶"), (Ids{7, 8, 9, 10})) << "the search waits for the reading ahead, then reads itself";
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace pos
