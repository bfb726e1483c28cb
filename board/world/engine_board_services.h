/*
 * Implements the board services on the engine application, the counterpart of the silent services
 * that tools and tests use. Every override forwards to the engine held by reference; a world takes
 * these through SetServices in place of its silent ones.
 */
#pragma once

#include "board/world/board_services.h"

class KCEngine;

// A level's services on the engine application: its sound manager, music, text table and variables, fonts,
// cursors, particle systems, widget manager, load screen, update step and shared pictures.
class EngineBoardServices final : public BoardServices {
public:
    // Keeps only a reference: the engine must outlive these services and every level item that
    // reaches the engine through them.
    explicit EngineBoardServices(KCEngine& engine) : mEngine(engine) {}

    void PlaySound(const std::string& name) override;
    void PauseSoundGroup(const std::string& group) override;
    void ResumeSoundGroup(const std::string& group) override;
    void StopSoundGroup(const std::string& group) override;
    std::unique_ptr<SoundChannel> MakeSoundChannel(const std::string& name) override;

    void ChangeMusic(const std::string& name) override;
    void ReadMusicAhead(const std::string& name) override;
    MusicTrack* FindMusicTrack(const std::string& name) override;

    void SetTextInt(const std::string& name, int value) override;
    void SetText(const std::string& name, const std::u16string& value) override;
    std::u16string Text(const std::string& id) override;

    Plix::Font* FindFont(const std::string& name) override;
    void SetCursor(const std::string& name) override;
    void UpdateParticles(KCEffect& effect, float dt) override;
    void ResetParticles() override;
    void TakeFocus(Plix::Widget* widget) override;
    void DropFocus(Plix::Widget* widget) override;

    void BeginBackgroundLoad() override;
    void LoadWorkDone() override;
    void EndBackgroundLoad() override;
    void ShowLoadScreen(int chapter, int level) override;
    void HideLoadScreen() override;
    void PrepareLoadScreen(int chapter, int level) override;
    void LetGoPreparedLoadScreen() override;
    void ReturnLevelMemory() override;

    int StepMs() const override;
    bool IsActive() const override;
    bool IsQuestionOpen() const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;

    bool MakesPictures() const override;
    // Default arguments bind statically: the 0 applies only to calls made through this class's
    // type, while a call through BoardServices uses whatever default the base declares.
    std::unique_ptr<PicturePreloader> MakePicturePreloader(int threads = 0) override;
    bool TakeSharedImage(Plix::SharedImageHandle& handle, const std::string& file) override;

private:
    // Not owned. All the state lives in the engine, and these services hold none of their own.
    KCEngine& mEngine;
};
