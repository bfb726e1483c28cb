/*
 * Plays a list of textures as an animation inside the candy widget tree. LoadXml fills the frames
 * from texture children. Activate locks every frame's pictures and rewinds to the first frame.
 * Deactivate unlocks them and parks the index past the end, so Update and Draw do nothing while
 * inactive. Update adds up frame time and steps one frame per period, looping, or stopping on the
 * last frame when oneshot is set.
 */
#include "engine/ui/kc_anim.h"

#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"

KCAnim::KCAnim(KCCandyWidget* parent) : KCCandyWidget(parent) {}

KCAnim::~KCAnim() = default;

void KCAnim::LoadXml(XmlNode element)
{
    KCCandyWidget::LoadXml(element);
    XmlReadUiInt(element, "fps", mFps);
    XmlReadBool(element, "oneshot", mOneShot);
    for (XmlNode node : XmlSelectNodes(element, "texture")) {
        if (KCTexture* frame = LoadWidgetTexture(node, mBaseRect.width, mBaseRect.height)) {
            mFrames.emplace_back(frame);
        }
    }
    mCurrent = 0;
}

void KCAnim::Activate()
{
    KCCandyWidget::Activate();
    for (auto& frame : mFrames) {
        frame->LockFrames();
    }
    mStopped = false;
    mCurrent = 0;
    mTime = 0;  // the first frame gets its full time again
}

void KCAnim::Deactivate()
{
    KCCandyWidget::Deactivate();
    for (auto& frame : mFrames) {
        frame->UnlockFrames();
    }
    // An index equal to the frame count marks the widget inactive: Update's range check returns
    // early and Draw's check draws nothing.
    mCurrent = mFrames.size();
    mStopped = true;
}

void KCAnim::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    KCCandyWidget::ForEachPicture(visit);
    for (auto& frame : mFrames) {
        for (ImageHandle& handle : frame->mFrames) {
            visit(handle);
        }
    }
}

void KCAnim::Update()
{
    KCCandyWidget::Update();
    if (mStopped || mCurrent >= mFrames.size()) {
        return;
    }
    mTime += static_cast<float>(Plix::FrameTimeMs()) / 1000.0f;
    // A rate of 0 (or below, from a file) does not animate.
    if (mFps <= 0) {
        return;
    }
    const float period = 1.0f / static_cast<float>(mFps);
    // Only one period is taken off per Update, so at most one frame is advanced and the surplus
    // carries over. At 10 fps the period is 0.1 s, and a 0.25 s frame time leaves 0.15 s for the
    // next Update.
    if (mTime >= period) {
        mTime -= period;
        if (mCurrent + 1 < mFrames.size()) {
            ++mCurrent;
        } else if (mOneShot) {
            mStopped = true;  // stays on the last frame
        } else {
            mCurrent = 0;
        }
        MarkDirty();
    }
}

void KCAnim::Draw(Plix::Graphics& g)
{
    ApplyOpacity(g);
    if (mCurrent < mFrames.size()) {
        mFrames[mCurrent]->Draw(g, Rect(0, 0, width, height));
    }
}
