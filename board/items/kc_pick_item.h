#pragma once

#include <string>
#include <vector>

#include "board/items/kc_item.h"
#include "board/items/polygon_region.h"

// Where a walking item stops to use a clickable item, and which way it faces there.
struct StandPoint {
    std::string owner;      // the walking item's name, e.g. "boss"
    std::string direction;  // the facing at arrival
    Plix::Point offset;     // from the item's position
};

// An item the player can hover and click: a polygon hit region on the screen, items that light up with it,
// clickable items lying on top that take clicks in their own area, stand points for walking items, and two
// checkmark parts that count the clicks queued on it.
class KCPickItem : public KCItem {
public:
    static constexpr int kCheckmarks = 2;

    explicit KCPickItem(BoardWorld& world);
    ~KCPickItem() override;

    virtual void AddPickCount() { ++mPickCount; }
    virtual void ResetPickCount() { mPickCount = 0; }
    // Placed, visible and hit. A class that answers from more counts what else it reads among its shown changes
    // (NoteShownChange): who keeps which places take clicks asks again only when the items' count moved.
    virtual bool IsPickable(bool hit) const { return mPlaced && mVisible && hit; }

    // On: the checkmark parts are found, hidden and set to "idle".
    void Activate(bool on) override;
    // Hovering spreads to the owner of the place and to the pair items, once each.
    void SetHover(Plix::Point point, bool hovered) override;
    // Resolves the pair and pick names.
    void ApplyLevelPlacement(XmlNode object) override;
    // Forgets the pair and pick items with their names.
    void ReleaseImages() override;
    void Load(XmlNode object) override;
    void Unload() override;

    // Inside the region and not inside a placed, visible pick item lying on top.
    bool HitTest(Plix::Point point) const;
    // Shows the next checkmark; a third queued click only logs a warning.
    void ShowCheckmark();
    // Hides the checkmark shown last.
    void HideCheckmark();
    // The first stand point of that walker; false when it has none.
    bool GetStandPoint(const std::string& walker, Plix::Point& offset, std::string& direction) const;

    int GetPickCount() const { return mPickCount; }
    const PolygonRegion& GetRegion() const { return mRegion; }
    const std::vector<StandPoint>& GetStandPoints() const { return mStandPoints; }
    const std::vector<KCItem*>& GetPairItems() const { return mPairItems; }
    const std::vector<KCPickItem*>& GetPickItems() const { return mPickItems; }
    bool IsCheckmarkShown(int n) const { return n >= 0 && n < kCheckmarks && mCheckmarkShown[n]; }

protected:
    bool UpdatesPartsOnly() const override { return IsExactly<KCPickItem>(); }

private:
    // Pick items already on the path are skipped, so lists that name each other end.
    bool HitTest(Plix::Point point, std::vector<const KCPickItem*>& path) const;

    KCItemPart* mCheckmarks[kCheckmarks] = {nullptr, nullptr};
    bool mCheckmarkShown[kCheckmarks] = {false, false};
    std::vector<std::string> mPairNames;
    std::vector<KCItem*> mPairItems;
    std::vector<std::string> mPickNames;
    std::vector<KCPickItem*> mPickItems;
    int mPickCount = 0;
    std::vector<StandPoint> mStandPoints;
    PolygonRegion mRegion;
};
