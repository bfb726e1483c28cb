#pragma once

#include "cafe/items/kc_station_item.h"

// The trash bin ("trash_bin"): takes what a hand of the heroine holds (her side of the visit empties the hand).
class KCTrash : public KCStationItem {
public:
    using KCStationItem::KCStationItem;
    bool Interact(KCItem* other, bool test) override;

protected:
    bool UpdatesPartsOnly() const override { return IsExactly<KCTrash>(); }
};
