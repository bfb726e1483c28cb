#pragma once

namespace Plix {

// A point or offset in 2-D drawing space.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace Plix
