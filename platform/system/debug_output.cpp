#include "platform/system/debug_output.h"

#include <cstdlib>
#include <cstring>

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

bool developerOutputWanted() {
    // Read at every call: cheap next to the formatting a diagnostic costs, and a test may change it.
    const char* v = std::getenv("QUILLORY_DEBUG");
    return v && *v && std::strcmp(v, "0") != 0;
}

void developerOutput(std::string_view text) {
    if (developerOutputWanted()) debugOutput(text);
}

}  // namespace plat
