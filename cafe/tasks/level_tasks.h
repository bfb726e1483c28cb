#pragma once

#include "engine/xml/xml_node.h"

// The level's tasks and the two awards that play judges: no client lost and no workplace broken.
struct LevelTasks {
    static constexpr int kTypes = 5;  // the mini-game's piece types: coin, happy, clean, speed, ice

    bool noClientLost = true;
    bool noBreakdown = true;
    // Runs of each piece type the level asks for, and how many are still to go.
    int required[kTypes] = {};
    int remaining[kTypes] = {};

    // achparams of the level node (career).
    void Load(XmlNode level);
    // Both award flags set.
    void Begin();
};
