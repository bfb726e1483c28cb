#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KCOrderTemplate;

// One kind of generated arrival: how likely it is within its stage, who comes, how long after the previous
// arrival of its kind, and what they order.
struct KCArrivalTemplate {
    float prob = 0;
    std::string type;
    std::array<std::string, 4> persons;
    float timeMin = 0;
    float timeMax = 0;
    const KCOrderTemplate* order = nullptr;  // owned by the queue
};

// One survival day: the running money total that ends it and the arrival templates of each kind.
struct KCEventStage {
    static constexpr int kKinds = 2;

    int32_t points = 0;
    std::array<std::vector<KCArrivalTemplate>, kKinds> templates;
    std::array<float, kKinds> sums = {0, 0};
    float total = 0;
};
