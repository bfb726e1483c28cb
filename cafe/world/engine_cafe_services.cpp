/*
 * Forwards the café's services to the engine, asking it for its sound manager, text variables or
 * text table on every call. When one is absent, sound and text calls do nothing and a channel
 * comes back null. A text id then reads as "$" followed by the id, so the screen shows which id
 * was asked for.
 */
#include "cafe/world/engine_cafe_services.h"

#include "engine/app/kc_engine.h"
#include "engine/audio/sound_channel.h"
#include "engine/audio/sound_manager.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "framework/text/string_convert.h"

void EngineCafeServices::PlaySound(const std::string& name)
{
    if (SoundManager* sounds = mEngine.GetSoundManager())
        sounds->Play(name);
}

void EngineCafeServices::StopSoundGroup(const std::string& group)
{
    if (SoundManager* sounds = mEngine.GetSoundManager())
        sounds->StopGroup(group);
}

std::unique_ptr<SoundChannel> EngineCafeServices::MakeSoundChannel(const std::string& name)
{
    SoundManager* sounds = mEngine.GetSoundManager();
    return sounds ? sounds->CreateChannel(name) : nullptr;
}

void EngineCafeServices::SetTextInt(const std::string& name, int value)
{
    if (KCTextVars* vars = mEngine.GetTextVars())
        vars->SetInt(name, value);
}

void EngineCafeServices::SetText(const std::string& name, const std::u16string& value)
{
    if (KCTextVars* vars = mEngine.GetTextVars())
        vars->Set(name, value);
}

std::u16string EngineCafeServices::Text(const std::string& id)
{
    if (const LocTable* texts = mEngine.GetLocTable())
        return texts->Get(id);
    // This uses the same missing-text form as the silent services, so the id "menu_ok" reads as
    // "$menu_ok".
    return u"$" + Plix::StringToWString(id);
}

int EngineCafeServices::FrameTimeMs() const
{
    return mEngine.mFrameTime;
}
