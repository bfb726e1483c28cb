#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_lock.h"
#include "platform/system/threads.h"
#include "shell/save/hi_score_entry.h"
#include "shell/save/prefs_header.h"
#include "shell/save/profile_record.h"

class LocTable;
class PrefsSettingsTarget;

// The save file pref.dat and what the process keeps of it: the header's settings, the two high-score tables
// (survival, career) and the current profile with its "loaded" flag (a record that is not loaded belongs to no
// profile in the file and is never written). The other profiles stay on disk and are read when asked for.
//
// Layout: the 40-byte header, the survival table (14 rows of 260 bytes) at 40, the career table at 3680, then
// 980-byte profile records from 7320; the profiles are the whole records up to the end of the file.
//
// The file is never changed in place: every operation that writes takes an advisory lock on pref.dat.lock, reads
// the file, changes it in memory and replaces it whole (temporary file, flush, rename, flush of the folder), so
// that a crash or a power cut leaves the old file or the new one and never a torn profile. What it writes is
// merged with what it read (see prefs_merge.h): another copy of the game on the same file keeps the days it won,
// the scores it entered and the profiles it created or deleted, and this store takes them in as well. Bytes after the last
// whole record are kept at the end of the file as they were. A file that is not a save file of this game (too
// short, another magic or version) or larger than 4 MiB is kept as pref.dat.bad and the store starts again from
// its defaults; a file that exists but cannot be read is never replaced.
//
// Main thread only (the worker of SaveInBackground excepted). The game application owns the store it plays with;
// tests make their own. The application names the file, the texts and the settings target before it loads:
//     PrefsFile& prefs = app.GetPrefs();
//     prefs.SetPath(BuildPrefsPath());
//     prefs.SetLocTable(engine.GetLocTable());
//     prefs.SetSettingsTarget(&engineSettings);  // an EnginePrefsSettings on the engine
//     prefs.Load();
class PrefsFile {
public:
    static constexpr size_t kSurvivalTableOffset = PrefsHeader::kSize;
    static constexpr size_t kCareerTableOffset = kSurvivalTableOffset + HiScoreEntry::kRows * HiScoreEntry::kSize;
    static constexpr size_t kProfilesOffset = kCareerTableOffset + HiScoreEntry::kRows * HiScoreEntry::kSize;
    // About 4,000 profiles: anything larger is not a save file of a player.
    static constexpr size_t kMaxFileSize = 4u << 20;
    // The row InsertHiScore returns for a score that did not enter its table.
    static constexpr int kNotPlaced = HiScoreEntry::kRows;
    // How long an operation waits for another process's operation on the same file.
    static constexpr int kLockWaitMs = 2000;

    // Nothing on disk is touched until SetPath names the file.
    PrefsFile();
    ~PrefsFile();
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // The file (usually BuildPrefsPath()); empty: none, the store keeps its defaults and writes nothing.
    void SetPath(const std::string& path);
    const std::string& Path() const { return mPath; }
    // The texts of the default high-score rows (the engine's table); null: none, the default rows are empty.
    void SetLocTable(const LocTable* table) { mLocTable = table; }
    // Where ApplySettings sends the settings (the game's: an EnginePrefsSettings); null: nowhere.
    void SetSettingsTarget(PrefsSettingsTarget* target) { mSettingsTarget = target; }
    // How long an operation waits for another process's operation on the file (default kLockWaitMs).
    void SetLockWait(int milliseconds) { mLockWaitMs = milliseconds; }

    // Reads the file, or falls back to the defaults when there is none or it is not a save file (then moved
    // aside); the header's current profile is loaded when its record is whole, else the current record is a
    // fresh "unknown" one, not loaded. Then ApplySettings, and the file is written back. Always true.
    bool Load();
    // Writes the header, the tables and (when loaded) the current profile; a new profile takes the next index.
    // False when nothing was written: no path, the file cannot be read (see CanSave) or the write failed (the old
    // file is then untouched; the reason goes to the diagnostic output).
    bool Save();
    // Save without the wait for the disk: the file is locked here, and a worker reads it, merges with it what
    // this store holds as the save begins, and writes the result (the flushes and the rename), holding the lock
    // until the file holds it. The store takes the merge in once the worker is done, at its next use of the file
    // (each waits for the worker first, and so does the store's end), with what changed here meanwhile merged
    // over it as a save merges the file; a file the worker found not to be a save file is dealt with then, as
    // Save deals with it. A save that gives the current profile its first index (a profile new to the file), or
    // meets a file that could not be read before, is made here, as Save makes it. True when the worker was
    // started or the write made; a failure of the worker's write goes to the diagnostic output, the old file
    // untouched.
    bool SaveInBackground();
    // Waits until the write SaveInBackground left to its worker is done (the store's end waits for it too): for a
    // way out of the program that does not reach the store's end.
    void WaitForBackgroundSave() { SettleBackgroundSave(); }
    // Whether a write SaveInBackground left to its worker has not been waited for yet.
    bool IsSavingInBackground() const { return mBackgroundSave.joinable(); }
    // Sends the volumes (both 0 when muted) and the screen mode to the settings target.
    void ApplySettings();
    // Header defaults (music 30, sound 60, full screen, not muted, no profile), then SetDefaultHiScores.
    void ResetToDefaults();
    // Both tables from the texts record_survival_name_01..14 / record_survival_value_01..14 and the career's
    // alike (values in decimal). Without a table of texts the rows are empty.
    void SetDefaultHiScores();

    // The current record becomes a new profile's: ClearProgress, reserved 0, the name (empty: "unknown").
    void InitProfile(const std::u16string& name);
    // Resets the current record's career; its name and reserved value stay.
    void ClearProgress();
    // Saves the current profile, then makes a new one current, lets fill change it (when given) and saves it
    // as the last profile of the file. False when that last save failed.
    bool CreateProfile(const std::u16string& name, const std::function<void(ProfileRecord&)>& fill = {});
    // Makes record index current and saves. False, the current record unchanged, when the file has no whole
    // record there or cannot be read.
    bool LoadProfile(int index);
    // Writes the current profile (with the rest of the file, as every write does); false when it is not loaded
    // or the write failed.
    bool WriteProfile();
    // Removes record index from the file. When the current profile was that one or a later one, the current
    // index becomes 0 (for that one) or one less, and that record is loaded; when no record is left, no profile
    // is loaded and the index is -1. False, nothing changed, when there is no such record or the file could not
    // be read or written.
    bool DeleteProfile(int index);
    // Every whole record of the file, in file order; none when it cannot be read.
    std::vector<ProfileRecord> ListProfiles() const;

    // Counts the times another profile became the current one (read, created, selected, or the current one
    // deleted), so that what was shown for one profile is not taken for the next.
    uint32_t GetProfileSerial() const { return mProfileSerial; }
    ProfileRecord& GetProfile() { return mProfile; }
    const ProfileRecord& GetProfile() const { return mProfile; }
    bool IsProfileLoaded() const { return mProfileLoaded; }
    PrefsHeader& GetHeader() { return mHeader; }
    const PrefsHeader& GetHeader() const { return mHeader; }
    HiScoreTable& GetHiScoreTable(bool survival) { return survival ? mSurvival : mCareer; }
    const HiScoreTable& GetHiScoreTable(bool survival) const { return survival ? mSurvival : mCareer; }

    // Places a score under the name (PlaceHiScore): the row taken, 0..13, or kNotPlaced (14) when the table is
    // unchanged. Written by the next save.
    int InsertHiScore(bool survival, const std::u16string& name, int score);

    // Developer cheat: every career level open with scores, flags and awards (written by the next save).
    void UnlockAll();

    // False while there is no file to save to, or pref.dat exists but cannot be read: then nothing is written
    // there (it would replace every profile with the defaults) until it can be read again.
    bool CanSave() const { return !mPath.empty() && !mUnreadable; }

private:
    struct DiskFile;
    // What the store and the file hold together once a save has met the file: the header to write, the records,
    // the current profile (its index in the header), and both tables.
    struct Merged {
        PrefsHeader header;
        std::string records;
        ProfileRecord profile;
        bool loaded = false;
        // The current profile was in the file and another copy of the game has deleted it.
        bool profileGone = false;
        HiScoreTable survival{};
        HiScoreTable career{};
    };
    // What a merge reads of the store: its header, current profile and tables, and what it last knew the file to
    // hold of them.
    struct State {
        PrefsHeader header;
        ProfileRecord profile;
        bool loaded = false;
        HiScoreTable survival{};
        HiScoreTable career{};
        ProfileRecord profileBase;
        bool hasProfileBase = false;
        HiScoreTable survivalBase{};
        HiScoreTable careerBase{};
    };
    // What the worker of SaveInBackground did, read once it has been joined.
    struct BackgroundOutcome {
        enum class Kind { NotSaveFile, NotWritten, Written };
        Kind kind = Kind::NotWritten;
        Merged merged;
    };
    // The worker of the last SaveInBackground: what the store held as it began, and what the worker did.
    struct PendingSave {
        State sent;
        std::shared_ptr<BackgroundOutcome> outcome;
    };

    DiskFile ReadDisk() const;
    static DiskFile ReadDiskAt(const std::string& path);
    bool LockFile(plat::FileLock* lock) const;
    // The worker's part of SaveInBackground, the file locked for it: the read, the merge and the write.
    static void SaveOnWorker(const std::string& path, const State& state, BackgroundOutcome* outcome);
    // The store takes in what the worker merged and wrote, with what changed here since it began merged over it.
    void TakeBackgroundSave(const PendingSave& pending);
    // Whether the file read can be used, after moving one that is not a save file out of the way. Notes an
    // unreadable file (said once) and, when a file that could not be read can be read again, takes in its current
    // index (its tables meet this run's in the merge).
    bool Usable(DiskFile& disk);
    // The write of a save whose file the caller has locked and read.
    bool SaveRead(DiskFile& disk);
    State Snapshot() const;
    // This store's header, current profile and tables merged with the file read.
    Merged Merge(const DiskFile& disk) const { return Merge(Snapshot(), disk); }
    static Merged Merge(const State& state, const DiskFile& disk);
    // The store takes a merged state in.
    void Take(const Merged& merged);
    // What the file holds once the merged state is written: the base of the next merge.
    void Know(const Merged& merged);
    bool Write(const std::string& bytes) const;
    // Waits for the write SaveInBackground left to its worker.
    void FinishBackgroundSave() const;
    // The same, and what that write put in the file becomes what the store knows of the file.
    void SettleBackgroundSave();
    static std::string Compose(const Merged& merged);

    std::string mPath;
    const LocTable* mLocTable = nullptr;
    PrefsSettingsTarget* mSettingsTarget = nullptr;
    int mLockWaitMs = kLockWaitMs;

    PrefsHeader mHeader;
    HiScoreTable mSurvival{};
    HiScoreTable mCareer{};
    ProfileRecord mProfile;
    bool mProfileLoaded = false;
    // What the file held when this store last read or wrote it: the current profile's record (when it was in the
    // file) and both tables. The merge tells this store's changes from another copy's by them.
    ProfileRecord mProfileBase;
    bool mHasProfileBase = false;
    HiScoreTable mSurvivalBase{};
    HiScoreTable mCareerBase{};
    uint32_t mProfileSerial = 0;
    // pref.dat exists but could not be read at the last try; said once.
    bool mUnreadable = false;
    bool mToldUnreadable = false;
    // The worker of the last SaveInBackground, joined before the file is used again.
    mutable plat::Thread mBackgroundSave;
    std::optional<PendingSave> mPendingSave;
};
