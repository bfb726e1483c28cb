/*
 * Keeps a copy of every presented frame under one mutex, so tests may read from another thread.
 * present copies the whole picture; presentAreas copies the last frame and overwrites only the
 * given areas, falling back to present when it cannot. Scripted failures, the output size and the
 * vsync flag are plain settings read back through getters.
 */
#include "tests/support/fakes/fake_presenter.h"

#include <algorithm>

#include "platform/display/area_backlog.h"

namespace plat {

FakePresenter::FakePresenter(Size output) : output_(output) {}

bool FakePresenter::present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    std::lock_guard lock(mutex_);
    // Every call is counted, failed ones included; a scripted failure is spent before the frame is
    // looked at.
    ++presents_;
    if (failures_ > 0) {
        --failures_;
        return false;
    }
    if (!presentableFrame(pixels, width, height, pitchBytes)) return false;
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.resize(size_t(width) * size_t(height));
    // Rows are stepped in bytes by pitchBytes and stored tightly: width 3 with pitch 16 reads row
    // 1 from byte 16 into pixels 3 to 5.
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                            size_t(y) * size_t(pitchBytes));
        std::copy(row, row + width, f.pixels.begin() + ptrdiff_t(size_t(y) * size_t(width)));
    }
    lastRect_ = framePlacement(output_, {width, height});
    frames_.push_back(std::move(f));
    // A full present leaves no areas, so lastAreas() is empty until the next area present.
    lastAreas_.clear();
    return true;
}

bool FakePresenter::presentAreas(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes,
                                 const Rect* areas, int32_t count) {
    {
        std::lock_guard lock(mutex_);
        // The area path needs a previous frame of the same size and no pending failure; anything
        // else, including a size change, goes through present.
        const bool kept = !frames_.empty() && frames_.back().width == width && frames_.back().height == height;
        if (kept && failures_ == 0 && presentableFrame(pixels, width, height, pitchBytes)) {
            ++presents_;
            Frame f = frames_.back();
            lastAreas_.assign(areas, areas + count);
            for (int32_t i = 0; i < count; ++i) {
                // Each area is passed through withinPicture before its rows are copied into the
                // copy of the last frame.
                const Rect r = withinPicture(areas[i], {width, height});
                for (int32_t y = r.y; y < r.y + r.height; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                                        size_t(y) * size_t(pitchBytes));
                    std::copy(row + r.x, row + r.x + r.width,
                              f.pixels.begin() + ptrdiff_t(size_t(y) * size_t(width) + size_t(r.x)));
                }
            }
            frames_.push_back(std::move(f));
            return true;
        }
    }
    // The lock is released above first, since present takes the same non-recursive mutex.
    return present(pixels, width, height, pitchBytes);
}

std::vector<Rect> FakePresenter::lastAreas() const {
    std::lock_guard lock(mutex_);
    return lastAreas_;
}

void FakePresenter::setVSync(bool on) {
    std::lock_guard lock(mutex_);
    vsync_ = on;
}

Rect FakePresenter::presentationRect() const {
    std::lock_guard lock(mutex_);
    return lastRect_;
}

Size FakePresenter::outputSize() const {
    std::lock_guard lock(mutex_);
    return output_;
}

Frame FakePresenter::capture() const {
    std::lock_guard lock(mutex_);
    return frames_.empty() ? Frame{} : frames_.back();
}

void FakePresenter::setCaptureEnabled(bool) {}

void FakePresenter::setOutputSize(Size output) {
    std::lock_guard lock(mutex_);
    output_ = output;
}

void FakePresenter::failNextPresents(int count) {
    std::lock_guard lock(mutex_);
    failures_ = count;
}

int FakePresenter::presentCount() const {
    std::lock_guard lock(mutex_);
    return presents_;
}

bool FakePresenter::vsync() const {
    std::lock_guard lock(mutex_);
    return vsync_;
}

std::vector<Frame> FakePresenter::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

}  // namespace plat
