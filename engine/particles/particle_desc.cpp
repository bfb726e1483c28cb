/*
 * Writes and reads the texture id in the fixed image field, bounded by the field's size.
 */
#include "engine/particles/particle_desc.h"

#include <algorithm>
#include <cstring>

void ParticleDesc::SetImage(std::string_view id) {
    // A 200-character id keeps 127 characters, leaving the last byte as the terminator.
    const size_t length = std::min(id.size(), sizeof image - 1);
    std::memcpy(image, id.data(), length);
    std::memset(image + length, 0, sizeof image - length);
}

std::string_view ParticleDesc::GetImage() const { return std::string_view(image, strnlen(image, sizeof image)); }
