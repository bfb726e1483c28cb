#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/effects/kc_i_effect.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"
#include "framework/widgets/widget.h"

class ImageHandle;
class KCDialog;
class KCEffect;
class KCTask;
class KCText;
class KCTexture;
class KCCandyWidget;

// What an effect reaches of one child: its offset and scale point pairs and the child itself.
struct KCChildEffectEntry {
    int* offset;      // the child's offset x, y
    int* scalePoint;  // the child's scale point x, y
    KCCandyWidget* child;
};

// The base of every engine widget, dialog and screen: a framework widget with a name, named children, layers of
// pictures, an optional effect that moves, scales, fades, shows and hides it, and a screen transform and opacity
// composed along its parent chain. It draws in screen coordinates through that transform; mouse hit tests stay
// those of the untransformed framework rectangle. A new widget is invisible. Its pictures are locked exactly while
// it and every ancestor are visible.
class KCCandyWidget : public Plix::Widget, public KCIEffect {
public:
    // The screen the clipped rectangles are held to.
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;
    static Rect WholeScreen() { return Rect(0, 0, kScreenWidth, kScreenHeight); }
    static constexpr std::size_t kMaxEffectName = 127;

    explicit KCCandyWidget(KCCandyWidget* parent);
    ~KCCandyWidget() override;

    // The attributes every element shares: x, y, width, height, visible, has_alpha, mousevisible, effect,
    // scalepointx, scalepointy and scale. Missing ones keep their values.
    void LoadXml(XmlNode element);

    void Update() override;
    // Only a plain widget answers: a class of its own may do more in its update.
    bool UpdateIsIdle() const override;
    // A plain widget whose update runs only its pictures' frames coasts.
    bool UpdateCoasts() const override;
    void CoastUpdate() override;
    // Hidden itself, its coasting steps are owed: they run its pictures' frames, which are read only through the
    // picture calls below (each pays first) and its draw. Shown since, it still owes them as hidden steps.
    bool CoastDefers() const override { return !visible; }
    void PayCoastSteps(uint32_t steps, int frameMs) override;
    // The pictures in layer order; subclasses set the drawing colour first (ApplyOpacity).
    void Draw(Plix::Graphics& g) override;
    void SetVisible(bool visible) override;
    // A move (Plix::Widget::Move) comes here too. A widget without children whose pictures hold its transform
    // takes a move's new transform at once (HandTransformToPictures), and stays asleep when its update has
    // nothing else to do about a move (UpdateIgnoresMoves).
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    // A child leaving the tree (or deleted) is forgotten by name and by the effects too.
    void RemoveChild(Plix::Widget* widget) override;

    virtual void OnShow() {}
    virtual void OnHide() {}
    // Lock, respectively unlock, the frames of every picture it holds while shown (HoldsWhileShown).
    virtual void Activate();
    virtual void Deactivate();
    // Every picture the widget may draw, shown or not: the frames Activate locks, and any it swaps in later.
    virtual void ForEachPicture(const std::function<void(ImageHandle&)>& visit);
    // The same for the widget and every named widget below it; or (Shown) only the textures of the widget and of
    // those visible below it: what the widget locks when it is shown as it stands.
    enum class Below { All, Shown };
    void ForEachPictureInTree(const std::function<void(ImageHandle&)>& visit, Below which = Below::All);
    // Appends a handle (unlocked) to each of those pictures, for decoding them ahead.
    void AddPicturesInTree(std::vector<ImageHandle>& pictures, Below which);
    // Every text shown in the tree expands what its next update would (KCText::ExpandAhead).
    void ExpandTextsAheadInTree();
    // Every text of the tree that shows once the tree is shown (this widget itself may be hidden) makes its image
    // now (KCText::MakeImageAhead).
    void MakeTextImagesAheadInTree();
    // Those texts, for a caller that makes their images a few at a time.
    void AddTextsShownInTree(std::vector<KCText*>& texts);
    // Every visible picture stretched into dest (translated by the context), then the effect's particles.
    virtual void DrawStretched(Plix::Graphics& g, const Rect& dest);
    // Adds the child under the name; a name already taken keeps its first child (the later one is drawn, updated,
    // moved and shown like any other, but not found by name).
    virtual void AddChild(const std::string& name, KCCandyWidget* child);
    // A framework widget without a name (a candy widget added this way is not found by name).
    using Plix::Widget::AddChild;
    virtual KCCandyWidget* FindChild(const std::string& name);
    virtual KCDialog* AsDialog() { return nullptr; }
    virtual KCText* AsText() { return nullptr; }

    // Through "onshow" / "onhide" when the effect runs such a message, else at once. Repeats while the message
    // runs are ignored.
    void Show();
    void Hide();
    // Show or Hide on every child, in name order (children of one name in the order they were added).
    void ShowChildren();
    void HideChildren();
    void ActivateTree();
    void DeactivateTree();
    bool IsVisibleInTree() const;
    // False without an effect, else whether the effect has the message.
    bool SendEffectMessage(const std::string& name);

    const Plix::Matrix3x3& GetTransform();
    // The transformed rectangle clipped to the parent's.
    const Rect& GetScreenRect();
    // The rectangle (the screen rectangle without one) clipped to the screen.
    Rect GetClippedScreenRect(const Rect* rect = nullptr);
    Rect GetBoundsForTransform(const Plix::Matrix3x3& matrix);
    // This widget and everything below it recompute their transform and rectangle when next asked.
    void MarkTransformDirty();
    // Shifts everything this widget and every widget below draws, in screen space.
    void SetContentOffset(int dx, int dy);

    // The n-th picture (from 0) of exactly that layer, or null.
    KCTexture* GetTexture(int layer, int n) const
    {
        PayPicturesOwed();
        return FindTexture(layer, n);
    }
    // Takes ownership; null is ignored.
    void AddTexture(int layer, KCTexture* texture);
    void ClearTextures();
    void ResetTextureFrames();
    void RestartTextures();
    bool IsAnyTexturePlaying() const;

    // The colour rule of every drawing subclass: white at the opacity multiplied along the parent chain (held to
    // 0..1), tinting on.
    void ApplyOpacity(Plix::Graphics& g) const;
    // Own alpha times every ancestor's, held to 0..1.
    float GetEffectiveAlpha() const;

    // KCIEffect. The setters store, and the widget's next update recomputes the transform, as it does after its
    // effect ran (which may write the offsets, scale points, scale and angle of the widget and its children).
    // A widget whose effect is quiet rests like one without: what is written from outside wakes it, and its
    // update marks it again.
    void SetAlpha(float alpha) override
    {
        if (alpha != mAlpha) {
            mAlpha = alpha;
            WakeUpdate();
        }
    }
    void SetScale(float scale) override { mScale = scale; TransformInputsWritten(); }
    void SetScalePointX(int x) override { mScalePoint[0] = x; TransformInputsWritten(); }
    void SetScalePointY(int y) override { mScalePoint[1] = y; TransformInputsWritten(); }
    void SetOffsetX(int x) override { mOffset[0] = x; TransformInputsWritten(); }
    void SetOffsetY(int y) override { mOffset[1] = y; TransformInputsWritten(); }
    std::string GetName() const override { return mName; }
    void EffectMayRun() override { WakeUpdate(); }

    KCCandyWidget* GetParent() const { return mParent; }
    // Counts the moves and resizes of its children (those made with it as their parent) that changed their
    // rectangles: a holder of children that only it moves knows by the count whether anything else did.
    uint32_t GetChildPlaceChanges() const { return mChildPlaceChanges; }
    KCEffect* GetEffect() const { return mEffect.get(); }
    float GetAlpha() const { return mAlpha; }
    float GetScale() const { return mScale; }
    int GetOffsetX() const { return mOffset[0]; }
    int GetOffsetY() const { return mOffset[1]; }
    int GetScalePointX() const { return mScalePoint[0]; }
    int GetScalePointY() const { return mScalePoint[1]; }
    bool IsShowing() const { return mShowing; }
    bool IsHiding() const { return mHiding; }
    const std::vector<KCChildEffectEntry>& GetChildEffects() const { return mChildEffects; }
    // Replaces the effect (null: none) and binds it to this widget.
    void SetEffect(std::unique_ptr<KCEffect> effect);

    KCTask* mHoverEnterTask = nullptr;
    KCTask* mHoverLeaveTask = nullptr;
    float mAngle = 0;  // degrees
    int mContentOffset[2] = {0, 0};
    Rect mBaseRect;

protected:
    // Whether Activate decodes and holds the picture's frames: every picture by default, shown or not, so that one
    // shown later finds its frames decoded. The answer must not change while the widget is active.
    virtual bool HoldsWhileShown(const KCTexture& /*texture*/) const { return true; }
    // What makes this base's update idle: no effect at work (its timers and particles run, shown or not), no animated
    // picture, the transform already given to the pictures, the widget already marked dirty.
    bool UpdateRests() const;
    // The same but for the pictures' frames, which the update runs on: its other work is done.
    bool UpdateRestsButFrames() const;
    // Whether the update, apart from handing the transform to the pictures, does the same after a move as
    // without it: only a plain widget answers, a class of its own may place more in its update.
    virtual bool UpdateIgnoresMoves() const;
    // The transform and the clipped rectangle, recomputed where marked, handed to the pictures.
    void HandTransformToPictures();
    // Both marked: the transform and the rectangle worked out for a widget that neither turns, scales nor has a
    // scale point, under a parent translated by whole numbers, in whole numbers, when every sum stays below 2^24
    // (where the float sums of GetTransform and GetBoundsForTransform are exact and give the same). False, and
    // nothing done, otherwise.
    bool PlaceByWholeTranslation();
    // Whether a slide to newX (only x changes) of this widget finds it a leaf whose pictures hold its transform,
    // placed by whole numbers (left, top: its new place) under a parent held as a translation by whole numbers,
    // with an update that ignores moves: then the slide, off the pointer, only places it anew.
    bool SlideHeld(int newX, int64_t& left, int64_t& top) const;
    // Resize's general way (looked: a slide the pointer refused, so that the framework's move looks at once).
    void ResizeGeneral(int newX, int newY, int newWidth, int newHeight, bool looked);
    // No turn, scale or scale point, and a size of no negative side: what placing by whole numbers asks of the widget.
    bool IsPlainPlacement() const;
    // The sums of a placement by whole numbers at (baseX, baseY) under a parent translated by (upX, upY): false
    // where one leaves the range in which the float sums of the general way are exact.
    bool WholeSums(int baseX, int baseY, int upX, int upY, int64_t& left, int64_t& top) const;
    // The transform and the rectangle of that placement, clipped to the parent's rectangle.
    void PlaceWhole(int64_t left, int64_t top, const Rect& upRect);

    // The pictures' readers are const, the coasting steps and the hand-over owed to the pictures are not (a widget
    // is never const).
    void PayPicturesOwed() const
    {
        if (coastOwed != 0) [[unlikely]] {
            const_cast<KCCandyWidget*>(this)->PayCoastOwedNow();
        }
        PayHandOverOwed();
    }
    // A moved leaf's pictures take the transform and rectangle it holds when something may read them (a draw, a
    // picture handed out) or before anything changes them (a mark, a picture added), not at every move.
    void PayHandOverOwed() const
    {
        if (mHandOverOwed) [[unlikely]] {
            const_cast<KCCandyWidget*>(this)->HandOverHeld();
        }
    }
    // The held transform and rectangle (clipped to the screen) given to every picture.
    void HandOverHeld();
    KCTexture* FindTexture(int layer, int n) const;
    // Whether the widget is of exactly the class given, not of one derived from it (which may do more in its
    // update). The answer for the class last asked is kept: a widget's class does not change once it is built.
    bool IsOfExactly(const std::type_info& type) const;
    // The transform's inputs were written behind its back: the next update marks the subtree's transforms.
    void TransformInputsWritten()
    {
        mTransformInputsWritten = true;
        WakeUpdate();
    }
    // The children in name order; children of one name in the order they were added.
    std::vector<KCCandyWidget*> ChildrenByName() const;
    // The pictures and, with an effect, its particles (binding the drawing context for them).
    void DrawTextures(Plix::Graphics& g);
    void RenderParticles(Plix::Graphics& g);

    int mOffset[2] = {0, 0};
    float mScale = 1.0f;
    // Laid out at a scale below 1: a picture drawn larger than it shows, for an effect that enlarges it. Its
    // pictures are sampled smoothly, so that they stay clean at every size on the way.
    bool mSmooth = false;
    int mScalePoint[2] = {0, 0};
    float mAlpha = 1.0f;
    std::unique_ptr<KCEffect> mEffect;
    KCCandyWidget* mParent;
    std::vector<KCChildEffectEntry> mChildEffects;
    std::map<std::string, KCCandyWidget*> mChildrenByName;
    // The pictures by layer, lowest first; a layer's pictures in the order they were added. Every update walks
    // them, so they lie in one array.
    using LayerTexture = std::pair<int, std::unique_ptr<KCTexture>>;
    std::vector<LayerTexture> mTextures;
    bool mHiding = false;
    bool mShowing = false;
    std::string mName = "undefined";
    Plix::Matrix3x3 mScreenTransform;
    Rect mScreenRect;
    bool mTransformDirty = true;
    bool mRectDirty = true;
    // Whether the transform held above is a translation by whole numbers (Plix::Matrix3x3::IsWholeTranslation), and
    // by how much: asked once each time the transform is worked out, by the children it places.
    enum class Whole : uint8_t { Unknown, Yes, No };
    Whole mWhole = Whole::Unknown;
    int mWholeX = 0;
    int mWholeY = 0;
    // The pictures owe the transform and the rectangle held above (neither marked, no content offset).
    bool mHandOverOwed = false;
    uint32_t mChildPlaceChanges = 0;
    bool mTransformInputsWritten = false;
    // The effect's activity count when the update last looked.
    uint32_t mEffectActivity = 0;
    mutable const std::type_info* mAskedClass = nullptr;
    mutable bool mOfAskedClass = false;
};
