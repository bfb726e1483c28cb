#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "board/paths/kc_move_item.h"
#include "cafe/items/cafe_configs.h"

class CafeWorld;
class KCItemPart;
class SoundChannel;
struct CafeState;
struct UpgradeEntry;

// The heroine ("boss"): the walking item the player steers. She carries products in two hands (the primary hand is
// her product, the secondary a string of her own), takes them from machines and workers, joins them, serves them,
// throws them away, and washes broken workplaces with the brush.
class KCBoss : public KCMoveItem {
public:
    static constexpr int kHandParts = 4;
    static constexpr int kWashTimerCode = 4;
    static constexpr std::uint32_t kTrailRed = 0xFFFB2626;
    static constexpr std::uint32_t kTrailWhite = 0xFFFFFFFF;

    explicit KCBoss(CafeWorld& world);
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
    // Never null once her character is loaded: without a perses/pers record of her name, all zeros.
    const PersParams* GetParams() const { return mParams; }
    KCItemPart* GetHandPart(int n) const { return n >= 0 && n < kHandParts ? mHandParts[n] : nullptr; }

    // KCMoveItem.
    void Activate(bool on) override;
    void OnTimer(int code) override;
    void ReleaseImages() override;
    void Update() override;
    bool Interact(KCItem* target, bool test) override;
    void LoadCharacter() override;
    void OnPostUpdate() override;
    float GetSpeed() override;

protected:
    // Whether the heroine's "speed" upgrade is bought.
    virtual bool IsSpeedUpgradeBought() const;

    CafeWorld& mCafe;

private:
    // What her side of a visit does at each kind of target; each returns the answer of Interact.
    bool InteractMachine(KCItem* target, bool test);
    bool InteractWashStand(KCItem* target, bool test);
    bool InteractTrash(bool test);
    bool InteractTable(KCItem* target, bool test);
    bool InteractClientPlace(KCItem* target, bool test);
    // The hand that takes a product from a station: the primary when free, else the secondary, else none.
    std::string* FreeHand();
    void UpdateTrail();
    // One hand's two parts (the plate, then the product p, not empty) following the animation anim.
    void ShowHand(int firstPart, const std::string& p, std::string_view anim);
    // One empty hand's two parts hidden, their records forgotten.
    void HideHand(int firstPart);
    // Whether ShowHand would leave every part of the hand as it stands: the same product, animation and
    // orientation as its last full run, which left its parts (without effects) as it set them, and they stand
    // so still: shown, skinned, turned and with the records it played.
    bool IsHandAsShown(int firstPart, const std::string& p, std::string_view anim);
    // A change of her orientation since the last note counts a round (see mOrientRound).
    void NoteOrientation();
    // Hides a hand part, whose effect may turn her.
    void HidePart(KCItemPart* part);
    // Plays what + anim on the hand part n, unless its record already plays.
    void PlayHandPart(int n, std::string_view what, std::string_view anim);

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
    // What her last test at a client place found, and there: the commit counts a delivery by it, as the client's
    // own commit (which ran first) may already have paid and left.
    bool mOrderPending = false;
    const KCItem* mPendingPlace = nullptr;
    // The hand parts' records last started, so that a held product's animation runs on instead of restarting.
    std::string mHandRecords[kHandParts];
    // Room for a hand part's animation and record names, made every update.
    std::string mHandAnim;
    std::string mHandRecord;
    // The pose's animation the hands follow and her orientation, copied when they change; each change counts a
    // round, so that a hand shown in this round of both compares no names.
    static constexpr std::uint64_t kNoRound = ~std::uint64_t{0};
    std::string mPoseAnim;
    std::string mPoseOrient;
    std::uint64_t mPoseRound = 0;
    std::uint64_t mOrientRound = 0;
    // Her count of orientation settings at the last NoteOrientation.
    std::uint64_t mOrientationSetsNoted = kNoRound;
    // The sorter's round of children in which her hands were last handed to it (see KCZOrder::GetChildrenRound).
    std::uint64_t mFrontChildrenRound = kNoRound;
    // What the last full ShowHand of each hand (by its first part / 2) was asked and left.
    struct HandShown {
        bool valid = false;
        std::string product;
        // Whether the product is the brush, under which no plate shows.
        bool brush = false;
        std::string anim;
        std::string orient;
        // The rounds in which anim and orient were last found to be the pose's and hers.
        std::uint64_t poseRound = kNoRound;
        std::uint64_t orientRound = kNoRound;
        // Per part of the hand.
        std::string skin[2];
        std::string partOrient[2];
        bool mirror[2] = {false, false};
        // The parts' counts of calls that set those (KCItemPart::GetLookChanges).
        std::uint64_t lookChanges[2] = {0, 0};
    };
    HandShown mHandShown[kHandParts / 2];
    // What the last full showing of both hands left, when asked again with nothing changed it would leave them so
    // (valid): the rounds of her pose and orientation, the hands' products, and each part's visibility and count of
    // look changes (none of them with an effect).
    struct HandsLeft {
        bool valid = false;
        std::uint64_t poseRound = kNoRound;
        std::uint64_t orientRound = kNoRound;
        std::string primary;
        std::string secondary;
        bool visible[kHandParts] = {false, false, false, false};
        std::uint64_t lookChanges[kHandParts] = {0, 0, 0, 0};
    };
    HandsLeft mHandsLeft;
    // Whether an empty hand's parts stand hidden as HideHand leaves them, without effects.
    bool IsHandHidden(int firstPart) const;
    void NoteHandsLeft();
    // Whether the hands stand as their last full showing left them (see HandsLeft).
    bool HandsStandAsLeft() const;
    static void NoteHandPart(HandShown& shown, int i, const KCItemPart& part);
    // Whether the hand's parts stand as its last full ShowHand noted them: shown as its product wants, with the
    // records it played, skinned and turned as noted (and, withoutEffects, none driven by an effect).
    bool HandPartsStand(int firstPart, bool withoutEffects) const;
    // Her parameters when the configuration has none for her.
    PersParams mNoParams;
    // Her speed's upgrade entry (null: none), as found when the upgrade lists had been read so many times.
    mutable const UpgradeEntry* mSpeedEntry = nullptr;
    mutable std::uint64_t mSpeedEntryLists = 0;
    mutable bool mSpeedEntryFound = false;
};

// perses/pers below the configuration root into the café's state.
void LoadPersParams(CafeState& cafe, XmlNode root);
PersParams* FindPersParams(CafeState& cafe, const std::string& name);
// The heroine of the world's level, or null.
KCBoss* GetHeroine(const BoardWorld& world);
