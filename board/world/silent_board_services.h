#pragma once

#include "board/world/board_services.h"
#include "engine/audio/sound_channel.h"
#include "engine/textures/picture_preloader.h"
#include "engine/ui/kc_candy_widget.h"
#include "framework/app/plix_app_base.h"
#include "framework/text/string_convert.h"

// The services of a level that nobody hears or sees (tools and tests): no sound or tune plays, no text, cursor or
// load screen is shown, every text reads as missing, no picture is made, the window is active without a question,
// and the update step and screen are the framework's defaults.
class SilentBoardServices : public BoardServices {
public:
    void PlaySound(const std::string&) override {}
    void PauseSoundGroup(const std::string&) override {}
    void ResumeSoundGroup(const std::string&) override {}
    void StopSoundGroup(const std::string&) override {}
    std::unique_ptr<SoundChannel> MakeSoundChannel(const std::string&) override { return nullptr; }

    void ChangeMusic(const std::string&) override {}
    void ReadMusicAhead(const std::string&) override {}
    MusicTrack* FindMusicTrack(const std::string&) override { return nullptr; }

    void SetTextInt(const std::string&, int) override {}
    void SetText(const std::string&, const std::u16string&) override {}
    std::u16string Text(const std::string& id) override { return u"$" + Plix::StringToWString(id); }

    Plix::Font* FindFont(const std::string&) override { return nullptr; }
    void SetCursor(const std::string&) override {}
    void UpdateParticles(KCEffect&, float) override {}
    void ResetParticles() override {}
    void TakeFocus(Plix::Widget*) override {}
    void DropFocus(Plix::Widget*) override {}

    void BeginBackgroundLoad() override {}
    void LoadWorkDone() override {}
    void EndBackgroundLoad() override {}
    void ShowLoadScreen(int, int) override {}
    void HideLoadScreen() override {}
    void PrepareLoadScreen(int, int) override {}
    void LetGoPreparedLoadScreen() override {}
    void ReturnLevelMemory() override {}

    int StepMs() const override { return Plix::kDefaultFrameTimeMs; }
    bool IsActive() const override { return true; }
    bool IsQuestionOpen() const override { return false; }
    int ScreenWidth() const override { return KCCandyWidget::kScreenWidth; }
    int ScreenHeight() const override { return KCCandyWidget::kScreenHeight; }

    bool MakesPictures() const override { return false; }
    std::unique_ptr<PicturePreloader> MakePicturePreloader(int) override { return nullptr; }
    bool TakeSharedImage(Plix::SharedImageHandle&, const std::string&) override { return false; }
};
