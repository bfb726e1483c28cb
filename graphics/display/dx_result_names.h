#pragma once

#include <cstdint>
#include <string>

namespace Plix {

// The name of a display, 3-D or sound result code ("DDERR_SURFACELOST"), or, for a code without a name, its
// value in lower-case hexadecimal without prefix ("0" for success). Any thread.
std::string GetDirectXErrorString(int32_t result);

}  // namespace Plix
