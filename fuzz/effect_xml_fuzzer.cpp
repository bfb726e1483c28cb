// Any bytes as the effect file: every named effect is created, each of its messages sent and its timers stepped
// with short and long steps and steps that are no number; nothing may fault or hang, whatever the lengths, ranges
// and names say, and no timer is left at a position that is no number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/effects/effect_file.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_i_effect.h"
#include "engine/effects/kc_timer.h"
#include "engine/xml/xml_access.h"

namespace {

// Enough to reach every kind of effect in a small input, few enough to keep each run quick.
constexpr std::size_t kMaxEffects = 16;
constexpr std::size_t kMaxMessages = 32;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class NullTarget final : public KCIEffect {
public:
    void SetAlpha(float) override {}
    void SetScale(float) override {}
    void SetVisible(bool) override {}
    void SetScalePointX(int) override {}
    void SetScalePointY(int) override {}
    void SetOffsetX(int) override {}
    void SetOffsetY(int) override {}
    std::string GetName() const override { return "fuzz"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LoadEffectBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    LoadCallbackParams();
    NullTarget target;
    std::vector<XmlNode> effects = XmlSelectNodes(GetEffectsNode(), "effect");
    if (effects.size() > kMaxEffects)
        effects.resize(kMaxEffects);
    for (XmlNode element : effects) {
        std::string name;
        XmlReadString(element, "name", name);
        const std::unique_ptr<KCEffect> effect = CreateEffect(name);
        if (!effect)
            continue;
        effect->SetOwner(&target);
        std::vector<XmlNode> messages = XmlSelectNodes(element, "messages/message");
        if (messages.size() > kMaxMessages)
            messages.resize(kMaxMessages);
        for (XmlNode message : messages) {
            std::string text;
            XmlReadString(message, "name", text);
            effect->SendMessage(text);
            for (float dt : {0.0f, 0.016f, 0.5f, 3.0f, 1000.0f, kNaN, kInf, -kInf})
                effect->Update(dt);
        }
        // The steps that are no number were ignored: no timer's position became one.
        for (int id = 0; KCTimer* timer = effect->GetTimer(id); ++id) {
            if (std::isnan(timer->GetPosition()))
                std::abort();
        }
    }
    UnloadEffectFile();
    ClearCallbackParams();
    return 0;
}
