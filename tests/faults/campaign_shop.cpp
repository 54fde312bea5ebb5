/*
 * Builds the campaign shop's server data and cashier, and restores the shop's connections after a
 * fault. The server rows are written before the cashier is constructed, and every sale the cashier
 * rings up or checks out is recorded in the history. judge first counts the told sales that got
 * stuck, then has the history judged against the terminal's local file, the second till's file if
 * one exists, and any other tills passed in.
 */
#include "faults/campaign_shop.h"

#include "faults/till_on_directory.h"
#include "support/member_cards.h"

#include <filesystem>
#include <memory>

namespace pos::test {
namespace {

Database& arranged(Database& server)
{
    server.execute("insert into D_Stock(StoreId,GoodsId,Quantity) values(2,101,100000),(2,102,100000)");
    // Goods the register sells by bar code.
    server.execute("insert into B_Goods(GoodsId,Code,BarCode,Name,Unit1,SPrice1) values"
                   "(101,'G101','6901','货品','个',1),(102,'G102','6902','货品','个',1.5)");
    // Card V1 starts with purchases 500 and points 10.
    addMemberCard(server, {.cardNo = "V1", .cardType = "普通卡", .totalAmount = 500, .usedCount = 10});
    return server;
}

}  // namespace

// arranged runs inside the member initializer, so the goods, stock and card V1 exist before the
// Cashier gets the back office it issues coupons into.
CampaignShop::CampaignShop(unsigned seed) : cashier(terminal, person, sale, arranged(server()), seed)
{
    // With a rate of 1, a card sale's points equal its amount rounded to cents.
    state.PointRate = 1;
    cashier.rung = [this](const RungSale& sale) { history.record(sale); };
    log.expected = StrictErrorLog::anyNumber;  // the engine's texts of the faults
}

// The proxy is healed and reopened to new connections before the server connection is reopened and
// the mode set back to Online.
void CampaignShop::clearFault()
{
    network.proxy.heal();
    network.proxy.acceptNewConnections();
    dm.conServer().reopen();
    state.NetMode = Online;
}

void CampaignShop::reconnect()
{
    // The account set and registry connections are reopened as well, then the same steps as
    // clearFault run.
    office.accountSet().reopen();
    office.registry().reopen();
    clearFault();
}

void CampaignShop::judge(const std::vector<ToldSale>& told, FaultTally& tally, const std::string& where,
                         const std::vector<TerminalFile>& otherTills)
{
    std::vector<Finding> stuck;
    // A sale counts as stuck when it was never saved, or when it was saved only after a failed
    // try.
    for (const ToldSale& sale : told)
        if (!sale.saved || sale.stuck)
            stuck.push_back({FindingKind::Stuck, sale.id,
                             sale.saved ? "told saved as " + sale.billNo + " only after a try once the fault was cleared failed"
                                        : "never saved, the fault cleared"});
    count(stuck, tally, where);
    std::vector<TerminalFile> files{{state.MachineCode, &local()}};
    // The till's file is read only once its process has ended, as a reader of its own.
    std::unique_ptr<Database> till;
    // The second till's file is opened only if its process left a POS.mdb in tillDir.
    if (std::filesystem::exists(tillDir() + "POS.mdb")) {
        const TDM tillFile(settings, person, clock, tillDir() + "POS.mdb", office.registryName());
        till = tillFile.localReaderOpener()();
        files.push_back({kTillCode, till.get()});
    }
    files.insert(files.end(), otherTills.begin(), otherTills.end());
    count(history.judge(files), tally, where);
}

}  // namespace pos::test
