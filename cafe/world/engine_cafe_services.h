#pragma once

#include "cafe/world/cafe_services.h"

class KCEngine;

// The café's services on the engine: its sound manager, text variables, text table and update step.
class EngineCafeServices final : public CafeServices {
public:
    explicit EngineCafeServices(KCEngine& engine) : mEngine(engine) {}

    void PlaySound(const std::string& name) override;
    void StopSoundGroup(const std::string& group) override;
    std::unique_ptr<SoundChannel> MakeSoundChannel(const std::string& name) override;
    void SetTextInt(const std::string& name, int value) override;
    void SetText(const std::string& name, const std::u16string& value) override;
    std::u16string Text(const std::string& id) override;
    int FrameTimeMs() const override;

private:
    KCEngine& mEngine;
};
