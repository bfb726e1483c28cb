#include "shell/screens/kc_board_survival.h"

#include <algorithm>
#include <cstdio>

#include "cafe/board/cafe_state.h"
#include "cafe/board/kc_board_game3.h"
#include "engine/app/engine_log.h"
#include "engine/audio/sound_manager.h"
#include "engine/ui/kc_button.h"
#include "shell/app/kc_engine3.h"
#include "shell/app/level_files.h"
#include "shell/save/prefs_file.h"
#include "shell/screens/kc_board_main_menu.h"

namespace {
namespace survival_picker {

constexpr const char* kDialogName = "survival_menu";
constexpr const char* kBookName = "survival_dlg";

bool IsPressed(const KCCandyWidget* widget, intptr_t id)
{
    const auto* button = dynamic_cast<const KCButton*>(widget);
    return button && button->GetId() == id;
}

void SetPartVisible(KCCandyWidget* widget, bool on)
{
    if (widget)
        widget->SetVisible(on);
}

void EnablePart(KCCandyWidget* widget, bool on)
{
    if (widget)
        widget->SetDisabled(!on);
}

std::string Numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

KCCandyWidget* Child(KCCandyWidget* parent, const std::string& name)
{
    return parent ? parent->FindChild(name) : nullptr;
}

}  // namespace survival_picker
}  // namespace

KCBoard_Survival::KCBoard_Survival(KCEngine3* app, XmlNode uiRoot) : KCDialog(nullptr, app), mApp(app)
{
    LoadByName(uiRoot, survival_picker::kDialogName);
    if (!mBook)
        LogMessage("WARNING: survival picker '%s' has no page '%s'", survival_picker::kDialogName,
                   survival_picker::kBookName);
}

void KCBoard_Survival::RefreshCafes()
{
    using namespace survival_picker;
    const int progress = std::clamp<int>(PrefsFile::Instance().GetProfile().progress, ProfileRecord::kFirstProgress,
                                         ProfileRecord::kDoneProgress);
    for (int i = 0; i < kCafes; ++i) {
        SetPartVisible(mSmallPhotos[i], i == 0);
        EnablePart(mSmallPhotos[i], i == 0);
        SetPartVisible(mPhotos[i], false);
        SetPartVisible(mHeads[i], false);
        if (mDescriptions[i])
            mDescriptions[i]->Hide();
        SetPartVisible(mCafeTexts[i], false);
        SetPartVisible(mCafeButtons[i], false);
        EnablePart(mCafeButtons[i], i == 0);
    }
    mSelectedCafe = std::clamp(mSelectedCafe, 1, kCafes);
    const int opensAt[kCafes] = {1, kCafe2Progress, kCafe3Progress};
    for (int i = 1; i < kCafes; ++i) {
        if (progress >= opensAt[i] && LevelFileExists(i + 1, true)) {
            EnablePart(mCafeButtons[i], true);
            SetPartVisible(mSmallPhotos[i], true);
            EnablePart(mSmallPhotos[i], true);
        } else if (mSelectedCafe > i) {
            mSelectedCafe = 1;
        }
    }
    const int selected = mSelectedCafe - 1;
    for (KCCandyWidget* shown : {mPhotos[selected], mHeads[selected], mDescriptions[selected]}) {
        if (shown)
            shown->Show();
    }
    SetPartVisible(mCafeTexts[selected], true);
    for (int i = 0; i < kCafes; ++i) {
        if (i != selected)
            SetPartVisible(mCafeButtons[i], true);
    }
}

void KCBoard_Survival::OnShow()
{
    RefreshCafes();
    if (mEngine)
        mEngine->GetSoundManager()->Play("briefing_show");
    if (KCBoard_MainMenu* menu = mApp ? mApp->GetMainMenu() : nullptr)
        menu->TurnPage(mBook, false, KCBoard_MainMenu::kTurnSurvival);
}

void KCBoard_Survival::OnButton(intptr_t id)
{
    using namespace survival_picker;
    if (IsPressed(mCancelButton, id)) {
        if (KCBoard_MainMenu* menu = mApp ? mApp->GetMainMenu() : nullptr)
            menu->TurnPage(nullptr, true, KCBoard_MainMenu::kTurnMenu);
        return;
    }
    if (IsPressed(mPlayButton, id)) {
        Hide();
        if (KCBoard_Game3* board = mApp ? mApp->GetBoard() : nullptr) {
            CafeTrace("survival play cafe %d", mSelectedCafe);
            board->StartLevel(mSelectedCafe, true, false);
        }
        return;
    }
    for (int i = 0; i < kCafes; ++i) {
        if (IsPressed(mCafeButtons[i], id) || IsPressed(mSmallPhotos[i], id)) {
            mSelectedCafe = i + 1;
            RefreshCafes();
            return;
        }
    }
    KCDialog::OnButton(id);
}

void KCBoard_Survival::AddChild(const std::string& name, KCCandyWidget* child)
{
    using namespace survival_picker;
    KCDialog::AddChild(name, child);
    if (!child || name != kBookName || FindChild(name) != child)
        return;
    KCCandyWidget* left = Child(child, "left_page");
    KCCandyWidget* right = Child(child, "right_page");
    if (!left || !right) {
        LogMessage("WARNING: survival page '%s' needs both 'left_page' and 'right_page'", kBookName);
        return;
    }
    mBook = child;
    for (int i = 0; i < kCafes; ++i) {
        const int cafe = i + 1;
        mCafeButtons[i] = Child(left, Numbered("cafe%d_button", cafe));
        mCafeTexts[i] = Child(left, Numbered("cafe%d_text", cafe));
        mSmallPhotos[i] = Child(left, Numbered("cafe%d_small_photo", cafe));
        mPhotos[i] = Child(right, Numbered("cafe%d_photo", cafe));
        mHeads[i] = Child(right, Numbered("cafe%d_head", cafe));
        mDescriptions[i] = Child(right, Numbered("cafe%d_desc", cafe));
    }
    mCancelButton = dynamic_cast<KCButton*>(Child(right, "cancel_button"));
    mPlayButton = dynamic_cast<KCButton*>(Child(right, "play_button"));
}

void KCBoard_Survival::RemoveChild(Plix::Widget* widget)
{
    if (widget == mBook) {
        mBook = nullptr;
        for (CafeParts* parts : {&mCafeButtons, &mCafeTexts, &mSmallPhotos, &mPhotos, &mHeads, &mDescriptions})
            parts->fill(nullptr);
        mCancelButton = nullptr;
        mPlayButton = nullptr;
    }
    KCDialog::RemoveChild(widget);
}
