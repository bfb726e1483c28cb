#pragma once

#include "engine/xml/xml_node.h"

// The rush counter: deliveries made one soon after another. Past the start count every delivery adds a piece to
// the mini-game's row; a pause of the rush timeout ends the rush.
struct RushBonus {
    int count = 0;
    float timer = 0.0f;
    float rushTimeout = 0.0f;
    int startCount = 0;

    // bonus_config below the configuration root.
    void Load(XmlNode root);
    void Reset();
    void OnDelivery();
    void Update();
};
