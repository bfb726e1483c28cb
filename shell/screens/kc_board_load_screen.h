#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/textures/image_handle.h"
#include "engine/ui/kc_dialog.h"
#include "shell/app/screen_links.h"

class PicturePreloader;

// The picture shown while a level loads (ui.xml "load_screen"): one of three layers by café, the pictures "normal"
// (café 1), "normal2" (café 2) and "normal3" (café 3).
class KCBoard_LoadScreen : public KCDialog {
public:
    KCBoard_LoadScreen(const ScreenLinks& links, XmlNode uiRoot);
    ~KCBoard_LoadScreen() override;

    // Shows the screen with the café's picture. chapter is the level's café (in survival the café, with the café
    // as level); the first level of cafés 2 and 3 (16, 36) still shows the café before. The picture prepared for
    // it is shown as it is (waited for if it is still being decoded), and no longer held by the preparation, whose
    // worker stays for the next one.
    void ShowFor(int chapter, int level);
    // Decodes the picture ShowFor(chapter, level) would show on a worker of its own, and holds it until a show
    // takes it, another is prepared (the one held before is let go) or LetGoPrepared. The decode starts
    // kPrepareDelayMs after the ask (StartPreparationWhenDue), or at the show: the frames drawn right after the
    // ask (a pause menu's first) keep the processors and the locks the decode would take. Main thread.
    void Prepare(int chapter, int level);
    void LetGoPrepared();
    // Starts the decode of the picture prepared once its delay is over; the application asks at every step.
    void StartPreparationWhenDue();
    static constexpr uint32_t kPrepareDelayMs = 250;
    // The threads a day's load starts at most: its loader, the level's picture workers and its opening's two.
    static int LoadThreads();

    // The dialog, then the pictures "normal2" and "normal3" as layers 1 and 2.
    void LoadXml(XmlNode element) override;

    void Activate() override;
    void Deactivate() override;

protected:
    // Each café's picture fills the screen: only the shown one is decoded as the screen shows (on the main thread,
    // before the level's loader starts), not the two hidden beside it.
    bool HoldsWhileShown(const KCTexture& texture) const override;

private:
    // The picture frames of a layer.
    std::vector<ImageHandle> FramesOf(int layer);

    bool mActive = false;
    // Hands the prepared picture's frames to the worker, if not yet.
    void StartPreparation();
    // No picture prepared any more (what the worker holds is let go by the caller).
    void ForgetPrepared();

    // The picture prepared for a show: its layer (-1: none) and its frames, held by the worker once its decode
    // has started (not mPreparationDue), at mPrepareAtMs on the application's clock.
    std::unique_ptr<PicturePreloader> mAhead;
    int mPreparedLayer = -1;
    std::vector<ImageHandle> mPrepared;
    bool mPreparationDue = false;
    uint32_t mPrepareAtMs = 0;
};
