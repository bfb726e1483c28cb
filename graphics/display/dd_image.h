#pragma once

#include <cstdint>
#include <memory>

#include "framework/draw/draw_list.h"
#include "graphics/display/surface_target.h"
#include "graphics/software/memory_image.h"
#include "platform/surfaces/surface.h"

namespace Plix {

class DDInterface;
class D3DInterface;

// The image that lives on the display: a software image that can also keep its pixels in a surface of the
// display's format and draw into that surface with the surface renderers. Every drawing operation takes one
// of three roads:
//  - the 3-D screen (the display draws in 3-D and this image is on its draw surface): handed to the 3-D
//    device, which draws the source from its textures; without a device, the memory road;
//  - the surface road: lock the surface, run the renderer for the draw mode, unlock, then drop the memory
//    copies, because the surface now holds the only current pixels;
//  - the memory road: the software image's own renderers on the ARGB bits.
//
// An image never loses its pixels on the way: the memory copies go only after a surface that holds the
// pixels was drawn on, and an image that cannot get a surface (partial alpha, a surface that cannot be
// made or locked, a picture that leaves no value free for a colour key) draws on its memory copy instead.
class DDImage : public MemoryImage {
public:
    // Registered with the display (and, as every software image, with the display's application).
    explicit DDImage(DDInterface* display);
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;
    ~DDImage() override;

    // --- the surface's life ---
    // Video memory is asked for when set; a change reads the pixels back and lets the surface go, so that the
    // next use makes it in the other kind of memory.
    virtual void SetVideoMemory(bool videoMemory);
    // MakeSurface.
    virtual bool BuildSurface();
    // The nesting lock: one platform lock for the outermost call. False on the 3-D screen, when no surface
    // can be made, or when the platform lock fails.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // For the display's own images (screen, cursor areas): the image takes the surface's size and keeps the
    // surface for its whole life.
    virtual void AttachSurface(plat::Surface* surface);
    // The surface, made from the memory pixels when there is none; null when none can be made.
    plat::Surface* GetSurface();
    // Builds the surface from the memory pixels: true when a surface exists afterwards and holds them.
    bool MakeSurface();
    // Lets the surface go, reading its pixels back first when nothing else holds them.
    void ReleaseSurface();
    // Frees the ARGB bits, the caches derived from them, the palette and the indices.
    void DropMemoryCopies();
    bool Is3DDrawSurface() const;
    bool IsScreen3D() const override { return Is3DDrawSurface(); }
    DrawList* GetDrawList() override { return mDrawList.get(); }
    // What the renderers see of the locked surface (nothing drawable while unlocked).
    SurfaceTarget LockedTarget() const;

    // --- the surface renderers ---
    virtual void FillRectNormal(const Rect& rect, const Color& color);
    virtual void FillRectAdditive(const Rect& rect, const Color& color);
    virtual void DrawImageNormal(Image& source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual void DrawImageAdditive(Image& source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual void DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color);
    virtual void DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    virtual void DrawLineSmoothNormal(double x1, double y1, double x2, double y2, const Color& color);
    // An additive smooth line draws nothing on the surface.
    virtual void DrawLineSmoothAdditive(double x1, double y1, double x2, double y2, const Color& color);
    virtual void DrawImageMirroredNormal(Image& source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual void DrawImageMirroredAdditive(Image& source, int x, int y, const Rect& sourceRect,
                                           const Color& color);

    // --- the drawing operations (the choice of road) ---
    bool FillPolygon(const int* points, int count, const Rect& clip, const Color& color, int mode, int offsetX,
                     int offsetY) override;
    void FillRect(const Rect& rect, const Color& color, int mode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode) override;
    void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int mode) override;
    void FillSpansCoverage(const Span* spans, int count, const Color& color, int mode, const uint8_t* coverage,
                           int coverageX, int coverageY, int coveragePitch, int coverageHeight) override;
    void DrawImage(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode) override;
    void DrawImageF(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& tint,
                    int mode) override;
    void DrawImageRotated(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                          const Color& tint, int mode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& tint, int mode, bool fastStretch) override;
    void DrawImageStretchedMirrored(Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                    const Color& tint, int mode, bool fastStretch) override;
    void DrawImageMatrix(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                         const Color& tint, int mode, const Rect& sourceRect, bool linearBlend, Image* mask,
                         const Rect& maskSourceRect, const Rect& maskRect, const Matrix3x3& maskMatrix) override;
    void DrawTexturedTriangles(Image& source, const RasterVertex* vertices, int triangleCount, const Rect& clip,
                               const Color& tint, int mode, float offsetX, float offsetY,
                               bool linearBlend) override;
    void DrawImageMirrored(Image& source, int x, int y, const Rect& sourceRect, const Color& tint,
                           int mode) override;

    // --- storage ---
    void PurgeBits() override;
    void DropExtraBuffers() override;
    void DropNativeAlpha() override;
    void Reinitialize() override;
    void BitsChanged() override;
    void CommitBits() override;
    void Create(int width, int height) override;
    // A surface that alone holds the pixels must be readable now (not drawn to video memory only,
    // lockable).
    bool PixelsReadable() override;
    // The ARGB pixels; with the surface holding them, read back (opaque, the channels' missing low bits zero)
    // and the surface kept. Null when they live on a surface that cannot be read (software drawing off, or
    // the lock fails).
    uint32_t* GetBits() override;
    // None while a surface or a draw list may hold newer pixels than the words.
    const uint32_t* PremultipliedPixels() const override;
    bool Palletize() override;

    DDInterface* mDDInterface = nullptr;
    plat::SurfaceRef mSurface;
    // The surface belongs to the display (screen, cursor areas).
    bool mAttached = false;
    // The display draws this image only through platform blits: the software renderers draw nothing and a
    // surface-backed image reads back as null.
    bool mNoSoftwareDrawing = false;
    bool mVideoMemory = false;
    // Set once MakeSurface starts to build a surface: purging and reinitialising build it again.
    bool mWantSurface = false;
    int32_t mLockCount = 0;
    // Filled by the outermost successful lock.
    plat::LockedPixels mLockDesc;
    // The display's screen on the 2-D road: its frames are drawn through this list (see DrawList).
    std::unique_ptr<DrawList> mDrawList;

private:
    enum class Road { Surface, Memory, None };
    // The display's 3-D device when this image is the 3-D screen and the device exists; otherwise null.
    D3DInterface* Screen3D() const;
    // The road of a draw that wants the surface: Surface with the surface locked; Memory when this image
    // cannot have a surface (its memory copy holds the pixels then); None when the surface holds the only
    // pixels and cannot be locked now.
    Road LockForDraw();
    // Runs onSurface on the locked surface and drops the memory copies; on the memory road runs memory
    // instead; on neither road, nothing.
    template <typename OnSurface, typename Memory>
    void RoadDraw(OnSurface onSurface, Memory memory);
    // RoadDraw with normal (mode 0) or additive (mode 1) on the surface; any other mode does nothing at all.
    template <typename Normal, typename Additive, typename Memory>
    void SurfaceDraw(int mode, Normal normal, Additive additive, Memory memory);
    // The memory road: the ARGB bits made current first (read back from the surface when it holds them);
    // false when they cannot be had.
    bool PrepareMemoryRoad();
    bool HasMemoryCopy() const;
    bool Display3D() const;
    bool IsCursorArea() const;
    const SurfaceFormat& Format() const;
    // A platform blit of src's surface onto this image's surface, the lock dropped around it when held.
    bool PlatformBlit(const Rect& destRect, plat::Surface& src, const Rect& sourceRect, bool keyed);
    // The memory road of the mirrored blits: a left-to-right flipped copy of the source rectangle drawn by the
    // software image's renderers.
    void MemoryMirrored(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode);
    void MemoryStretchedMirrored(Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                 const Color& tint, int mode, bool fastStretch);
    // Whether a nearest stretch of sourceRect onto destRect draws as the blit of the same pixels: a rectangle
    // drawn at its own size on this image's surface, in a form whose bytes the blit makes the same.
    bool OneToOneOnSurface(const Rect& destRect, const Rect& sourceRect, const Color& tint, int mode,
                           MemoryImage& source);
    // The source rectangle of a 1:1 stretch's clipped part.
    static Rect PartRect(const DoubleRect& part, const Rect& clippedDest);

    // The pixels gave no free colour key last time: no surface until they change.
    bool mSurfaceRefused = false;
};

}  // namespace Plix
