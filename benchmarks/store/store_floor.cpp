/*
 * Replays every till's recorded sales against the server at once, one connection per till, and
 * times each save. runStoreFloor opens every FloorConnection before the clock starts, then runs
 * each replay on its own jthread. Each replay looks up every scanned item and then saves the bill:
 * the local counter and journal are written through SQLite, and the server transaction is
 * pipelined with its commit. A connection that fails keeps its error in `failure`, and it is only
 * checked after every thread has been joined.
 */
#include "store_floor.h"

#include "catalogue.h"
#include "db/sqlite_database.h"
#include "engine_floor.h"
#include "pricing/bill_arithmetic.h"
#include "pricing/pricing_statements.h"
#include "report.h"
#include "storage/bill_saving.h"
#include "storage/coupon_list.h"
#include "storage/sale_journal.h"
#include "storage/sale_record.h"
#include "support/back_office.h"

#include <chrono>
#include <exception>
#include <random>
#include <stdexcept>
#include <thread>

namespace pos::bench {
namespace {

// One connection replaying one till's sales, opened before the clock starts; what went
// wrong is left in `failure`.
class FloorConnection {
public:
    // Throws if the server login fails, so runStoreFloor stops before any thread or clock starts.
    FloorConnection(const std::string& accountSet, StoreTill& till)
        : till_(till), local_(till.dm.conClient()), localFloor_(local_)
    {
        if (!server_.open(test::testServerLogin(), accountSet))
            throw std::runtime_error(server_.lastError());
    }

    void replay()
    {
        // An exception escaping a thread function calls std::terminate, so every error is caught
        // here and turned into a message.
        try {
            PgFloor server(server_);
            PricingStatements& pricing = server_.statements<PricingStatements>();
            for (const SoldBill& sold : till_.sold) {
                // The pause comes before each bill, drawn from this connection's own seeded
                // generator.
                till_.mix().cashierPause(random_);
                for (int goods : sold.scans) {
                    server.query(pricing.goodsByBarCode.sql(), {barCode(goods)});
                    server.query(pricing.pricingRow.sql(), {StoreMix::kStoreId, goods});
                    // Only the promoted goods draw on the promotion counter, one unit per scan.
                    if (goods == StoreMix::kPromotionGoods)
                        server.query(pricing.takePromotionQuantity.sql(), {1.0, goods});
                }
                saveMs.push_back(save(server, sold.bill));
            }
        } catch (const std::exception& e) {
            failure = "floor of till " + till_.machineCode + ": " + e.what();
        }
    }

    std::vector<double> saveMs;
    std::string failure;

private:
    // What an online save at checkout sends: the number taken from the local counter and
    // the bill recorded as sent in the local file, the server transaction with the
    // tender locks and the rest pipelined with its COMMIT, the local record cleared.
    double save(PgFloor& server, Bill bill)
    {
        // The "F" prefix keeps floor numbers apart from the till's own, on the bill and on each of
        // its lines.
        const std::string number = "F" + bill.billNo().toString();
        bill.billNo() = number;
        for (std::size_t line = 0; line < bill.detail.size(); ++line)
            bill.line(line).billNo() = number;
        // Checkout books a stored-value card's payment first, also when the card pays nothing.
        const bool storedValue = StoreMix::isStoredValueCard(bill.insiderCode().toString());
        const MemberCardKind kind = storedValue ? MemberCardKind::StoredValue : MemberCardKind::Other;
        // Point rate 1 with nothing excluded, the same rule auditCards uses to check the cards
        // afterwards.
        const double points = BillPoints(bill.realAmount().toDouble(), 0, 1);
        const std::string sending = encodeBill(bill);
        SaleStatements& sale = server_.statements<SaleStatements>();
        NumberingStatements& numbering = local_.statements<NumberingStatements>();
        SaleJournalStatements& journal = local_.statements<SaleJournalStatements>();

        // Lookups and encoding run before this point, so the time covers only the local writes and
        // the server transaction.
        const auto start = std::chrono::steady_clock::now();
        // "begin immediate" takes SQLite's write lock up front, so reading and consuming the
        // counter form one step.
        localFloor_.command("begin immediate");
        localFloor_.query(numbering.read.sql(), {});
        // Pre-increment, so the first save consumes 1000001 and each later save takes the next
        // number.
        localFloor_.query(numbering.consume.sql(), {++taken_});
        localFloor_.command("commit");
        localFloor_.query(journal.recordSending.sql(), {sending});
        server.command("begin");
        // A tender lock is sent only when the bill's card number yields one.
        if (const auto lock = usedCouponsLocked(bill.cardNo().toString()))
            server.query(lock->sql, lock->params);
        if (storedValue)
            server.query(sale.storedValueCardPayment.sql(),
                         {bill.cardAmount3().toDouble(), bill.realAmount().toDouble(), points, bill.insiderCode()});
        std::vector<SqlStatement> statements = serverSaveStatements(sale, bill, kind, points, !storedValue);
        // Appending the commit lets it travel in the same pipelined batch as the save statements.
        statements.push_back({"commit", {}});
        server.pipeline({statements});
        // The local record is cleared only after the server commit has returned.
        localFloor_.query(journal.clear.sql(), {});
        return msSince(start);
    }

    StoreTill& till_;
    SqliteDatabase& local_;
    SqliteFloor localFloor_;
    PgDatabase server_;
    std::int64_t taken_ = 1000000;  // far past the till's own numbers
    // This initializer reads till_, which is declared earlier and so already bound. std::stoi
    // throws if the machine code is not numeric.
    std::mt19937 random_{static_cast<unsigned>(std::stoi(till_.machineCode)) + 1};
};

}  // namespace

StoreFloor runStoreFloor(const std::string& accountSet, const std::vector<std::unique_ptr<StoreTill>>& tills)
{
    std::vector<std::unique_ptr<FloorConnection>> connections;
    std::size_t bills = 0;
    for (const auto& till : tills) {
        // Every connection is opened before timing starts, so login cost stays out of the rate.
        connections.push_back(std::make_unique<FloorConnection>(accountSet, *till));
        bills += till->sold.size();
    }
    const auto start = std::chrono::steady_clock::now();
    {
        // The jthreads join when this block ends, so the time read below covers every replay.
        std::vector<std::jthread> threads;
        for (auto& connection : connections)
            threads.emplace_back([&connection] { connection->replay(); });
    }
    StoreFloor result;
    // For example, 400 bills in 2000 ms gives 400 / 2 = 200 bills per second.
    result.billsPerSecond = static_cast<double>(bills) / (msSince(start) / 1000);
    for (const auto& c : connections) {
        // Fails with the first connection's message, in till order. Timings are merged only from
        // connections before it.
        check(c->failure.empty(), c->failure);
        result.saveMs.insert(result.saveMs.end(), c->saveMs.begin(), c->saveMs.end());
    }
    return result;
}

}  // namespace pos::bench
