#pragma once

#include <cstdint>
#include <string>

#include "board/items/kc_item.h"

class CafeWorld;
class KCClient;
class KCItemPart;
class KIStatSrc;

// A client's patience meter ("status_hp_client"): up to six points in the band's colour, with smile faces in
// VIP and freeze variants; it blinks while the patience is below the red limit. Bound by its name to its client
// (status_source.h).
class KCStatus_HP_Client : public KCItem {
public:
    explicit KCStatus_HP_Client(CafeWorld& world);
    void Activate(bool on) override;
    void ApplyLevelPlacement(XmlNode object) override;
    void Update() override;

    int GetLastPoints() const { return mLastPoints; }
    const std::string& GetLastIcon() const { return mLastIcon; }
    bool IsShown() const { return mShown; }
    KCItem* GetSource() const { return mClientItem; }
    // The meter part's tint (ARGB, StatusColor), 0 before the first reading.
    std::uint32_t GetMeterColor() const { return mMeterColor; }

protected:
    CafeWorld& mCafe;
    // The café rules' freeze runs.
    virtual bool IsBoardFrozen() const;

private:
    void ShowPatience(float patience);
    // The limits around the patience p between which every band test answers as for p (see
    // WorldSettings::statusShortcuts).
    void NoteBand(float p, const float (&limits)[6]);

    KCItem* mClientItem = nullptr;
    // The same item as a client (null when it is none), bound with it.
    const KCClient* mClient = nullptr;
    KIStatSrc* mSource = nullptr;
    KCItemPart* mMeterPart = nullptr;
    KCItemPart* mBackPart = nullptr;
    KCItemPart* mSmilePart = nullptr;
    float mLastValue = 100.0f;
    bool mShown = false;
    int mLastPoints = -1;
    std::string mLastIcon;
    std::uint32_t mMeterColor = 0;
    // The show stands for a patience in [mBandLow, mBandHigh) with the same freeze, VIP look and tuning.
    bool mBandKnown = false;
    float mBandLow = 0.0f;
    float mBandHigh = 0.0f;
    bool mBandFrozen = false;
    bool mBandVip = false;
    float mBandTuning[3] = {};
};
