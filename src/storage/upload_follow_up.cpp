/*
 * Gathers what an upload of offline bills leaves for the shop to follow up, round by round.
 * beforeSending reads which of the round's coupons the server holds as used. booked is called for
 * each bill the server booked. afterBooking then reads the balances of the cards those bills spent
 * from. Findings build up across rounds in findings_ and overdrawn_, and report turns them into
 * one message.
 */
#include "storage/upload_follow_up.h"

#include "base/number_format.h"
#include "storage/coupon_list.h"

namespace pos {

void UploadFollowUp::beforeSending(const std::vector<Bill>& bills)
{
    std::vector<std::string> coupons;
    for (const Bill& bill : bills)
        for (std::string& number : couponNumbers(bill.cardNo().toString()))
            coupons.push_back(std::move(number));
    // Cleared before the empty check, so a round without coupons does not keep the previous
    // round's used set.
    usedBefore_.clear();
    if (coupons.empty())
        return;
    for (std::string& number : readUsedCoupons(server_, coupons))
        usedBefore_.insert(std::move(number));
}

void UploadFollowUp::booked(const Bill& bill, MemberCardKind cardKind)
{
    // A coupon is reported when the server held it as used before the round, or when the insert
    // fails because an earlier bill of this upload spent it. spent_ is never cleared, so a coupon
    // spent twice across rounds counts too.
    for (const std::string& number : couponNumbers(bill.cardNo().toString()))
        if (usedBefore_.count(number) || !spent_.insert(number).second)
            findings_.push_back("购物券" + number + "已经消费过，又用于单据" + bill.billNo().toString());
    const double cardAmount = bill.cardAmount3().toDouble();
    const std::string cardNo = bill.insiderCode().toString();
    if (cardAmount <= 0)
        return;
    // A card the server does not know has no balance to take the payment off: the money
    // was taken all the same.
    if (cardKind == MemberCardKind::StoredValue)
        cardsSpent_.push_back(cardNo);
    else if (cardKind == MemberCardKind::Unknown)
        findings_.push_back("储值卡" + cardNo + "在后台不存在，单据" + bill.billNo().toString() + "离线消费"
                            + twoDecimals(cardAmount) + "元未能扣减");
}

void UploadFollowUp::afterBooking()
{
    if (cardsSpent_.empty())
        return;
    const std::vector<CardBalance> below = readOverdrawnCards(server_, cardsSpent_);
    cardsSpent_.clear();
    // A card read below zero in several rounds is overwritten each time, so it is reported once,
    // with its latest balance.
    for (const CardBalance& card : below)
        overdrawn_[card.cardNo] = card.amount;
}

void UploadFollowUp::renumbered(const std::string& originalBillNo, const std::string& billNo)
{
    findings_.push_back("单号" + originalBillNo + "已被服务器上的另一张单据占用，本机的这张单据改用新单号" + billNo
                        + "上传");
}

void UploadFollowUp::report(Person& person, const std::function<void(const std::string&)>& logLine) const
{
    std::vector<std::string> lines;
    for (const auto& [cardNo, balance] : overdrawn_)
        lines.push_back("储值卡" + cardNo + "的余额已低于零：" + twoDecimals(balance));
    lines.insert(lines.end(), findings_.begin(), findings_.end());
    if (lines.empty())
        return;
    std::string text = "断网期间的单据已照常上传入账，但以下问题请通知后台跟进：";
    for (const std::string& line : lines) {
        text += "\r\n" + line;
        logLine(line);
    }
    person.message(text, "提示", MessageIcon::Information);
}

}  // namespace pos
