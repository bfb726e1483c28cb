/*
 * Keeps the rush counter. OnDelivery counts a delivery and restarts the timer. Update adds each
 * step and calls Reset once the timer reaches the timeout the tutorial allows. Load reads that
 * timeout and the start count.
 */
#include "cafe/rules/rush_bonus.h"

#include <cmath>

#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"

void RushBonus::Load(XmlNode root)
{
    rushTimeout = 0.0f;
    startCount = 0;
    XmlNode config = root ? XmlSelectNode(root, "bonus_config") : XmlNode();
    if (!config) {
        LogMessage("ERROR: no bonus_config: every update ends the rush");
        return;
    }
    XmlReadFloat(config, "rush_timeout", rushTimeout);
    XmlReadInt(config, "start_count", startCount);
    if (!std::isfinite(rushTimeout) || rushTimeout < 0.0f) {
        LogMessage("WARNING: bonus_config rush_timeout out of range: 0");
        rushTimeout = 0.0f;
    }
    if (startCount < 0) {
        LogMessage("WARNING: bonus_config start_count out of range: 0");
        startCount = 0;
    }
}

void RushBonus::Reset()
{
    count = 0;
    timer = 0.0f;
    cafe.State().tutorial.ApplyRule(TutorialKey::RushEnded);
}

void RushBonus::OnDelivery()
{
    ++count;
    timer = 0.0f;
    // With startCount 3 the first two deliveries only count, and the third and each after it adds
    // a piece. A start count of 0 makes every delivery add one.
    const bool piece = count >= startCount;
    cafe.Trace("rush %d%s", count, piece ? " piece" : "");
    if (piece)
        cafe.Rules().AddMiniGamePiece();
}

void RushBonus::Update(float step)
{
    timer += step;
    if (timer >= cafe.State().tutorial.RushTimeout(rushTimeout))
        Reset();
}
