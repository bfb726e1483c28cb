#pragma once

namespace Plix {

// The music player as the application drives it. This base plays nothing: it is the silent player, and the
// interface the real players implement.
class MusicInterface {
public:
    virtual ~MusicInterface() = default;

    // Overall music volume 0..1.
    virtual void SetVolume(double volume) { (void)volume; }
    // Once per update.
    virtual void Update() {}
    virtual void StopAllMusic() {}
};

}  // namespace Plix
