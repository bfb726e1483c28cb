/*
 * Declares the recording cursor backend whose fields a test reads after driving the cursor code;
 * the fields are plain members with no lock.
 */
#pragma once

#include "platform/window/cursor.h"

#include <cstdint>
#include <span>
#include <thread>
#include <vector>

namespace plat {

// Records every call; handles are small counters.
class FakeCursorBackend final : public CursorBackend {
public:
    // One createMono call as given: copies of both bitmaps plus the size and hot spot.
    struct Mono {
        std::vector<uint8_t> data, mask;
        int32_t width, height, hotX, hotY;
    };
    void* createSystem(SystemCursor kind) override;
    void* createMono(std::span<const uint8_t> data, std::span<const uint8_t> mask, int32_t width, int32_t height,
                     int32_t hotX, int32_t hotY) override;
    void* createColor(std::span<const uint32_t> argb, int32_t width, int32_t height, int32_t hotX,
                      int32_t hotY) override;
    void set(void* handle) override;
    void show(bool visible) override;
    void destroy(void* handle) override;

    std::vector<SystemCursor> systemCreated;
    std::vector<Mono> monoCreated;
    int colorCreated = 0;
    std::vector<void*> setCalls;
    std::vector<bool> showCalls;
    std::vector<void*> destroyed;
    std::thread::id lastCallThread;

private:
    // Handles count up from 1, so the first is (void*)1, the second (void*)2, and none is null.
    void* nextHandle() { return reinterpret_cast<void*>(next_++); }

    uintptr_t next_ = 1;
};

}  // namespace plat
