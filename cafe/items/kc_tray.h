#pragma once

#include <cstddef>

#include "cafe/items/kc_station_item.h"

// A tray ("tray"): reacts to the heroine with its activation and moves the tutorial on; nothing changes hands.
class KCTray : public KCStationItem {
public:
    using KCStationItem::KCStationItem;
    static constexpr std::size_t kMaxThing = 259;

    void Load(XmlNode object) override;
    bool Interact(KCItem* other, bool test) override;

protected:
    bool UpdatesPartsOnly() const override { return IsExactly<KCTray>(); }
};
