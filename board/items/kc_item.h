#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "board/items/item_math.h"
#include "board/items/kc_i_upgrade.h"
#include "board/world/game_clock.h"
#include "engine/effects/kc_i_effect.h"
#include "engine/effects/part_property_table.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/point.h"

// Text attributes of the scene and the level file are read with at most this many characters.
inline constexpr std::size_t kMaxAttrText = 127;

class BoardWorld;
class KCEffect;
class KCItemPart;
class KCZOrder;

// An animation that restarts itself: when anim ends it starts again after a pause drawn from
// [minDelay, maxDelay] seconds, and while it is (re)started every part runs only up to stopFrame and holds there.
struct IdleAnimRow {
    std::string anim;
    int stopFrame = 0;
    float minDelay = 0.0f;
    float maxDelay = 0.0f;
};

// Every object on the game board: a named thing at a screen position made of animated parts, with an optional
// effect that scripts its appearance. The subclasses (clickable, walking and the café's items) override the
// virtual operations; the board calls them in this order over a level: Load, ApplyLevelPlacement,
// RegisterZOrder, Activate, Update..., Activate(false), ReleaseImages, Unload.
//
// Every item lives in the world it was made for (the board's, or a tool's or test's own) and reaches the other
// items, the clock and the sorter through it. Load and ApplyLevelPlacement run on the level-loader thread while no
// level plays; everything else on the main thread. Items are deleted only by BoardWorld::DestroyItems, which
// unloads them first.
class KCItem : public KCIEffect, public KCIUpgrade {
public:
    explicit KCItem(BoardWorld& world);
    ~KCItem() override;
    KCItem(const KCItem&) = delete;
    KCItem& operator=(const KCItem&) = delete;

    // --- what its effect changes ---
    void SetAlpha(float) override {}
    void SetScale(float) override {}
    // Also clears the hover.
    void SetVisible(bool visible) override;
    void SetScalePointX(int) override {}
    void SetScalePointY(int) override {}
    void SetOffsetX(int x) override { mOffset.x = x; }
    void SetOffsetY(int y) override { mOffset.y = y; }
    std::string GetName() const override { return mName; }
    // The name without a copy, for those who look at many items often.
    const std::string& Name() const { return mName; }
    BoardWorld& World() const { return mWorld; }
    // The game clock of its world, which its deadlines run on.
    GameClock& Clock() const;

    // An upgrade is a skin change.
    void ApplyUpgrade(const std::string& name) override;

    // --- the items' walk ---
    // An item whose next update would change nothing sleeps: the world leaves it out of its walk until something
    // that can change that wakes it (the setters of the item and of its parts, messages to their effects, its
    // timer). Only an item whose class's update is this base's sleeps; the rules of a class's own update run
    // every step.
    bool IsAsleep() const { return mAsleep; }
    void Wake()
    {
        mAsleep = false;
        mPartsStill = false;
        if (mCoastAhead != 0 || mCoastOwed != 0)
            StopCoasting();
    }
    // Gives the parts the steps the item coasted without visiting them (see UpdateShown), so that they stand as
    // if visited every step. Whatever can change or read a part's animation wakes the item, or asks for this.
    void CatchUpCoasting()
    {
        if (mCoastOwed != 0)
            PayCoastOwed();
    }
    // Back into the walk for what its own rules read elsewhere (SleepWhileStill); its parts stand as they were.
    void WakeRules() { mAsleep = false; }

    // --- what the subclasses override ---
    // On: shown. Off: nothing.
    virtual void Activate(bool on);
    virtual bool IsMovable() const { return false; }
    // The countdown of SetTimer ran out.
    virtual void OnTimer(int /*code*/) {}
    // A part's animation ended (or was stopped while running): an idle row of anim arms its restart.
    virtual void OnAnimEnd(KCItemPart* part, const std::string& anim);
    virtual bool IsMoving() const { return false; }
    virtual bool IsBusy() const { return false; }
    virtual void SetHover(Plix::Point point, bool hovered);
    virtual bool IsHovered() const { return mHovered; }
    // The placement of this item in the level file: skin, animation, and whether it waits for a later stage.
    virtual void ApplyLevelPlacement(XmlNode object);
    // Every part queues its animation images for release.
    virtual void ReleaseImages();
    // Reads the item's element of the scene: name, orientation, position, offset, effect and parts.
    virtual void Load(XmlNode object);
    // Deletes the parts and the effect.
    virtual void Unload();
    // One board step. Every class's update begins with this one: the tests are made here, inline in each, the
    // work out of line.
    virtual void Update()
    {
        const float dt = mClock.Step();
        if (mEffect)
            UpdateEffect(dt);
        if (mPlaced && mVisible)
            UpdateShown(dt);
        if (mMaySleep != 0)
            SleepIfStill();
    }
    // The heroine's visit: first asked with test true, then carried out with test false. The base lets the
    // owner of a place item answer (the world's FindPlaceOwner); without one, false.
    virtual bool Interact(KCItem* other, bool test);
    // Every part replays its record of anim as a random numbered variant.
    virtual void PlayAnim(const std::string& anim);

    // --- used by the board and the game ---
    // An effect that handles "onshow" / "onhide" shows or hides the item itself; otherwise the item and every
    // part are made visible or hidden.
    void Show(bool on);
    void SetSkin(const char* skin, bool applyToParts);
    void SetOrientation(const char* orient, bool applyToParts);
    // Plays anim on every part that has it (exact record, else a random variant). This is how the game plays an
    // animation.
    void SetAnimation(const char* anim, bool applyOrientation);
    // Re-applies skin and orientation to every part, preloads their images and plays anim afresh; longest, when
    // given, gets the longest duration of a part (-1 when none). Whether any part played anim.
    bool RefreshAnimation(const char* anim, float* longest = nullptr);
    void SetAnimState(const char* anim, int stopFrame, float minDelay, float maxDelay);
    void RemoveAnimState(const char* anim);
    void ScheduleAnimRestart(const char* anim);
    void SetPartsFrame(int frame);
    void SetPartsPaused(bool paused);
    // The n-th (from 0) part of that name, or null.
    KCItemPart* FindPart(const char* name, int n = 0) const;
    // To the item's effect, then to every part's.
    void SendMessage(const std::string& message);
    void SetTimer(float seconds, int code);
    bool IsTimerRunning() const { return mTimerSeconds != 0.0f; }
    // The position is only drawn: it wakes nothing.
    void SetPosition(Plix::Point point)
    {
        if (!(point == mPosition)) {
            mPosition = point;
            ++mShownChanges;
            sAnyMoves.fetch_add(1, std::memory_order_relaxed);
        }
    }
    Plix::Point GetPosition() const { return mPosition; }
    Plix::Point GetOffset() const { return mOffset; }
    PartBase GetPartBase() const { return {std::int64_t{mPosition.x} + mOffset.x, std::int64_t{mPosition.y} + mOffset.y}; }
    // position + offset + partOffset.
    Plix::Point GetPartPos(Plix::Point partOffset) const
    {
        const PartBase base = GetPartBase();
        return {ClampToInt(base.x + partOffset.x), ClampToInt(base.y + partOffset.y)};
    }
    bool NameStartsWith(const char* text) const;
    // Hands the parts to the sorter ("held_items" parts excepted).
    void RegisterZOrder(KCZOrder& sorter);

    bool IsVisible() const { return mVisible; }
    bool IsPlaced() const { return mPlaced; }
    void SetPlaced(bool placed)
    {
        if (placed != mPlaced)
            NoteAnyShownChange();
        mPlaced = placed;
        Wake();
    }
    const std::string& GetSkin() const { return mSkin; }
    const std::string& GetOrientation() const { return mOrient; }
    // Counts the settings of the orientation: while it stands, so does the orientation.
    std::uint64_t GetOrientationSets() const { return mOrientationSets; }
    const std::string& GetCurrentAnim() const { return mCurrentAnim; }
    const std::vector<std::unique_ptr<KCItemPart>>& GetParts() const { return mParts; }
    const std::vector<IdleAnimRow>& GetIdleRows() const { return mIdleRows; }
    bool IsRestartArmed() const { return mRestartArmed; }
    float GetRestartTimer() const { return mRestartTimer; }
    KCEffect* GetEffect() const { return mEffect.get(); }
    PartPropertyTable& GetPartTable() { return mPartTable; }

    // The product code the item holds or wants (café items).
    std::string product;

    // Moves whenever the item's position changes, and whatever its class shows of itself (a bubble's picture, a
    // meter's points): who keeps what it last saw of the item reads those again only when the count moved. Whether
    // the item is placed and shown and its product are not counted (effects and others write them in place).
    std::uint32_t ShownChanges() const { return mShownChanges; }
    // The count of those changes over every item of the process, and of the changes to whether an item is placed
    // and shown, but for positions, which the other counts: while both stand, no item's count, placed or shown flag
    // moved (its product is still not counted).
    static std::uint64_t AnyShownChanges() { return sAnyShownChanges.load(std::memory_order_relaxed); }
    static std::uint64_t AnyMoves() { return sAnyMoves.load(std::memory_order_relaxed); }

protected:
    const IdleAnimRow* FindIdleRow(std::string_view anim) const;
    // Whether this class's update is the base's alone, so that the item may sleep (see IsAsleep). A class whose
    // update is the base's answers for itself alone (IsExactly), as its subclasses may add rules of their own.
    virtual bool UpdatesPartsOnly() const { return IsExactly<KCItem>(); }
    // For a class whose own rules have nothing to do until what they read changes, and whose sources wake it when
    // it does: it leaves the walk as a still item of this base class does, for as long as nothing wakes it.
    void SleepWhileStill()
    {
        if (IsStill())
            mAsleep = true;
    }
    template <class T>
    bool IsExactly() const
    {
        return typeid(*this) == typeid(T);
    }
    // What the class shows of itself changed (see ShownChanges).
    void NoteShownChange()
    {
        ++mShownChanges;
        NoteAnyShownChange();
    }
    // Items load on a loading thread: the count is kept atomic, its order does not matter.
    static void NoteAnyShownChange() { sAnyShownChanges.fetch_add(1, std::memory_order_relaxed); }

    BoardWorld& mWorld;
    // Its world's clock, which every update reads.
    const GameClock& mClock;
    std::string mName;
    bool mVisible = false;
    bool mPlaced = false;
    bool mHovered = false;
    std::string mSkin;
    std::string mOrient;
    std::uint64_t mOrientationSets = 0;
    std::string mCurrentAnim;
    std::vector<std::unique_ptr<KCItemPart>> mParts;
    std::vector<IdleAnimRow> mIdleRows;
    std::string mRestartAnim;
    bool mRestartArmed = false;
    float mRestartTimer = 0.0f;
    std::unique_ptr<KCEffect> mEffect;
    PartPropertyTable mPartTable;
    Plix::Point mPosition;
    Plix::Point mOffset;
    float mTimerSeconds = 0.0f;
    int mTimerCode = 0;
    std::uint32_t mShownChanges = 0;
    static inline std::atomic<std::uint64_t> sAnyShownChanges{0};
    static inline std::atomic<std::uint64_t> sAnyMoves{0};

private:
    // The parts, the idle restart and the timer of a placed, visible item. Most items' parts stand still most
    // steps, and most have no restart or timer counting: the tests are made here, the work out of line.
    void UpdateShown(float dt)
    {
        const std::uint32_t effectActivity = mEffect ? EffectActivity() : 0;
        if (!mPartsStill || effectActivity != mEffectActivity) {
            // While every working part only coasts, the steps are counted here and given to the parts when
            // something wakes the item, reads its parts, or the count runs out (see UpdateParts).
            if (mCoastAhead > 0 && dt == mCoastDt && effectActivity == mEffectActivity) {
                --mCoastAhead;
                ++mCoastOwed;
            } else {
                UpdateParts(dt);
            }
        }
        if (mRestartArmed)
            CountRestart(dt);
        if (mTimerSeconds > 0.0f)
            CountTimer(dt);
    }
    void UpdateEffect(float dt);
    // For a class whose update is this one's alone (asked at the first update): asleep when the next update would
    // change nothing.
    void SleepIfStill();
    void UpdateParts(float dt);
    void PayCoastOwed();
    void StopCoasting();
    void CountRestart(float dt);
    void CountTimer(float dt);
    std::uint32_t EffectActivity() const;
    // The next update would change nothing (see IsAsleep).
    bool IsStill() const;

    bool mAsleep = false;
    // No shown part had work to do at the end of the last walk of the parts, nothing woke the item since and its
    // effect did nothing since (the count below): the next walk would pass over every part. Any class's update
    // leaves the walk out then; the idle restart and the timer still count down.
    bool mPartsStill = false;
    std::uint32_t mEffectActivity = 0;
    // After a walk of the parts in which every shown part at work had an animation that only coasts: how many
    // steps of mCoastDt each of them still coasts (the least of them), the steps taken so far without visiting
    // them, and which parts they are (by index).
    int mCoastAhead = 0;
    int mCoastOwed = 0;
    float mCoastDt = 0.0f;
    std::vector<std::uint16_t> mCoastParts;
    // UpdatesPartsOnly, asked at the first update (-1 until then).
    int mMaySleep = -1;
};
