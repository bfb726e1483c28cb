#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/depth/kc_depth_part.h"
#include "board/items/ghost_trail.h"
#include "board/items/kc_item.h"
#include "engine/anm/kc_anim_controller.h"
#include "engine/anm/kc_anim_owner.h"
#include "engine/effects/kc_i_effect.h"
#include "engine/effects/part_property_table.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/point.h"
#include "framework/draw/rect.h"

namespace Plix {
class Font;
class Graphics;
class Image;
class MemoryImage;
}  // namespace Plix

class BoardWorld;
class KCAnimController;
class KCEffect;
class KCItem;
struct AnmFrame;
struct AnmRecord;

// One drawable, animated layer of an item: plays the records of "anm/<name>.anm" chosen by the item's skin, its
// orientation and an animation name; can be mirrored, tinted, faded, scaled and offset by its effect, show
// wrapped text in place of its animation, and leave ghosts behind. Carries the depth line the sorter orders it
// by. Made and loaded on the level-loader thread; everything else on the main thread.
class KCItemPart : public KCIEffect, public KCDepthPart, public KCAnimOwner {
public:
    // A part of this name leaves its orientation out of record names and is never mirrored.
    static constexpr const char* kPlainName = "checkmark";
    static constexpr int kMaxRecordName = 259;

    // Enters the part's properties into the owner's part table while it has room.
    explicit KCItemPart(KCItem& owner);
    ~KCItemPart() override;
    KCItemPart(const KCItemPart&) = delete;
    KCItemPart& operator=(const KCItemPart&) = delete;

    // --- what its effect changes ---
    void SetAlpha(float alpha) override { mAlpha = alpha; }
    void SetScale(float scale) override { mScale = scale; }
    // Wakes the item (see KCItem::IsAsleep), as does every call below that can start the part's update.
    void SetVisible(bool visible) override;
    void SetScalePointX(int x) override { mScalePoint.x = x; }
    void SetScalePointY(int y) override { mScalePoint.y = y; }
    void SetOffsetX(int x) override { mEffectOffset[0] = x; }
    void SetOffsetY(int y) override { mEffectOffset[1] = y; }
    std::string GetName() const override { return mName; }

    // --- what the depth sorter sees ---
    Plix::Point GetOrderPoint(int i) const override;
    // A walking item moves its parts' depth line with it.
    void SetOrderPoints(Plix::Point a, Plix::Point b, Plix::Point c)
    {
        mOrderPoints[0] = a;
        mOrderPoints[1] = b;
        mOrderPoints[2] = c;
    }
    KCDepthPart* GetZParent() const override;
    std::string GetItemName() const override;
    std::string GetPartName() const override { return mName; }

    // --- what its animation controller tells it ---
    std::string_view GetCurrentAnim() const override { return mCurrentAnim; }
    void OnAnimEnd(std::string_view anim) override;

    // Reads a part element of the scene: name, effect, fonts, offsets, scale point, mirror and orientation, skin
    // exchanges, depth data; then loads its animation file.
    void Load(XmlNode element);

    // An effect that handles "onshow" / "onhide" shows or hides the part; otherwise SetVisible.
    void Show(bool on);
    // Visible, and the owner visible.
    bool IsShown() const;
    // Through the skin exchange map.
    void SetSkin(const char* skin);
    // An empty orient changes nothing; a leading "m" mirrors. With replay, a playing animation is restarted in
    // the new orientation keeping its phase, and its images are loaded.
    void SetOrientation(const char* orient, bool replay);
    // The record name + skin + orient + anim: exact, else a random numbered variant. False when neither exists.
    bool PlayAnimation(const char* anim, bool keepPhase);
    // A random one of the numbered variants an earlier PlayAnimation found for anim.
    void PlayVariant(const std::string& anim);
    // Loads the images of every record of the current skin and orientation (loader thread too).
    void PreloadImages();
    // Hands every loaded record image to the release queue.
    void ReleaseImages();
    void HoldAtFrame(int frame);
    // Drops a pending hold when the current record's name contains text.
    void CancelHold(const char* text);
    bool PauseAnimation();
    bool ResumeAnimation();
    float GetDuration() const;
    void SendMessage(const std::string& message);
    // Text shown in place of the animation, wrapped into a width x height image; empty: back to the animation.
    void SetText(std::u16string text, int width, int height);
    // The trail the part leaves its ghosts in, as its lane there (null: none); the trail is its item's and
    // outlives the part's use of it.
    void JoinTrail(GhostTrail* trail, std::size_t lane)
    {
        mTrail = trail;
        mLane = lane;
    }
    // Its lane's ghost in the trail's newest step: the frame the part shows, where it shows it (none while no
    // record plays). reuseLookUp: the record and frame of the last ghost serve again while the animation stands
    // on the same file, record and frame.
    void AddTrailGhost(bool reuseLookUp = true);

    void Update();
    // Whether Update would change nothing: hidden, or nothing of it runs.
    bool IsStill() const;
    // What Update runs once the part is shown: an effect (whose particles and drawing messages run on their own),
    // or an animation that advances. Asked inline by the item for each part every step.
    bool HasRunningWork() const { return mEffect || (mAnim && mAnim->IsAdvancing()); }
    // Update's step of a shown part without an effect whose animation only moves on (KCAnimController::Coast);
    // false, with nothing changed, when Update has to run.
    bool Coast(float dt) { return !mEffect && mAnim && mAnim->Coast(dt); }
    // How many of Coast's steps of dt in a row, up to most, would succeed from here.
    int CoastSteps(float dt, int most) const { return MayCountAhead() ? mAnim->CoastSteps(dt, most) : 0; }
    // Whether CoastSteps can be more than 0 at all: not for a part with an effect or a run driven by its position
    // (set anew every step), whatever its state.
    bool MayCountAhead() const { return !mEffect && mAnim && !mAnim->IsPositionDriven(); }
    // Takes steps that CoastSteps counted.
    void CoastCounted(float dt, int steps) { mAnim->CoastCounted(dt, steps); }
    void Draw(Plix::Graphics& g);
    // One frame of image at position: tint, alpha, scaling about the scale point, mirroring (the part's and the
    // frame's own, which undo each other) and the hover highlight. mirrorWidth is the width within which a
    // mirrored frame is placed.
    void DrawFrame(Plix::Graphics& g, Plix::Point position, Plix::Image* image, int mirrorWidth,
                   const AnmFrame& frame);
    // item position + item offset + part offset + effect offset.
    Plix::Point GetDrawPos() const { return PartDrawPoint(mOwner->GetPartBase(), mOffset, mEffectOffset); }
    // The record name for anim in the current skin and orientation.
    std::string RecordName(std::string_view anim) const;
    // The same into out, whose room it reuses (asked every step).
    void RecordNameInto(std::string_view anim, std::string& out) const;

    KCItem* GetOwner() const { return mOwner; }
    // As it stands now: the steps its item coasted without visiting the part are taken first.
    const KCAnimController* GetAnimation() const;
    // The animation for a caller that changes it: the item wakes.
    KCAnimController* AnimationToChange();
    const KCEffect* GetEffect() const { return mEffect.get(); }
    const std::string& GetSkin() const { return mSkin; }
    const std::string& GetOrientation() const { return mOrient; }
    bool IsMirrored() const { return mMirror; }
    // Counts the calls that may change the skin, the orientation or the mirroring: while it stands, so do they,
    // unless the part's effect wrote them through its bound values.
    std::uint64_t GetLookChanges() const { return mLookChanges; }
    bool IsPlainName() const { return mPlainName; }
    bool IsVisible() const { return mVisible; }
    bool IsZOver() const { return mZOver; }
    const std::string& GetParentZ() const { return mParentZ; }
    float GetAlpha() const { return mAlpha; }
    float GetScale() const { return mScale; }
    Plix::Point GetScalePoint() const { return mScalePoint; }
    Plix::Point GetOffset() const { return mOffset; }
    // Moves the part within its item (a popup placed at another item's anchor); the effect's offset adds to it.
    void SetOffset(Plix::Point offset) { mOffset = offset; }
    // Oldest first.
    GhostTrail::Lane GetGhosts() const { return mTrail ? mTrail->GetLane(mLane) : GhostTrail::Lane(); }
    bool HasText() const { return mHasText; }
    Plix::MemoryImage* GetTextImage() const { return mTextImage.get(); }
    void SetTint(std::uint32_t argb) { mTint = argb; }
    std::uint32_t GetTint() const { return mTint; }
    void SetTextColors(std::uint32_t text, std::uint32_t outline);
    void SetFonts(Plix::Font* font, Plix::Font* outlineFont);
    // The part's own property table, bound to its effect.
    PartPropertyTable& GetOwnTable() { return mOwnTable; }

private:
    PartPropertyEntry MakeEntry();
    void RebuildTextImage();
    // What the names of the part's records for its skin and orientation hold.
    std::string RecordKey() const;

    KCItem* mOwner;  // never null
    std::unique_ptr<KCAnimController> mAnim;
    std::string mSkin;
    std::string mOrient;
    bool mPlainName = false;
    std::map<std::string, std::string> mSkinExchange;
    bool mVisible = true;
    bool mZOver = false;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    Plix::Point mScalePoint;
    std::unique_ptr<KCEffect> mEffect;
    int mExtraScalePoint[2] = {0, 0};
    int mEffectOffset[2] = {0, 0};
    PartPropertyTable mOwnTable;
    bool mHasText = false;
    bool mTextDirty = false;
    std::u16string mText;
    int mTextWidth = 0;
    int mTextHeight = 0;
    std::unique_ptr<Plix::MemoryImage> mTextImage;
    Plix::Font* mFont = nullptr;
    Plix::Font* mOutlineFont = nullptr;
    std::uint32_t mTextColor = 0;
    std::uint32_t mOutlineTextColor = 0;
    GhostTrail* mTrail = nullptr;
    std::size_t mLane = 0;
    std::uint32_t mTint = 0;
    std::string mName;
    std::string mCurrentAnim;
    // The name, skin and orientation are those of the last successful PlayAnimation (see its shortcut).
    bool mNamesPlayed = false;
    std::string mParentZ;
    Plix::Point mOffset;
    Plix::Point mOrderPoints[kOrderPoints];
    bool mMirror = false;
    std::uint64_t mLookChanges = 0;
};

// A part of the world named "item:part" or "item:part$n" (n from 1): the n-th part of that name of the item. Null,
// with a log line, for a reference without ":", an unknown item or an index below 1.
KCItemPart* FindPartByRef(const BoardWorld& world, const char* ref);
