#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/textures/kc_texture.h"
#include "engine/ui/kc_candy_widget.h"

// A sequence of pictures, one per frame, played at a fixed rate, looping or once. It starts over from its first
// frame every time it becomes active (visible in a visible tree) and stands still while inactive.
class KCAnim : public KCCandyWidget {
public:
    explicit KCAnim(KCCandyWidget* parent);
    ~KCAnim() override;

    void Update() override;
    // The current frame stretched over the widget; its own picture layers and particles are not drawn.
    void Draw(Plix::Graphics& g) override;
    void Activate() override;
    void Deactivate() override;
    void ForEachPicture(const std::function<void(ImageHandle&)>& visit) override;

    // The common attributes, fps and oneshot, then every texture child, in order, as one frame (a picture that
    // is not registered is skipped with a log line).
    void LoadXml(XmlNode element);

    // The index of the frame shown; the frame count while inactive.
    std::size_t GetCurrentFrame() const { return mCurrent; }
    std::size_t GetFrameCount() const { return mFrames.size(); }
    bool IsStopped() const { return mStopped; }
    int GetFps() const { return mFps; }
    bool GetOneShot() const { return mOneShot; }

private:
    float mTime = 0;  // seconds since the last frame step
    int mFps = 0;
    bool mOneShot = false;
    bool mStopped = true;
    std::vector<std::unique_ptr<KCTexture>> mFrames;
    std::size_t mCurrent = 0;
};
