// The application's settings: typed values under its key in the settings store.

#include <algorithm>
#include <cstring>

#include "framework/app/plix_app_base.h"
#include "framework/demo/demo_format.h"
#include "framework/text/path_util.h"
#include "framework/text/string_convert.h"
#include "platform/files/paths.h"
#include "platform/files/settings_store.h"

namespace Plix {

namespace {

// Where a value lives in the store: the key path it sits under, and the value's own name within
// that key.
struct ValueAddress {
    std::string key;
    std::string name;
};

// Splits the value path at its last backslash. Everything before it is appended to the
// application's key, and the rest is the value's name. For example, registry key "Studio\Game"
// with path "Video\Width" gives key "SOFTWARE\Studio\Game\Video" and name "Width". A path without
// a backslash names a value directly under the application's key.
ValueAddress Address(const std::string& registryKey, const std::string& valuePath) {
    ValueAddress a;
    a.key = RemoveTrailingSlash("SOFTWARE\\" + registryKey);
    const size_t slash = valuePath.rfind('\\');
    if (slash == std::string::npos) {
        a.name = valuePath;
    } else {
        a.key += "\\" + valuePath.substr(0, slash);
        a.name = valuePath.substr(slash + 1);
    }
    return a;
}

// Encodes the integer as the four bytes of a DWORD, lowest byte first. Negative numbers keep their
// two's-complement bits, so -1 is stored as FF FF FF FF and reads back as -1 through
// RegistryReadInteger.
plat::SettingsValue DwordValue(int value) {
    const uint32_t v = uint32_t(value);
    return {plat::reg::REG_DWORD, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}};
}

}  // namespace

std::string PlixAppBase::SettingsFilePath(const std::string& registryKey) {
    // Each key component becomes a folder; components that could climb out of the folder are dropped.
    std::string path = plat::xdgConfigHome();
    size_t start = 0;
    // start moves past each separator, so doubled separators and a trailing one give empty parts,
    // which are skipped. The last pass runs with start equal to the size and ends the loop at size
    // + 1. For example, "a\..\b/" becomes the folders a/b under the config home, with settings.reg
    // inside.
    while (start <= registryKey.size()) {
        size_t end = registryKey.find_first_of("\\/", start);
        if (end == std::string::npos) end = registryKey.size();
        const std::string part = registryKey.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") {
            path += "/" + part;
        }
        start = end + 1;
    }
    return path + "/settings.reg";
}

// A null buffer is accepted only with a zero count, which stores an empty value. The bytes are
// copied into the batch, so the caller's buffer need not outlive the call.
bool PlixAppBase::RegistryWrite(const std::string& valuePath, uint32_t type, const uint8_t* bytes, uint32_t count) {
    if (!bytes && count != 0) {
        return false;
    }
    const ValueAddress a = Address(mRegistryKey, valuePath);
    std::vector<plat::SettingsWrite> writes;
    writes.push_back({a.key, a.name, plat::SettingsValue{type, std::vector<uint8_t>(bytes, bytes + count)}});
    return WriteSettings(writes);
}

// Every pair becomes one write in a single batch handed to WriteSettings, so a demo records one
// outcome for the whole group.
bool PlixAppBase::RegistryWriteIntegers(std::initializer_list<std::pair<const char*, int>> values) {
    std::vector<plat::SettingsWrite> writes;
    writes.reserve(values.size());
    for (const auto& [valuePath, value] : values) {
        const ValueAddress a = Address(mRegistryKey, valuePath);
        writes.push_back({a.key, a.name, DwordValue(value)});
    }
    return WriteSettings(writes);
}

bool PlixAppBase::WriteSettings(const std::vector<plat::SettingsWrite>& writes) {
    // Demo recording and playback cover only calls on the main thread; writes from other threads
    // go straight to the store and leave the demo stream untouched.
    const bool demo = OnMainThread();
    if (demo && mPlayingDemo) {
        // The recorded outcome stands for the write; after the close nothing more is read from the demo.
        return !ReadDemoSyncHeader() || mDemoBuffer.ReadBits(1, false) == 1;
    }
    // The store reports whether the values really reached the disk.
    const bool ok = !mRegistryKey.empty() && mSettings && mSettings->writeBatch(writes);
    // The outcome is recorded after the store has answered. The command and its single bit must
    // stay in the order that the playback branch above reads them back.
    if (demo && mRecordingDemo) {
        WriteDemoCommand(12);
        mDemoBuffer.WriteBits(ok ? 1 : 0, 1);
    }
    return ok;
}

// Stores the text plus a terminating zero byte as a REG_SZ value, so "abc" is written as four
// bytes.
bool PlixAppBase::RegistryWriteString(const std::string& valuePath, const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return RegistryWrite(valuePath, plat::reg::REG_SZ, bytes.data(), uint32_t(bytes.size()));
}

// Goes through the batch path with a single pair; the c_str pointer stays valid because valuePath
// outlives the call.
bool PlixAppBase::RegistryWriteInteger(const std::string& valuePath, int value) {
    return RegistryWriteIntegers({{valuePath.c_str(), value}});
}

bool PlixAppBase::RegistryWriteBoolean(const std::string& valuePath, bool value) {
    return RegistryWriteInteger(valuePath, value ? 1 : 0);
}

// count is in-out: on entry it is the capacity of bytes, and on success it is the value's size.
// type and count are left untouched on failure.
bool PlixAppBase::RegistryRead(const std::string& valuePath, uint32_t& type, uint8_t* bytes, uint32_t& count) {
    const bool demo = OnMainThread();
    if (demo && mPlayingDemo) {
        if (!ReadDemoSyncHeader() || mDemoBuffer.ReadBits(1, false) == 0) {
            return false;
        }
        const uint32_t storedType = uint32_t(mDemoBuffer.ReadLong());
        const uint32_t stored = ReadDemoCount(mDemoBuffer);
        // The recorded bytes are consumed even when the read fails below, so the demo stream stays
        // aligned for the next command.
        std::vector<uint8_t> value(stored);
        if (stored != 0) {
            mDemoBuffer.ReadBytes(value.data(), int(stored));
        }
        // A recorded value larger than the caller's buffer is a failed read, as it would be live.
        if (stored > count || (!bytes && stored != 0)) {
            return false;
        }
        type = storedType;
        count = stored;
        if (stored != 0) {
            std::memcpy(bytes, value.data(), stored);
        }
        return true;
    }
    std::optional<plat::SettingsValue> value;
    if (!mRegistryKey.empty() && mSettings) {
        const ValueAddress a = Address(mRegistryKey, valuePath);
        value = mSettings->read(a.key, a.name);
    }
    // A value larger than the caller's capacity fails instead of being cut short, and a null
    // buffer works only for an empty value. With no key or no store, value stays empty and the
    // read fails; that failure is still recorded in a demo.
    const bool ok = value && value->bytes.size() <= count && (bytes || value->bytes.empty());
    if (ok) {
        type = value->type;
        count = uint32_t(value->bytes.size());
        if (count != 0) {
            std::memcpy(bytes, value->bytes.data(), count);
        }
    }
    // The recording order (success bit, then type, size and bytes) is exactly what the playback
    // branch reads back.
    if (demo && mRecordingDemo) {
        WriteDemoCommand(11);
        mDemoBuffer.WriteBits(ok ? 1 : 0, 1);
        if (ok) {
            mDemoBuffer.WriteLong(int32_t(type));
            mDemoBuffer.WriteLong(int32_t(count));
            if (count != 0) {
                mDemoBuffer.WriteBytes(bytes, int(count));
            }
        }
    }
    return ok;
}

bool PlixAppBase::RegistryReadInteger(const std::string& valuePath, int& value) {
    uint32_t type = 0;
    uint8_t bytes[4] = {};
    uint32_t count = sizeof bytes;
    // Exactly four bytes: a shorter value would leave part of the integer unset.
    if (!RegistryRead(valuePath, type, bytes, count) || type != plat::reg::REG_DWORD || count != 4) {
        return false;
    }
    // Reassembles the bytes in the order DwordValue wrote them; for example, 64 00 00 00 gives
    // 100.
    value = int(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return true;
}

// Any non-zero stored integer reads as true. A missing or non-DWORD value leaves value unchanged
// and returns false.
bool PlixAppBase::RegistryReadBoolean(const std::string& valuePath, bool& value) {
    int v = 0;
    if (!RegistryReadInteger(valuePath, v)) {
        return false;
    }
    value = v != 0;
    return true;
}

// Erasing is neither recorded nor replayed in a demo, and does nothing without a key or a store.
void PlixAppBase::RegistryEraseValue(const std::u16string& valuePath) {
    if (mRegistryKey.empty() || !mSettings) {
        return;
    }
    const ValueAddress a = Address(mRegistryKey, WStringToString(valuePath));
    mSettings->erase(a.key, a.name);
}

void PlixAppBase::LoadSettings() {
    mSettingsLoaded = true;
    // mRegistryKey comes in as the default and may be replaced by the "RegistryKey" string. An
    // empty result leaves no store, so later live reads and writes fail.
    mRegistryKey = WStringToString(GetString("RegistryKey", StringToWString(mRegistryKey)));
    if (mRegistryKey.empty()) {
        return;
    }
    // A store supplied from outside is kept; otherwise one backed by the settings file is created
    // and owned here.
    if (!mSettings) {
        mOwnedSettings = std::make_unique<plat::FileSettingsStore>(SettingsFilePath(mRegistryKey), mProductName);
        mSettings = mOwnedSettings.get();
    }

    // Values come from a file anyone can edit: each is brought into its range before use.
    int value = 0;
    if (RegistryReadInteger("MusicVolume", value)) {
        // Stored as a percentage: 150 is clamped to 100 and becomes 1.0, and 35 becomes 0.35.
        mMusicVolume = std::clamp(value, 0, 100) / 100.0;
    }
    if (RegistryReadInteger("SfxVolume", value)) {
        mSfxVolume = std::clamp(value, 0, 100) / 100.0;
    }
    if (RegistryReadInteger("Muted", value)) {
        // A saved mute is one user mute, whatever number the file holds.
        mMuteCount = mAutoMuteCount + (value != 0 ? 1 : 0);
    }
    if (RegistryReadInteger("PreferredX", value)) {
        mPreferredX = value;
    }
    if (RegistryReadInteger("PreferredY", value)) {
        mPreferredY = value;
    }
    if (RegistryReadInteger("CustomCursors", value)) {
        SetCustomCursorsEnabled(value != 0);
    }
    bool flag = false;
    if (RegistryReadBoolean("WaitForVSync", flag)) {
        mWaitForVSync = flag;
    }
    // InProgress is set to 1 at start and back to 0 by SaveSettings, so a 1 found here means the
    // last run never saved on exit. When the value is missing, mPreviousRunClean keeps its prior
    // value. Screen-saver runs leave the flag alone.
    if (RegistryReadInteger("InProgress", value)) {
        mPreviousRunClean = value == 0;
    }
    if (!mScreenSaverMode) {
        RegistryWriteInteger("InProgress", 1);
    }
}

// Volumes are clamped to 0..1 and truncated to whole percents, so 0.357 is saved as 35. Muted
// counts only mutes beyond the automatic ones. InProgress returns to 0, which the next
// LoadSettings reads as a clean end.
void PlixAppBase::SaveSettings() {
    // One batch, so that the file is rewritten once; when it already holds these values (the second save of
    // a normal exit) it is not rewritten at all.
    RegistryWriteIntegers({
        {"MusicVolume", int(std::clamp(mMusicVolume, 0.0, 1.0) * 100.0)},
        {"SfxVolume", int(std::clamp(mSfxVolume, 0.0, 1.0) * 100.0)},
        {"Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0},
        {"ScreenMode", mWindowed ? 0 : 1},
        {"PreferredX", mPreferredX},
        {"PreferredY", mPreferredY},
        {"CustomCursors", mCustomCursors ? 1 : 0},
        {"InProgress", 0},
        {"WaitForVSync", mWaitForVSync ? 1 : 0},
    });
}

}  // namespace Plix
