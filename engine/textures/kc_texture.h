#pragma once

#include <string>
#include <vector>

#include "engine/textures/image_handle.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"

namespace Plix {
class Graphics;
}

class TextureRegistry;

// What a widget draws: a run of frames (picture handles) with a source rectangle, an optional frame rate,
// an optional additive draw mode, a transform and a clip rectangle. Frames are not locked here: the owning
// widget locks them while it is visible.
class KCTexture {
public:
    static constexpr int kMaxFrames = 1000;

    KCTexture() = default;
    // Copies the frames (each copy unlocked), the source rectangle and the animation state; the copy's
    // transform is the identity and its clip rectangle all zeros.
    KCTexture(const KCTexture& other);
    KCTexture& operator=(const KCTexture& other);
    virtual ~KCTexture() = default;

    // Appends the frames of a picture element: "u", "v", "width", "height" (the defaults given), "fps" (0),
    // "count" (1), "oneshot" (1, read as a number) and "texture" (a registry id). With a frame rate the frames
    // are the ids texture00, texture01, … up to count - 1; without one, the id itself. Unregistered ids give
    // empty frames, which draw nothing. mode="additive" draws additively.
    // A count above kMaxFrames is held to it, one below 1 taken as 1; a negative rate as 0.
    void LoadXml(XmlNode element, TextureRegistry& registry, int defaultWidth, int defaultHeight);
    // The same on the running engine's registry; without an engine the texture is left as it is.
    void LoadXml(XmlNode element, int defaultWidth, int defaultHeight);

    // Drops every frame (unlocking it) and keeps a copy of the handle as the one still frame.
    void ResetToImage(const ImageHandle& handle);
    // The handle becomes the one frame and the rectangle the source rectangle; the animation state stays.
    void SetImageRect(const ImageHandle& handle, const Rect& rect);
    void SetSrcRect(const Rect& rect) { mSrcRect = rect; }
    // Locks the first frame, its picture decoded outside the display lock, and takes the picture's size as the
    // source rectangle.
    void FitSrcRectToImage();
    void SetTransform(const Plix::Matrix3x3& matrix) { mTransform = matrix; }
    void SetClipRect(const Rect& rect) { mClipRect = rect; }
    void Restart();
    bool IsPlaying() const { return mPlaying; }
    void LockFrames();
    void UnlockFrames();

    // Advances the animation by the seconds, by at most one frame per call (a long step leaves the surplus
    // for the following calls). A frame rate of 0 or below does not animate.
    void Update(float seconds);
    // The current frame's source rectangle stretched into the destination rectangle (translated).
    void Draw(Plix::Graphics& g, const Rect& dest);
    // The current frame's source rectangle through the transform, clipped to the clip rectangle (screen
    // coordinates; the context's translation does not apply). Leaves the clip set.
    void DrawTransformed(Plix::Graphics& g);

    std::vector<ImageHandle> mFrames;
    Rect mSrcRect;
    bool mAdditive = false;
    Plix::Matrix3x3 mTransform;
    Rect mClipRect;
    int mFps = 0;
    int mCurrentFrame = 0;
    int mFrameCount = 0;
    bool mOneShot = true;
    float mTime = 0;
    bool mVisible = true;
    bool mPlaying = true;

private:
    // The frame to draw, or null when there is none (no frames, an index outside them, an empty handle).
    ImageHandle* DrawableFrame();
};
