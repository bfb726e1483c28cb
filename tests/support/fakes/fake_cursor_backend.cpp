/*
 * Each call stores its arguments in the public record fields and notes the calling thread in
 * lastCallThread, so a test can check both what was asked and from which thread. Creating calls
 * hand out the next counter value as the handle; set, show and destroy only record.
 */
#include "tests/support/fakes/fake_cursor_backend.h"

namespace plat {

void* FakeCursorBackend::createSystem(SystemCursor kind) {
    lastCallThread = std::this_thread::get_id();
    systemCreated.push_back(kind);
    return nextHandle();
}

void* FakeCursorBackend::createMono(std::span<const uint8_t> data, std::span<const uint8_t> mask, int32_t width,
                                    int32_t height, int32_t hotX, int32_t hotY) {
    lastCallThread = std::this_thread::get_id();
    // The spans are copied, so the record stays valid after the caller's buffers are gone.
    monoCreated.push_back({{data.begin(), data.end()}, {mask.begin(), mask.end()}, width, height, hotX, hotY});
    return nextHandle();
}

void* FakeCursorBackend::createColor(std::span<const uint32_t>, int32_t, int32_t, int32_t, int32_t) {
    lastCallThread = std::this_thread::get_id();
    ++colorCreated;
    return nextHandle();
}

void FakeCursorBackend::set(void* handle) {
    lastCallThread = std::this_thread::get_id();
    setCalls.push_back(handle);
}

void FakeCursorBackend::show(bool visible) {
    lastCallThread = std::this_thread::get_id();
    showCalls.push_back(visible);
}

void FakeCursorBackend::destroy(void* handle) {
    lastCallThread = std::this_thread::get_id();
    destroyed.push_back(handle);
}

}  // namespace plat
