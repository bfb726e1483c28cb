#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/app/kc_engine.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"

// The engine with the display attached as the application's start-up attaches it (the 2-D road, on a window of
// SDL's headless driver), without the rest of the start-up: no settings, threads or window of its own.
class FrameBenchEngine : public KCEngine {
public:
    FrameBenchEngine(Plix::AppServices services, const std::string& contentDir, plat::SoundBackend* sound)
        : KCEngine(std::move(services), contentDir, sound)
    {
        mAuto3DTest = false;
        mRequest3DTest = false;
        mActive = true;
    }

    bool AttachDisplay(plat::WindowId window, int depth)
    {
        auto display = std::make_unique<Plix::DDInterface>(this, std::make_unique<plat::SdlDisplayDevice>());
        display->mColorDepth = depth;
        display->mIs3D = false;
        if (display->Init(window, true) != Plix::Display::ResultOk)
            return false;
        mDisplayRect = Rect(0, 0, display->mWidth, display->mHeight);
        mWidgetManager->SetMouseRemap(mDisplayRect, display->mPresentationRect);
        UseDisplay(std::move(display));
        return true;
    }
};
