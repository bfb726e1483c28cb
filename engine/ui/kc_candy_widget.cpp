#include "engine/app/content_names.h"
#include "engine/ui/kc_candy_widget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "engine/app/engine_math.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/particles/particle_system_set.h"
#include "engine/textures/kc_texture.h"
#include "engine/ui/kc_task.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"

namespace {

// The framework's update step in seconds.
float UpdateStepSeconds()
{
    return static_cast<float>(Plix::FrameTimeMs()) / 1000.0f;
}

}  // namespace

KCCandyWidget::KCCandyWidget(KCCandyWidget* parent) : mParent(parent)
{
    visible = false;
}

KCCandyWidget::~KCCandyWidget()
{
    // Leave the parent while the name is still there for it to forget.
    if (parent) {
        parent->RemoveChild(this);
    }
    mEffect.reset();
    mTextures.clear();
    RemoveAllChildren(true, false);
}

void KCCandyWidget::LoadXml(XmlNode element)
{
    int rx = 0, ry = 0, rw = 0, rh = 0;
    XmlReadUiInt(element, "x", rx);
    XmlReadUiInt(element, "y", ry);
    XmlReadUiInt(element, "width", rw);
    XmlReadUiInt(element, "height", rh);
    Resize(rx, ry, rw, rh);

    bool flag = false;
    if (XmlReadBool(element, "visible", flag)) {
        SetVisible(flag);
    }
    flag = true;
    XmlReadBool(element, "has_alpha", flag);
    hasAlpha = flag;
    flag = true;
    XmlReadBool(element, "mousevisible", flag);
    mouseVisible = flag;

    std::string effectName;
    if (XmlReadString(element, "effect", effectName) && !effectName.empty()) {
        if (effectName.size() > kMaxEffectName) {
            effectName.resize(kMaxEffectName);
        }
        if (std::unique_ptr<KCEffect> effect = CreateEffect(effectName)) {
            SetEffect(std::move(effect));
        }
    }
    XmlReadUiInt(element, "scalepointx", mScalePoint[0]);
    XmlReadUiInt(element, "scalepointy", mScalePoint[1]);
    XmlReadFloat(element, "scale", mScale);
    mSmooth = mScale < 1.0f;
}

void KCCandyWidget::SetEffect(std::unique_ptr<KCEffect> effect)
{
    mEffect = std::move(effect);
    TransformInputsWritten();
    if (!mEffect) {
        return;
    }
    mEffectActivity = mEffect->GetActivity();
    mEffect->Bind(kBindWidgetOffset, mOffset);
    mEffect->Bind(kBindWidgetScalePoint, mScalePoint);
    mEffect->Bind(kBindWidget, this);
    mEffect->Bind(kBindWidgetChildEffects, &mChildEffects);
    mEffect->SetOwner(static_cast<KCIEffect*>(this));
}

void KCCandyWidget::AddChild(const std::string& name, KCCandyWidget* child)
{
    if (!child) {
        return;
    }
    mChildEffects.push_back({child->mOffset, child->mScalePoint, child});
    child->mName = name;
    Plix::WidgetContainer::AddChild(child);
    mChildrenByName.emplace(name, child);  // the first child of a name keeps it
}

KCCandyWidget* KCCandyWidget::FindChild(const std::string& name)
{
    auto it = mChildrenByName.find(name);
    return it == mChildrenByName.end() ? nullptr : it->second;
}

void KCCandyWidget::RemoveChild(Plix::Widget* widget)
{
    Plix::WidgetContainer::RemoveChild(widget);
    auto entry = std::find_if(mChildEffects.begin(), mChildEffects.end(),
                              [widget](const KCChildEffectEntry& e) { return e.child == widget; });
    if (entry == mChildEffects.end()) {
        return;
    }
    KCCandyWidget* child = entry->child;
    mChildEffects.erase(entry);
    auto named = mChildrenByName.find(child->mName);
    if (named != mChildrenByName.end() && named->second == child) {
        mChildrenByName.erase(named);
        // A later child of the same name takes the name over.
        for (const KCChildEffectEntry& e : mChildEffects) {
            if (e.child->mName == child->mName) {
                mChildrenByName.emplace(child->mName, e.child);
                break;
            }
        }
    }
}

std::vector<KCCandyWidget*> KCCandyWidget::ChildrenByName() const
{
    std::vector<KCCandyWidget*> ordered;
    ordered.reserve(mChildEffects.size());
    for (const KCChildEffectEntry& e : mChildEffects) {
        ordered.push_back(e.child);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const KCCandyWidget* a, const KCCandyWidget* b) { return a->mName < b->mName; });
    return ordered;
}

// --- transform ---------------------------------------------------------------------------------------------------

const Plix::Matrix3x3& KCCandyWidget::GetTransform()
{
    if (mTransformDirty) {
        // Points go through the right-most factor first: T(p) · S(s) · R(a) · T(x + ox − p).
        // Most widgets neither turn nor scale. The turn by 0 and the scale by 1 are the identity, and their product
        // with a translation (which holds no negative zero) is that translation to the bit: they are left out, and
        // a widget that is only moved takes its parent's transform times a translation, written out.
        const float tx = static_cast<float>(mBaseRect.x + mOffset[0] - mScalePoint[0]);
        const float ty = static_cast<float>(mBaseRect.y + mOffset[1] - mScalePoint[1]);
        const bool plain = mAngle == 0.0f && mScale == 1.0f;
        if (plain && mScalePoint[0] == 0 && mScalePoint[1] == 0) {
            // The identity translated by an int's float holds it as it is (0 + x is x but for x = -0, which no
            // int gives).
            if (mParent) {
                mScreenTransform = mParent->GetTransform().MultiplyTranslation(tx, ty);
            } else {
                mScreenTransform.LoadIdentity();
                mScreenTransform.m[0][2] = tx;
                mScreenTransform.m[1][2] = ty;
            }
        } else {
            Plix::Matrix3x3 local;
            local.Translate(tx, ty);
            if (!plain) {
                local.RotateDegrees(mAngle);
                local.Scale(mScale, mScale);
            }
            local.Translate(static_cast<float>(mScalePoint[0]), static_cast<float>(mScalePoint[1]));
            mScreenTransform = mParent ? mParent->GetTransform().Multiply(local) : local;
        }
        mTransformDirty = false;
        mWhole = Whole::Unknown;
    }
    return mScreenTransform;
}

Rect KCCandyWidget::GetBoundsForTransform(const Plix::Matrix3x3& matrix)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (matrix.IsTranslation()) {
        // A corner (x, y) goes to (x + 0·y + tx, 0·x + y + ty), and x + 0·y is x for sizes (never a negative
        // zero): the corners' two columns and two rows, as the general walk below finds them.
        const float x0 = 0.0f + matrix.m[0][2];
        const float x1 = w + matrix.m[0][2];
        const float y0 = 0.0f + matrix.m[1][2];
        const float y1 = h + matrix.m[1][2];
        minX = std::min(x0, x1);
        maxX = std::max(x0, x1);
        minY = std::min(y0, y1);
        maxY = std::max(y0, y1);
    } else {
        const Plix::Vector2 corners[4] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
        for (int i = 0; i < 4; ++i) {
            const Plix::Vector2 p = matrix.TransformPoint(corners[i]);
            minX = i == 0 ? p.x : std::min(minX, p.x);
            minY = i == 0 ? p.y : std::min(minY, p.y);
            maxX = i == 0 ? p.x : std::max(maxX, p.x);
            maxY = i == 0 ? p.y : std::max(maxY, p.y);
        }
    }
    // Sizes and scales from a file can put the corners beyond int range: they are held where the rectangle
    // arithmetic stays exact.
    const int left = HoldCoordinate(minX);
    const int top = HoldCoordinate(minY);
    Rect rect(left, top, HoldCoordinate(maxX) - left, HoldCoordinate(maxY) - top);
    if (mParent) {
        rect = rect.Intersection(mParent->GetScreenRect());
    }
    return rect;
}

const Rect& KCCandyWidget::GetScreenRect()
{
    if (mRectDirty) {
        mScreenRect = GetBoundsForTransform(GetTransform());
        mRectDirty = false;
    }
    return mScreenRect;
}

Rect KCCandyWidget::GetClippedScreenRect(const Rect* rect)
{
    return (rect ? *rect : GetScreenRect()).Intersection(WholeScreen());
}

void KCCandyWidget::MarkTransformDirty()
{
    PayHandOverOwed();  // what the pictures were owed is what the held transform says until now
    mTransformDirty = true;
    mRectDirty = true;
    WakeUpdate();
    // Every child, named or not: one that shares a taken name moves with its parent all the same.
    for (const KCChildEffectEntry& e : mChildEffects) {
        e.child->MarkTransformDirty();
    }
}

void KCCandyWidget::SetContentOffset(int dx, int dy)
{
    mContentOffset[0] = dx;
    mContentOffset[1] = dy;
    for (const KCChildEffectEntry& e : mChildEffects) {
        e.child->SetContentOffset(dx, dy);
    }
    MarkTransformDirty();
}

namespace {

// Sums at most this far from 0 are exact in a float: there a translation by whole numbers gives what the float
// arithmetic of the general way gives.
constexpr int64_t kExactSum = int64_t{1} << 24;

bool IsExactSum(int64_t v)
{
    return v > -kExactSum && v < kExactSum;
}

}  // namespace

[[gnu::always_inline]] inline bool KCCandyWidget::IsPlainPlacement() const
{
    return mAngle == 0.0f && mScale == 1.0f && mScalePoint[0] == 0 && mScalePoint[1] == 0 && width >= 0 &&
           height >= 0;
}

[[gnu::always_inline]] inline bool KCCandyWidget::WholeSums(int baseX, int baseY, int upX, int upY, int64_t& left,
                                                             int64_t& top) const
{
    // The same sums as GetTransform's, in 64 bits: a position near the int range is left to the general way.
    const int64_t ownX = int64_t{baseX} + mOffset[0];
    const int64_t ownY = int64_t{baseY} + mOffset[1];
    left = ownX + upX;
    top = ownY + upY;
    return IsExactSum(ownX) && IsExactSum(ownY) && IsExactSum(left) && IsExactSum(top) && IsExactSum(width) &&
           IsExactSum(height) && IsExactSum(left + width) && IsExactSum(top + height);
}

[[gnu::always_inline]] inline void KCCandyWidget::PlaceWhole(int64_t left, int64_t top, const Rect& upRect)
{
    if (mWhole != Whole::Yes) {
        mScreenTransform.LoadIdentity();  // else every entry but the last column's is the identity's already
    }
    mScreenTransform.m[0][2] = static_cast<float>(left);
    mScreenTransform.m[1][2] = static_cast<float>(top);
    mTransformDirty = false;
    mWhole = Whole::Yes;
    mWholeX = static_cast<int>(left);
    mWholeY = static_cast<int>(top);
    mScreenRect = Rect(static_cast<int>(left), static_cast<int>(top), width, height).Intersection(upRect);
    mRectDirty = false;
}

[[gnu::always_inline]] inline bool KCCandyWidget::SlideHeld(int newX, int64_t& left, int64_t& top) const
{
    // Everything the general way asks before it places a leaf by whole numbers and hands the place to its
    // pictures alone, asked of fields: none of it can change during the framework's move off the pointer.
    return mParent && children.empty() && !mTransformDirty && !mRectDirty && !mTransformInputsWritten &&
           mWhole == Whole::Yes && !mTextures.empty() && mContentOffset[0] == 0 && mContentOffset[1] == 0 &&
           IsPlainPlacement() && !mParent->mTransformDirty && !mParent->mRectDirty && mParent->mWhole == Whole::Yes &&
           UpdateIgnoresMoves() && WholeSums(newX, y, mParent->mWholeX, mParent->mWholeY, left, top);
}

void KCCandyWidget::Resize(int newX, int newY, int newWidth, int newHeight)
{
    // A slide of a leaf whose pictures hold its place, by whole numbers, off the pointer: the outcome of the
    // general way below by a shorter one. One the pointer refuses has been looked at already.
    int64_t left = 0;
    int64_t top = 0;
    const bool held = newY == y && newWidth == width && newHeight == height && newX != x &&
                      SlideHeld(newX, left, top);
    if (held && SlideOffPointer(newX)) {
        ++mParent->mChildPlaceChanges;
        mBaseRect = Rect(newX, newY, newWidth, newHeight);
        PlaceWhole(left, top, mParent->mScreenRect);
        mHandOverOwed = true;
        return;
    }
    ResizeGeneral(newX, newY, newWidth, newHeight, held);
}

void KCCandyWidget::ResizeGeneral(int newX, int newY, int newWidth, int newHeight, bool looked)
{
    // The pictures of a leaf hold its transform while nothing is marked: a move gives them the new one itself,
    // as the update would (which only hands it on, when it has nothing else to do about a move). The sliding
    // pieces of a row so move without waking. The widget works the new transform and rectangle out at once; its
    // pictures are owed them until they are read (most moves of a row are followed by more before a draw).
    const bool handNow = children.empty() && newWidth == width && newHeight == height && !mTransformDirty &&
                         !mRectDirty && !mTransformInputsWritten;
    if (mParent && (newX != x || newY != y || newWidth != width || newHeight != height)) {
        ++mParent->mChildPlaceChanges;
    }
    if (handNow) {
        mTransformDirty = true;
        mRectDirty = true;
    } else {
        MarkTransformDirty();
    }
    mBaseRect = Rect(newX, newY, newWidth, newHeight);
    if (looked) {
        Plix::Widget::ResizeLooked(newX, newY, newWidth, newHeight);
    } else {
        Plix::Widget::Resize(newX, newY, newWidth, newHeight);
    }
    if (handNow) {
        if (mContentOffset[0] != 0 || mContentOffset[1] != 0 || mTextures.empty()) {
            HandTransformToPictures();
        } else {
            if (!PlaceByWholeTranslation()) {
                GetScreenRect();  // the transform too
            }
            mHandOverOwed = true;
        }
        if (!UpdateIgnoresMoves()) {
            WakeUpdate();
        }
    }
}

bool KCCandyWidget::PlaceByWholeTranslation()
{
    if (!mParent || !IsPlainPlacement()) {
        return false;
    }
    const Plix::Matrix3x3& up = mParent->GetTransform();
    if (mParent->mWhole == Whole::Unknown) {
        mParent->mWhole = up.IsWholeTranslation(mParent->mWholeX, mParent->mWholeY) ? Whole::Yes : Whole::No;
    }
    int64_t left = 0;
    int64_t top = 0;
    if (mParent->mWhole != Whole::Yes ||
        !WholeSums(mBaseRect.x, mBaseRect.y, mParent->mWholeX, mParent->mWholeY, left, top)) {
        return false;
    }
    PlaceWhole(left, top, mParent->GetScreenRect());
    return true;
}

bool KCCandyWidget::UpdateIgnoresMoves() const
{
    return IsOfExactly(typeid(KCCandyWidget));
}

void KCCandyWidget::HandTransformToPictures()
{
    PayPicturesOwed();  // the steps owed ran under the transform the pictures had
    Plix::Matrix3x3 matrix = GetTransform();
    Rect rect;
    if (mContentOffset[0] != 0 || mContentOffset[1] != 0) {
        matrix.Translate(static_cast<float>(mContentOffset[0]), static_cast<float>(mContentOffset[1]));
        rect = GetBoundsForTransform(matrix);
    } else {
        rect = GetScreenRect();
    }
    rect = rect.Intersection(WholeScreen());
    mHandOverOwed = false;
    for (auto& [layer, texture] : mTextures) {
        texture->SetTransform(matrix);
        texture->SetClipRect(rect);
    }
}

void KCCandyWidget::HandOverHeld()
{
    mHandOverOwed = false;
    const Rect rect = mScreenRect.Intersection(WholeScreen());
    for (auto& [layer, texture] : mTextures) {
        texture->SetTransform(mScreenTransform);
        texture->SetClipRect(rect);
    }
}

// --- update and draw ---------------------------------------------------------------------------------------------

void KCCandyWidget::Update()
{
    const float dt = UpdateStepSeconds();
    if (mEffect) {
        mEffect->Update(dt);
        // Only what the effect ran moves anything; an effect at rest leaves the subtree's transforms as they are,
        // and so lets its idle hidden widgets drop out of the update.
        if (mEffect && mEffect->GetActivity() != mEffectActivity) {
            mEffectActivity = mEffect->GetActivity();
            mTransformInputsWritten = true;
        }
    }
    if (mTransformInputsWritten) {
        mTransformInputsWritten = false;
        MarkTransformDirty();
    }
    Plix::Widget::Update();
    if (mTransformDirty || mRectDirty) {
        HandTransformToPictures();
    }
    for (auto& [layer, texture] : mTextures) {
        texture->Update(dt);
    }
    if (mEffect && gKCEngine) {
        if (ParticleSystemSet* systems = gKCEngine->GetParticleSystems()) {
            systems->Update(mEffect.get(), dt);
        }
    }
    MarkDirty();
}

bool KCCandyWidget::UpdateRestsButFrames() const
{
    // The effect asked last: most widgets have none, and the others rest only once marked.
    return !mTransformInputsWritten && !mTransformDirty && !mRectDirty && dirty && (!mEffect || mEffect->IsQuiet());
}

bool KCCandyWidget::UpdateRests() const
{
    if (!UpdateRestsButFrames()) {
        return false;
    }
    for (const auto& [layer, texture] : mTextures) {
        if (texture->mFps > 0) {
            return false;
        }
    }
    return true;
}

bool KCCandyWidget::IsOfExactly(const std::type_info& type) const
{
    if (&type != mAskedClass) {
        mAskedClass = &type;
        mOfAskedClass = typeid(*this) == type;
    }
    return mOfAskedClass;
}

bool KCCandyWidget::UpdateIsIdle() const
{
    return IsOfExactly(typeid(KCCandyWidget)) && UpdateRests();
}

bool KCCandyWidget::UpdateCoasts() const
{
    return IsOfExactly(typeid(KCCandyWidget)) && UpdateRestsButFrames();
}

void KCCandyWidget::CoastUpdate()
{
    // With no effect at work, the transform handed on and the mark made, the update only runs the frames on.
    if (!UpdateRestsButFrames()) {
        KCCandyWidget::Update();
        return;
    }
    Plix::Widget::Update();
    const float dt = UpdateStepSeconds();
    for (auto& [layer, texture] : mTextures) {
        texture->Update(dt);
    }
}

void KCCandyWidget::PayCoastSteps(uint32_t steps, int frameMs)
{
    // Each picture's frames run on their own: picture by picture is step by step.
    const float dt = static_cast<float>(frameMs) / 1000.0f;
    for (auto& [layer, texture] : mTextures) {
        for (uint32_t i = 0; i < steps; ++i) {
            texture->Update(dt);
        }
    }
}

void KCCandyWidget::RenderParticles(Plix::Graphics& g)
{
    if (mEffect) {
        mEffect->Bind(kBindGraphics, &g);
        mEffect->SendMessage("render_ps");
        // The context lives for this draw only: nothing may reach it through the effect afterwards.
        if (mEffect) {
            mEffect->Bind(kBindGraphics, nullptr);
        }
    }
}

void KCCandyWidget::DrawTextures(Plix::Graphics& g)
{
    PayPicturesOwed();
    const bool smooth = mSmooth && !g.GetLinearBlend();
    if (smooth) {
        g.SetLinearBlend(true);
    }
    for (auto& [layer, texture] : mTextures) {
        if (texture->mVisible) {
            texture->DrawTransformed(g);
        }
    }
    if (smooth) {
        g.SetLinearBlend(false);
    }
    RenderParticles(g);
}

void KCCandyWidget::Draw(Plix::Graphics& g)
{
    Plix::Widget::Draw(g);
    DrawTextures(g);
}

void KCCandyWidget::DrawStretched(Plix::Graphics& g, const Rect& dest)
{
    for (auto& [layer, texture] : mTextures) {
        if (texture->mVisible) {
            texture->Draw(g, dest);
        }
    }
    RenderParticles(g);
}

float KCCandyWidget::GetEffectiveAlpha() const
{
    float alpha = mAlpha;
    for (const KCCandyWidget* up = mParent; up; up = up->mParent) {
        alpha *= up->mAlpha;
    }
    // Effects running a range backward can carry alpha past either end.
    return std::clamp(alpha, 0.0f, 1.0f);
}

void KCCandyWidget::ApplyOpacity(Plix::Graphics& g) const
{
    g.SetColor(Color(255, 255, 255, static_cast<int>(255.0f * GetEffectiveAlpha())));
    g.SetColorizeImages(true);
}

// --- visibility --------------------------------------------------------------------------------------------------

void KCCandyWidget::Show()
{
    if (mShowing) {
        return;
    }
    OnShow();
    if (mEffect && mEffect->SendMessage(names::message::kOnshow)) {
        mShowing = true;
        mHiding = false;
    } else {
        SetVisible(true);
    }
}

void KCCandyWidget::Hide()
{
    if (mHiding) {
        return;
    }
    OnHide();
    if (mEffect && mEffect->SendMessage(names::message::kOnhide)) {
        mHiding = true;
        mShowing = false;
    } else {
        SetVisible(false);
    }
}

void KCCandyWidget::ShowChildren()
{
    for (KCCandyWidget* child : ChildrenByName()) {
        child->Show();
    }
}

void KCCandyWidget::HideChildren()
{
    for (KCCandyWidget* child : ChildrenByName()) {
        child->Hide();
    }
}

void KCCandyWidget::SetVisible(bool show)
{
    if (show == visible) {
        return;
    }
    mHiding = false;
    mShowing = false;
    if (show) {
        Plix::Widget::SetVisible(true);
        ActivateTree();
    } else {
        DeactivateTree();
        Plix::Widget::SetVisible(false);
    }
}

bool KCCandyWidget::IsVisibleInTree() const
{
    for (const KCCandyWidget* w = this; w; w = w->mParent) {
        if (!w->visible) {
            return false;
        }
    }
    return true;
}

void KCCandyWidget::ActivateTree()
{
    if (!IsVisibleInTree()) {
        return;
    }
    Activate();
    for (KCCandyWidget* child : ChildrenByName()) {
        if (child->visible) {
            child->ActivateTree();
        }
    }
}

void KCCandyWidget::DeactivateTree()
{
    if (!IsVisibleInTree()) {
        return;
    }
    Deactivate();
    for (KCCandyWidget* child : ChildrenByName()) {
        if (child->visible) {
            child->DeactivateTree();
        }
    }
}


void KCCandyWidget::Activate()
{
    for (auto& [layer, texture] : mTextures) {
        if (HoldsWhileShown(*texture)) {
            texture->LockFrames();
        }
    }
}

void KCCandyWidget::Deactivate()
{
    for (auto& [layer, texture] : mTextures) {
        if (HoldsWhileShown(*texture)) {
            texture->UnlockFrames();
        }
    }
}

void KCCandyWidget::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    PayCoastOwed();
    for (auto& [layer, texture] : mTextures) {
        for (ImageHandle& frame : texture->mFrames) {
            visit(frame);
        }
    }
}

void KCCandyWidget::AddPicturesInTree(std::vector<ImageHandle>& pictures, Below which)
{
    ForEachPictureInTree(
        [&pictures](ImageHandle& handle) {
            if (!handle.IsEmpty()) {
                pictures.emplace_back(handle.GetDesc());
            }
        },
        which);
}

void KCCandyWidget::ForEachPictureInTree(const std::function<void(ImageHandle&)>& visit, Below which)
{
    if (which == Below::All) {
        ForEachPicture(visit);
    } else {
        KCCandyWidget::ForEachPicture(visit);  // the textures as they stand, not what may be swapped in later
    }
    for (const KCChildEffectEntry& entry : mChildEffects) {
        if (which == Below::All || entry.child->visible) {
            entry.child->ForEachPictureInTree(visit, which);
        }
    }
}

void KCCandyWidget::ExpandTextsAheadInTree()
{
    if (!visible)
        return;
    if (KCText* text = AsText())
        text->ExpandAhead();
    for (const KCChildEffectEntry& entry : mChildEffects)
        entry.child->ExpandTextsAheadInTree();
}

void KCCandyWidget::MakeTextImagesAheadInTree()
{
    std::vector<KCText*> texts;
    AddTextsShownInTree(texts);
    for (KCText* text : texts)
        text->MakeImageAhead();
}

void KCCandyWidget::AddTextsShownInTree(std::vector<KCText*>& texts)
{
    if (KCText* text = AsText())
        texts.push_back(text);
    for (const KCChildEffectEntry& entry : mChildEffects)
        if (entry.child->visible)
            entry.child->AddTextsShownInTree(texts);
}

bool KCCandyWidget::SendEffectMessage(const std::string& name)
{
    return mEffect && mEffect->SendMessage(name);
}

// --- mouse -------------------------------------------------------------------------------------------------------

void KCCandyWidget::OnMouseEnter()
{
    Plix::Widget::OnMouseEnter();
    if (mHoverEnterTask) {
        mHoverEnterTask->Run();
    }
}

void KCCandyWidget::OnMouseLeave()
{
    Plix::Widget::OnMouseLeave();
    if (mHoverLeaveTask) {
        mHoverLeaveTask->Run();
    }
}

// --- pictures ----------------------------------------------------------------------------------------------------

KCTexture* KCCandyWidget::FindTexture(int layer, int n) const
{
    if (n < 0) {
        return nullptr;
    }
    // A widget has a few pictures: a walk beats a search.
    for (const LayerTexture& entry : mTextures) {
        if (entry.first < layer) {
            continue;
        }
        if (entry.first > layer || n == 0) {
            return entry.first == layer ? entry.second.get() : nullptr;
        }
        --n;
    }
    return nullptr;
}

void KCCandyWidget::AddTexture(int layer, KCTexture* texture)
{
    if (texture) {
        PayPicturesOwed();  // the steps and the hand-over owed are not the new picture's
        const auto after = std::upper_bound(mTextures.begin(), mTextures.end(), layer,
                                            [](int l, const LayerTexture& entry) { return l < entry.first; });
        mTextures.emplace(after, layer, std::unique_ptr<KCTexture>(texture));
        WakeUpdate();
    }
}

void KCCandyWidget::ClearTextures()
{
    PayCoastOwed();
    mTextures.clear();
    mHandOverOwed = false;
    WakeUpdate();
}

void KCCandyWidget::ResetTextureFrames()
{
    PayCoastOwed();
    for (auto& [layer, texture] : mTextures) {
        texture->mCurrentFrame = 0;
    }
}

void KCCandyWidget::RestartTextures()
{
    // A restart sets all a picture's frames change: of the steps owed, only what one step does besides them counts.
    TakeOwedSteps();
    if (coastOwed > 1) {
        coastOwed = 1;
    }
    PayCoastOwed();
    for (auto& [layer, texture] : mTextures) {
        texture->Restart();
    }
}

bool KCCandyWidget::IsAnyTexturePlaying() const
{
    PayPicturesOwed();
    for (const auto& [layer, texture] : mTextures) {
        if (texture->IsPlaying()) {
            return true;
        }
    }
    return false;
}
