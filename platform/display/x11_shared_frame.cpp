#include "platform/display/x11_shared_frame.h"

#include "platform/window/x11_session.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

// Compiled on its own: Xlib's headers define macros (None, Bool, Status, Success, ...) that must not reach
// the other files of the folder.

namespace plat::x11 {

namespace {

// Set while a request that may fail on a server without shared memory for us (a remote one) is answered.
bool gAttachFailed = false;

int onAttachError(Display*, XErrorEvent*) {
    gAttachFailed = true;
    return 0;
}

}  // namespace

struct SharedFrame::Impl {
    SDL_Window* window = nullptr;
    uint32_t windowId = 0;
    Display* display = nullptr;
    ::Window xid = 0;
    // The screen's default context, which the connection owns: nothing to free, whatever goes first.
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    int completionType = 0;
    // Shows sent whose completion the server has not told yet.
    int unanswered = 0;
    bool watching = false;

    ~Impl() {
        if (watching) SDL_DelEventWatch(onSdlEvent, this);
        // Without its server the requests below would fail or wait, and once SDL's video has ended (or the window
        // went first) the connection may be closed: the server lets the segment go with the connection.
        const bool usable = display && !displayLost() && SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
                            SDL_GetWindowFromID(windowId) == window;
        if (usable && attached) {
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (image) {
            image->data = nullptr;  // the segment's memory is not Xlib's to free
            XDestroyImage(image);
        }
        if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    }

    // An answer of the server, if the event is one for this frame.
    void take(const XEvent& event) {
        if (event.type != completionType) return;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        if (done.drawable == xid && unanswered > 0) --unanswered;
    }

    // Takes the server's answers that Xlib has read or can read now, without waiting.
    void takeAnswers() {
        XEvent event;
        while (unanswered > 0 && XCheckTypedEvent(display, completionType, &event)) take(event);
    }

    // The answers SDL's event pump takes from the connection with every other event reach the frame here.
    static int SDLCALL onSdlEvent(void* frame, SDL_Event* event) {
        if (event->type == SDL_SYSWMEVENT && event->syswm.msg && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
            static_cast<Impl*>(frame)->take(event->syswm.msg->msg.x11.event);
        }
        return 0;
    }
};

SharedFrame::SharedFrame(std::unique_ptr<Impl> impl, Size size, uint32_t* pixels, int32_t pitch)
    : impl_(std::move(impl)), size_(size), pixels_(pixels), pitch_(pitch) {}

SharedFrame::~SharedFrame() = default;

std::unique_ptr<SharedFrame> SharedFrame::create(SDL_Window* window, Size size) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0 || size.width <= 0 || size.height <= 0 ||
        windowUnusable(window)) {
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->windowId = SDL_GetWindowID(window);
    impl->display = info.info.x11.display;
    impl->xid = info.info.x11.window;
    Display* display = impl->display;
    if (!XShmQueryExtension(display)) return nullptr;

    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, impl->xid, &attributes) || !attributes.visual) return nullptr;
    // Depth 24: the frames' top byte is no alpha a compositor would read. The screen's default depth too: the
    // frame is put through the screen's default context, made for that depth.
    const Visual* visual = attributes.visual;
    if (attributes.depth != 24 || !attributes.screen || DefaultDepthOfScreen(attributes.screen) != 24 ||
        visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
        return nullptr;
    }
    impl->image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                  &impl->segment, unsigned(size.width), unsigned(size.height));
    if (!impl->image) return nullptr;
    if (impl->image->bits_per_pixel != 32 || impl->image->byte_order != LSBFirst ||
        impl->image->bytes_per_line < size.width * 4) {
        return nullptr;
    }
    const size_t bytes = size_t(impl->image->bytes_per_line) * size_t(size.height);
    impl->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (impl->segment.shmid < 0) return nullptr;
    impl->segment.shmaddr = static_cast<char*>(shmat(impl->segment.shmid, nullptr, 0));
    impl->segment.readOnly = False;
    if (impl->segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(impl->segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    impl->image->data = impl->segment.shmaddr;

    // A server on another machine refuses the segment: the error is ours to take, not the session's.
    XSync(display, False);
    gAttachFailed = false;
    const XErrorHandler previous = XSetErrorHandler(onAttachError);
    const bool attached = XShmAttach(display, &impl->segment) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    // Marked for removal now: it goes when both sides have let it go, even if the program ends abruptly.
    shmctl(impl->segment.shmid, IPC_RMID, nullptr);
    if (!attached || gAttachFailed) return nullptr;
    impl->attached = true;
    impl->gc = DefaultGCOfScreen(attributes.screen);
    if (!impl->gc) return nullptr;
    impl->completionType = XShmGetEventBase(display) + ShmCompletion;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(Impl::onSdlEvent, impl.get());
    impl->watching = true;
    auto* pixels = reinterpret_cast<uint32_t*>(impl->segment.shmaddr);
    const int32_t pitch = impl->image->bytes_per_line;
    return std::unique_ptr<SharedFrame>(new SharedFrame(std::move(impl), size, pixels, pitch));
}

bool SharedFrame::current() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(impl_->window, &info) && info.subsystem == SDL_SYSWM_X11 &&
           info.info.x11.window == impl_->xid;
}

bool SharedFrame::ready() {
    Impl& m = *impl_;
    if (m.unanswered > 0 && !displayLost()) m.takeAnswers();
    return m.unanswered == 0 || displayLost();
}

bool SharedFrame::waitReady(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ready()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        // Sent requests first, then wait for the server to say something.
        XFlush(impl_->display);
        pollfd fd{ConnectionNumber(impl_->display), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
    return true;
}

bool SharedFrame::show(const Rect* areas, int32_t count) {
    Impl& m = *impl_;
    if (windowUnusable(m.window)) return false;
    int last = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (areas[i].width > 0 && areas[i].height > 0) last = i;
    }
    for (int32_t i = 0; i <= last; ++i) {
        const Rect& r = areas[i];
        if (r.width <= 0 || r.height <= 0) continue;
        // The last area's completion says the server has read them all: it takes requests in order.
        XShmPutImage(m.display, m.xid, m.gc, m.image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height),
                     i == last ? True : False);
    }
    if (last >= 0) ++m.unanswered;
    XFlush(m.display);
    return !windowUnusable(m.window);
}

}  // namespace plat::x11
