#pragma once

// The pictures of one frame as a list, to draw again through the 2-D display or through SDL2's renderer, so that
// both draw the very same sprites: a recording image takes the place of the screen while a widget tree draws,
// and keeps each draw of a picture (plain, stretched, mirrored) with its rectangles, clip, tint and mode.

#include <SDL.h>

#include <map>
#include <vector>

#include "bench/sdl_handles.h"
#include "graphics/software/memory_image.h"

namespace bench {

struct SpriteDraw {
    Plix::Image* source = nullptr;
    Rect dest;
    Rect part;
    Rect clip;
    Color tint;
    int mode = 0;
    bool mirrored = false;
};

// Records the picture draws made on it; draws nothing.
class SpriteRecorder final : public Plix::MemoryImage {
public:
    SpriteRecorder(int w, int h) : MemoryImage(nullptr) { Create(w, h); }

    void DrawImage(Plix::Image& source, int x, int y, const Rect& part, const Color& tint, int mode) override {
        Add(source, Rect(x, y, part.width, part.height), part, Rect(0, 0, width, height), tint, mode, false);
    }
    void DrawImageMirrored(Plix::Image& source, int x, int y, const Rect& part, const Color& tint,
                           int mode) override {
        Add(source, Rect(x, y, part.width, part.height), part, Rect(0, 0, width, height), tint, mode, true);
    }
    void DrawImageStretched(Plix::Image& source, const Rect& dest, const Rect& part, const Rect& clip,
                            const Color& tint, int mode, bool) override {
        Add(source, dest, part, clip, tint, mode, false);
    }
    void DrawImageStretchedMirrored(Plix::Image& source, const Rect& dest, const Rect& part, const Rect& clip,
                                    const Color& tint, int mode, bool) override {
        Add(source, dest, part, clip, tint, mode, true);
    }

    const std::vector<SpriteDraw>& Draws() const { return draws_; }
    int Mirrored() const {
        int n = 0;
        for (const SpriteDraw& d : draws_) n += d.mirrored ? 1 : 0;
        return n;
    }
    long long Pixels() const {
        long long n = 0;
        for (const SpriteDraw& d : draws_) n += static_cast<long long>(d.dest.width) * d.dest.height;
        return n;
    }

private:
    void Add(Plix::Image& source, const Rect& dest, const Rect& part, const Rect& clip, const Color& tint,
             int mode, bool mirrored) {
        draws_.push_back(SpriteDraw{&source, dest, part, clip, tint, mode, mirrored});
    }

    std::vector<SpriteDraw> draws_;
};

// The recorded draws through the display's screen image, as the widget manager makes them (fast stretch).
inline void ReplayOnDisplay(Plix::Image& screen, const std::vector<SpriteDraw>& draws) {
    for (const SpriteDraw& d : draws) {
        if (d.mirrored) {
            screen.DrawImageStretchedMirrored(*d.source, d.dest, d.part, d.clip, d.tint, d.mode, true);
        } else {
            screen.DrawImageStretched(*d.source, d.dest, d.part, d.clip, d.tint, d.mode, true);
        }
    }
}

// The same draws through an SDL renderer: a texture per picture (made once, from its straight pixels), blended,
// tinted, flipped and clipped by the renderer.
class SdlSpriteReplay {
public:
    explicit SdlSpriteReplay(SDL_Renderer* renderer) : renderer_(renderer) {}

    // False when a picture cannot become a texture.
    bool Prepare(const std::vector<SpriteDraw>& draws) {
        for (const SpriteDraw& d : draws) {
            if (textures_.count(d.source)) continue;
            auto* image = dynamic_cast<Plix::MemoryImage*>(d.source);
            if (!image) return false;
            // A copy reads the pixels back from whichever form the picture holds, leaving the picture as it is.
            Plix::MemoryImage straight(*image);
            Texture texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                              straight.width, straight.height));
            if (!texture || SDL_UpdateTexture(texture.get(), nullptr, straight.GetBits(), straight.width * 4) != 0) {
                return false;
            }
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            textures_.emplace(d.source, std::move(texture));
        }
        return true;
    }

    void Draw(const std::vector<SpriteDraw>& draws) {
        for (const SpriteDraw& d : draws) {
            SDL_Texture* texture = textures_.at(d.source).get();
            SDL_SetTextureBlendMode(texture, d.mode == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
            SDL_SetTextureColorMod(texture, Uint8(d.tint.red), Uint8(d.tint.green), Uint8(d.tint.blue));
            SDL_SetTextureAlphaMod(texture, Uint8(d.tint.alpha));
            const SDL_Rect clip{d.clip.x, d.clip.y, d.clip.width, d.clip.height};
            SDL_RenderSetClipRect(renderer_, &clip);
            const SDL_Rect from{d.part.x, d.part.y, d.part.width, d.part.height};
            const SDL_Rect to{d.dest.x, d.dest.y, d.dest.width, d.dest.height};
            SDL_RenderCopyEx(renderer_, texture, &from, &to, 0.0, nullptr,
                             d.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    }

private:
    SDL_Renderer* renderer_;
    std::map<Plix::Image*, Texture> textures_;
};

}  // namespace bench
