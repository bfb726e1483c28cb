#pragma once

#include <cstdint>
#include <string>

#include "board/items/kc_item.h"

class KCItemPart;
class KIStatSrc;

// The indicators above clients and workers, each bound by its name to its source item and following its position.

// The meter's tints (ARGB).
namespace StatusColor {
inline constexpr std::uint32_t kGreen = 0xFF70F044;
inline constexpr std::uint32_t kYellow = 0xFFF9EF4D;
inline constexpr std::uint32_t kRed = 0xFFFB2626;
inline constexpr std::uint32_t kFrozen = 0xFF47D6FF;
}  // namespace StatusColor

// The source of an indicator by its name: status_bubble_worker02 -> worker02, status_bubble_client03 ->
// client03, status_hp_client_sit01 -> client_sit01, status_hp_worker01 -> worker01; null when there is none.
KCItem* FindStatusSource(const std::string& indicatorName);

// A speech bubble ("status_bubble"): the icon and the picture of what its client wants or its worker makes,
// highlighted while the heroine carries it, shaking in a scandal, with the worker's progress.
class KCStatus_Bubble : public KCItem {
public:
    void Activate(bool on) override;
    void ApplyLevelPlacement(XmlNode object) override;
    void Update() override;

    KCItem* GetSource() const { return mSourceItem; }
    const std::string& GetLastText() const { return mLastText; }
    bool IsShown() const { return mShown; }
    bool IsHighlighted() const { return mHighlight; }
    bool IsShaking() const { return mShake; }

private:
    void Refresh(const std::string& text);

    KCItem* mSourceItem = nullptr;
    KIStatSrc* mSource = nullptr;
    KCItemPart* mBubblePart = nullptr;
    KCItemPart* mProductionPart = nullptr;
    bool mShown = false;
    std::string mLastText;
    bool mHighlight = false;
    bool mShake = false;
};

// A client's patience meter ("status_hp_client"): up to six points in the band's colour, with smile faces.
class KCStatus_HP_Client : public KCItem {
public:
    void Activate(bool on) override;
    void ApplyLevelPlacement(XmlNode object) override;
    void Update() override;

    int GetLastPoints() const { return mLastPoints; }
    const std::string& GetLastIcon() const { return mLastIcon; }
    bool IsShown() const { return mShown; }

private:
    KCItem* mClientItem = nullptr;
    KIStatSrc* mSource = nullptr;
    KCItemPart* mMeterPart = nullptr;
    KCItemPart* mBackPart = nullptr;
    KCItemPart* mSmilePart = nullptr;
    float mLastValue = 100.0f;
    bool mShown = false;
    int mLastPoints = -1;
    std::string mLastIcon;
};

// A worker's tidiness meter ("status_hp_worker"): up to twelve points.
class KCStatus_HP_Worker : public KCItem {
public:
    void Activate(bool on) override;
    void ApplyLevelPlacement(XmlNode object) override;
    void Update() override;

    int GetLastPoints() const { return mLastPoints; }

private:
    KCItem* mWorkerItem = nullptr;
    KIStatSrc* mSource = nullptr;
    KCItemPart* mMeterPart = nullptr;
    KCItemPart* mBackPart = nullptr;
    float mLastValue = 0.0f;
    int mLastPoints = -1;
};
