#pragma once

#include <string>

#include "board/items/kc_item.h"

class CafeWorld;
class KCItemPart;

// The money popups ("item_bonus", the item "bonus"): its "cash" parts float the amounts clients pay or cost. A
// shown popup stays taken until the effect bound to its message hides it again.
class KCItemBonus : public KCItem {
public:
    explicit KCItemBonus(CafeWorld& world);
    static constexpr std::size_t kMaxText = 259;

    void Activate(bool on) override;
    // A free popup at the item's "cash" part: "$+25", "$-10", or "+25 EUR" for another currency. Nothing for 0,
    // without a free popup, or when at has no "cash" part.
    void ShowMoney(KCItem* at, int amount);
    // The popup's text for an amount in a currency (empty for 0).
    static std::u16string FormatMoney(const std::u16string& currency, int amount);

protected:
    bool UpdatesPartsOnly() const override { return IsExactly<KCItemBonus>(); }

private:
    CafeWorld& mCafe;
    // The first "cash" part not shown, or null.
    KCItemPart* FindFreePopup() const;
};

// The pool of the world's level, or null.
KCItemBonus* GetBonusPool(const BoardWorld& world);
