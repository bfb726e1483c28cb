/*
 * Reads and writes the 40-byte save header: the magic, the version at 16, the two volumes, the
 * windowed and mute bytes, two padding bytes, the current profile index and a reserved value, each
 * int through prefs_bytes.
 */
#include "shell/save/prefs_header.h"

#include <algorithm>
#include <cstring>

#include "shell/save/prefs_bytes.h"

bool PrefsHeader::Parse(const uint8_t* bytes, size_t size, PrefsHeader* out) {
    using prefs_bytes::ReadInt32;
    // A short buffer, another magic or another version means not a save file; out is written only
    // on success.
    if (size < kSize || std::memcmp(bytes, kMagic.data(), kMagic.size()) != 0) return false;
    if (ReadInt32(bytes + 16) != kVersion) return false;
    PrefsHeader header;
    // The volumes go straight to the mixer.
    header.musicVolume = std::clamp(ReadInt32(bytes + 20), 0, kMaxVolume);
    header.soundVolume = std::clamp(ReadInt32(bytes + 24), 0, kMaxVolume);
    header.windowed = bytes[28];
    header.mute = bytes[29];
    // The padding is kept so that Write puts back the bytes it read.
    header.padding = {bytes[30], bytes[31]};
    header.currentProfile = ReadInt32(bytes + 32);
    header.reserved = ReadInt32(bytes + 36);
    *out = header;
    return true;
}

// Mirrors Parse; out must hold kSize bytes.
void PrefsHeader::Write(uint8_t* out) const {
    using prefs_bytes::WriteInt32;
    std::memcpy(out, kMagic.data(), kMagic.size());
    WriteInt32(out + 16, kVersion);
    WriteInt32(out + 20, musicVolume);
    WriteInt32(out + 24, soundVolume);
    out[28] = windowed;
    out[29] = mute;
    out[30] = padding[0];
    out[31] = padding[1];
    WriteInt32(out + 32, currentProfile);
    WriteInt32(out + 36, reserved);
}
