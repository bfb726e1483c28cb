#pragma once

#include <memory>
#include <string>

#include "board/paths/kc_move_item.h"
#include "cafe/items/cafe_configs.h"

class KCItemPart;
class SoundChannel;

// The heroine ("boss"): the walking item the player steers. She carries products in two hands (the primary hand is
// her product, the secondary a string of her own), takes them from machines and workers, joins them, serves them,
// throws them away, and washes broken workplaces with the brush.
class KCBoss : public KCMoveItem {
public:
    static constexpr int kHandParts = 4;
    static constexpr int kWashTimerCode = 4;
    static constexpr std::uint32_t kTrailRed = 0xFFFB2626;
    static constexpr std::uint32_t kTrailWhite = 0xFFFFFFFF;

    KCBoss();
    ~KCBoss() override;

    // 0 idle, 1 moving: the animation family for what the hands hold.
    void SetMoveAnim(int mode);
    // A bonus never shortens one that runs.
    void StartSpeedBonus(float seconds);

    const std::string& GetPrimary() const { return product; }
    const std::string& GetSecondary() const { return mSecondary; }
    void SetHands(const std::string& primary, const std::string& secondary);
    bool HasFreeHand() const { return product.empty() || mSecondary.empty(); }
    bool HoldsSomething() const { return !product.empty() || !mSecondary.empty(); }
    bool IsBonusActive() const { return mBonusActive; }
    float GetBonusLeft() const { return mBonusLeft; }
    const PersParams* GetParams() const { return mParams; }

    // KCMoveItem.
    void Activate(bool on) override;
    void OnTimer(int code) override;
    void ReleaseImages() override;
    void Update() override;
    bool Interact(KCItem* target, bool test, void* out) override;
    void LoadCharacter() override;
    void OnPostUpdate() override;
    float GetSpeed() override;

private:
    bool mBonusActive = false;
    float mBonusLeft = 0.0f;
    int mAnimMode = 0;
    bool mWasMoving = false;
    KCItemPart* mHandParts[kHandParts] = {nullptr, nullptr, nullptr, nullptr};
    KCItemPart* mBodyPart = nullptr;
    std::unique_ptr<SoundChannel> mSteps;
    std::string mSecondary;
    const PersParams* mParams = nullptr;
    bool mDeliveryPending = false;
    bool mWashingBroken = false;
};

// perses/pers below the configuration root.
void LoadPersParams(XmlNode root);
PersParams* FindPersParams(const std::string& name);
// The heroine of the level, or null.
KCBoss* GetHeroine();
