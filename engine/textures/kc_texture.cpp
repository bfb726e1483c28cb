#include "engine/textures/kc_texture.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/engine_math.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/color.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"

KCTexture::KCTexture(const KCTexture& other)
    : mFrames(other.mFrames),
      mSrcRect(other.mSrcRect),
      mAdditive(other.mAdditive),
      mFps(other.mFps),
      mCurrentFrame(other.mCurrentFrame),
      mFrameCount(other.mFrameCount),
      mOneShot(other.mOneShot),
      mTime(other.mTime),
      mVisible(other.mVisible),
      mPlaying(other.mPlaying) {}

KCTexture& KCTexture::operator=(const KCTexture& other) {
    if (this != &other) {
        mFrames.clear();  // each handle gives its lock back as it goes
        for (const ImageHandle& frame : other.mFrames) {
            mFrames.emplace_back(frame);
        }
        mSrcRect = other.mSrcRect;
        mAdditive = other.mAdditive;
        mFps = other.mFps;
        mCurrentFrame = other.mCurrentFrame;
        mFrameCount = other.mFrameCount;
        mOneShot = other.mOneShot;
        mTime = other.mTime;
        mVisible = other.mVisible;
        mPlaying = other.mPlaying;
        mTransform = Plix::Matrix3x3();
        mClipRect = Rect();
    }
    return *this;
}

void KCTexture::LoadXml(XmlNode element, TextureRegistry& registry, int defaultWidth, int defaultHeight) {
    int u = 0;
    int v = 0;
    int width = defaultWidth;
    int height = defaultHeight;
    int fps = 0;
    int count = 1;
    int oneShot = 1;
    XmlGetAttrInt(element, u"u", u);
    XmlGetAttrInt(element, u"v", v);
    XmlGetAttrInt(element, u"width", width);
    XmlGetAttrInt(element, u"height", height);
    XmlGetAttrInt(element, u"fps", fps);
    XmlGetAttrInt(element, u"count", count);
    XmlGetAttrInt(element, u"oneshot", oneShot);
    // A negative rate would step a frame on every update and a count below 1 would leave the frame index at
    // -1; the count comes from a file, so it is held to what an animation can use.
    mFps = std::clamp(fps, 0, kUiNumberLimit);
    mFrameCount = std::clamp(count, 1, kMaxFrames);
    mOneShot = oneShot != 0;
    mSrcRect = Rect(HoldUiNumber(u), HoldUiNumber(v), HoldUiNumber(width), HoldUiNumber(height));

    std::string id;
    XmlGetAttrString(element, u"texture", id);
    if (mFps != 0) {
        for (int i = 0; i < mFrameCount; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%02d", i);
            mFrames.push_back(registry.Find(id + number));
        }
    } else {
        mFrames.push_back(registry.Find(id));
    }
    std::string mode;
    XmlGetAttrString(element, u"mode", mode);
    mAdditive = mode == "additive";
}

void KCTexture::ResetToImage(const ImageHandle& handle) {
    mFrames.clear();  // each handle gives its lock back as it goes
    mFrames.emplace_back(handle);
    mFps = 0;
    mCurrentFrame = 0;
    mTime = 0;
    mFrameCount = 1;
    mOneShot = true;
    mPlaying = true;
}

void KCTexture::SetImageRect(const ImageHandle& handle, const Rect& rect) {
    mFrames.clear();
    mFrames.emplace_back(handle);
    mSrcRect = rect;
}

void KCTexture::FitSrcRectToImage() {
    if (mFrames.empty()) {
        return;
    }
    // Decoded outside the display lock: a picture taken on a loading thread holds up no present meanwhile.
    mFrames.front().LockAhead();
    mSrcRect = mFrames.front().GetRect();
}

void KCTexture::Restart() {
    mCurrentFrame = 0;
    mTime = 0;
    mPlaying = true;
}

void KCTexture::LockFrames() {
    for (ImageHandle& frame : mFrames) {
        frame.Lock();
    }
}

void KCTexture::UnlockFrames() {
    for (ImageHandle& frame : mFrames) {
        frame.Unlock();
    }
}

void KCTexture::Update(float seconds) {
    if (mFps <= 0) {
        return;
    }
    const float frameTime = 1.0f / float(mFps);
    mTime += seconds;
    if (mTime < frameTime) {
        return;
    }
    mTime -= frameTime;
    ++mCurrentFrame;
    const int count = mFrameCount < 1 ? 1 : mFrameCount;
    if (mCurrentFrame >= count) {
        if (mOneShot) {
            mCurrentFrame = count - 1;
            mPlaying = false;
        } else {
            mCurrentFrame = 0;
        }
    }
}

ImageHandle* KCTexture::DrawableFrame() {
    // The frame index can outlive the frames it was counted for (SetImageRect keeps the animation state).
    if (!mVisible || mCurrentFrame < 0 || size_t(mCurrentFrame) >= mFrames.size()) {
        return nullptr;
    }
    ImageHandle& frame = mFrames[size_t(mCurrentFrame)];
    return frame.IsEmpty() ? nullptr : &frame;
}

void KCTexture::Draw(Plix::Graphics& g, const Rect& dest) {
    ImageHandle* frame = DrawableFrame();
    if (!frame) {
        return;
    }
    if (mAdditive) {
        g.SetDrawMode(DrawModeAdditive);
    }
    if (Plix::Image* image = frame->GetImage()) {
        g.DrawImageStretched(*image, dest, mSrcRect);
    }
    if (mAdditive) {
        g.SetDrawMode(DrawModeNormal);
    }
}

void KCTexture::DrawTransformed(Plix::Graphics& g) {
    ImageHandle* frame = DrawableFrame();
    if (!frame) {
        return;
    }
    if (mAdditive) {
        g.SetDrawMode(DrawModeAdditive);
    }
    g.mClipRect = mClipRect;
    if (!frame->GetDesc()->GetImage()) {
        frame->GetRect();  // notes the draw of a picture that is not loaded yet in the developer log
    }
    if (Plix::Image* image = frame->GetImage()) {
        g.DrawImageMatrix(*image, mTransform, mSrcRect, 0.0f, 0.0f);
    }
    g.SetDrawMode(DrawModeNormal);
}
