#pragma once

#include "cafe/world/cafe_services.h"
#include "engine/audio/sound_channel.h"
#include "framework/app/plix_app_base.h"
#include "framework/text/string_convert.h"

// The services of a café that nobody hears or sees (tools and tests): no sound plays, no text is shown, every
// text reads as missing, and the update step is the framework's default.
class SilentCafeServices final : public CafeServices {
public:
    void PlaySound(const std::string&) override {}
    void StopSoundGroup(const std::string&) override {}
    std::unique_ptr<SoundChannel> MakeSoundChannel(const std::string&) override { return nullptr; }
    void SetTextInt(const std::string&, int) override {}
    void SetText(const std::string&, const std::u16string&) override {}
    std::u16string Text(const std::string& id) override { return u"$" + Plix::StringToWString(id); }
    int FrameTimeMs() const override { return Plix::kDefaultFrameTimeMs; }
};
