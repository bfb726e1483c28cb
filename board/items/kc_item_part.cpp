/*
 * Runs one part of a board item. Load reads the part's element: name, fonts, offsets, orientation,
 * skin exchanges, z-order points and an optional effect. It then gives the part an animation
 * controller, which plays records named from the part's name, skin, orientation and animation.
 * Draw paints the current frame, or the part's text image, with tint, alpha, scale, mirroring and
 * the hover glow, after any trail ghosts. The setters wake the owning item so its world walks it
 * again. Readers of animation state call CatchUpCoasting first, so they see the frames of steps
 * the item coasted.
 */
#include "board/items/kc_item_part.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "board/items/item_math.h"
#include "board/items/kc_item.h"
#include "board/world/board_services.h"
#include "board/world/board_world.h"
#include "engine/anm/anm_file.h"
#include "engine/anm/kc_anim_controller.h"
#include "engine/app/content_names.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/app/shared_image.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"

namespace {

// Text images larger than any screen are refused rather than allocated.
constexpr int kMaxTextImageSide = 4096;
// A part's effect places its particle emitters at the part's scale point moved by half the screen.
constexpr int kEmitterShiftX = 512;
constexpr int kEmitterShiftY = 384;

// 0xRRGGBBAA, as the effect functions write the text colours.
Color FromRgba(std::uint32_t rgba)
{
    // Takes one byte per channel, highest first: 0x11223344 gives 0x11, 0x22, 0x33 and 0x44, with
    // the last as alpha (as in Color(255, 255, 255, a) below).
    return Color(static_cast<int>(rgba >> 24), static_cast<int>(rgba >> 16 & 0xFF), static_cast<int>(rgba >> 8 & 0xFF),
                 static_cast<int>(rgba & 0xFF));
}

}  // namespace

KCItemPart::KCItemPart(KCItem& owner) : mOwner(&owner)
{
    // The part's own one-entry table is what its effect is bound to. The owner's table gains an
    // entry only below kMaxEntries, so a part past that count is absent there but keeps its own.
    mOwnTable.count = 1;
    mOwnTable.entries[0] = MakeEntry();
    PartPropertyTable& table = mOwner->GetPartTable();
    if (table.count < PartPropertyTable::kMaxEntries)
        table.entries[table.count++] = MakeEntry();
}

KCItemPart::~KCItemPart()
{
    ReleaseImages();
}

PartPropertyEntry KCItemPart::MakeEntry()
{
    // The entry holds addresses of this part's fields, so effects write scale, alpha, visibility
    // and colours in place. It is valid only while the part lives at this address.
    PartPropertyEntry entry;
    entry.offset = mEffectOffset;
    entry.scale = &mScale;
    entry.extraScalePoint = mExtraScalePoint;
    entry.alpha = &mAlpha;
    entry.visible = &mVisible;
    entry.plainName = &mPlainName;
    entry.textColor = &mTextColor;
    entry.outlineTextColor = &mOutlineTextColor;
    return entry;
}

Plix::Point KCItemPart::GetOrderPoint(int i) const
{
    // An index outside 0..kOrderPoints-1 gives a default point instead of reading past the array.
    return i >= 0 && i < kOrderPoints ? mOrderPoints[i] : Plix::Point{};
}

KCDepthPart* KCItemPart::GetZParent() const
{
    // mParentZ is an "item:part" reference, looked up in the world by name on every call; empty
    // means no parent.
    return mParentZ.empty() ? nullptr : FindPartByRef(mOwner->World(), mParentZ.c_str());
}

std::string KCItemPart::GetItemName() const
{
    return mOwner->GetName();
}

void KCItemPart::OnAnimEnd(std::string_view /*anim*/)
{
    // The controller stopped a running animation: the item hears of it under the part's own name for it.
    const std::string anim = mCurrentAnim;
    // The owner's handler takes a reference and may replay the part, which rewrites mCurrentAnim.
    // The copy keeps the name it reads unchanged.
    mOwner->OnAnimEnd(this, anim);
}

void KCItemPart::Load(XmlNode element)
{
    // The part's look is about to change, so the item must be walked again.
    mOwner->Wake();
    // Clears the fast path of PlayAnimation, which would otherwise trust a record name made from
    // the old look.
    mNamesPlayed = false;
    mScalePoint = {};
    mName = XmlReadText(element, "name", kMaxAttrText);
    const std::string effectName = XmlReadText(element, "effect", kMaxAttrText);

    if (XmlGetAttrNode(element, u"font"))
        mFont = mOwner->World().Services().FindFont(XmlReadText(element, "font", kMaxAttrText));
    if (XmlGetAttrNode(element, u"sub_font"))
        mOutlineFont = mOwner->World().Services().FindFont(XmlReadText(element, "sub_font", kMaxAttrText));

    XmlGetAttrInt(element, u"offs_x", mOffset.x);
    XmlGetAttrInt(element, u"offs_y", mOffset.y);
    XmlGetAttrInt(element, u"scale_point_x", mScalePoint.x);
    XmlGetAttrInt(element, u"scale_point_y", mScalePoint.y);
    int mirror = 0;
    XmlGetAttrInt(element, u"mirror", mirror);
    mMirror = mirror != 0;
    ++mLookChanges;
    // A given orientation decides the mirroring, whatever "mirror" said.
    const std::string orient = XmlReadText(element, "orient", kMaxAttrText);
    // An orientation starting with 'm' turns mirroring on and the rest is stored (see
    // SetOrientation).
    if (!orient.empty())
        SetOrientation(orient.c_str(), false);

    // SetSkin later replaces a "from" skin with its "to". A repeated "from" keeps the last "to"
    // read.
    for (XmlNode exchange : XmlSelectNodes(element, "exchange_skin"))
        mSkinExchange[XmlReadText(exchange, "from", kMaxAttrText)] = XmlReadText(exchange, "to", kMaxAttrText);

    // Cleared first, so a zover part, which reads none, keeps no points from an earlier load.
    for (Plix::Point& point : mOrderPoints)
        point = {};
    mZOver = false;
    XmlGetAttrBool(element, u"zover", mZOver);
    // A part drawn over everything has no place among the others.
    if (!mZOver) {
        mParentZ = XmlReadText(element, "parent_z", kMaxAttrText);
        // Reads order0_x, order0_y and so on up to kOrderPoints-1. A missing attribute leaves that
        // coordinate at zero.
        for (int i = 0; i < kOrderPoints; ++i) {
            const std::string x = "order" + std::to_string(i) + "_x";
            const std::string y = "order" + std::to_string(i) + "_y";
            XmlReadInt(element, x, mOrderPoints[i].x);
            XmlReadInt(element, y, mOrderPoints[i].y);
        }
    }
    // A plain-name part leaves the orientation out of its record names and is never drawn mirrored
    // by its own flag.
    mPlainName = mName == kPlainName;

    mEffect.reset();
    if (!effectName.empty()) {
        mEffect = CreateEffect(effectName);
        if (mEffect) {
            mEffect->Bind(kBindPartTable, &mOwnTable);
            mEffect->Bind(kBindVisible, &mVisible);
            mEffect->SetOwner(static_cast<KCIEffect*>(this));
            mEffect->SendMessage("oncreate");
            // The effect may have ended itself through its owner; only a live one gets the rest.
            if (mEffect) {
                // The emitter position is the scale point shifted by half the screen: a scale
                // point of (10, 20) binds 522 and 404.
                mEffect->BindInt(kBindPartX, static_cast<std::intptr_t>(mScalePoint.x) + kEmitterShiftX);
                mEffect->BindInt(kBindPartY, static_cast<std::intptr_t>(mScalePoint.y) + kEmitterShiftY);
                mEffect->Bind(kBindPartOrient, &mOrient);
                mEffect->Bind(kBindPartMirror, &mMirror);
            }
        }
    }

    // Ghosts point into the old file's records.
    if (mTrail)
        mTrail->ClearLane(mLane);
    // Each load makes a fresh controller over the world's shared file for mName. If Take fails the
    // part has none, and its play, pause and draw calls do nothing or return false.
    mAnim = std::make_unique<KCAnimController>(this);
    if (!mAnim->Take(mOwner->World().Animations().Share(mName)))
        mAnim.reset();
}

void KCItemPart::SetVisible(bool visible)
{
    mVisible = visible;
    mOwner->Wake();
}

const KCAnimController* KCItemPart::GetAnimation() const
{
    // A reader of the animation must see the frames of the coasted steps, but reading alone does
    // not wake the item.
    mOwner->CatchUpCoasting();
    return mAnim.get();
}

KCAnimController* KCItemPart::AnimationToChange()
{
    mOwner->Wake();
    return mAnim.get();
}

void KCItemPart::Show(bool on)
{
    mOwner->Wake();
    // Show wakes the item even when the effect takes the message and the part's own flag is left
    // as it is.
    if (mEffect && mEffect->SendMessage(on ? names::message::kOnshow : names::message::kOnhide))
        return;
    SetVisible(on);
}

bool KCItemPart::IsShown() const
{
    // A part counts as shown only while both it and its item are visible.
    return mVisible && mOwner->IsVisible();
}

void KCItemPart::SetSkin(const char* skin)
{
    mNamesPlayed = false;
    ++mLookChanges;
    // A null skin counts as empty. The exchange applies to the given name, and the result is
    // stored as is.
    const std::string name = skin ? skin : "";
    const auto exchange = mSkinExchange.find(name);
    mSkin = exchange != mSkinExchange.end() ? exchange->second : name;
}

void KCItemPart::SetOrientation(const char* orient, bool replay)
{
    if (orient && *orient) {
        mNamesPlayed = false;
        ++mLookChanges;
        const std::string value = orient;
        // "mleft" gives mirror on with orientation "left"; "left" gives mirror off. A null or
        // empty value keeps both, but replay may still happen.
        mMirror = value[0] == 'm';
        mOrient = mMirror ? value.substr(1) : value;
    }
    if (replay && mAnim && mAnim->GetState() == KCAnimController::kPlaying) {
        mOwner->Wake();
        // Copied because PlayAnimation is handed a pointer, and the play it starts may change
        // mCurrentAnim.
        const std::string anim = mCurrentAnim;
        PlayAnimation(anim.c_str(), true);
        // After the replay, loads the images of the records of the new skin and orientation.
        PreloadImages();
    }
}

std::string KCItemPart::RecordName(std::string_view anim) const
{
    std::string name;
    RecordNameInto(anim, name);
    return name;
}

void KCItemPart::RecordNameInto(std::string_view anim, std::string& out) const
{
    // Part "door", skin "red", orientation "left", anim "open" gives "doorredleftopen"; for a
    // plain-name part, "doorredopen".
    out.assign(mName).append(mSkin);
    if (!mPlainName)
        out.append(mOrient);
    out.append(anim);
}

bool KCItemPart::PlayAnimation(const char* anim, bool keepPhase)
{
    // Nothing to play reports false, but still wakes the item.
    if (!mAnim || !anim || !*anim) {
        mOwner->Wake();
        return false;
    }
    // The indicators play their look every step, mostly a record standing still: the same name, found exactly
    // the last time, names the same record, and playing it afresh would change nothing (nor wakes the item).
    if (!keepPhase && mNamesPlayed && mCurrentAnim == anim && mAnim->IsStillReplayOfNamed())
        return true;
    mOwner->Wake();
    // Indicators play their look every step: the record's name is made on the stack. It ends with a copy of the
    // animation's name, which may be this part's own current one, changed by what the play starts.
    char record[kMaxRecordName];
    std::size_t size = 0;
    const auto append = [&](std::string_view piece) {
        // A name longer than kMaxRecordName fails the play. The buffer is never null-terminated;
        // only its first size bytes are passed.
        if (piece.size() > kMaxRecordName - size)
            return false;
        std::copy(piece.begin(), piece.end(), record + size);
        size += piece.size();
        return true;
    };
    const std::string_view name(anim);
    if (!append(mName) || !append(mSkin) || (!mPlainName && !append(mOrient)) || !append(name))
        return false;
    // On a failed play, mCurrentAnim and mNamesPlayed keep their earlier values.
    if (!mAnim->PlayByName(std::string_view(record, size), keepPhase))
        return false;
    mCurrentAnim.assign(record + size - name.size(), name.size());
    // Only an exact play by name arms the fast path above; variants and failures do not.
    mNamesPlayed = true;
    return true;
}

void KCItemPart::PlayVariant(const std::string& anim)
{
    mOwner->Wake();
    // A variant leaves mCurrentAnim and mNamesPlayed as they were.
    if (mAnim)
        mAnim->PlayVariant(RecordName(anim));
}

std::string KCItemPart::RecordKey() const
{
    // Every record of the current look contains this text, so PreloadImages loads only those
    // records' images.
    return mPlainName ? mSkin : mSkin + mOrient;
}

void KCItemPart::PreloadImages()
{
    if (mAnim)
        mAnim->LoadImagesContaining(RecordKey());
}

void KCItemPart::ReleaseImages()
{
    const AnmFile* file = mAnim ? mAnim->GetFile() : nullptr;
    if (!file)
        return;
    // Each record's image is handed to the world's release queue rather than freed here. The
    // destructor runs this too.
    for (std::size_t i = 0; i < file->records.size(); ++i)
        if (std::unique_ptr<Plix::SharedImageHandle> image = mAnim->ReleaseImage(i))
            mOwner->World().QueueImageRelease(std::move(image));
}

void KCItemPart::HoldAtFrame(int frame)
{
    mOwner->Wake();
    if (mAnim)
        mAnim->GotoFrame(frame);
}

void KCItemPart::CancelHold(const char* text)
{
    mOwner->Wake();
    if (!mAnim || !text)
        return;
    const AnmFile* file = mAnim->GetFile();
    const int index = mAnim->GetCurrentIndex();
    // A current index outside the file's records means nothing plays, so there is no hold to
    // cancel.
    if (!file || index < 0 || static_cast<std::size_t>(index) >= file->records.size())
        return;
    // The hold is cancelled only while the current record's name contains text.
    if (file->records[static_cast<std::size_t>(index)].name.find(text) != std::string::npos)
        mAnim->CancelGoto();
}

bool KCItemPart::PauseAnimation()
{
    mOwner->Wake();
    return mAnim && mAnim->Pause();
}

bool KCItemPart::ResumeAnimation()
{
    mOwner->Wake();
    return mAnim && mAnim->Resume();
}

float KCItemPart::GetDuration() const
{
    return mAnim ? mAnim->GetDuration() : 0.0f;
}

void KCItemPart::SendMessage(const std::string& message)
{
    mOwner->Wake();
    if (mEffect)
        mEffect->SendMessage(message);
}

void KCItemPart::SetText(std::u16string text, int width, int height)
{
    mTextDirty = true;
    // Empty text turns the text off but keeps the old string. Either way Draw rebuilds the image
    // before drawing text.
    if (text.empty()) {
        mHasText = false;
        return;
    }
    mHasText = true;
    mText = std::move(text);
    mTextWidth = width;
    mTextHeight = height;
}

void KCItemPart::SetTextColors(std::uint32_t text, std::uint32_t outline)
{
    mTextColor = text;
    mOutlineTextColor = outline;
}

void KCItemPart::SetFonts(Plix::Font* font, Plix::Font* outlineFont)
{
    mFont = font;
    mOutlineFont = outlineFont;
    mTextDirty = true;
}

void KCItemPart::AddTrailGhost(bool reuseLookUp)
{
    if (!mAnim || !mTrail)
        return;
    // The frame of the steps its item coasted without visiting the part.
    mOwner->CatchUpCoasting();
    // A ghost a step per part while a trail runs, and a frame shows for several steps: its record and frame are
    // looked up again only when the animation's file, record or frame changed.
    const KCAnimController::State state = mAnim->GetState();
    // Only a playing or held animation shows a frame. Only then is the cached look-up used or
    // stored.
    const bool shown = state == KCAnimController::kPlaying || state == KCAnimController::kHeld;
    GhostTrail::LookUp& last = mTrail->LastLookUp(mLane);
    const AnmRecord* record;
    const AnmFrame* frame;
    if (reuseLookUp && shown && last.file == mAnim->GetFile() && last.index == mAnim->GetCurrentIndex() &&
        last.frameIndex == mAnim->GetFrameIndex()) {
        record = last.record;
        frame = last.frame;
    } else {
        record = mAnim->GetCurrentRecord();
        frame = record ? mAnim->GetFrameOf(*record) : nullptr;
        if (shown)
            last = {mAnim->GetFile(), mAnim->GetCurrentIndex(), mAnim->GetFrameIndex(), record, frame};
    }
    // An animation with no current record or frame leaves no ghost.
    if (!record || !frame)
        return;
    // Its place is worked out when the ghost is read, from the step's base of its item.
    mTrail->Take(mLane, record, frame, mOffset, mEffectOffset);
}

void KCItemPart::Update()
{
    // While hidden, neither the effect nor the animation advances, and no animation end is
    // reported.
    if (!IsShown())
        return;
    const float dt = mOwner->World().Clock().Step();
    if (mEffect) {
        mEffect->Update(dt);
        // Checked again: the effect's update may have ended the effect through its owner.
        if (mEffect)
            mOwner->World().Services().UpdateParticles(*mEffect, dt);
    }
    if (mAnim && mAnim->IsAdvancing()) {
        bool done = false;
        mAnim->Update(dt, &done);
        // The owner hears the end under a copy, as in OnAnimEnd above.
        if (done) {
            const std::string anim = mCurrentAnim;
            mOwner->OnAnimEnd(this, anim);
        }
    }
}

bool KCItemPart::IsStill() const
{
    return !IsShown() || !HasRunningWork();
}

void KCItemPart::RebuildTextImage()
{
    mTextImage.reset();
    mTextDirty = false;
    // A side of zero or less, or over 4096, leaves no image, and DrawFrame then draws nothing.
    if (mTextWidth <= 0 || mTextHeight <= 0 || mTextWidth > kMaxTextImageSide || mTextHeight > kMaxTextImageSide)
        return;
    mTextImage = std::make_unique<Plix::MemoryImage>();
    mTextImage->Create(mTextWidth, mTextHeight);
    // Without a font the image stays blank at the text's size.
    if (!mFont)
        return;
    Plix::Graphics g(mTextImage.get());
    const Rect box(0, 0, mTextWidth, mTextHeight);
    // The outline font draws first in the same box, so the main text lands on top of it.
    if (mOutlineFont) {
        g.SetFont(mOutlineFont);
        g.SetColor(FromRgba(mOutlineTextColor));
        g.DrawWrappedText(box, mText, -1, 0);
    }
    g.SetFont(mFont);
    g.SetColor(FromRgba(mTextColor));
    g.DrawWrappedText(box, mText, -1, 0);
}

void KCItemPart::Draw(Plix::Graphics& g)
{
    // The frame of the steps its item coasted without visiting the part.
    mOwner->CatchUpCoasting();
    if (IsShown()) {
        if (mTrail) {
            // Each ghost is drawn with its own alpha and tint by setting the part's for the call
            // and restoring them after. A ghost alpha of 128 gives about 0.5.
            const float alpha = mAlpha;
            mTrail->GetLane(mLane).ForEach([&](const TrailGhost& ghost) {
                const std::uint32_t tint = mTint;
                mAlpha = ghost.alpha / 255.0f;
                mTint = ghost.tint;
                Plix::Image* image = mAnim ? mAnim->GetImage(ghost.record) : nullptr;
                DrawFrame(g, ghost.position, image, ghost.record->mirrorWidth, *ghost.frame);
                mTint = tint;
            });
            mAlpha = alpha;
        }
        const KCAnimController::State state = mAnim ? mAnim->GetState() : KCAnimController::kIdle;
        // Text, when set, is drawn instead of the animation frame.
        if (mHasText) {
            if (mTextDirty)
                RebuildTextImage();
            AnmFrame frame;
            frame.w = mTextWidth;
            frame.h = mTextHeight;
            // Passing the text width as the mirror width keeps a mirrored text image in its own
            // place.
            DrawFrame(g, GetDrawPos(), mTextImage.get(), mTextWidth, frame);
        } else if (state == KCAnimController::kPlaying || state == KCAnimController::kHeld) {
            const AnmRecord* record = mAnim->GetCurrentRecord();
            const AnmFrame* frame = mAnim->GetCurrentFrame();
            if (record && frame) {
                Plix::Image* image = mAnim->GetImage(record);
                DrawFrame(g, GetDrawPos(), image, record->mirrorWidth, *frame);
            }
        }
    }
    if (mEffect) {
        // The effect gets the graphics on every draw and its "render_ps" message, even while the
        // part is hidden.
        mEffect->Bind(kBindGraphics, &g);
        // What the message's functions write may start the part's update.
        if (mEffect->SendMessage("render_ps"))
            mOwner->Wake();
    }
    const DebugSettings* debug = DebugSettings::Get();
    if (debug && debug->DrawCheckMarkPos && mName == kPlainName) {
        const Color saved = g.GetColor();
        const Plix::Point at = GetDrawPos();
        g.SetColor(Color(255, 0, 0));
        // A debug line from the middle of the screen (512, 384) to the plain-name part's draw
        // position.
        g.DrawLine(512, 384, at.x, at.y);
        g.SetColor(saved);
    }
}

void KCItemPart::DrawFrame(Plix::Graphics& g, Plix::Point position, Plix::Image* image, int mirrorWidth,
                           const AnmFrame& frame)
{
    if (!image)
        return;
    // A mirrored frame played by a mirrored part comes out plain, placed where the frame's own offset says.
    const bool mirrored = (mMirror && !mPlainName) != frame.mirrored;
    const bool hovered = mOwner->IsHovered();

    const Color saved = g.GetColor();
    // A nonzero tint draws the image coloured by it.
    if (mTint != 0) {
        g.SetColor(Color(mTint));
        g.SetColorizeImages(true);
    }
    // With colouring on, alpha scales the colour's alpha; otherwise it draws white at alpha times
    // 255 (0.5 gives 127).
    if (mAlpha != 1.0f) {
        if (g.GetColorizeImages()) {
            Color color = g.GetColor();
            color.alpha = TruncToInt(static_cast<float>(color.alpha) * mAlpha);
            g.SetColor(color);
        } else {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, TruncToInt(mAlpha * 255.0f)));
        }
    }

    // Mirrored, the frame is placed from the right: mirror width 100, w 30, dx 10 gives +60; plain
    // gives +10.
    const int x = ClampToInt(std::int64_t{position.x} +
                             (mirrored ? std::int64_t{mirrorWidth} - frame.w - frame.dx : std::int64_t{frame.dx}));
    const int y = ClampToInt(std::int64_t{position.y} + frame.dy);
    Rect dest(x, y, frame.w, frame.h);
    // A scale within 0.01 of 1 draws unscaled. Otherwise the box scales about the scale point plus
    // the extra one: x 100, cx 50, scale 2 gives left 50 and twice the width.
    if (!(std::fabs(mScale - 1.0f) < 0.01f)) {
        const float cx = static_cast<float>(std::int64_t{mScalePoint.x} + mExtraScalePoint[0]);
        const float cy = static_cast<float>(std::int64_t{mScalePoint.y} + mExtraScalePoint[1]);
        dest = Rect(TruncToInt(static_cast<float>(x) + cx - cx * mScale),
                    TruncToInt(static_cast<float>(y) + cy - cy * mScale),
                    TruncToInt(static_cast<float>(frame.w) * mScale), TruncToInt(static_cast<float>(frame.h) * mScale));
    }
    const Rect source(frame.x, frame.y, frame.w, frame.h);
    g.DrawImageStretchedMirror(*image, dest, source, mirrored);

    // The hover glow is a second, additive pass at a fifth of the drawn alpha: 255 gives 51.
    if (hovered) {
        const Color drawn = g.GetColor();
        g.SetDrawMode(DrawModeAdditive);
        g.SetColor(Color(255, 255, 255, TruncToInt(static_cast<float>(drawn.alpha) * 0.2f)));
        g.SetColorizeImages(true);
        g.DrawImageStretchedMirror(*image, dest, source, mirrored);
        g.SetDrawMode(DrawModeNormal);
        g.SetColor(drawn);
        g.SetColorizeImages(false);
    }
    // Colouring is switched off on every draw, whatever it was before.
    g.SetColor(saved);
    g.SetColorizeImages(false);
}

KCItemPart* FindPartByRef(const BoardWorld& world, const char* ref)
{
    if (!ref)
        return nullptr;
    const std::string_view text(ref);
    // The reference is "item:part" or "item:part$n". "door:knob$2" gives item "door", part "knob"
    // and n 1, the second of that name. Only the first colon splits.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        LogMessage("WARNING: Invalid part name '%s'", ref);
        return nullptr;
    }
    const std::string item(text.substr(0, colon));
    std::string_view part = text.substr(colon + 1);
    int n = 0;
    const std::size_t dollar = part.find('$');
    if (dollar != std::string_view::npos) {
        const std::string_view digits = part.substr(dollar + 1);
        part = part.substr(0, dollar);
        // Indices count from 1; "$0", a negative or a missing number names no part.
        int number = 0;
        // The number must start right after '$'. Characters after its digits are ignored ("$2x"
        // reads as 2); an empty number or a leading '+' fails.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc() || number < 1) {
            LogMessage("WARNING: Invalid part index '%s'", ref);
            return nullptr;
        }
        (void)end;
        n = number - 1;
    }
    KCItem* owner = world.FindItem(item);
    if (!owner) {
        LogMessage("WARNING: Item not found '%s'", item.c_str());
        return nullptr;
    }
    return owner->FindPart(std::string(part).c_str(), n);
}
