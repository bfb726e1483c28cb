#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/presenter.h"
#include "platform/gl/adapter_info.h"
#include "platform/window/geometry.h"

namespace plat {

// The drawing device of the 3-D road: a small fixed-function device over OpenGL that draws pre-transformed
// vertices into one render target. Its vocabulary (render states, texture-stage states, blend factors, vertex
// layouts, result codes) is the 3-D layer's own numbering, kept as data so that the layer above can speak it
// unchanged. All calls run on the main thread, except releaseTexture, which any thread may call.

// Result codes: 0 success, negative failure (names from the graphics layer's result table).
inline constexpr int32_t kGLOk = 0;
inline constexpr int32_t kGLErrGeneric = int32_t(0x80004005);
inline constexpr int32_t kGLErrOutOfMemory = int32_t(0x8007000E);
inline constexpr int32_t kGLErrInvalidParams = int32_t(0x80070057);
inline constexpr int32_t kGLErrNo3D = int32_t(0x887600AA);
inline constexpr int32_t kGLErrInvalidDevice = int32_t(0x887602C1);
inline constexpr int32_t kGLErrInitFailed = int32_t(0x887602C2);
inline constexpr int32_t kGLErrTextureCreateFailed = int32_t(0x887602C7);
inline constexpr int32_t kGLErrTextureLockFailed = int32_t(0x887602C9);
inline constexpr int32_t kGLErrTextureNotLocked = int32_t(0x887602CE);
inline constexpr int32_t kGLErrInvalidPrimitiveType = int32_t(0x887602D6);
inline constexpr int32_t kGLErrInvalidVertexType = int32_t(0x887602D7);
inline constexpr int32_t kGLErrTextureBadSize = int32_t(0x887602D8);
inline constexpr int32_t kGLErrSceneInScene = int32_t(0x887602EE);
inline constexpr int32_t kGLErrSceneNotInScene = int32_t(0x887602EF);

// Render states.
enum GLRenderState : uint32_t {
    kRsZEnable = 7,
    kRsZWriteEnable = 14,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsDitherEnable = 26,
    kRsAlphaBlendEnable = 27,
    kRsSpecularEnable = 29,
    kRsLighting = 137,
};

// Blend factors (values of kRsSrcBlend / kRsDestBlend).
enum GLBlend : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
};

inline constexpr uint32_t kCullNone = 1;

// Texture-stage states (stages 0 and 1).
enum GLStageState : uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
    kTssTexCoordIndex = 11,
    kTssAddressU = 13,
    kTssAddressV = 14,
    kTssBorderColor = 15,
    kTssMagFilter = 16,
    kTssMinFilter = 17,
    kTssMipFilter = 18,
};

// Stage operations and arguments.
enum GLStageOp : uint32_t { kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4 };
enum GLStageArg : uint32_t { kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2 };
// Addressing: clamp to the edge texel, or to the border colour.
enum GLAddress : uint32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3, kAddressBorder = 4 };
// Filters: 1 point, 2 linear (for the mip filter 1 means none, 2 point; there are no mip levels).
enum GLFilter : uint32_t { kFilterPoint = 1, kFilterLinear = 2 };

// Primitive types.
enum GLPrimitive : uint32_t {
    kPrimLineStrip = 3,
    kPrimTriangleList = 4,
    kPrimTriangleStrip = 5,
    kPrimTriangleFan = 6,
};

// Pre-transformed vertex layouts. Positions are screen pixels (pixel centres at whole coordinates); diffuse and
// specular are 0xAARRGGBB.
inline constexpr uint32_t kFvfTex1 = 0x1C4;  // GLVertexTex1
inline constexpr uint32_t kFvfTex2 = 0x244;  // GLVertexTex2

struct GLVertexTex1 {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};
static_assert(sizeof(GLVertexTex1) == 32);

struct GLVertexTex2 {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;  // texture coordinate set 0
    float s, t;  // texture coordinate set 1
};
static_assert(sizeof(GLVertexTex2) == 36);

// Texture formats by code (also bits of a supported-format mask): 1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5, 8 P8.
inline constexpr int kTexFormatA8R8G8B8 = 1;
inline constexpr int kTexFormatA4R4G4B4 = 2;
inline constexpr int kTexFormatR5G6B5 = 4;
inline constexpr int kTexFormatP8 = 8;

// A pixel format as the device describes the ones it accepts.
struct GLPixelFormat {
    uint32_t flags = 0;  // 0x40 RGB, 0x01 alpha pixels, 0x20 8-bit palette indices
    uint32_t rgbBitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};

// What the device can do with textures. 0 in maxTextureWidth means "not reported".
struct GLCaps {
    uint32_t minTextureWidth = 0;
    uint32_t minTextureHeight = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxTextureAspectRatio = 0;
    uint32_t textureCaps = 0;  // kTextureCapsAlphaPalette when palettes with alpha exist (never here)
};
inline constexpr uint32_t kTextureCapsAlphaPalette = 0x80;

// A texture: 0 is none.
using GLTextureId = uint32_t;

// Lock flags.
inline constexpr uint32_t kLockReadOnly = 0x10;
inline constexpr uint32_t kLockWriteOnly = 0x20;

// A locked texture's CPU copy: rows of pitch bytes in the texture's format.
struct GLLockedRect {
    void* bits = nullptr;
    int32_t pitch = 0;
};

struct GLViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

class GLDevice {
public:
    virtual ~GLDevice() = default;

    // Makes the render target: width x height, 32-bit colour, contents undefined until cleared.
    virtual int32_t createRenderTarget(int32_t width, int32_t height) = 0;
    virtual int32_t renderTargetWidth() const = 0;
    virtual int32_t renderTargetHeight() const = 0;
    // Selects the render target for drawing (fails when there is none or the context is lost).
    virtual int32_t setRenderTarget() = 0;

    virtual GLCaps getCaps() const = 0;
    // Calls back once per accepted texture format, in the device's order.
    virtual int32_t enumTextureFormats(const std::function<void(const GLPixelFormat&)>& each) = 0;

    virtual int32_t setViewport(const GLViewport& viewport) = 0;
    // Fills the viewport with color (0xAARRGGBB); z and stencil are accepted and ignored (no depth buffer).
    virtual int32_t clear(uint32_t color, float z, uint32_t stencil) = 0;
    virtual int32_t beginScene() = 0;
    virtual int32_t endScene() = 0;

    virtual int32_t setRenderState(uint32_t state, uint32_t value) = 0;
    virtual int32_t setTextureStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;

    // A texture of width x height in format code 1, 2 or 4 with a zeroed CPU copy.
    virtual int32_t createTexture(int32_t width, int32_t height, int formatCode, GLTextureId& out) = 0;
    // The CPU copy; unlocking after a lock without kLockReadOnly uploads it.
    virtual int32_t lockTexture(GLTextureId texture, uint32_t flags, GLLockedRect& out) = 0;
    virtual int32_t unlockTexture(GLTextureId texture) = 0;
    // Any thread: off the main thread the texture is queued and deleted at the next main-thread call.
    virtual void releaseTexture(GLTextureId texture) = 0;
    // 0 selects no texture.
    virtual int32_t setTexture(uint32_t stage, GLTextureId texture) = 0;

    // Draws count vertices of layout fvf (kFvfTex1 or kFvfTex2) as the given primitive.
    virtual int32_t drawPrimitive(uint32_t primitive, uint32_t fvf, const void* vertices, uint32_t count) = 0;

    // Copies the render target's pixels (x, y, width, height) as 0xAARRGGBB, rows top to bottom, into out
    // (width * height entries).
    virtual int32_t readRenderTarget(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) = 0;
};

// The description of a texture format code (all zero for an unknown code).
inline GLPixelFormat glPixelFormatOf(int formatCode) {
    GLPixelFormat f;
    switch (formatCode) {
    case kTexFormatA8R8G8B8: f = {0x41, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}; break;
    case kTexFormatA4R4G4B4: f = {0x41, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}; break;
    case kTexFormatR5G6B5: f = {0x40, 16, 0xF800, 0x07E0, 0x001F, 0}; break;
    case kTexFormatP8: f = {0x60, 8, 0, 0, 0, 0}; break;
    default: break;
    }
    return f;
}

// A device whose render target can be shown in a window (the display's 3-D road) and which knows its
// adapter.
class GLWindowDevice : public GLDevice {
public:
    // Shows the render target scaled into the destination (window coordinates), the rest of the window black,
    // and swaps. False when nothing could be shown.
    virtual bool present(const Rect& destination) = 0;
    virtual void setVSync(bool on) = 0;
    // The window's drawable size.
    virtual Size outputSize() const = 0;
    // Keeps the window's picture of each present for capture() (off by default).
    virtual void setCaptureEnabled(bool on) = 0;
    virtual Frame capture() const = 0;
    virtual AdapterInfo adapterInfo() const = 0;
};

// Bytes per vertex of a layout; 0 for a layout the device does not know.
inline uint32_t glVertexStride(uint32_t fvf) {
    return fvf == kFvfTex1 ? 32u : fvf == kFvfTex2 ? 36u : 0u;
}

// Bytes per texel of a texture format code; 0 for an unknown code.
inline int glTexelBytes(int formatCode) {
    return formatCode == kTexFormatA8R8G8B8 ? 4 : (formatCode == kTexFormatA4R4G4B4 || formatCode == kTexFormatR5G6B5) ? 2 : 0;
}

}  // namespace plat
