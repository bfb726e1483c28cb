#include "platform/system/debug_output.h"

#include <unistd.h>

namespace plat {

void debugOutput(std::string_view text) {
    // write(2) rather than stdio: callers may be anywhere, including places where stdio's lock is held.
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace plat
