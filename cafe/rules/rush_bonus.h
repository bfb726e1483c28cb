#pragma once

#include "engine/xml/xml_node.h"

class CafeWorld;

// The rush counter: deliveries made one soon after another. Past the start count every delivery adds a piece to
// the mini-game's row; a pause of the rush timeout ends the rush.
struct RushBonus {
    explicit RushBonus(CafeWorld& world) : cafe(world) {}

    CafeWorld& cafe;
    int count = 0;
    float timer = 0.0f;  // seconds since the last delivery
    float rushTimeout = 0.0f;
    int startCount = 0;

    // bonus_config below the configuration root; what it lacks reads as 0.
    void Load(XmlNode root);
    // The rush ends: count and timer back to 0, and the tutorial hears of it.
    void Reset();
    // A product or an order delivered.
    void OnDelivery();
    // Per update of the level, by its step in seconds. A lesson of the tutorial may hold the rush longer.
    void Update(float step);
};
