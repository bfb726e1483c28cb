/*
 * Forwards each board service to the engine. Sound, music, texts, fonts, cursors, particles and
 * focus go through a subsystem getter, and a null subsystem turns the call into nothing, or into a
 * null or placeholder result, so a level plays on when parts of the engine are absent. The
 * load-screen, memory and application calls go straight to the engine's own methods and fields.
 */
#include "board/world/engine_board_services.h"

#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/sound_channel.h"
#include "engine/audio/sound_manager.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/fonts/kc_font.h"
#include "engine/particles/particle_system_set.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/picture_preloader.h"
#include "framework/app/shared_image.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget_manager.h"

// --- sounds ---

void EngineBoardServices::PlaySound(const std::string& name)
{
    // Each sound call is dropped when the engine has no sound manager at that moment.
    if (SoundManager* sounds = mEngine.GetSoundManager())
        sounds->Play(name);
}

void EngineBoardServices::PauseSoundGroup(const std::string& group)
{
    if (SoundManager* sounds = mEngine.GetSoundManager())
        sounds->PauseGroup(group);
}

void EngineBoardServices::ResumeSoundGroup(const std::string& group)
{
    if (SoundManager* sounds = mEngine.GetSoundManager())
        sounds->ResumeGroup(group);
}

void EngineBoardServices::StopSoundGroup(const std::string& group)
{
    if (SoundManager* sounds = mEngine.GetSoundManager())
        sounds->StopGroup(group);
}

std::unique_ptr<SoundChannel> EngineBoardServices::MakeSoundChannel(const std::string& name)
{
    SoundManager* sounds = mEngine.GetSoundManager();
    // Without a sound manager the caller gets null, as it always does from the silent services.
    return sounds ? sounds->CreateChannel(name) : nullptr;
}

// --- music ---

void EngineBoardServices::ChangeMusic(const std::string& name)
{
    if (KCMusic* music = mEngine.GetMusic())
        music->Change(name);
}

void EngineBoardServices::ReadMusicAhead(const std::string& name)
{
    if (const KCMusic* music = mEngine.GetMusic())
        music->ReadAhead(name);
}

MusicTrack* EngineBoardServices::FindMusicTrack(const std::string& name)
{
    const KCMusic* music = mEngine.GetMusic();
    return music ? music->FindSingleTrack(name) : nullptr;
}

// --- texts ---

void EngineBoardServices::SetTextInt(const std::string& name, int value)
{
    if (KCTextVars* vars = mEngine.GetTextVars())
        vars->SetInt(name, value);
}

void EngineBoardServices::SetText(const std::string& name, const std::u16string& value)
{
    if (KCTextVars* vars = mEngine.GetTextVars())
        vars->Set(name, value);
}

std::u16string EngineBoardServices::Text(const std::string& id)
{
    if (const LocTable* texts = mEngine.GetLocTable())
        return texts->Get(id);
    // Without a text table the id comes back behind a '$', e.g. "menu_ok" reads as "$menu_ok", the
    // same as the silent services give for every id.
    return u"$" + Plix::StringToWString(id);
}

// --- fonts, cursor, particles, focus ---

Plix::Font* EngineBoardServices::FindFont(const std::string& name)
{
    KCFont* fonts = mEngine.GetFonts();
    return fonts ? fonts->GetFont(name) : nullptr;
}

void EngineBoardServices::SetCursor(const std::string& name)
{
    if (KCCursorManager* cursors = mEngine.GetCursorManager())
        cursors->SetCursor(name);
}

void EngineBoardServices::UpdateParticles(KCEffect& effect, float dt)
{
    if (ParticleSystemSet* systems = mEngine.GetParticleSystems())
        systems->Update(&effect, dt);
}

void EngineBoardServices::ResetParticles()
{
    if (ParticleSystemSet* systems = mEngine.GetParticleSystems())
        systems->ResetAll();
}

void EngineBoardServices::TakeFocus(Plix::Widget* widget)
{
    if (Plix::WidgetManager* manager = mEngine.GetWidgetManager())
        manager->SetFocus(widget);
}

void EngineBoardServices::DropFocus(Plix::Widget* widget)
{
    Plix::WidgetManager* manager = mEngine.GetWidgetManager();
    // Clears focus only when this widget holds it, so a widget letting go cannot take focus from
    // another widget that has it.
    if (manager && manager->focusWidget == widget)
        manager->SetFocus(nullptr);
}

// --- the load screen ---

void EngineBoardServices::BeginBackgroundLoad()
{
    // The load-screen calls pass through unchecked: they go to the engine itself, held by
    // reference, not to a subsystem that may be absent.
    mEngine.BeginBackgroundLoad();
}

void EngineBoardServices::LoadWorkDone()
{
    mEngine.BackgroundLoadWorkDone();
}

void EngineBoardServices::EndBackgroundLoad()
{
    mEngine.EndBackgroundLoad();
}

void EngineBoardServices::ShowLoadScreen(int chapter, int level)
{
    mEngine.ShowLoadScreen(chapter, level);
}

void EngineBoardServices::HideLoadScreen()
{
    mEngine.HideLoadScreen();
}

void EngineBoardServices::PrepareLoadScreen(int chapter, int level)
{
    mEngine.PrepareLoadScreen(chapter, level);
}

void EngineBoardServices::LetGoPreparedLoadScreen()
{
    mEngine.LetGoPreparedLoadScreen();
}

void EngineBoardServices::ReturnLevelMemory()
{
    mEngine.ReturnLevelMemory();
}

// --- the application ---

int EngineBoardServices::StepMs() const
{
    // Read from the engine at every call, not cached, so a change there shows at once.
    return mEngine.mFrameTime;
}

bool EngineBoardServices::IsActive() const
{
    return mEngine.mActive;
}

bool EngineBoardServices::IsQuestionOpen() const
{
    return mEngine.mQuestionOpen;
}

int EngineBoardServices::ScreenWidth() const
{
    return mEngine.mWidth;
}

int EngineBoardServices::ScreenHeight() const
{
    return mEngine.mHeight;
}

// --- pictures ---

bool EngineBoardServices::MakesPictures() const
{
    return mEngine.LoadsDisplayImages();
}

std::unique_ptr<PicturePreloader> EngineBoardServices::MakePicturePreloader(int threads)
{
    // No preloader while the engine loads no display images; callers get null and must skip
    // preloading.
    if (!MakesPictures())
        return nullptr;
    return std::make_unique<PicturePreloader>(&mEngine, threads);
}

bool EngineBoardServices::TakeSharedImage(Plix::SharedImageHandle& handle, const std::string& file)
{
    // True only when the lookup for the file yields an image; false tells the caller the picture
    // could not be had.
    return mEngine.GetSharedImage(handle, file, "").GetImage() != nullptr;
}
