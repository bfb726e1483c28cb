#pragma once

#include <cstddef>
#include <string_view>

// The step and time columns that begin every line of the harness's trace, "%6d %8.2f " as printf writes them: the
// step right-aligned in six places, the level time in seconds to two decimals (rounded as printf rounds the exact
// value) in eight, each followed by a space; cut to kCapacity - 1 characters, as printf into the trace's buffer of
// that size cut them. A day writes a few thousand such lines.
class TraceColumns {
public:
    static constexpr std::size_t kCapacity = 24;

    // The columns for the step and time, in the buffer this holds until the next call.
    std::string_view Format(int step, double time);

private:
    char mBuffer[kCapacity];
};
