#pragma once

#include "base/database.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pos {

// The searchable text of the local goods (code, bar code, search code, name) held in
// memory in goods order, so the offline substring search scans one buffer instead of
// every row of a file that may hold a million goods. It matches as the local LIKE does:
// literally, ASCII letters in either case. Built at first use; any change of the goods'
// rows on the connection (the download, above all) has it read again at the next use.
// Each goods also has a signature of the pairs of adjacent bytes in its text, so that a
// search of two bytes or more reads eight bytes of most goods instead of their text.
class GoodsTextIndex {
public:
    // Opens a second connection to the local file, for reading on another thread.
    using ReaderOpener = std::function<std::unique_ptr<Database>()>;

    GoodsTextIndex() = default;
    ~GoodsTextIndex();
    GoodsTextIndex(const GoodsTextIndex&) = delete;
    GoodsTextIndex& operator=(const GoodsTextIndex&) = delete;

    // Appends the GoodsIds of up to `count` further goods whose text contains `text`, in
    // goods order, starting at goods position `from` (0 for the first page) and moving
    // it past the last goods listed, or to the end: a pick list's first page stops
    // scanning at its last row. False when the index cannot answer (an empty text, or
    // one holding the field separator): the caller then asks the file.
    bool find(Database& local, std::string_view text, std::size_t& from, std::size_t count,
              std::vector<std::int64_t>& ids);
    void forget();
    // Forgets the text and stops watching the goods until the next search reads them
    // again: for a writer about to replace the goods (the download), on whose every row
    // the watch would otherwise fire.
    void release(Database& local);

    // Reads the text ahead, on a thread of its own through a connection `openReader`
    // makes, so that the first offline search after a download or a switch finds it
    // ready instead of reading a million goods while the cashier waits. The watch is set
    // on `local` first: goods changed meanwhile have the text read again at that search,
    // which otherwise only waits for the rest of the reading.
    void buildAhead(Database& local, ReaderOpener openReader);
    // Whether the text is read, or read ahead and waiting for the next search.
    bool ready();

private:
    // The text of the goods as one read of them found it.
    struct Text {
        std::string text;                     // each goods' fields, lower-cased, each ending in '\n'
        std::vector<std::size_t> ends;        // end of each goods' text in text
        std::vector<std::int64_t> goodsIds;   // in goods order
        std::vector<std::uint64_t> pairs;     // of each goods, the signature of its pairs of bytes
    };
    static Text read(Database& db, const std::atomic<bool>& stop);
    void watch(Database& local);
    void build(Database& local);
    bool takeReadAhead(Database& local);
    void stopReadingAhead();
    bool contains(std::size_t goods, std::string_view needle) const;

    bool built_ = false;
    void* builtOn_ = nullptr;  // the connection it was read from and watches
    Text goods_;

    // The reading ahead: its result is taken only if no change of the goods came since
    // it started (each change counts a generation).
    std::atomic<std::uint64_t> generation_ = 0;
    std::atomic<bool> stopAhead_ = false;
    std::thread ahead_;
    std::mutex aheadMutex_;
    std::optional<Text> readAhead_;
    std::uint64_t readAheadGeneration_ = 0;
};

}  // namespace pos
