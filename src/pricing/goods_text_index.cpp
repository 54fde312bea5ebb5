#include "pricing/goods_text_index.h"

#include "base/pos_error.h"
#include "db/sqlite_database.h"

#include <sqlcipher/sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace pos {
namespace {

constexpr char kSeparator = '\n';

// The local LIKE folds ASCII letters only; other characters match byte for byte.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One bit of 64 for each pair of adjacent bytes: a text holds the needle only if its
// signature has every bit of the needle's.
std::uint64_t pairSignature(std::string_view text)
{
    std::uint64_t signature = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto pair = static_cast<std::uint64_t>(static_cast<unsigned char>(text[i - 1])) << 8
                          | static_cast<unsigned char>(text[i]);
        signature |= std::uint64_t{1} << ((pair * 0x9E3779B97F4A7C15ULL) >> 58);
    }
    return signature;
}

void goodsChanged(sqlite3_context* context, int, sqlite3_value**)
{
    static_cast<GoodsTextIndex*>(sqlite3_user_data(context))->forget();
}

// Every change of the searchable columns, by whatever code, forgets the text: a function
// of this index called by temporary triggers, which live as long as the connection.
void watchGoods(SqliteDatabase& db, GoodsTextIndex* index)
{
    if (sqlite3_create_function(db.handle(), "pos_goods_text_changed", 0, SQLITE_UTF8, index, goodsChanged, nullptr,
                                nullptr)
        != SQLITE_OK)
        throw PosError(std::string("无法监视本地货品资料: ") + sqlite3_errmsg(db.handle()));
    db.executeScript(
        "create temp trigger if not exists pos_goods_text_insert after insert on main.B_Goods "
        "begin select pos_goods_text_changed(); end;"
        "create temp trigger if not exists pos_goods_text_delete after delete on main.B_Goods "
        "begin select pos_goods_text_changed(); end;"
        "create temp trigger if not exists pos_goods_text_update after update of GoodsId,Code,BarCode,FindCode,Name "
        "on main.B_Goods begin select pos_goods_text_changed(); end;");
}

void stopWatchingGoods(SqliteDatabase& db)
{
    db.executeScript("drop trigger if exists temp.pos_goods_text_insert;"
                     "drop trigger if exists temp.pos_goods_text_delete;"
                     "drop trigger if exists temp.pos_goods_text_update;");
}

}  // namespace

GoodsTextIndex::~GoodsTextIndex() { stopReadingAhead(); }

void GoodsTextIndex::release(Database& local)
{
    forget();
    auto& file = dynamic_cast<SqliteDatabase&>(local);
    if (builtOn_ != file.handle())
        return;
    stopWatchingGoods(file);
    builtOn_ = nullptr;  // the next build watches again
}

void GoodsTextIndex::forget()
{
    ++generation_;
    built_ = false;
    // Moved out to be dropped: assigning an empty text would keep the old one's buffer,
    // tens of megabytes at a million goods.
    std::exchange(goods_, Text{});
}

void GoodsTextIndex::watch(Database& local)
{
    auto& file = dynamic_cast<SqliteDatabase&>(local);
    if (builtOn_ != file.handle()) {
        watchGoods(file, this);
        builtOn_ = file.handle();
    }
}

GoodsTextIndex::Text GoodsTextIndex::read(Database& db, const std::atomic<bool>& stop)
{
    Text goods;
    // A null column matches nothing; as an empty field it can only match the empty text,
    // which the index leaves to the file. Numbers become text as LIKE sees them.
    db.forEach("select GoodsId, coalesce(Code,'')||char(10)||coalesce(BarCode,'')||char(10)||"
               "coalesce(FindCode,'')||char(10)||coalesce(Name,'')||char(10) as Text "
               "from B_Goods order by GoodsId",
               {}, [&](const Columns&, const Row& row) {
                   if (stop)
                       throw PosError("reading ahead stopped");
                   goods.goodsIds.push_back(row[0].toInt());
                   const std::string fields = row[1].toString();
                   const std::size_t begin = goods.text.size();
                   std::transform(fields.begin(), fields.end(), std::back_inserter(goods.text), fold);
                   goods.pairs.push_back(pairSignature(std::string_view(goods.text).substr(begin)));
                   goods.ends.push_back(goods.text.size());
               });
    // Grown by doubling: the slack would stay for as long as the text does.
    goods.text.shrink_to_fit();
    goods.ends.shrink_to_fit();
    goods.goodsIds.shrink_to_fit();
    goods.pairs.shrink_to_fit();
    return goods;
}

void GoodsTextIndex::build(Database& local)
{
    forget();
    watch(local);
    static const std::atomic<bool> never = false;
    goods_ = read(local, never);
    built_ = true;
}

void GoodsTextIndex::buildAhead(Database& local, ReaderOpener openReader)
{
    stopReadingAhead();
    if (built_ && builtOn_ == dynamic_cast<SqliteDatabase&>(local).handle())
        return;
    watch(local);
    const std::uint64_t startedAt = generation_;
    ahead_ = std::thread([this, startedAt, openReader = std::move(openReader)] {
        try {
            std::optional<Text> goods;
            {
                const std::unique_ptr<Database> reader = openReader();
                goods = read(*reader, stopAhead_);
            }
            const std::lock_guard lock(aheadMutex_);
            readAhead_ = std::move(goods);
            readAheadGeneration_ = startedAt;
        } catch (const std::exception&) {
            // Nothing read ahead: the first search reads the goods itself, and reports
            // what fails then.
        }
        // The text grew by doubling, and the connection had its cache: what they freed
        // lies among the heap's other pages, which only a trim returns.
        malloc_trim(0);
    });
}

bool GoodsTextIndex::ready()
{
    if (built_)
        return true;
    const std::lock_guard lock(aheadMutex_);
    return readAhead_.has_value();
}

void GoodsTextIndex::stopReadingAhead()
{
    if (!ahead_.joinable())
        return;
    stopAhead_ = true;
    ahead_.join();
    stopAhead_ = false;
    readAhead_.reset();
}

// Waits for the reading ahead to end, and takes its text when the goods are as it found
// them.
bool GoodsTextIndex::takeReadAhead(Database& local)
{
    if (!ahead_.joinable())
        return false;
    ahead_.join();
    std::optional<Text> goods;
    {
        const std::lock_guard lock(aheadMutex_);
        goods.swap(readAhead_);
        if (readAheadGeneration_ != generation_)
            goods.reset();
    }
    if (!goods || builtOn_ != dynamic_cast<SqliteDatabase&>(local).handle())
        return false;
    goods_ = std::move(*goods);
    built_ = true;
    return true;
}

bool GoodsTextIndex::contains(std::size_t goods, std::string_view needle) const
{
    const std::size_t begin = goods == 0 ? 0 : goods_.ends[goods - 1];
    return std::string_view(goods_.text).substr(begin, goods_.ends[goods] - begin).find(needle) != std::string_view::npos;
}

bool GoodsTextIndex::find(Database& local, std::string_view text, std::size_t& from, std::size_t count,
                          std::vector<std::int64_t>& ids)
{
    if (text.empty() || text.find(kSeparator) != std::string_view::npos)
        return false;
    if ((!built_ || builtOn_ != dynamic_cast<SqliteDatabase&>(local).handle()) && !takeReadAhead(local))
        build(local);
    std::string needle(text.size(), '\0');
    std::transform(text.begin(), text.end(), needle.begin(), fold);
    std::size_t listed = 0;
    const std::size_t goodsCount = goods_.goodsIds.size();
    if (needle.size() == 1) {
        // One byte has no pair: memchr runs through the text at the speed of the memory.
        const char* const all = goods_.text.data();
        while (listed < count && from < goodsCount) {
            const std::size_t begin = from == 0 ? 0 : goods_.ends[from - 1];
            const void* hit = std::memchr(all + begin, needle[0], goods_.text.size() - begin);
            if (!hit) {
                from = goodsCount;
                break;
            }
            // The needle is no separator, so the hit lies inside one goods' text.
            const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - all);
            const auto goods = static_cast<std::size_t>(std::upper_bound(goods_.ends.begin(), goods_.ends.end(), at) - goods_.ends.begin());
            ids.push_back(goods_.goodsIds[goods]);
            ++listed;
            from = goods + 1;
        }
        return true;
    }
    const std::uint64_t wanted = pairSignature(needle);
    for (; listed < count && from < goodsCount; ++from)
        if ((goods_.pairs[from] & wanted) == wanted && contains(from, needle)) {
            ids.push_back(goods_.goodsIds[from]);
            ++listed;
        }
    return true;
}

}  // namespace pos
