// Days of the game's own pack played twice by the same player on the same seed: once with the indicators'
// shortcuts (a bubble asking its source again only when the source's key changed, a patience meter leaving its
// show alone within its band, bubbles asleep while shown until their source or the heroine's hands change, meters
// asleep while their value stays within what they show the same for) and once with every indicator reading and
// showing all of it every step. After every step each bubble and meter must stand as the other play's: its flags,
// its parts' records, frames, timers, tints and effects, and what the rules and the bots read of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_status_indicators.h"
#include "engine/anm/kc_anim_controller.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_timer.h"
#include "harness/cafe_harness.h"
#include "tests/harness/bot_play.h"

namespace {

void Describe(std::ostream& out, const KCEffect* effect)
{
    if (effect)
        out << " fx" << effect->GetActivity() << (effect->HasRunningTimer() ? "r" : "s");
}

// What an indicator shows and tells after a step, in one line.
std::string Describe(const KCItem& item)
{
    std::ostringstream out;
    out << item.Name() << ' ' << item.IsVisible() << item.IsPlaced() << " @" << item.GetPosition().x
        << ',' << item.GetPosition().y;
    if (const auto* bubble = dynamic_cast<const KCStatus_Bubble*>(&item))
        out << " b" << bubble->IsShown() << bubble->IsHighlighted() << bubble->IsShaking() << ' '
            << bubble->GetLastText();
    else if (const auto* patience = dynamic_cast<const KCStatus_HP_Client*>(&item))
        out << " p" << patience->IsShown() << ' ' << patience->GetLastPoints() << ' ' << patience->GetLastIcon() << ' '
            << patience->GetMeterColor();
    else if (const auto* tidiness = dynamic_cast<const KCStatus_HP_Worker*>(&item))
        out << " t" << tidiness->GetLastPoints() << ' ' << tidiness->GetMeterColor();
    Describe(out, item.GetEffect());
    for (const auto& part : item.GetParts()) {
        out << " | " << part->IsVisible() << ' ' << part->GetCurrentAnim() << " tint" << part->GetTint();
        if (const KCAnimController* anim = part->GetAnimation()) {
            out << " rec" << anim->GetCurrentIndex() << " f" << anim->GetFrameIndex() << " s" << anim->GetState()
                << " d" << anim->IsPositionDriven();
            if (const KCTimer* timer = anim->GetTimer())
                out << " at" << timer->GetPosition() << (timer->IsRunning() ? "r" : "s");
        }
        Describe(out, part->GetEffect());
    }
    return out.str();
}

using Play = cafetest::BotPlay;

// The day played to its end (at most maxSteps): after each step, every indicator's line.
std::vector<std::string> PlayDay(const std::string& pack, const Play& play, bool shortcuts, int maxSteps)
{
    return cafetest::PlayByBot(pack, play, maxSteps, [](CafeHarness& harness, int) {
        std::string line;
        for (const auto& item : harness.Board().World().Items())
            if (dynamic_cast<const KCStatus_Bubble*>(item.get()) || dynamic_cast<const KCStatus_HP_Client*>(item.get()) ||
                dynamic_cast<const KCStatus_HP_Worker*>(item.get()))
                line += Describe(*item) + '\n';
        return line;
    }, [shortcuts](WorldSettings& settings) { settings.statusShortcuts = shortcuts; });
}

TEST(StatusShortcuts, IndicatorsShowWhatTheyShowReadingEverythingEveryStep)
{
    cafetest::ExpectSameBothWays([](const std::string& pack, const Play& play, bool shortcuts) {
        return PlayDay(pack, play, shortcuts, 40000);
    });
}

}  // namespace
