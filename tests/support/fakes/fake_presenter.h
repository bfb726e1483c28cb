#pragma once

#include "platform/display/presenter.h"

#include <mutex>
#include <vector>

namespace plat {

// Keeps every presented picture (copied; capture() gives the last one as it was handed in, without bars) and
// answers with scripted results. Areas presented go into a copy of the last picture, as a presenter that keeps
// it does.
class FakePresenter final : public Presenter {
public:
    explicit FakePresenter(Size output = {1024, 768});

    bool present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) override;
    bool presentAreas(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes, const Rect* areas,
                      int32_t count) override;
    void setVSync(bool on) override;
    Rect presentationRect() const override;
    Size outputSize() const override;
    Frame capture() const override;
    void setCaptureEnabled(bool on) override;

    void setOutputSize(Size output);
    // The next present calls return false, one per call.
    void failNextPresents(int count);
    int presentCount() const;
    bool vsync() const;
    std::vector<Frame> frames() const;
    // The areas of the last present by areas (empty after a whole present).
    std::vector<Rect> lastAreas() const;

private:
    mutable std::mutex mutex_;
    Size output_;
    Rect lastRect_;
    bool vsync_ = false;
    int failures_ = 0;
    int presents_ = 0;
    std::vector<Frame> frames_;
    std::vector<Rect> lastAreas_;
};

}  // namespace plat
