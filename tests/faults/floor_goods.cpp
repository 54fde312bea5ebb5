/*
 * Seeds the same goods, promotion, points card and operators into the server and every till's
 * local file, then issues stored-value cards and coupons to each side registered so far. The
 * constructor registers the server and the shop's local file. `addTill` seeds a later till, which
 * receives only the cards and coupons issued after it joins.
 */
#include "faults/floor_goods.h"

#include "register/register_fixture.h"
#include "support/member_cards.h"
#include "support/operator_data.h"

#include <tuple>

namespace pos::test {

FloorGoods::FloorGoods(CampaignShop& shop) : sides_{&shop.server(), &shop.local()}
{
    // Goods rows skip ids already present, so seeding a side twice adds no duplicate goods.
    for (Database* db : sides_)
        arrange(*db);
    // Stock for goods 104 to 106 is put on the server only, 100000 of each.
    shop.server().execute("insert into D_Stock(StoreId,GoodsId,Quantity) values($1,104,100000),($1,105,100000),"
                          "($1,106,100000)",
                          {kStoreId});
}

void FloorGoods::arrange(Database& db)
{
    for (const auto& [id, barCode, name, price] :
         {std::tuple{101, "6901", "货品", 1.0}, std::tuple{102, "6902", "货品", 1.5},
          std::tuple{104, "6904", "奶粉", 20.0}, std::tuple{kSaleMarkGoods, "6905", "小票袋", 0.1}})
        db.execute("insert into B_Goods(GoodsId,Code,BarCode,Name,Unit1,SPrice1) select $1,$2,$3,$4,'个',$5 "
                   "where not exists (select 1 from B_Goods where GoodsId=$1)",
                   {id, "G" + std::to_string(id), barCode, name, price});
    // A promotion limited by its quantity only: no dates, no limit per bill.
    db.execute("insert into B_Goods(GoodsId,Code,BarCode,Name,Unit1,SPrice1,SPPrice,SPQuantity,SPMakeQty) "
               "values($1,'G106','6906','促销品','个',5,3,$2,0)",
               {kPromotionGoods, kPromotionQuota});
    addMemberCard(db, {.cardNo = kPointsCard, .cardType = "会员卡"});
    // The cashier writes off small amounts; deleting a bill takes the supervisor.
    addOperator(db, {kCashier, "1003", "收银员", "333", 0, {OperatorRight::WriteOff}});
    // Only the supervisor, operator 9, holds the right to delete a bill.
    addOperator(db, {9, kSupervisor.code, "店长", kSupervisor.password, 1, {OperatorRight::DeleteBill}});
}

void FloorGoods::addTill(Database& local)
{
    arrange(local);
    sides_.push_back(&local);
}

std::string FloorGoods::issueCard(double balance)
{
    // Numbers run C1, C2 and so on from the count of cards already issued.
    const std::string cardNo = "C" + std::to_string(cards_.size() + 1);
    for (Database* db : sides_)
        addMemberCard(*db, {.cardNo = cardNo, .password = kCardPassword, .cardType = "储值卡", .amount = balance});
    // The balance recorded is the issued one, so later spending never changes it here.
    cards_[cardNo] = balance;
    return cardNo;
}

std::string FloorGoods::issueCoupon(double amount)
{
    // Coupons are numbered T1, T2 and so on, and only their count is kept.
    const std::string ticketNo = "T" + std::to_string(++coupons_);
    for (Database* db : sides_)
        db->execute("insert into B_GoodsTicket(TicketNo,Amount,IsEnd) values($1,$2,0)", {ticketNo, amount});
    return ticketNo;
}

}  // namespace pos::test
