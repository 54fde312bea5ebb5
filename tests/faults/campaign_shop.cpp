#include "faults/campaign_shop.h"

#include "support/member_cards.h"

namespace pos::test {
namespace {

Database& arranged(Database& server)
{
    server.execute("insert into D_Stock(StoreId,GoodsId,Quantity) values(2,101,100000),(2,102,100000)");
    // Goods the register sells by bar code.
    server.execute("insert into B_Goods(GoodsId,Code,BarCode,Name,Unit1,SPrice1) values"
                   "(101,'G101','6901','货品','个',1),(102,'G102','6902','货品','个',1.5)");
    addMemberCard(server, {.cardNo = "V1", .cardType = "普通卡", .totalAmount = 500, .usedCount = 10});
    return server;
}

}  // namespace

CampaignShop::CampaignShop(unsigned seed) : cashier(terminal, person, sale, arranged(server()), seed)
{
    state.PointRate = 1;
    log.expected = StrictErrorLog::anyNumber;  // the engine's texts of the faults
}

void CampaignShop::clearFault()
{
    network.proxy.heal();
    network.proxy.acceptNewConnections();
    dm.conServer().reopen();
    state.NetMode = Online;
}

void CampaignShop::reconnect()
{
    office.accountSet().reopen();
    office.registry().reopen();
    clearFault();
}

}  // namespace pos::test
