#pragma once

#include <memory>
#include <string>

namespace Plix {
class Font;
class PlixAppBase;
class SharedImageHandle;
class Widget;
}  // namespace Plix

class KCEffect;
class MusicTrack;
class PicturePreloader;
class SoundChannel;

// What a level and the café around it ask of the engine application: sounds and music, the interface's texts and
// text variables, fonts and the cursor, the particle systems, the keyboard focus, the load screen, the update step,
// and the pictures decoded ahead of their use. The game hands in the engine's (EngineBoardServices); tools and
// tests that hear and show nothing keep the silent ones a world starts with (SilentBoardServices). Nothing that
// has these asks whether the application is there. Main thread, unless a function says otherwise.
class BoardServices {
public:
    virtual ~BoardServices() = default;

    // --- sounds ---
    // A sound effect by name, once.
    virtual void PlaySound(const std::string& name) = 0;
    // Every sound of the group pauses, resumes or stops ("game": the level's).
    virtual void PauseSoundGroup(const std::string& group) = 0;
    virtual void ResumeSoundGroup(const std::string& group) = 0;
    virtual void StopSoundGroup(const std::string& group) = 0;
    // A hold on a sound that is kept or looped (the heroine's steps, a worker's work); null without one.
    virtual std::unique_ptr<SoundChannel> MakeSoundChannel(const std::string& name) = 0;

    // --- music ---
    // The tune that plays from now on; empty: none.
    virtual void ChangeMusic(const std::string& name) = 0;
    // The tune read ahead of its first play (any thread).
    virtual void ReadMusicAhead(const std::string& name) = 0;
    // A tune played on its own once (a cutscene's); null when there is no such tune.
    virtual MusicTrack* FindMusicTrack(const std::string& name) = 0;

    // --- texts ---
    // The interface's text variables.
    virtual void SetTextInt(const std::string& name, int value) = 0;
    virtual void SetText(const std::string& name, const std::u16string& value) = 0;
    // The localised text of the id, as the text table shows it ("$id" for one it lacks).
    virtual std::u16string Text(const std::string& id) = 0;

    // --- fonts, cursor, particles, focus ---
    // The font of the name; null when there is none.
    virtual Plix::Font* FindFont(const std::string& name) = 0;
    virtual void SetCursor(const std::string& name) = 0;
    // The particles of an effect advance by dt seconds; ResetParticles ends every particle system's run.
    virtual void UpdateParticles(KCEffect& effect, float dt) = 0;
    virtual void ResetParticles() = 0;
    // The keys go to the widget; DropFocus: the widget lets them go, when it has them.
    virtual void TakeFocus(Plix::Widget* widget) = 0;
    virtual void DropFocus(Plix::Widget* widget) = 0;

    // --- the load screen and the main loop around a level's load ---
    // BeginBackgroundLoad: the main loop yields the processor to a loader from now on; LoadWorkDone (any thread):
    // the loader's work is done; EndBackgroundLoad: the load is over.
    virtual void BeginBackgroundLoad() = 0;
    virtual void LoadWorkDone() = 0;
    virtual void EndBackgroundLoad() = 0;
    virtual void ShowLoadScreen(int chapter, int level) = 0;
    virtual void HideLoadScreen() = 0;
    // The load screen made ready ahead of a click that may show it; let go when nothing may.
    virtual void PrepareLoadScreen(int chapter, int level) = 0;
    virtual void LetGoPreparedLoadScreen() = 0;
    // A level was left for good: what its load and play freed goes back to the system.
    virtual void ReturnLevelMemory() = 0;

    // --- the application ---
    // The length of one update step of the application, in milliseconds.
    virtual int StepMs() const = 0;
    // Whether the application's window is active, and whether a question dialog holds the game.
    virtual bool IsActive() const = 0;
    virtual bool IsQuestionOpen() const = 0;
    // The size of the application's screen.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // --- pictures ---
    // Whether the application makes display images at all: without them (the headless harness) there is nothing
    // to decode ahead.
    virtual bool MakesPictures() const = 0;
    // Workers that decode pictures ahead of their first draw (threads: 0, the preloader's default); null when the
    // application makes no pictures.
    virtual std::unique_ptr<PicturePreloader> MakePicturePreloader(int threads = 0) = 0;
    // The handle takes the shared picture of the file (empty when it cannot be read); false when it has none.
    virtual bool TakeSharedImage(Plix::SharedImageHandle& handle, const std::string& file) = 0;
};
