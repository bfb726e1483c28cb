#pragma once

#include <string>

// The money goals of the level being played and the skins its visual upgrades switch between.
struct LevelParams {
    int goal = 0;
    int expertGoal = 0;
    std::string upgradeSkin;
    std::string defaultSkin;
};
