#pragma once

#include <vector>

class KCItem;

// The items that open on one survival day.
struct KCSurvivalStage {
    int num = 0;                 // the day
    std::vector<KCItem*> items;  // not owned
};
