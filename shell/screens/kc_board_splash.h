#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ui/kc_dialog.h"
#include "shell/app/screen_links.h"

// The start-up logos (ui.xml "splash"): every child with a background picture is a logo. One after another each
// fades in, holds and fades out, drawn stretched over black across the screen; a key or a click skips to the
// next. After the last the splash ends, once, and hands over to the menu. The cursor is hidden while it runs.
// The first logo's picture is taken as the splash is made; the later ones' by TakeLaterLogos, on the loading
// thread once the splash has gone to the screen, so that the first picture waits for one decode, not for all.
class KCBoard_Splash : public KCDialog {
public:
    // Fade in, hold, fade out: their lengths in seconds and their alpha steps per update. Time advances by
    // kStepSeconds an update, not by the clock.
    static constexpr int kPhases = 3;
    static constexpr float kPhaseSeconds[kPhases] = {1.0f, 2.0f, 1.0f};
    static constexpr float kAlphaSteps[kPhases] = {0.01f, 0.0f, -0.01f};
    static constexpr float kStepSeconds = 0.01f;

    KCBoard_Splash(const ScreenLinks& links, XmlNode uiRoot);

    // The next logo from its start; past the last, the end.
    void NextLogo();
    // The end, at most once: the splash hides, the focus is cleared, and the menu backdrop and the main menu show.
    void EndSplash();
    bool IsEnded() const { return mEnded; }
    std::size_t GetLogoCount() const { return mLogos.size(); }
    int GetLogoIndex() const { return mLogoIndex; }
    int GetPhase() const { return mPhase; }
    float GetAlpha() const { return mAlpha; }

    // The pictures of the logos after the first, in their order, until all are taken or the splash has ended.
    // Safe beside the main thread's running of the splash: a logo whose turn comes before its picture is taken
    // here is taken as it is drawn.
    void TakeLaterLogos();

    // Children join invisible; those with a picture become logos (alpha 0, their clicks sent to the splash).
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A logo leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;
    // Shown: the cursor hides, the splash takes the focus. Activated while hidden, it shows first.
    void Activate() override;
    // Hidden: the cursor shows again and the focus is let go. Hidden from outside before its end, the splash
    // has ended all the same and hands over to the menu.
    void Deactivate() override;
    // The phases while visible; without logos the splash ends at once. Shown again after its end, it hides.
    void Update() override;
    // Black, then the current logo stretched over the screen.
    void Draw(Plix::Graphics& g) override;
    void OnKeyDown(int key) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;

private:
    // The menu backdrop and the main menu show.
    void HandOverToMenu();
    // The next logo's picture held and its size taken (mTaking held).
    void TakeNextLogo();

    ScreenLinks mLinks;
    std::vector<KCCandyWidget*> mLogos;
    // Held while a logo's picture is taken and while the logos change: the loading thread takes them beside the
    // main thread's running of the splash.
    std::mutex mTaking;
    // The logos [0, mTaken) have their pictures held and their sizes taken; written with mTaking held.
    std::atomic<std::size_t> mTaken{0};
    // The pictures have been let go at the end: no more are taken ahead.
    bool mLetGo = false;
    int mLogoIndex = 0;
    int mPhase = 0;
    float mPhaseTime = 0.0f;
    float mAlpha = 0.0f;
    bool mEnded = false;
};
