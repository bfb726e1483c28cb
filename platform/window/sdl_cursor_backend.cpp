/*
 * Makes the cursors asked for by the cursor layer through SDL and returns each one as an opaque
 * handle that is an SDL_Cursor*. set and destroy cast the handle back.
 */
#include "platform/window/cursor.h"

#include <SDL.h>

#include <iterator>

namespace plat {

void* SdlCursorBackend::createSystem(SystemCursor kind) {
    static constexpr SDL_SystemCursor kSdl[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_NO,       SDL_SYSTEM_CURSOR_SIZEALL,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_HAND,
    };
    const auto k = static_cast<size_t>(kind);
    // kind is used as an index, so the table's order must match SystemCursor's. A kind beyond the
    // table gives nullptr.
    return k < std::size(kSdl) ? SDL_CreateSystemCursor(kSdl[k]) : nullptr;
}

void* SdlCursorBackend::createMono(std::span<const uint8_t> data, std::span<const uint8_t> mask, int32_t width,
                                   int32_t height, int32_t hotX, int32_t hotY) {
    return SDL_CreateCursor(data.data(), mask.data(), width, height, hotX, hotY);
}

void* SdlCursorBackend::createColor(std::span<const uint32_t> argb, int32_t width, int32_t height, int32_t hotX,
                                    int32_t hotY) {
    // The pitch is 4 bytes per ARGB pixel; for example, width 32 gives 128 bytes per row.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    // The surface is freed as soon as the cursor exists; a failed surface gives nullptr.
    SDL_FreeSurface(surface);
    return cursor;
}

void SdlCursorBackend::set(void* handle) { SDL_SetCursor(static_cast<SDL_Cursor*>(handle)); }

void SdlCursorBackend::show(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlCursorBackend::destroy(void* handle) { SDL_FreeCursor(static_cast<SDL_Cursor*>(handle)); }

}  // namespace plat
