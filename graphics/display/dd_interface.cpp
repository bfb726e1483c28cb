#include "graphics/display/dd_interface.h"

#include <mutex>

#include "framework/app/plix_app_base.h"
#include "framework/draw/image.h"

namespace Plix {

DDInterface::DDInterface(PlixAppBase* app, plat::DisplayDevice& device, int drawWidth, int drawHeight)
    : mApp(app), mDevice(device) {
    // The pixel format stays zero until a successful Init.
    SetPixelFormat(0, 0, 0, 0);
    mDrawWidth = app ? app->mWidth : drawWidth;
    mDrawHeight = app ? app->mHeight : drawHeight;
}

DDInterface::~DDInterface() { Cleanup(); }

int DDInterface::Init(plat::WindowId, bool) { return ResultFail; }
bool DDInterface::Redraw(const Rect*) { return false; }
Image* DDInterface::GetScreenImage() { return mScreenImageOwner.get(); }
void DDInterface::SetCursorPos(int x, int y) { SetPendingCursorPos(x, y); }
void DDInterface::SetVideoOnlyDraw(bool on) { mVideoOnlyDraw = on; }
void DDInterface::SetVSync(bool on) { mVSync = on; }
void DDInterface::RecreateScreenImage() {}

int32_t DDInterface::CreateSurface(int, int, uint32_t, plat::SurfaceRef& out) {
    out.reset();
    return plat::surface_result::kInvalidPixelFormat;
}

void DDInterface::AddDDImage(DDImage* image) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mDDImageSet.erase(image);
}

size_t DDInterface::GetImageCount() const { return mDDImageSet.size(); }

bool DDInterface::CheckResult(int32_t result, const char*) { return result < 0; }
std::string DDInterface::ResultToString(int result) { return Display::ResultToString(result); }
void DDInterface::Cleanup() {}
bool DDInterface::RunD3DTest(plat::WindowId) { return false; }
int32_t DDInterface::ClearSurface(plat::Surface* surface) { return surface ? surface->clear() : 0; }
void DDInterface::DrawCursor(plat::Surface*) {}
void DDInterface::MoveCursor(plat::Surface*, int, int) {}
void DDInterface::EraseCursor(plat::Surface*) {}
plat::PixelFormat DDInterface::GetSurfacePixelFormat() const {
    return mRGBBits == 16 ? plat::PixelFormat::Rgb565 : plat::PixelFormat::Xrgb8888;
}

}  // namespace Plix
