#pragma once

namespace Plix {

// A homogeneous 2-D coordinate, or any three floats a 3 x 3 matrix acts on.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace Plix
