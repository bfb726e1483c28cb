#pragma once

#include "engine/xml/xml_node.h"

// The level's tasks and the two awards that play judges: no client lost and no workplace broken.
struct LevelTasks {
    bool noClientLost = true;
    bool noBreakdown = true;

    // achparams of the level node (career).
    void Load(XmlNode level);
    // Both award flags set.
    void Begin();
};
