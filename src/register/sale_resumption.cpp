/*
 * At start-up, brings back the sale that the local journal kept. ResumeSale reads the journal.
 * When the journal held a bill being sent, lookUp asks the server, in online mode only, whether it
 * holds an identical copy. A held copy is only reported, and the journal is cleared. An unknown
 * answer keeps the sent bill in doubt under its old number. Otherwise the kept sale takes over the
 * freshly started bill's number, time, operator, shift and machine. After either restore, the
 * totals are recomputed.
 */
#include "register/sale_resumption.h"

#include "config/terminal.h"
#include "register/error_handler.h"
#include "register/refresh_totals.h"
#include "storage/sale_journal.h"
#include "storage/upload_statements.h"

#include <fmt/format.h>

#include <stdexcept>

namespace pos {
namespace {

enum class SentBill { Held, NotHeld, Unknown };

SentBill lookUp(Terminal& t, const Bill& sent)
{
    // Offline, the server cannot be asked, so a bill that was being sent is kept in doubt rather
    // than renumbered.
    if (t.state.NetMode != Online)
        return SentBill::Unknown;
    const std::string billNo = sent.billNo().toString();
    try {
        const auto copies = readServerCopies(t.dm.conServer().statements<UploadStatements>(), {billNo});
        const auto copy = copies.find(billNo);
        // A copy found under the number whose contents differ (sameBill false) counts as NotHeld,
        // the same as no copy at all.
        return copy != copies.end() && sameBill(copy->second, sent) ? SentBill::Held : SentBill::NotHeld;
    } catch (const DbError&) {
        // Any DbError, not only a network failure, leaves the answer unknown.
        return SentBill::Unknown;
    }
}

void tell(Terminal& t, const std::string& text) { t.person.message(text, "提示", MessageIcon::Information); }

std::string restoredLines(const Sale& sale)
{
    return fmt::format("已恢复上次中断时未完成的单据（{}行）。\r\n", sale.bill.detail.size());
}

// No save stored the sale: it goes on as the new bill, under the operator who is
// completing it.
void resumeAsNewBill(Terminal& t, Sale kept, Sale& sale)
{
    Bill& bill = kept.bill;
    const Bill& fresh = sale.bill;
    // Only these five master fields come from the new bill; the lines, member card, salesman and
    // discount stay as they were kept.
    bill.billNo() = fresh.billNo();
    bill.billDate() = fresh.billDate();
    bill.operatorId() = fresh.operatorId();
    bill.classId() = fresh.classId();
    bill.machineId() = fresh.machineId();
    // The previous-bill figures are the ones start-up already holds, not the journal's.
    kept.previous = sale.previous;
    sale = std::move(kept);
    tell(t, restoredLines(sale)
                + fmt::format("此单现记在收银员{}名下，时间为{}：由现在登录的收银员完成这笔销售。",
                              t.state.OperatorCode, sale.bill.billDate().toString()));
}

// The server may hold the bill as sent: it stays exactly so, for the next save to ask.
void resumeInDoubt(Terminal& t, Sale kept, Bill sent, Sale& sale)
{
    const std::string billNo = sent.billNo().toString();
    sent.saveInDoubt = SaveInDoubt{billNo, 0};  // the old program's session is gone with it
    kept.bill = std::move(sent);
    kept.previous = sale.previous;
    sale = std::move(kept);
    tell(t, restoredLines(sale)
                + fmt::format("此单中断前已按单号{}提交服务器，现在无法确认服务器是否已保存，所以保留原单号、"
                              "原收银员和原时间{}。结算时系统先向服务器核对此单号，请不要重复收款。",
                              billNo, sale.bill.billDate().toString()));
}

}  // namespace

void ResumeSale(Terminal& t, Sale& sale)
{
    SaleJournalStatements& journal = t.dm.conClient().statements<SaleJournalStatements>();
    std::optional<JournaledSale> kept;
    try {
        kept = readJournal(journal, sale.bill);
    } catch (const std::runtime_error& unreadable) {
        reportError(t, "恢复上次未完成的单据", unreadable);
        // The journal is cleared after the report, so the next start-up does not stop on the same
        // file; the empty first bill stays.
        clearJournal(journal);
        return;
    }
    if (!kept)
        return;
    // A journal entry with no bill being sent goes straight to NotHeld, without asking the server.
    switch (kept->sending ? lookUp(t, *kept->sending) : SentBill::NotHeld) {
    case SentBill::Held:
        tell(t, "上一张单据已保存，单号：" + kept->sending->billNo().toString());
        clearJournal(journal);
        return;
    case SentBill::Unknown:
        resumeInDoubt(t, std::move(kept->sale), std::move(*kept->sending), sale);
        break;
    case SentBill::NotHeld:
        resumeAsNewBill(t, std::move(kept->sale), sale);
        break;
    }
    // Reached only after a restore, because the Held case returns before this call.
    RefreshTotals(t.state, sale);
}

}  // namespace pos
