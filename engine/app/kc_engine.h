#pragma once

#include <memory>
#include <string>

#include "engine/audio/engine_sound_backend.h"
#include "engine/xml/xml_node.h"
#include "framework/app/plix_app_base.h"

class KCCandyWidget;
class KCCursorManager;
class KCFont;
class KCMusic;
class KCTextVars;
class LocTable;
class LevelLoadTarget;
class PakInterface;
class SoundDevice;
class SoundManager;
class ParticleSystemSet;
class TextureRegistry;

namespace plat {
class SoundBackend;
}

namespace Plix {
class Graphics;
class Widget;
}  // namespace Plix

// The engine's application object: it mounts the content archives, owns the engine's services, reads the
// engine's part of the configuration on the loading thread and draws its own cursor above everything. One
// instance exists; gKCEngine reaches it from anywhere.
class KCEngine : public Plix::PlixAppBase {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr const char* kCfgFile = "cfg/cfg.xml";
    static constexpr const char* kUiFile = "cfg/ui.xml";
    static constexpr const char* kUiConfigError = "cfg/ui.xml missing or invalid";

    // contentDir: the folder that holds the archives and loose content, entered as the current directory;
    // empty: the program's own folder. soundBackend: what plays the sound and music (it must outlive the
    // engine); null: the engine's own, made by makeSound (none: the engine has no sound). makeSound is a default
    // argument so that the mixer is linked by the callers that leave it, not by every program with an engine: a
    // headless program that plays through its own library passes null and links neither the mixer nor the
    // libraries it loads.
    using SoundLibraryMaker = std::unique_ptr<plat::SoundBackend> (*)();
    explicit KCEngine(Plix::AppServices services = {}, const std::string& contentDir = {},
                      plat::SoundBackend* soundBackend = nullptr, SoundLibraryMaker makeSound = MakeEngineSoundBackend);
    ~KCEngine() override;

    void Init() override;
    void LoadingThreadProc() override;
    void OnLoadingFinished() override;
    bool StepApp(bool* updated = nullptr) override;
    void OnAppActivated() override;
    void OnAppDeactivated() override;
    void DrawOverlay(Plix::Graphics& g) override;
    void OnKeyUp(int key) override;

    // The game application shows and hides its load screen around a level load; the board hides it once the
    // day has started (or the load failed).
    virtual void ShowLoadScreen(int chapter, int level) { (void)chapter; (void)level; }
    virtual void HideLoadScreen() {}
    // Before a click may start a level: the load screen's picture for it is decoded ahead (off the main thread)
    // and held until the load screen shows it, another is prepared or the prepared one is let go.
    virtual void PrepareLoadScreen(int chapter, int level) { (void)chapter; (void)level; }
    virtual void LetGoPreparedLoadScreen() {}
    // A level was left for the menus: what the heaps hold free and the archive's pages the level read go back to
    // the system, off the main thread, so that the menu holds what it shows.
    virtual void ReturnLevelMemory() {}
    // A widget opened during play (the pause menu): the game shows it once its pictures are decoded off the main
    // thread, the window keeping its frame meanwhile; here, at once.
    virtual void ShowWhenDecoded(KCCandyWidget& widget);

    // The root dialog in front of every screen and visible: it takes all mouse input. Unlock hides it again.
    void LockWidgets();
    void UnlockWidgets();

    // The board whose level loader the per-step poll watches (main thread); null: none.
    void SetLevelLoadTarget(LevelLoadTarget* target) { mLevelLoadTarget = target; }

    KCCursorManager* GetCursorManager() const { return mCursorManager.get(); }
    TextureRegistry* GetTextureRegistry() const { return mTextures.get(); }
    KCFont* GetFonts() const { return mFonts.get(); }
    LocTable* GetLocTable() const { return mLocTable.get(); }
    KCTextVars* GetTextVars() const { return mTextVars.get(); }
    SoundManager* GetSoundManager() const { return mSoundManager.get(); }
    KCMusic* GetMusic() const { return mMusic.get(); }
    ParticleSystemSet* GetParticleSystems() const { return mParticleSystems.get(); }
    PakInterface* GetPakInterface() const { return mPaks.get(); }
    Plix::Widget* GetRootDialog() const { return mRootDialog; }

    // Set while a blocking question pumps the main loop; the board and cutscenes hold still meanwhile.
    bool mQuestionOpen = false;
    // The depth ordering's two line angles, in degrees.
    float mDepthLineAngle1 = -23.0f;
    float mDepthLineAngle2 = 203.0f;

protected:
    // Reads one configuration document on the loading thread; false when it is missing or has no root.
    bool LoadCfgDocument();
    bool LoadUiDocument();
    // On the loading thread, once the interface's pictures are known and before its fonts, its cursors, the
    // sounds and the music load: the game may make the screen it shows first here (of pictures only), so that it
    // shows while the rest loads.
    virtual void MakeFirstScreen(XmlNode uiRoot) { (void)uiRoot; }

    // The hidden full-screen input blocker (a dialog), owned by the widget tree.
    Plix::Widget* mRootDialog = nullptr;

private:
    std::unique_ptr<PakInterface> mPaks;
    std::unique_ptr<KCCursorManager> mCursorManager;
    std::unique_ptr<plat::SoundBackend> mOwnSoundBackend;
    std::unique_ptr<SoundDevice> mSoundDevice;
    std::unique_ptr<SoundManager> mSoundManager;
    std::unique_ptr<KCMusic> mMusic;
    std::unique_ptr<TextureRegistry> mTextures;
    std::unique_ptr<KCFont> mFonts;
    std::unique_ptr<LocTable> mLocTable;
    std::unique_ptr<KCTextVars> mTextVars;
    std::unique_ptr<ParticleSystemSet> mParticleSystems;
    LevelLoadTarget* mLevelLoadTarget = nullptr;
    // Where the overlay last drew the cursor (the pointer position then).
    int mCursorDrawnX = -1;
    int mCursorDrawnY = -1;
};

// The engine of the process, or null (set by the constructor, cleared by the destructor).
extern KCEngine* gKCEngine;
