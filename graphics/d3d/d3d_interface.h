#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "graphics/d3d/pixel_format.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"
#include "platform/gl/gl_device.h"

struct RasterVertex;

namespace Plix {

class DDInterface;
class MemoryImage;

// Texture limits every texture set is sized within; the device's capabilities replace them at Init.
extern int gMinTextureWidth;
extern int gMinTextureHeight;
extern int gMaxTextureWidth;
extern int gMaxTextureHeight;
extern int gMaxTextureAspectRatio;
// The OR of the texture format codes (plat::kTexFormat...) the device accepts.
extern int gSupportedTextureFormats;
// The stage-0 filter last set by SetLinearFilter (true linear).
extern bool gLinearFilter;
// Whether the last selection of the render target failed (read at shutdown).
extern bool gD3DDrawFailed;
// "step: RESULT_NAME" of the last failed 3-D step; cleared when a scene ends cleanly.
extern std::string gD3DErrorText;

// The 3-D device of the display: draws on the display's render target through a plat::GLDevice. One per
// display; main thread only (except that images register and unregister under the display lock).
class D3DInterface {
public:
    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Binds the device to the display's GL device and render target; true on success.
    bool Init(DDInterface* display);
    // The same on a given device (not owned) whose render target is width x height.
    bool Init(plat::GLDevice* device, int width, int height);
    // Reads the device's capabilities into the texture limits and formats, sets the viewport, clears to black.
    bool InitDevice();
    // The viewport covers the whole render target.
    void UpdateViewport();

    // Called first by every drawing operation: false while minimised or when the render target cannot be
    // selected; begins the scene and sets the default states when none is in progress.
    bool BeginDraw();
    // Blend factors: 0 normal (source over by its alpha), anything else additive.
    void SetupDrawMode(int drawMode);
    // Stage-0 filter, skipped when unchanged.
    void SetLinearFilter(bool linear);
    // Ends the scene in progress and clears the error text; nothing without a scene.
    void Flush();
    // Destroys every registered image's texture set and lets the device go.
    void Cleanup();
    // True when result is a failure, after storing "step: NAME" in gD3DErrorText and the settings.
    bool CheckResult(int32_t result, const char* step);

    // --- images and drawing on the render target (each begins the scene; textured ones prepare the image) ---
    // Makes sure the image has up-to-date textures; false for an empty image or when none can be made.
    bool PrepareImage(MemoryImage& image);
    // The textures' texels back into the image's ARGB bits (allocated by the caller); false when stale.
    bool RecoverBits(MemoryImage& image);
    void FillRect(const Rect& rect, const Color& color, int mode);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int mode);
    // points: count x, y pairs; clip may be null.
    void FillPolygon(const int* points, int count, const Rect* clip, const Color& color, int mode, int offsetX,
                     int offsetY);
    // The source rectangle 1:1 at (x, y).
    void Blt(MemoryImage& image, float x, float y, const Rect& source, const Color& color, int mode, bool linear);
    // Through a matrix: source-local p lands on M p + (x, y); clip may be null; with a mask, its alpha cuts
    // the image.
    void BltTransformed(MemoryImage& image, const Rect* clip, const Color& color, int mode, const Rect& source,
                        const Matrix3x3& m, bool linear, float x, float y, MemoryImage* mask,
                        const Rect& maskSource, const Rect& maskPlace, const Matrix3x3& maskMatrix);
    void BltF(MemoryImage& image, float x, float y, const Rect& source, const Rect& clip, const Color& color,
              int mode);
    void BltMirror(MemoryImage& image, float x, float y, const Rect& source, const Color& color, int mode,
                   bool linear);
    void BltStretched(MemoryImage& image, const Rect& dest, const Rect& source, const Rect& clip,
                      const Color& color, int mode, bool fastStretch, bool mirrored);
    void BltRotated(MemoryImage& image, float x, float y, const Rect& clip, const Color& color, int mode,
                    double angle, float centerX, float centerY, const Rect& source);
    void DrawTrianglesTex(const RasterVertex* triangles, int count, const Color& color, int mode,
                          MemoryImage& image, float offsetX, float offsetY, bool linear);

    plat::GLDevice* GetDevice() const { return mDevice; }
    bool IsSceneBegun() const { return mSceneBegun; }
    // Images whose texture sets this device made (under the display lock).
    void RegisterImage(MemoryImage* image) { mImageSet.insert(image); }
    void UnregisterImage(MemoryImage* image) { mImageSet.erase(image); }

    DDInterface* mDisplay = nullptr;
    plat::GLDevice* mDevice = nullptr;
    plat::GLViewport mViewport;
    bool mSceneBegun = false;
    std::set<MemoryImage*> mImageSet;
    // Whether the application window is minimised (none: never).
    std::function<bool()> mIsMinimized;
    // Where a failed step's text is kept ("Test3D\RuntimeError" in the settings); none: nowhere.
    std::function<void(const std::string&)> mWriteRuntimeError;
    // Destroys an image's texture set and clears its pointer (set by the texture sets; none: pointer cleared).
    static std::function<void(MemoryImage*)> sDestroyTextureSet;
};

}  // namespace Plix
