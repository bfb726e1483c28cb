/*
 * The board's bonus item holds a pool of "cash" popup parts that show money won or lost. ShowMoney
 * takes a hidden popup and moves it to the target item's own "cash" part. It then writes the
 * signed amount with the currency name and sends the popup "on_cash" or "on_penalty". GetBonusPool
 * finds this item through the world's bonus item.
 */
#include "cafe/items/kc_item_bonus.h"

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "framework/text/string_convert.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

constexpr const char* kPopupPart = "cash";

}  // namespace

KCItemBonus::KCItemBonus(CafeWorld& world) : KCItem(world.Board()), mCafe(world) {}

void KCItemBonus::Activate(bool on)
{
    KCItem::Activate(on);
    if (!on)
        return;
    // Activation resets every part to idle and hidden, so every one of them is free for
    // FindFreePopup.
    for (auto& part : mParts) {
        part->PlayAnimation(scene::animation::kIdle, false);
        part->SetText(u"$", 100, 30);
        part->SetVisible(false);
    }
}

KCItemPart* KCItemBonus::FindFreePopup() const
{
    // The first hidden "cash" part is returned; the result is null when all of them are on screen,
    // and then ShowMoney shows nothing.
    for (const auto& part : mParts)
        if (part->GetPartName() == kPopupPart && !part->IsShown())
            return part.get();
    return nullptr;
}

void KCItemBonus::ShowMoney(KCItem* at, int amount)
{
    // A zero amount or a null target shows nothing.
    if (amount == 0 || !at)
        return;
    KCItemPart* popup = FindFreePopup();
    const KCItemPart* anchor = at->FindPart(kPopupPart);
    if (!popup || !anchor)
        return;
    // The target's anchor offset is turned into a position through the target's own GetPartPos.
    popup->SetOffset(at->GetPartPos(anchor->GetOffset()));
    popup->SetScalePointX(anchor->GetScalePoint().x);
    popup->SetScalePointY(anchor->GetScalePoint().y);

    std::u16string text = FormatMoney(mCafe.Services().Text(names::loc::kCurrency), amount);
    // An empty text leaves the popup hidden and unused.
    if (text.empty())
        return;
    mCafe.Trace("popup %s %s", at->GetName().c_str(), Plix::ToString(text).c_str());
    popup->SetText(std::move(text), 204, 30);
    popup->SendMessage(amount > 0 ? "on_cash" : "on_penalty");
    popup->SetVisible(true);
}

std::u16string KCItemBonus::FormatMoney(const std::u16string& currency, int amount)
{
    if (amount == 0)
        return {};
    // 25 gives "+25" and -7 gives "-7".
    const std::u16string number = Plix::ToWString((amount > 0 ? "+" : "") + std::to_string(amount));
    // "$" goes in front, as in "$+25"; any other currency follows after a space, as in "+25
    // coins".
    std::u16string text = currency == u"$" ? currency + number : number + u" " + currency;
    // Text longer than kMaxText UTF-16 units is cut to that length.
    if (text.size() > kMaxText) {
        text.resize(kMaxText);
        // Never end on half a surrogate pair.
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF)
            text.pop_back();
    }
    return text;
}

KCItemBonus* GetBonusPool(const BoardWorld& world)
{
    // The result is null when the world's bonus item is not a KCItemBonus.
    return dynamic_cast<KCItemBonus*>(world.BonusItem());
}
