#include "engine/app/kc_engine.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/app/content_names.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_random.h"
#include "engine/app/level_load_target.h"
#include "engine/audio/engine_sound_backend.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/sound_device.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_volumes.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/fonts/kc_font.h"
#include "engine/particles/particle_system_set.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/ui/kc_dialog.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/font.h"
#include "framework/pak/pak_interface.h"
#include "framework/widgets/dialog.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/files/paths.h"
#include "platform/sound/sound_backend.h"
#include "platform/system/clock.h"

KCEngine* gKCEngine = nullptr;

KCEngine::KCEngine(Plix::AppServices services, const std::string& contentDir, plat::SoundBackend* soundBackend,
                   SoundLibraryMaker makeSound)
    : Plix::PlixAppBase(std::move(services))
{
    // Content names are relative to the content folder; the framework's Init enters it again.
    mProgramDirectory = contentDir.empty() ? plat::executableDir() : contentDir;
    plat::setCurrentDir(mProgramDirectory);

    // An archive that does not open is skipped; later archives replace entries of the same name.
    const DebugSettings* debug = DebugSettings::Get();
    if (!(debug && DebugSettings::IsDebugEnabled() && debug->IgnorePaks)) {
        mPaks = std::make_unique<PakInterface>();
        for (const char* archive : {"data.pak", "loc.pak", "mod.pak"})
            mPaks->AddPakFile(archive);
    }

    mProductName = "Quillory";
    mCompanyFolder = "Tarvik Games";
    mWindowTitle = u"";
    mProductVersion = "1.0";
    mRegistryKey = "Tarvik Games\\Quillory";

    gKCEngine = this;
    mWidth = kWidth;
    mHeight = kHeight;

    mCursorManager = std::make_unique<KCCursorManager>(this);
    if (!soundBackend && makeSound) {
        mOwnSoundBackend = makeSound();
        soundBackend = mOwnSoundBackend.get();
    }
    mSoundDevice = std::make_unique<SoundDevice>(soundBackend);
    mSoundManager = std::make_unique<SoundManager>();
    mMusic = std::make_unique<KCMusic>();
    mTextures = std::make_unique<TextureRegistry>(this);
    mFonts = std::make_unique<KCFont>(this, GetFontFactory());
    mLocTable = std::make_unique<LocTable>();
    mTextVars = std::make_unique<KCTextVars>();
    mParticleSystems = std::make_unique<ParticleSystemSet>();
    // Last: the hidden full-screen root dialog, which takes all input while the widgets are locked.
    auto* root = new KCDialog(nullptr, this);
    root->Resize(0, 0, kWidth, kHeight);
    GetWidgetManager()->AddChild(root);
    mRootDialog = root;
}

KCEngine::~KCEngine()
{
    // The loading thread fills the services deleted below: it must be done first.
    WaitForLoadingThread();

    // Widgets the tree owns go first; the framework's own registered dialogs are deleted by the framework. One
    // at a time, looking again after each: a widget may take others of the top level with it (the café board
    // its pause menu).
    if (Plix::WidgetManager* manager = GetWidgetManager()) {
        const auto isRegistered = [this](const Plix::Widget* child) {
            for (const auto& entry : mDialogMap) {
                if (static_cast<const Plix::Widget*>(entry.second) == child)
                    return true;
            }
            return false;
        };
        for (;;) {
            const auto owned = std::find_if(manager->children.begin(), manager->children.end(),
                                            [&isRegistered](const Plix::Widget* child) { return !isRegistered(child); });
            if (owned == manager->children.end())
                break;
            Plix::Widget* child = *owned;
            manager->RemoveChild(child);
            delete child;
        }
    }
    mRootDialog = nullptr;

    mCursorManager.reset();
    mTextVars.reset();
    mLocTable.reset();
    // The device goes after everything that plays, and stops the library before its backend goes.
    mSoundManager.reset();
    mMusic.reset();
    mSoundDevice.reset();
    mOwnSoundBackend.reset();
    // The particle systems hold texture handles: they go before the texture registry.
    mParticleSystems.reset();
    mTextures.reset();
    mFonts.reset();
    ClearCallbackParams();
    UnloadEffectFile();
    mPaks.reset();
    if (gKCEngine == this)
        gKCEngine = nullptr;
}

void KCEngine::Init()
{
    Plix::PlixAppBase::Init();
    // The framework's seed: the clock at start, or the one a played demo recorded.
    const std::uint32_t now = mRandomSeed;
    SeedEngineRandom(now);
    SeedPlaySeeds(now);
    // Its own sequence: seeding both alike would make the looks echo the play.
    SeedCosmeticRandom(now ^ 0x5DEECE66U);
    LoadEffectFile();
    InitSquall();
}

void KCEngine::LoadingThreadProc()
{
    // Every effect is made after this: their controls read the parameters declared here.
    LoadCallbackParams();
    // The interface first, and with it the first screen, which shows while the sounds and music load.
    const bool ui = LoadUiDocument();
    // Without cfg/cfg.xml there is no music, no sound and no game tuning: the game still runs.
    LoadCfgDocument();
    if (!ui) {
        // Without the interface description there is no screen to show: say so and end cleanly.
        ShowPopupA(kUiConfigError);
        RequestShutdown();
    }
}

void KCEngine::OnLoadingFinished()
{
    // The cursor state the loading thread asked for reaches the framework here, on the main thread.
    mCursorManager->ApplyPending();
    mCursorManager->Show();
    // The volumes reach the groups the loading thread has made.
    mSoundManager->SetVolume(::GetEffectsVolume());
    mMusic->SetVolume(::GetMusicVolume());
}

bool KCEngine::StepApp(bool* updated)
{
    if (DebugSettings* debug = DebugSettings::Get())
        debug->Update();
    // Only dirty widgets are drawn, and the overlay above them: a cursor that moved over a still screen needs
    // the screen drawn again, where it was and where it is.
    if (Plix::WidgetManager* manager = GetWidgetManager()) {
        if (mCursorManager->IsVisible() &&
            (manager->lastMouseX != mCursorDrawnX || manager->lastMouseY != mCursorDrawnY))
            manager->MarkTreeDirty();
    }
    // The level loader's thread publishes the level with its own done flag (release); the target reads it with
    // acquire. The update at which it is taken up is recorded in a demo and kept to in its playback.
    if (DemoLoaderFinished(mLevelLoadTarget && mLevelLoadTarget->IsLevelLoading(),
                           [this] { return mLevelLoadTarget->IsLevelLoadDone(); })) {
        MarkLogClock();
        mLevelLoadTarget->OnLevelLoaded();
    }
    RunSoundWorkers(GetClock().nowMs());
    return Plix::PlixAppBase::StepApp(updated);
}

void KCEngine::OnAppActivated()
{
    PauseSquall(false);
}

void KCEngine::OnAppDeactivated()
{
    PauseSquall(true);
}

void KCEngine::DrawOverlay(Plix::Graphics& g)
{
    mCursorManager->Draw(g);
    if (Plix::WidgetManager* manager = GetWidgetManager()) {
        mCursorDrawnX = manager->lastMouseX;
        mCursorDrawnY = manager->lastMouseY;
    }
    if (DebugSettings* debug = DebugSettings::Get())
        debug->Draw(g);
}

void KCEngine::ShowWhenDecoded(KCCandyWidget& widget)
{
    widget.Show();
}

void KCEngine::OnKeyUp(int key)
{
    if (DebugSettings* debug = DebugSettings::Get())
        debug->OnKeyUp(static_cast<std::uint32_t>(key));
}

void KCEngine::LockWidgets()
{
    Plix::WidgetManager* manager = GetWidgetManager();
    if (!mRootDialog || !manager)
        return;
    manager->BringChildToFront(mRootDialog);
    mRootDialog->SetVisible(true);
}

void KCEngine::UnlockWidgets()
{
    if (mRootDialog)
        mRootDialog->SetVisible(false);
}

bool KCEngine::LoadCfgDocument()
{
    std::unique_ptr<XmlDocument> document = XmlOpenDocument(kCfgFile);
    const XmlNode root = XmlDocumentElement(document.get(), kCfgFile, "root");
    if (!root)
        return false;
    mMusic->LoadMusic(root);
    // A long list of sounds must not hold up the end of the program (the end of the session, a signal): the
    // main thread waits for this thread before it ends.
    mSoundManager->Load(root, [this] { return mShuttingDown.load(std::memory_order_acquire); });
    return true;
}

bool KCEngine::LoadUiDocument()
{
    std::unique_ptr<XmlDocument> document = XmlOpenDocument(kUiFile);
    const XmlNode root = XmlDocumentElement(document.get(), kUiFile, "root");
    if (!root)
        return false;
    // Textures first: fonts and cursors name their pictures by texture id. The first screen shows pictures only
    // (no text, no cursor): it comes as soon as they are known.
    mTextures->Load(root);
    MakeFirstScreen(root);
    mFonts->Load(root);
    mCursorManager->Load(root, mTextures.get());
    // The cursor stays hidden until the main thread has noticed the end of loading.
    mCursorManager->SetCursor(names::cursor::kNormal);
    mCursorManager->Hide();
    return true;
}
