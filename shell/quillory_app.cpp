#include "shell/quillory_app.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/draw/color.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/d3d/d3d_test_process.h"
#include "graphics/d3d/d3d_tester.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"
#include "platform/files/paths.h"
#include "platform/window/events.h"

namespace Quillory {

namespace {

const Color kBackground(46, 36, 30);
const Color kPanel(96, 70, 52);
const Color kTrough(30, 22, 18);
const Color kFill(230, 170, 80);

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 72;
constexpr int kBarInset = 16;

// The stages of start-up. There is no content to read yet; each stage only reports itself done.
constexpr int kLoadingSteps = 4;

}  // namespace

// The whole screen in one plain colour.
class Backdrop : public Plix::Widget {
public:
    void Draw(Plix::Graphics& g) override {
        g.SetColor(kBackground);
        g.FillRect(0, 0, width, height);
    }
};

// A panel with a bar that follows the loading progress.
class LoadingPanel : public Plix::Widget {
public:
    explicit LoadingPanel(Plix::PlixAppBase& app) : mApp(app) {}

    void Update() override {
        Plix::Widget::Update();
        const int filled = FilledWidth();
        if (filled != mDrawnFill) {
            MarkDirty();
        }
    }

    void Draw(Plix::Graphics& g) override {
        g.SetColor(kPanel);
        g.FillRect(0, 0, width, height);
        g.SetColor(kTrough);
        g.FillRect(kBarInset, kBarInset, BarWidth(), height - 2 * kBarInset);
        mDrawnFill = FilledWidth();
        if (mDrawnFill > 0) {
            g.SetColor(kFill);
            g.FillRect(kBarInset, kBarInset, mDrawnFill, height - 2 * kBarInset);
        }
    }

private:
    int BarWidth() const { return std::max(width - 2 * kBarInset, 0); }
    int FilledWidth() const {
        const double progress = std::clamp(mApp.GetLoadingProgress(), 0.0, 1.0);
        return int(std::lround(progress * BarWidth()));
    }

    Plix::PlixAppBase& mApp;
    int mDrawnFill = -1;
};

QuilloryApp::QuilloryApp(Plix::AppServices services) : PlixAppBase(std::move(services)) {
    mProductName = "Quillory";
    mCompanyFolder = "Tarvik Games";
    mRegistryKey = "Tarvik Games\\Quillory";
    mWindowTitle = u"Quillory";
    mWidth = 1024;
    mHeight = 768;
    if (!mServices.makeDisplay) {
        mServices.makeDisplay = [](Plix::PlixAppBase& app) -> std::unique_ptr<Plix::Display> {
            auto display = std::make_unique<Plix::DDInterface>(&app, std::make_unique<plat::SdlDisplayDevice>());
            // The colour depth of the screen the game draws into: 32 bits unless 16 are asked for.
            const char* depth = std::getenv("QUILLORY_COLOR_DEPTH");
            display->mColorDepth = depth && std::strcmp(depth, "16") == 0 ? 16 : 32;
            // The capability test runs in a child process (this program re-run), so that a GL driver that is
            // refused is never loaded here and one that fails outright cannot end the game.
            display->mMakeTester = [](plat::DisplayDevice&) {
                return std::make_unique<Plix::D3DTester>(
                    Plix::D3DTestPlatform::InChildProcess({plat::executablePath()}, Plix::kD3DTestTimeoutMs));
            };
            return display;
        };
    }
}

QuilloryApp::~QuilloryApp() {
    // The widgets go before the manager that holds them.
    if (Plix::WidgetManager* manager = GetWidgetManager()) {
        if (mLoadingPanel) manager->RemoveChild(mLoadingPanel.get());
        if (mBackdrop) manager->RemoveChild(mBackdrop.get());
    }
}

void QuilloryApp::OnInitDone() {
    mBackdrop = std::make_unique<Backdrop>();
    mBackdrop->Resize(0, 0, mWidth, mHeight);
    mLoadingPanel = std::make_unique<LoadingPanel>(*this);
    mLoadingPanel->Resize((mWidth - kPanelWidth) / 2, (mHeight - kPanelHeight) / 2, kPanelWidth, kPanelHeight);
    GetWidgetManager()->AddChild(mBackdrop.get());
    GetWidgetManager()->AddChild(mLoadingPanel.get());
}

void QuilloryApp::LoadingThreadProc() {
    mLoadingTotal = kLoadingSteps;
    for (int step = 0; step < kLoadingSteps && !mShutdownRequested; ++step) {
        ++mLoadingDone;
    }
}

}  // namespace Quillory
