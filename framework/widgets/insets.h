#pragma once

#include <cstdint>

namespace Plix {

// Shrinks the rectangle a widget's hit test accepts.
struct Insets {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

}  // namespace Plix
