#include "shell/screens/kc_board_splash.h"

#include <algorithm>

#include "engine/app/content_names.h"
#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/textures/kc_texture.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/navigator.h"

namespace {

// A picture to show: a dialog whose background holds a registered image.
bool IsSplashLogo(KCCandyWidget& child)
{
    KCDialog* dialog = child.AsDialog();
    const KCTexture* background = dialog ? dialog->GetBackgroundTexture() : nullptr;
    return background && !background->mFrames.empty() && !background->mFrames.front().IsEmpty();
}

}  // namespace

KCBoard_Splash::KCBoard_Splash(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine), mLinks(links)
{
    LoadByName(uiRoot, names::dialog::kSplash);
}

void KCBoard_Splash::AddChild(const std::string& name, KCCandyWidget* child)
{
    if (child) {
        // Logos appear only through the splash's own drawing.
        child->SetVisible(false);
        if (IsSplashLogo(*child)) {
            child->SetAlpha(0.0f);
            child->AsDialog()->SetMouseDownTarget(this);
            std::lock_guard<std::mutex> hold(mTaking);
            mLogos.push_back(child);
            // The first logo is shown as soon as the splash is: its picture comes with it.
            if (mLogos.size() == 1)
                TakeNextLogo();
        }
    }
    KCDialog::AddChild(name, child);
}

void KCBoard_Splash::RemoveChild(Plix::Widget* widget)
{
    std::unique_lock<std::mutex> hold(mTaking);
    const auto logo = std::find(mLogos.begin(), mLogos.end(), widget);
    if (logo != mLogos.end()) {
        const int index = static_cast<int>(logo - mLogos.begin());
        if (KCDialog* dialog = (*logo)->AsDialog())
            dialog->SetMouseDownTarget(nullptr);
        mLogos.erase(logo);
        if (static_cast<std::size_t>(index) < mTaken.load(std::memory_order_relaxed))
            mTaken.store(mTaken.load(std::memory_order_relaxed) - 1, std::memory_order_release);
        // The logo on screen stays the same one; a removed current logo gives way to the next from its start.
        if (index < mLogoIndex) {
            --mLogoIndex;
        } else if (index == mLogoIndex) {
            mPhase = 0;
            mPhaseTime = 0.0f;
            mAlpha = 0.0f;
        }
    }
    hold.unlock();
    KCDialog::RemoveChild(widget);
}

void KCBoard_Splash::TakeNextLogo()
{
    const std::size_t next = mTaken.load(std::memory_order_relaxed);
    if (KCDialog* dialog = mLogos[next]->AsDialog())
        dialog->GetBackgroundTexture()->FitSrcRectToImage();
    mTaken.store(next + 1, std::memory_order_release);
}

void KCBoard_Splash::TakeLaterLogos()
{
    for (;;) {
        std::lock_guard<std::mutex> hold(mTaking);
        if (mLetGo || mTaken.load(std::memory_order_relaxed) >= mLogos.size())
            return;
        TakeNextLogo();
    }
}

// --- running ---

void KCBoard_Splash::Update()
{
    KCDialog::Update();
    if (!visible)
        return;
    // Shown again after its end, it goes again.
    if (mEnded) {
        SetVisible(false);
        return;
    }
    if (mLogoIndex >= static_cast<int>(mLogos.size())) {
        EndSplash();
        return;
    }
    mPhaseTime += kStepSeconds;
    if (mPhaseTime >= kPhaseSeconds[mPhase]) {
        mPhaseTime = 0.0f;
        if (++mPhase == kPhases) {
            mPhase = 0;
            mAlpha = 0.0f;
            if (++mLogoIndex >= static_cast<int>(mLogos.size())) {
                EndSplash();
                return;
            }
        }
    }
    mAlpha = std::clamp(mAlpha + kAlphaSteps[mPhase], 0.0f, 1.0f);
    mLogos[static_cast<std::size_t>(mLogoIndex)]->SetAlpha(mAlpha);
}

void KCBoard_Splash::NextLogo()
{
    if (mEnded)
        return;
    mPhaseTime = 0.0f;
    mPhase = 0;
    mAlpha = 0.0f;
    if (++mLogoIndex >= static_cast<int>(mLogos.size()))
        EndSplash();
}

void KCBoard_Splash::OnKeyDown(int)
{
    NextLogo();
}

void KCBoard_Splash::OnMouseButtonDown(int, int, int, int)
{
    NextLogo();
}

// --- the end ---

// Hiding runs the deactivation while the splash still counts as visible, so the hiding cannot itself be the
// splash's end: the end hides, and the deactivation only gives back the cursor and the focus.
void KCBoard_Splash::EndSplash()
{
    if (mEnded)
        return;
    mEnded = true;
    SetVisible(false);
    HandOverToMenu();
}

void KCBoard_Splash::HandOverToMenu()
{
    // The logos' pictures, held since their sizes were taken, are not needed again (a splash shown again
    // decodes them again as it draws them).
    {
        std::lock_guard<std::mutex> hold(mTaking);
        mLetGo = true;
        const std::size_t taken = mTaken.load(std::memory_order_relaxed);
        for (std::size_t index = 0; index < taken; ++index)
            if (KCDialog* logo = mLogos[index]->AsDialog())
                logo->GetBackgroundTexture()->UnlockFrames();
    }
    // Shown ahead of the other screens and ended before they have loaded, the menu comes once they have.
    if (mLinks.navigator && mEngine && mEngine->mLoadingFinished.load(std::memory_order_acquire))
        mLinks.navigator->ShowMainMenu();
}

void KCBoard_Splash::Activate()
{
    // Activated while hidden: shown, which activates it again.
    if (!visible) {
        SetVisible(true);
        return;
    }
    KCDialog::Activate();
    if (KCCursorManager* cursor = mEngine ? mEngine->GetCursorManager() : nullptr)
        cursor->Hide();
    if (manager)
        manager->SetFocus(this);
}

void KCBoard_Splash::Deactivate()
{
    KCDialog::Deactivate();
    if (KCCursorManager* cursor = mEngine ? mEngine->GetCursorManager() : nullptr)
        cursor->Show();
    if (manager && manager->focusWidget == this)
        manager->SetFocus(nullptr);
    // Hidden from outside before its end: that is its end too, without hiding it again.
    if (!mEnded) {
        mEnded = true;
        HandOverToMenu();
    }
}

// --- drawing ---

void KCBoard_Splash::Draw(Plix::Graphics& g)
{
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, width, height);
    if (!visible || mLogoIndex < 0 || mLogoIndex >= static_cast<int>(mLogos.size()))
        return;
    const auto index = static_cast<std::size_t>(mLogoIndex);
    if (!mEnded && index >= mTaken.load(std::memory_order_acquire)) {
        // Its turn came before the loading thread took its picture (the logos before it skipped at once): taken
        // now, waiting for a decode of it already under way.
        std::lock_guard<std::mutex> hold(mTaking);
        while (!mLetGo && index >= mTaken.load(std::memory_order_relaxed))
            TakeNextLogo();
    }
    mLogos[index]->DrawStretched(g, WholeScreen());
}
