#pragma once

#include <cstdint>

namespace plat {

// A sound made as it plays, a little ahead of the mixer, in the device's format (16-bit stereo at its rate): the
// effect of a channel that loops a short silence writes it in place of the silence. Made and freed on the main
// thread; filled on the mixer's thread only.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // The next length bytes of sound. A stream that has ended gives silence from there on.
    virtual void Fill(uint8_t* out, int length) = 0;
    virtual bool Ended() const = 0;
};

}  // namespace plat
