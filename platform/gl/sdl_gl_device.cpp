/*
 * Implements the drawing device over an SDL-made OpenGL 3.3 core context: drawing goes into an
 * offscreen framebuffer whose colour texture is the render target, and present() blits that
 * framebuffer into the window. The fixed-function texture stages are emulated by one shader
 * program; the setters only record stage, sampler and texture choices, and applyStages pushes them
 * to GL just before each draw. Textures keep a CPU shadow copy that lockTexture hands out and
 * unlockTexture uploads, and ids released off the owner thread are queued until a main-thread call
 * drains them. clear, drawPrimitive and present need the framebuffer that createRenderTarget
 * makes.
 */
#include "platform/gl/sdl_gl_device.h"

#include "platform/window/x11_session.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Maps pixel positions to clip space with uTargetSize, ignoring z and rhw. For a 640-wide target,
// x = 0 gives (0.5 / 640) * 2 - 1 = -0.9984, the centre of the leftmost column; y = 0 gives the
// top row because y is flipped.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec2 aCoord0;
layout(location = 3) in vec2 aCoord1;
uniform vec2 uTargetSize;
out vec4 vDiffuse;
out vec2 vCoord0;
out vec2 vCoord1;
void main() {
    // Whole screen coordinates are pixel centres: shift by half a pixel; y runs downwards.
    vec2 ndc = vec2((aPosition.x + 0.5) / uTargetSize.x * 2.0 - 1.0, 1.0 - (aPosition.y + 0.5) / uTargetSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vDiffuse = aDiffuse;
    vCoord0 = aCoord0;
    vCoord1 = aCoord1;
}
)";

// Two stages of colour and alpha operations, each op: 1 disable, 2 select arg1, 3 select arg2, 4 modulate;
// args: 0 diffuse, 1 current, 2 texture. A stage without a texture samples opaque white.
const char* kFragmentShader = R"(#version 330 core
in vec4 vDiffuse;
in vec2 vCoord0;
in vec2 vCoord1;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform ivec4 uColorStage[2];   // op, arg1, arg2, texcoord index
uniform ivec4 uAlphaStage[2];   // op, arg1, arg2, has texture
out vec4 fragColor;
vec4 arg(int a, vec4 current, vec4 texel) {
    if (a == 0) return vDiffuse;
    if (a == 2) return texel;
    return current;
}
void main() {
    vec4 current = vDiffuse;
    for (int i = 0; i < 2; ++i) {
        if (uColorStage[i].x == 1) break;
        vec2 coord = uColorStage[i].w == 0 ? vCoord0 : vCoord1;
        vec4 texel = vec4(1.0);
        if (uAlphaStage[i].w != 0) texel = i == 0 ? texture(uTexture0, coord) : texture(uTexture1, coord);
        vec4 c1 = arg(uColorStage[i].y, current, texel);
        vec4 c2 = arg(uColorStage[i].z, current, texel);
        vec4 a1 = arg(uAlphaStage[i].y, current, texel);
        vec4 a2 = arg(uAlphaStage[i].z, current, texel);
        int cop = uColorStage[i].x;
        int aop = uAlphaStage[i].x;
        vec3 rgb = cop == 2 ? c1.rgb : cop == 3 ? c2.rgb : c1.rgb * c2.rgb;
        float a = aop == 1 ? current.a : aop == 2 ? a1.a : aop == 3 ? a2.a : a1.a * a2.a;
        current = vec4(rgb, a);
    }
    fragColor = current;
}
)";

// One texture: its GL name plus a tightly packed CPU shadow of width * height * texel bytes, which
// lockTexture hands out and unlockTexture uploads whole.
struct Texture {
    GLuint name = 0;
    int32_t width = 0;
    int32_t height = 0;
    int format = 0;
    std::vector<uint8_t> shadow;
    // A texture can hold one lock at a time; a read-only lock makes unlock skip the upload, so
    // writes made under it never reach GL.
    bool locked = false;
    bool lockedReadOnly = false;
};

// One texture stage's settings in the 3-D layer's numbering; applyStages alone turns them into
// shader uniforms, sampler parameters and a texture binding. The first seven fields have no
// initialiser and are filled by Impl's constructor.
struct Stage {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, coordIndex;
    uint32_t minFilter = kFilterPoint, magFilter = kFilterPoint;
    uint32_t addressU = kAddressWrap, addressV = kAddressWrap;
    uint32_t border = 0;
    GLTextureId texture = 0;
};

// Maps blend codes 1..10 to GL factors; any other code becomes GL_ONE. setRenderState refuses
// codes outside 1..10 before storing them.
GLenum blendFactor(uint32_t blend) {
    switch (blend) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Wrap, and any code not listed, becomes GL_REPEAT.
GLenum addressMode(uint32_t address) {
    switch (address) {
    case kAddressMirror: return GL_MIRRORED_REPEAT;
    case kAddressClamp: return GL_CLAMP_TO_EDGE;
    case kAddressBorder: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// Returns 0 on failure, with up to 1023 characters of the compiler's info log in log; the failed
// shader object is deleted first.
GLuint compileShader(GLenum type, const char* source, std::string& log) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {0};
        glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
        log = text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// error may be null, in which case the text is dropped.
void setError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

// Once a GL context has been made, the driver's libraries stay loaded until the process ends. Switching roads or
// re-initialising the display then never reloads a driver, and what a driver keeps for its own life is still
// referenced at exit instead of being orphaned by an unload (which leak checkers report as lost).
void keepGlDriverLoaded(const std::string& mapsText) {
    // Only the first call scans its maps text; later contexts in the same process pin nothing
    // more.
    static std::once_flag once;
    std::call_once(once, [&mapsText] {
        static const char* const kDriverNames[] = {"_dri.so", "libgallium", "libEGL", "libGLX", "libGL.so",
                                                   "libglapi", "libOpenGL", "libLLVM"};
        // Each line of the maps text is one mapping; lines without a path (no '/') are skipped.
        std::istringstream maps(mapsText);
        std::string line;
        while (std::getline(maps, line)) {
            const std::size_t slash = line.find('/');
            if (slash == std::string::npos)
                continue;
            const std::string path = line.substr(slash);
            // Names are searched from the last slash on, so only the file name matters: a file
            // whose name contains "_dri.so" matches, while a directory merely named like a driver
            // does not.
            const std::size_t base = path.rfind('/');
            for (const char* name : kDriverNames) {
                if (path.find(name, base) != std::string::npos) {
                    // NOLOAD: only marks a library already mapped; the handle's reference is kept on purpose.
                    dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    // One pin per mapping is enough, even when a file name matches several
                    // entries.
                    break;
                }
            }
        }
    });
}

}  // namespace

// Every GL object and recorded state of one device. All GL calls need this context current on the
// calling thread, which is why nearly every method begins with makeCurrent.
struct SdlGLDevice::Impl {
    SDL_Window* window = nullptr;
    bool ownsWindow = false;
    SDL_GLContext context = nullptr;
    // Set when Impl is constructed, on the thread that calls createForWindow or createHidden;
    // releaseTexture compares against it to decide whether to queue.
    std::thread::id owner = std::this_thread::get_id();
    AdapterInfo adapter;
    // Bounds the size of both the render target and every texture; 0 when the query failed, which
    // makes every size check fail.
    GLint maxTextureSize = 0;
    bool has565 = false;

    GLuint program = 0;
    GLint uTargetSize = -1, uColorStage = -1, uAlphaStage = -1;
    GLuint vao = 0, vbo = 0;
    // Size of the vertex buffer's store; it only grows, to the largest draw so far or 64 KiB,
    // whichever is larger.
    GLsizeiptr vboSize = 0;
    // One sampler object per texture unit. Sampler parameters override the bound texture's own, so
    // stage filters and addressing apply whichever texture the stage uses.
    GLuint samplers[2] = {0, 0};

    GLuint fbo = 0, colorTexture = 0;
    // 0 means no usable render target: setRenderTarget refuses, and a failed createRenderTarget
    // sets both back to 0.
    int32_t width = 0, height = 0;
    // Kept as given; only the scissor rectangle is derived from it.
    GLViewport viewport;
    // Only pairs beginScene with endScene; drawing does not check it.
    bool inScene = false;

    bool blend = false;
    // Both factors are kept because glBlendFunc takes the pair; ONE and ZERO are also GL's own
    // starting factors.
    uint32_t srcBlend = kBlendOne, destBlend = kBlendZero;
    Stage stages[2];
    // Starts true so the first draw uploads every stage uniform and sampler parameter.
    bool stagesDirty = true;

    // Ids come from nextTexture starting at 1 and are never reused, so 0 keeps meaning no texture.
    std::map<GLTextureId, Texture> textures;
    GLTextureId nextTexture = 1;
    std::mutex queueMutex;
    // Ids released on other threads; guarded by queueMutex and emptied by drainQueue on the owner
    // thread.
    std::vector<GLTextureId> queued;

    bool capturing = false;
    // The window picture of the last present made while capturing was on; empty until then.
    Frame captured;

    // Aggregate order is colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, coordIndex.
    // Stage 0 takes its alpha from the texture alone, and stage 1 reads the second coordinate set.
    Impl() {
        // The state a fresh device starts in: stage 0 modulates texture by diffuse, stage 1 is off.
        stages[0] = Stage{kTopModulate, kTaTexture, kTaCurrent, kTopSelectArg1, kTaTexture, kTaCurrent, 0};
        stages[1] = Stage{kTopDisable, kTaTexture, kTaCurrent, kTopDisable, kTaTexture, kTaCurrent, 1};
    }

    bool onOwnerThread() const { return std::this_thread::get_id() == owner; }

    // Switches only when another context is current, sparing a call on each method.
    void makeCurrent() {
        if (SDL_GL_GetCurrentContext() != context)
            SDL_GL_MakeCurrent(window, context);
    }

    // Swaps the list out under the lock so destroyTexture's GL calls run without holding the
    // mutex; ids queued meanwhile wait for the next drain. Callers make the context current first.
    void drainQueue() {
        std::vector<GLTextureId> ids;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            ids.swap(queued);
        }
        for (GLTextureId id : ids)
            destroyTexture(id);
    }

    // An unknown or already destroyed id is ignored, so an id queued twice does no harm. Stages
    // that used the texture drop it and are marked dirty, so the shader's has-texture flag is
    // cleared instead of sampling a unit with nothing bound.
    void destroyTexture(GLTextureId id) {
        auto it = textures.find(id);
        if (it == textures.end())
            return;
        glDeleteTextures(1, &it->second.name);
        textures.erase(it);
        for (Stage& s : stages)
            if (s.texture == id) {
                s.texture = 0;
                stagesDirty = true;
            }
    }

    // Runs with the new context current, right after creation. It pins the driver libraries, reads
    // the adapter and limits, builds the shader program, and sets the fixed GL state every other
    // method relies on; any pending GL error at the end counts as failure.
    bool setup(std::string* error) {
        const std::string maps = readProcessMaps();
        keepGlDriverLoaded(maps);
        adapter = queryAdapterInfo(maps);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        // GL_RGB565 is a core format from 4.1 on, and with the ES2 compatibility extension.
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        // For example a 3.3 context reports major 3, so R5G6B5 is offered only when the extension
        // is present.
        has565 = major > 4 || (major == 4 && minor >= 1) || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");

        std::string log;
        GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader, log);
        // The fragment shader is compiled only after the vertex shader succeeded, so log holds the
        // first failure.
        GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, kFragmentShader, log) : 0;
        if (!vs || !fs) {
            if (vs)
                glDeleteShader(vs);
            setError(error, "glCompileShader: " + log);
            return false;
        }
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Deleting shaders that are attached only flags them; they are freed with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            setError(error, "glLinkProgram failed");
            return false;
        }
        // The program must be in use before its uniforms can be set below.
        glUseProgram(program);
        uTargetSize = glGetUniformLocation(program, "uTargetSize");
        uColorStage = glGetUniformLocation(program, "uColorStage");
        uAlphaStage = glGetUniformLocation(program, "uAlphaStage");
        // Sampler uniforms are fixed to units 0 and 1, matching the stage index, which applyStages
        // relies on when it binds textures per unit.
        glUniform1i(glGetUniformLocation(program, "uTexture0"), 0);
        glUniform1i(glGetUniformLocation(program, "uTexture1"), 1);

        glGenVertexArrays(1, &vao);
        // A core profile needs a bound vertex array object before any attribute pointer can be
        // set.
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glGenSamplers(2, samplers);
        for (GLuint unit = 0; unit < 2; ++unit)
            glBindSampler(unit, samplers[unit]);
        // Shadow rows are packed with no padding: a 16-bit texture 3 texels wide has 6-byte rows,
        // which the default 4-byte alignment would misread. Read-back rows are 4 bytes per pixel,
        // so 4 always fits.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        // The scissor rectangle is how setViewport limits drawing and clearing, so it stays
        // enabled outside present.
        glEnable(GL_SCISSOR_TEST);
        stagesDirty = true;
        return glGetError() == GL_NO_ERROR;
    }

    // Packs each stage into two ivec4 uniforms: op, the low four bits of each argument, and either
    // the coordinate set (any non-zero index selects set 1) or whether a texture is set. The
    // shader stops at the first stage whose colour op is 1, so stage 1 runs only while stage 0 is
    // enabled; alpha op 1 keeps the current alpha.
    void applyStages() {
        if (!stagesDirty)
            return;
        GLint color[8], alpha[8];
        for (int i = 0; i < 2; ++i) {
            const Stage& s = stages[i];
            color[i * 4 + 0] = GLint(s.colorOp);
            color[i * 4 + 1] = GLint(s.colorArg1 & 0xF);
            color[i * 4 + 2] = GLint(s.colorArg2 & 0xF);
            color[i * 4 + 3] = GLint(s.coordIndex & 0xFFFF) == 0 ? 0 : 1;
            alpha[i * 4 + 0] = GLint(s.alphaOp);
            alpha[i * 4 + 1] = GLint(s.alphaArg1 & 0xF);
            alpha[i * 4 + 2] = GLint(s.alphaArg2 & 0xF);
            alpha[i * 4 + 3] = s.texture != 0 ? 1 : 0;
            glActiveTexture(GL_TEXTURE0 + i);
            auto it = textures.find(s.texture);
            // An id that is no longer a live texture binds nothing.
            glBindTexture(GL_TEXTURE_2D, it == textures.end() ? 0 : it->second.name);
            GLuint sm = samplers[i];
            glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, s.minFilter == kFilterLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, s.magFilter == kFilterLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, GLint(addressMode(s.addressU)));
            glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, GLint(addressMode(s.addressV)));
            // The border colour 0xAARRGGBB becomes RGBA floats; 0x80FF0000 gives (1, 0, 0, 0.502).
            const float border[4] = {float((s.border >> 16) & 0xFF) / 255.0f, float((s.border >> 8) & 0xFF) / 255.0f,
                                     float(s.border & 0xFF) / 255.0f, float(s.border >> 24) / 255.0f};
            glSamplerParameterfv(sm, GL_TEXTURE_BORDER_COLOR, border);
        }
        glActiveTexture(GL_TEXTURE0);
        // These uniforms reach the program in use; setup and drawPrimitive both select it.
        glUniform4iv(uColorStage, 2, color);
        glUniform4iv(uAlphaStage, 2, alpha);
        stagesDirty = false;
    }

    // Does nothing when no context was ever made. Otherwise every GL object goes with this context
    // current, and the window is destroyed only when the device made it itself; queued ids need
    // nothing more, as the texture map is cleared.
    void release() {
        if (!context)
            return;
        makeCurrent();
        for (auto& [id, t] : textures)
            glDeleteTextures(1, &t.name);
        textures.clear();
        if (fbo)
            glDeleteFramebuffers(1, &fbo);
        if (colorTexture)
            glDeleteTextures(1, &colorTexture);
        if (samplers[0])
            glDeleteSamplers(2, samplers);
        if (vbo)
            glDeleteBuffers(1, &vbo);
        if (vao)
            glDeleteVertexArrays(1, &vao);
        if (program)
            glDeleteProgram(program);
        SDL_GL_DeleteContext(context);
        context = nullptr;
        if (ownsWindow && window)
            SDL_DestroyWindow(window);
        window = nullptr;
    }
};

namespace {

// Starts SDL's video subsystem only when it is not running yet.
bool initVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError(error, std::string("SDL_Init: ") + SDL_GetError());
        return false;
    }
    return true;
}

// These attributes apply to the next context SDL creates: 3.3 core matches the shaders' version
// line, and no depth or stencil buffer is asked for because clear ignores both.
void requestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

// Fails with an error text when the window is unknown, gone, cannot be made GL-capable, or the
// context or its setup fails; a window given here is never destroyed by the device.
std::unique_ptr<SdlGLDevice> SdlGLDevice::createForWindow(WindowId id, std::string* error) {
    if (!initVideo(error))
        return nullptr;
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (!window || x11::windowGone(window)) {
        setError(error, "SDL_GL_CreateContext: no such window");
        return nullptr;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        // The window was made for the 2-D road. SDL's GL renderer rebuilds a window for GL when it needs one
        // (same window, same id); making one and letting it go leaves the window able to take our context.
        for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0) {
                if (SDL_Renderer* renderer = SDL_CreateRenderer(window, i, 0))
                    SDL_DestroyRenderer(renderer);
                break;
            }
        }
        // Checked again because the renderer may fail to rebuild the window.
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
            setError(error, std::string("SDL_GL_CreateContext: the window cannot take a GL context: ") + SDL_GetError());
            return nullptr;
        }
    }
    requestCoreProfile();
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    // The context is made, and first made current, on a window that another client cannot take away meanwhile.
    std::unique_ptr<SdlGLDevice> device;
    // The callback may not run at all; there is then false and device stays empty.
    const bool there = x11::whileWindowHeld(window, [&] {
        impl->context = SDL_GL_CreateContext(window);
        if (!impl->context) {
            setError(error, std::string("SDL_GL_CreateContext: ") + SDL_GetError());
            return;
        }
        device.reset(new SdlGLDevice(std::move(impl)));
        // Resetting the device runs its destructor, which deletes the context that was just made.
        if (!device->impl_->setup(error))
            device.reset();
    });
    // A vanished window overwrites any error set inside the callback.
    if (!there)
        setError(error, "SDL_GL_CreateContext: no such window");
    return device;
}

std::unique_ptr<SdlGLDevice> SdlGLDevice::createHidden(int32_t width, int32_t height, std::string* error) {
    if (!initVideo(error))
        return nullptr;
    requestCoreProfile();
    // Sizes below 1 are raised to 1, since SDL needs a positive window size; the window only
    // carries the context and is never shown.
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, std::max(1, width),
                                          std::max(1, height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        setError(error, std::string("SDL_GL_CreateContext: ") + SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->ownsWindow = true;
    impl->context = SDL_GL_CreateContext(window);
    if (!impl->context) {
        setError(error, std::string("SDL_GL_CreateContext: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<SdlGLDevice> device(new SdlGLDevice(std::move(impl)));
    // Returning nullptr destroys the device, whose release deletes both the context and the hidden
    // window it owns.
    if (!device->impl_->setup(error))
        return nullptr;
    return device;
}

SdlGLDevice::SdlGLDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Teardown needs the context current, which release arranges itself.
SdlGLDevice::~SdlGLDevice() { impl_->release(); }

AdapterInfo SdlGLDevice::adapterInfo() const { return impl_->adapter; }

// May be called again to resize: the framebuffer and colour texture are reused and the storage
// reallocated. Success resets the viewport, scissor and target size uniform to the whole target,
// e.g. 640x480 sets uTargetSize to (640, 480).
int32_t SdlGLDevice::createRenderTarget(int32_t width, int32_t height) {
    Impl& d = *impl_;
    if (width <= 0 || height <= 0 || width > d.maxTextureSize || height > d.maxTextureSize)
        return kGLErrInvalidParams;
    d.makeCurrent();
    if (!d.fbo)
        glGenFramebuffers(1, &d.fbo);
    if (!d.colorTexture)
        glGenTextures(1, &d.colorTexture);
    glBindTexture(GL_TEXTURE_2D, d.colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // BGRA with 8_8_8_8_REV reads each 32-bit 0xAARRGGBB value as its alpha, red, green and blue
    // channels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.colorTexture, 0);
    // The colour texture was bound on whichever unit is active, so applyStages must rebind the
    // stage textures before the next draw.
    d.stagesDirty = true;  // the texture binding of unit 0 changed
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        d.width = d.height = 0;
        return kGLErrInitFailed;
    }
    d.width = width;
    d.height = height;
    d.viewport = GLViewport{0, 0, width, height, 0.0f, 1.0f};
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glUniform2f(d.uTargetSize, float(width), float(height));
    return kGLOk;
}

int32_t SdlGLDevice::renderTargetWidth() const { return impl_->width; }
int32_t SdlGLDevice::renderTargetHeight() const { return impl_->height; }

// Rebinds the framebuffer and a full-target GL viewport after something else changed them; the
// scissor rectangle is left as setViewport last set it.
int32_t SdlGLDevice::setRenderTarget() {
    Impl& d = *impl_;
    if (!d.fbo || d.width == 0)
        return kGLErrInvalidDevice;
    d.makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glViewport(0, 0, d.width, d.height);
    return glGetError() == GL_NO_ERROR ? kGLOk : kGLErrInvalidDevice;
}

GLCaps SdlGLDevice::getCaps() const {
    GLCaps caps;
    caps.minTextureWidth = 1;
    caps.minTextureHeight = 1;
    // A failed size query (0 or negative) reports 0, which the header calls not reported.
    caps.maxTextureWidth = uint32_t(std::max(0, impl_->maxTextureSize));
    caps.maxTextureHeight = caps.maxTextureWidth;
    caps.maxTextureAspectRatio = 0;  // any
    caps.textureCaps = 0;            // no palettes
    return caps;
}

// A8R8G8B8 and A4R4G4B4 are offered always, R5G6B5 only when has565 is set, and P8 never.
int32_t SdlGLDevice::enumTextureFormats(const std::function<void(const GLPixelFormat&)>& each) {
    each(glPixelFormatOf(kTexFormatA8R8G8B8));
    each(glPixelFormatOf(kTexFormatA4R4G4B4));
    if (impl_->has565)
        each(glPixelFormatOf(kTexFormatR5G6B5));
    return kGLOk;
}

// Turns the top-left-origin rectangle into GL's bottom-left scissor. With a 480-high target, a
// viewport at y 100 of height 200 scissors from GL y 480 - 300 = 180.
int32_t SdlGLDevice::setViewport(const GLViewport& v) {
    Impl& d = *impl_;
    if (v.width < 0 || v.height < 0)
        return kGLErrInvalidParams;
    d.makeCurrent();
    d.viewport = v;
    // Vertices are already in target pixels: the viewport only bounds what is drawn and cleared.
    glScissor(v.x, d.height - (v.y + v.height), v.width, v.height);
    return kGLOk;
}

// glClear obeys the scissor, so only the current viewport is filled; the colour's alpha comes from
// its top byte.
int32_t SdlGLDevice::clear(uint32_t color, float, uint32_t) {
    Impl& d = *impl_;
    if (!d.fbo)
        return kGLErrInvalidDevice;
    d.makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f,
                 float(color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return kGLOk;
}

int32_t SdlGLDevice::beginScene() {
    Impl& d = *impl_;
    if (d.inScene)
        return kGLErrSceneInScene;
    d.makeCurrent();
    // The scene start is one of the points where textures released on other threads are actually
    // deleted.
    d.drainQueue();
    d.inScene = true;
    return kGLOk;
}

int32_t SdlGLDevice::endScene() {
    Impl& d = *impl_;
    if (!d.inScene)
        return kGLErrSceneNotInScene;
    d.inScene = false;
    // Submits the scene's GL commands to the driver.
    glFlush();
    return kGLOk;
}

// Blend codes outside 1..10 are refused and leave the stored pair unchanged; states not handled
// here are accepted and ignored.
int32_t SdlGLDevice::setRenderState(uint32_t state, uint32_t value) {
    Impl& d = *impl_;
    d.makeCurrent();
    switch (state) {
    case kRsAlphaBlendEnable:
        d.blend = value != 0;
        if (d.blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        break;
    case kRsSrcBlend:
        if (value < kBlendZero || value > kBlendInvDestColor)
            return kGLErrInvalidParams;
        d.srcBlend = value;
        glBlendFunc(blendFactor(d.srcBlend), blendFactor(d.destBlend));
        break;
    case kRsDestBlend:
        if (value < kBlendZero || value > kBlendInvDestColor)
            return kGLErrInvalidParams;
        d.destBlend = value;
        glBlendFunc(blendFactor(d.srcBlend), blendFactor(d.destBlend));
        break;
    default:
        break;  // lighting, dither, specular, depth and culling never apply to pre-transformed 2-D drawing
    }
    return kGLOk;
}

int32_t SdlGLDevice::setTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
    Impl& d = *impl_;
    if (stage > 1)
        return kGLErrInvalidParams;
    Stage& s = d.stages[stage];
    // Only the stored value changes here; GL sees it when applyStages runs at the next draw. A
    // state not listed is refused.
    switch (state) {
    case kTssColorOp: s.colorOp = value; break;
    case kTssColorArg1: s.colorArg1 = value; break;
    case kTssColorArg2: s.colorArg2 = value; break;
    case kTssAlphaOp: s.alphaOp = value; break;
    case kTssAlphaArg1: s.alphaArg1 = value; break;
    case kTssAlphaArg2: s.alphaArg2 = value; break;
    case kTssTexCoordIndex: s.coordIndex = value; break;
    case kTssAddressU: s.addressU = value; break;
    case kTssAddressV: s.addressV = value; break;
    case kTssBorderColor: s.border = value; break;
    case kTssMagFilter: s.magFilter = value; break;
    case kTssMinFilter: s.minFilter = value; break;
    case kTssMipFilter: break;  // textures have no mip levels
    default: return kGLErrInvalidParams;
    }
    if ((state == kTssColorOp || state == kTssAlphaOp) && (value < kTopDisable || value > kTopModulate))
        return kGLErrInvalidParams;
    d.stagesDirty = true;
    return kGLOk;
}

// Checks the format before the size, so an unusable format reports a creation failure even for a
// bad size. A 256x256 A4R4G4B4 texture gets a zeroed 131072-byte shadow that is also its first
// upload; an id is handed out only once GL accepted the texture.
int32_t SdlGLDevice::createTexture(int32_t width, int32_t height, int formatCode, GLTextureId& out) {
    Impl& d = *impl_;
    out = 0;
    const int bytes = glTexelBytes(formatCode);
    if (bytes == 0 || (formatCode == kTexFormatR5G6B5 && !d.has565))
        return kGLErrTextureCreateFailed;
    if (width <= 0 || height <= 0 || width > d.maxTextureSize || height > d.maxTextureSize)
        return kGLErrTextureBadSize;
    d.makeCurrent();
    d.drainQueue();
    Texture t;
    t.width = width;
    t.height = height;
    t.format = formatCode;
    t.shadow.assign(size_t(width) * size_t(height) * size_t(bytes), 0);
    glGenTextures(1, &t.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // No mip levels: without this the texture would be incomplete and sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    switch (formatCode) {
    case kTexFormatA8R8G8B8:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, t.shadow.data());
        break;
    case kTexFormatA4R4G4B4:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA4, width, height, 0, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, t.shadow.data());
        break;
    default:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, t.shadow.data());
        break;
    }
    // The texture was bound on unit 0, so applyStages has to rebind that unit's stage texture.
    d.stagesDirty = true;  // unit 0's binding changed
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t.name);
        return kGLErrTextureCreateFailed;
    }
    out = d.nextTexture++;
    d.textures.emplace(out, std::move(t));
    return kGLOk;
}

// Makes no GL call: it hands out the whole shadow, whatever flags ask beyond read-only. Pitch is
// the packed row size, e.g. 400 bytes for a 100-wide A8R8G8B8 texture. Locking an unknown or
// already locked texture fails.
int32_t SdlGLDevice::lockTexture(GLTextureId id, uint32_t flags, GLLockedRect& out) {
    Impl& d = *impl_;
    out = {};
    auto it = d.textures.find(id);
    if (it == d.textures.end() || it->second.locked)
        return kGLErrTextureLockFailed;
    Texture& t = it->second;
    t.locked = true;
    t.lockedReadOnly = (flags & kLockReadOnly) != 0;
    out.bits = t.shadow.data();
    out.pitch = t.width * glTexelBytes(t.format);
    return kGLOk;
}

// After a writable lock the whole shadow is uploaded on unit 0, which marks the stages dirty; a GL
// error reports the lock as failed, though the lock is released either way.
int32_t SdlGLDevice::unlockTexture(GLTextureId id) {
    Impl& d = *impl_;
    auto it = d.textures.find(id);
    if (it == d.textures.end() || !it->second.locked)
        return kGLErrTextureNotLocked;
    Texture& t = it->second;
    t.locked = false;
    if (t.lockedReadOnly)
        return kGLOk;
    d.makeCurrent();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.name);
    switch (t.format) {
    case kTexFormatA8R8G8B8:
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, t.shadow.data());
        break;
    case kTexFormatA4R4G4B4:
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, t.shadow.data());
        break;
    default:
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, t.shadow.data());
        break;
    }
    d.stagesDirty = true;
    return glGetError() == GL_NO_ERROR ? kGLOk : kGLErrTextureLockFailed;
}

void SdlGLDevice::releaseTexture(GLTextureId id) {
    Impl& d = *impl_;
    // 0 is no texture, so there is nothing to release.
    if (id == 0)
        return;
    // Without the context on this thread GL cannot be called, so the id is only queued for the
    // owner thread.
    if (!d.onOwnerThread()) {
        std::lock_guard<std::mutex> lock(d.queueMutex);
        d.queued.push_back(id);
        return;
    }
    d.makeCurrent();
    d.destroyTexture(id);
}

// Lets the main thread delete queued textures without drawing.
void SdlGLDevice::deleteQueuedTextures() {
    impl_->makeCurrent();
    impl_->drainQueue();
}

// Counts live textures, including any still queued for deletion.
size_t SdlGLDevice::textureCount() const { return impl_->textures.size(); }

int32_t SdlGLDevice::setTexture(uint32_t stage, GLTextureId id) {
    Impl& d = *impl_;
    // Only a live id or 0 is accepted; the binding itself happens in applyStages.
    if (stage > 1 || (id != 0 && d.textures.find(id) == d.textures.end()))
        return kGLErrInvalidParams;
    d.stages[stage].texture = id;
    d.stagesDirty = true;
    return kGLOk;
}

// Checks the layout, then the primitive type, then the vertices and a limit of 2^20 of them, then
// the framebuffer. Framebuffer, program, array object and buffer are bound again each call because
// present and other methods change GL bindings.
int32_t SdlGLDevice::drawPrimitive(uint32_t primitive, uint32_t fvf, const void* vertices, uint32_t count) {
    Impl& d = *impl_;
    const uint32_t stride = glVertexStride(fvf);
    if (stride == 0)
        return kGLErrInvalidVertexType;
    GLenum mode;
    switch (primitive) {
    case kPrimLineStrip: mode = GL_LINE_STRIP; break;
    case kPrimTriangleList: mode = GL_TRIANGLES; break;
    case kPrimTriangleStrip: mode = GL_TRIANGLE_STRIP; break;
    case kPrimTriangleFan: mode = GL_TRIANGLE_FAN; break;
    default: return kGLErrInvalidPrimitiveType;
    }
    if (!vertices || count == 0 || count > (1u << 20))
        return kGLErrInvalidParams;
    if (!d.fbo)
        return kGLErrInvalidDevice;
    d.makeCurrent();
    d.drainQueue();
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glUseProgram(d.program);
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    const GLsizeiptr bytes = GLsizeiptr(count) * GLsizeiptr(stride);
    // Orphan the store each draw so that the driver need not wait for the previous draw to finish.
    if (bytes > d.vboSize)
        d.vboSize = std::max<GLsizeiptr>(bytes, 64 * 1024);
    glBufferData(GL_ARRAY_BUFFER, d.vboSize, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    const GLsizei s = GLsizei(stride);
    glEnableVertexAttribArray(0);
    // Position takes all four floats; the shader uses only x and y.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    // Diffuse is 0xAARRGGBB, i.e. bytes B, G, R, A: GL_BGRA swizzles them into r, g, b, a.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    if (fvf == kFvfTex1) {
        // Tex1 has one coordinate set, so both coordinate attributes read it, and its specular
        // colour is never read.
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<const void*>(24));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<const void*>(24));
    } else {
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<const void*>(20));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<const void*>(28));
    }
    // The stage uniforms must be current before the draw and need the program selected above.
    d.applyStages();
    glDrawArrays(mode, 0, GLsizei(count));
    return glGetError() == GL_NO_ERROR ? kGLOk : kGLErrGeneric;
}

int32_t SdlGLDevice::readRenderTarget(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) {
    Impl& d = *impl_;
    // Bounds are checked in top-left coordinates against the render target size.
    if (!out || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > d.width || y + height > d.height)
        return kGLErrInvalidParams;
    d.makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    std::vector<uint32_t> rows(size_t(width) * size_t(height));
    // GL's origin is the bottom left: with a 480-high target, y 10 and height 20 start at GL row
    // 480 - 30 = 450.
    glReadPixels(x, d.height - (y + height), width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    if (glGetError() != GL_NO_ERROR)
        return kGLErrGeneric;
    // GL rows run bottom to top.
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(out + size_t(r) * size_t(width), rows.data() + size_t(height - 1 - r) * size_t(width),
                    size_t(width) * 4);
    return kGLOk;
}

// Returns false, showing nothing, when there is no framebuffer or the window is gone. Otherwise it
// clears the whole window black with the scissor off, blits the render target into dst with y
// flipped, optionally reads the picture back, swaps, and restores the bindings drawing expects.
bool SdlGLDevice::present(const Rect& dst) {
    Impl& d = *impl_;
    if (!d.fbo || !d.window || x11::windowGone(d.window))
        return false;
    d.makeCurrent();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(d.window, &w, &h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    const bool scaled = dst.width != d.width || dst.height != d.height;
    // With a 600-high window, dst y 60 and height 480 cover GL rows 60 to 540; linear filtering is
    // used only when the blit changes size.
    glBlitFramebuffer(0, 0, d.width, d.height, dst.x, h - (dst.y + dst.height), dst.x + dst.width, h - dst.y,
                      GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    bool ok = glGetError() == GL_NO_ERROR;
    // Read before the swap, since the back buffer's contents are undefined afterwards.
    if (d.capturing && ok && w > 0 && h > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        std::vector<uint32_t> rows(size_t(w) * size_t(h));
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        d.captured.width = w;
        d.captured.height = h;
        d.captured.pixels.resize(rows.size());
        for (int r = 0; r < h; ++r)
            std::memcpy(d.captured.pixels.data() + size_t(r) * size_t(w), rows.data() + size_t(h - 1 - r) * size_t(w),
                        size_t(w) * 4);
    }
    SDL_GL_SwapWindow(d.window);
    // Drawing resumes into the render target with its scissor and full viewport, as before the
    // present.
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.width, d.height);
    return ok;
}

void SdlGLDevice::setVSync(bool on) {
    impl_->makeCurrent();
    // Interval 1 waits for the vertical blank on each swap and 0 does not; a refusal by the driver
    // is not reported.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

Size SdlGLDevice::outputSize() const {
    int w = 0, h = 0;
    // Without a window the size stays 0 x 0.
    if (impl_->window)
        SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return Size{w, h};
}

void SdlGLDevice::setCaptureEnabled(bool on) { impl_->capturing = on; }

// Returns the last picture captured, which stays empty until a present succeeds with capture
// enabled.
Frame SdlGLDevice::capture() const { return impl_->captured; }

}  // namespace plat
