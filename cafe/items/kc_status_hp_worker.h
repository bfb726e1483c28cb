#pragma once

#include <cstdint>

#include "board/items/kc_item.h"

class CafeWorld;
class KCItemPart;
class KIStatSrc;

// A worker's tidiness meter ("status_hp_worker"): up to twelve points in the band's colour; it blinks while the
// tidiness is at or below the red limit. Bound by its name to its worker (status_source.h).
class KCStatus_HP_Worker : public KCItem {
public:
    explicit KCStatus_HP_Worker(CafeWorld& world);
    static constexpr int kMaxPoints = 12;
    // 100 / 12 as the meter has always divided by it.
    static constexpr float kValuePerPoint = 8.333333f;

    void Activate(bool on) override;
    void ApplyLevelPlacement(XmlNode object) override;
    void Update() override;

    int GetLastPoints() const { return mLastPoints; }
    KCItem* GetSource() const { return mWorkerItem; }
    // The meter part's tint (ARGB, StatusColor), 0 before the first reading.
    std::uint32_t GetMeterColor() const { return mMeterColor; }
    // The points a tidiness shows: ceil(t / 8.333333), 0 to 12.
    static int PointsFor(float tidiness);

protected:
    CafeWorld& mCafe;
    // The café rules' freeze runs.
    virtual bool IsBoardFrozen() const;

private:
    void ShowTidiness(float tidiness);
    // The tidiness values around t that show as t does (the same points, colour and blinking), both limits
    // included; false when t is not a number.
    bool SameShowRange(float t, float& low, float& high) const;

    KCItem* mWorkerItem = nullptr;
    KIStatSrc* mSource = nullptr;
    KCItemPart* mMeterPart = nullptr;
    KCItemPart* mBackPart = nullptr;
    float mLastValue = 0.0f;
    int mLastPoints = -1;
    std::uint32_t mMeterColor = 0;
};
