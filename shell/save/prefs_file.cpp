#include "shell/save/prefs_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/app/content_names.h"
#include "engine/text/loc_table.h"
#include "platform/files/file_io.h"
#include "shell/save/prefs_merge.h"
#include "shell/save/prefs_settings_target.h"

namespace {

constexpr size_t kRecordSize = ProfileRecord::kSize;

const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }
uint8_t* Bytes(std::string& text) { return reinterpret_cast<uint8_t*>(text.data()); }

// The profile records of a file's bytes: everything after the tables.
std::string RecordsOf(const std::string& file) {
    return file.size() > PrefsFile::kProfilesOffset ? file.substr(PrefsFile::kProfilesOffset) : std::string();
}

int WholeRecords(const std::string& records) { return static_cast<int>(records.size() / kRecordSize); }

// Reads record index when all its bytes are there; *out is only assigned then.
bool RecordAt(const std::string& records, int index, ProfileRecord* out) {
    if (index < 0 || index >= WholeRecords(records)) return false;
    *out = ProfileRecord::Parse(Bytes(records) + static_cast<size_t>(index) * kRecordSize);
    return true;
}

// Writes the record over record index, or, with index equal to the number of whole records, adds it after them:
// bytes of a partial record at the end stay after it, so that every whole record keeps its place.
void PutRecord(std::string* records, int index, const ProfileRecord& record) {
    const size_t offset = static_cast<size_t>(index) * kRecordSize;
    if (index == WholeRecords(*records)) records->insert(offset, kRecordSize, '\0');
    record.Write(Bytes(*records) + offset);
}

// The rows of both tables from the bytes of a file with a good header. Rows the file is too short for stay empty,
// and so does a row cut short: half a score is another number.
void ParseTables(const std::string& file, HiScoreTable* survival, HiScoreTable* career) {
    const auto rowAt = [&file](size_t offset) {
        return file.size() >= offset + HiScoreEntry::kSize ? HiScoreEntry::Parse(Bytes(file) + offset)
                                                           : HiScoreEntry{};
    };
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        (*survival)[row] = rowAt(PrefsFile::kSurvivalTableOffset + row * HiScoreEntry::kSize);
        (*career)[row] = rowAt(PrefsFile::kCareerTableOffset + row * HiScoreEntry::kSize);
    }
}

// Where the file keeps the profile named name, the record at hint first: another copy of the game may have
// deleted records before it. -1 when no record has the name.
int FindRecord(const std::string& records, int hint, const std::u16string& name) {
    ProfileRecord record;
    if (RecordAt(records, hint, &record) && record.name.Equals(name)) return hint;
    for (int index = 0; index < WholeRecords(records); ++index) {
        if (RecordAt(records, index, &record) && record.name.Equals(name)) return index;
    }
    return -1;
}

void ClearRecordProgress(ProfileRecord* record) {
    record->progress = ProfileRecord::kFirstProgress;
    record->bestScores.fill(0);
    record->expertReached.fill(0);
    record->wonHard.fill(0);
    for (auto& level : record->awards) level.fill(0);
    record->upgradeStates.fill(0);
    record->reservedBytes.fill(0);
    record->bonusTutorialShown.fill(0);
    record->hardModeTicked = 0;
    record->hardModeMessageShown = 0;
}

void InitRecord(ProfileRecord* record, const std::u16string& name) {
    ClearRecordProgress(record);
    record->reserved = 0;
    record->name.Set(name.empty() ? u"unknown" : name);
}

// A localised number: optional blanks and sign, then decimal digits up to the first other character; held to
// the int32 range. No digits: 0.
int32_t ParseDecimal(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 32);
    }
    if (negative) value = -value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void FillDefaultTable(const LocTable* texts, const char* kind, HiScoreTable* table) {
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        HiScoreEntry entry;
        if (texts) {
            entry.name.Set(texts->Get(NameOf(NameOf(names::loc::kRecordXNameN, kind), row + 1)));
            entry.score = ParseDecimal(texts->Get(NameOf(NameOf(names::loc::kRecordXValueN, kind), row + 1)));
        }
        (*table)[row] = entry;
    }
}

// The reason part of a platform error ("cannot write <path>: <reason>").
std::string ReasonOf(const std::string& error) {
    const size_t colon = error.rfind(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

// Replaces the file whole; a failure is told with its reason.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    std::string error;
    if (plat::writeFileAtomic(path, bytes, &error)) return true;
    plat::logFileFailure(path, "not saved (" + ReasonOf(error) + "); the file is as it was");
    return false;
}

}  // namespace

struct PrefsFile::DiskFile {
    enum class Kind { Missing, Good, NotSaveFile, TooLarge, Unreadable };
    Kind kind = Kind::Missing;
    std::string bytes;
    std::string reason;
};

PrefsFile::PrefsFile() = default;
PrefsFile::~PrefsFile() { SettleBackgroundSave(); }

void PrefsFile::SetPath(const std::string& path) {
    SettleBackgroundSave();
    mPath = path;
}

void PrefsFile::FinishBackgroundSave() const { mBackgroundSave.join(); }

void PrefsFile::SettleBackgroundSave() {
    FinishBackgroundSave();
    if (!mPendingSave) return;
    const PendingSave pending = std::move(*mPendingSave);
    mPendingSave.reset();
    TakeBackgroundSave(pending);
}

PrefsFile::DiskFile PrefsFile::ReadDisk() const {
    FinishBackgroundSave();
    return ReadDiskAt(mPath);
}

PrefsFile::DiskFile PrefsFile::ReadDiskAt(const std::string& path) {
    DiskFile disk;
    if (path.empty()) return disk;
    std::string error;
    const int err = plat::readFileUpTo(path, kMaxFileSize, &disk.bytes, &error);
    if (err == ENOENT) {
        disk.kind = DiskFile::Kind::Missing;
    } else if (err == EFBIG) {
        disk.kind = DiskFile::Kind::TooLarge;
        disk.reason = "larger than a save file can be";
    } else if (err != 0) {
        disk.kind = DiskFile::Kind::Unreadable;
        disk.reason = "cannot be read (" + error + ")";
    } else {
        PrefsHeader header;
        const bool good = PrefsHeader::Parse(Bytes(disk.bytes), disk.bytes.size(), &header);
        disk.kind = good ? DiskFile::Kind::Good : DiskFile::Kind::NotSaveFile;
        if (!good) disk.reason = "not a save file of this game";
    }
    return disk;
}

bool PrefsFile::LockFile(plat::FileLock* lock) const {
    // The lock is the worker's until its write is done.
    FinishBackgroundSave();
    std::string error;
    if (plat::FileLock::acquire(mPath + ".lock", mLockWaitMs, lock, &error)) return true;
    plat::logFileFailure(mPath + ".lock", "cannot lock the save file (" + error + "); not saved");
    return false;
}

bool PrefsFile::Usable(DiskFile& disk) {
    using Kind = DiskFile::Kind;
    if (disk.kind == Kind::NotSaveFile || disk.kind == Kind::TooLarge) {
        // Kept for whoever wants to look at it: the program goes on from its defaults.
        const std::string badPath = mPath + ".bad";
        std::string error;
        if (plat::renameReplacing(mPath, badPath, &error)) {
            plat::logFileFailure(mPath, disk.reason + "; kept as " + badPath + ", starting from the defaults");
            disk = DiskFile{};
        } else {
            disk.kind = Kind::Unreadable;
            disk.reason += " and cannot be moved aside (" + error + ")";
        }
    }
    if (disk.kind == Kind::Unreadable) {
        // Writing now would put the defaults over every profile in it.
        mUnreadable = true;
        if (!mToldUnreadable) {
            plat::logFileFailure(mPath, disk.reason + "; progress cannot be saved until it can be read");
            mToldUnreadable = true;
        }
        return false;
    }
    if (mUnreadable) {
        // It can be read again: its high scores and its current profile stay, this run's settings, scores and new
        // profile go in.
        if (disk.kind == Kind::Good && !mProfileLoaded) {
            PrefsHeader header;
            PrefsHeader::Parse(Bytes(disk.bytes), disk.bytes.size(), &header);
            mHeader.currentProfile = header.currentProfile;
        }
        plat::logFileFailure(mPath, "can be read again; progress is saved again");
        mUnreadable = false;
        mToldUnreadable = false;
    }
    return true;
}

bool PrefsFile::Load() {
    SettleBackgroundSave();
    mProfileLoaded = false;
    mUnreadable = false;
    mToldUnreadable = false;
    mSurvival = {};
    mCareer = {};

    plat::FileLock lock;
    bool locked = false;
    DiskFile disk;
    if (!mPath.empty()) {
        locked = LockFile(&lock);
        // Temporary files of a writer that was killed while it wrote.
        plat::removeStaleTempFiles(mPath);
        disk = ReadDisk();
        Usable(disk);
    }
    if (disk.kind == DiskFile::Kind::Good) {
        PrefsHeader::Parse(Bytes(disk.bytes), disk.bytes.size(), &mHeader);
        ParseTables(disk.bytes, &mSurvival, &mCareer);
        mProfileLoaded = RecordAt(RecordsOf(disk.bytes), mHeader.currentProfile, &mProfile);
    } else {
        ResetToDefaults();
    }
    ++mProfileSerial;
    // A stale current index leaves an "unknown" record that the menu replaces with a new profile.
    if (!mProfileLoaded) InitProfile(u"");
    mProfileBase = mProfile;
    mHasProfileBase = mProfileLoaded;
    mSurvivalBase = mSurvival;
    mCareerBase = mCareer;
    ApplySettings();
    if (locked && !mUnreadable) SaveRead(disk);
    return true;
}

bool PrefsFile::Save() {
    SettleBackgroundSave();
    if (mPath.empty()) return false;
    plat::FileLock lock;
    if (!LockFile(&lock)) return false;
    DiskFile disk = ReadDisk();
    return SaveRead(disk);
}

bool PrefsFile::SaveInBackground() {
    SettleBackgroundSave();
    // A profile new to the file takes its index only once the file holds its record; a file that could not be
    // read is looked at again before anything is written to it.
    if (mPath.empty() || mUnreadable || (mProfileLoaded && mHeader.currentProfile < 0)) return Save();
    // Taken here, so that whoever uses the file next waits for this save; the worker reads and merges what the
    // store holds now, and the store takes the result once it is joined.
    auto lock = std::make_shared<plat::FileLock>();
    if (!LockFile(lock.get())) return false;
    auto outcome = std::make_shared<BackgroundOutcome>();
    mPendingSave = PendingSave{Snapshot(), outcome};
    mBackgroundSave = plat::Thread("save", [path = mPath, state = mPendingSave->sent, lock, outcome] {
        SaveOnWorker(path, state, outcome.get());
    });
    return true;
}

void PrefsFile::SaveOnWorker(const std::string& path, const State& state, BackgroundOutcome* outcome) {
    using Kind = BackgroundOutcome::Kind;
    const DiskFile disk = ReadDiskAt(path);
    if (disk.kind != DiskFile::Kind::Good && disk.kind != DiskFile::Kind::Missing) {
        // Moved aside or waited for on the main thread, as Save does.
        outcome->kind = Kind::NotSaveFile;
        return;
    }
    outcome->merged = Merge(state, disk);
    outcome->kind = WriteWhole(path, Compose(outcome->merged)) ? Kind::Written : Kind::NotWritten;
}

void PrefsFile::TakeBackgroundSave(const PendingSave& pending) {
    using Kind = BackgroundOutcome::Kind;
    const BackgroundOutcome& outcome = *pending.outcome;
    if (outcome.kind == Kind::NotSaveFile) {
        plat::FileLock lock;
        if (!LockFile(&lock)) return;
        DiskFile disk = ReadDisk();
        SaveRead(disk);
        return;
    }
    const bool written = outcome.kind == Kind::Written;
    const Merged& merged = outcome.merged;
    // Another copy of the game moved or deleted the current profile: its new index is taken only once the file
    // holds it.
    const bool moved = merged.header.currentProfile != pending.sent.header.currentProfile || merged.profileGone;
    if (moved && !written) return;
    // What the store changed since the save began goes over the merge, as a save merges the file.
    Merged taken = merged;
    if (!merged.profileGone) taken.profile = MergeProfile(&pending.sent.profile, mProfile, merged.profile);
    taken.survival = MergeHiScores(pending.sent.survival, mSurvival, merged.survival);
    taken.career = MergeHiScores(pending.sent.career, mCareer, merged.career);
    Take(taken);
    if (written) Know(merged);
}

PrefsFile::State PrefsFile::Snapshot() const {
    return State{mHeader,   mProfile,     mProfileLoaded,  mSurvival,  mCareer,
                 mProfileBase, mHasProfileBase, mSurvivalBase, mCareerBase};
}

PrefsFile::Merged PrefsFile::Merge(const State& state, const DiskFile& disk) {
    Merged merged;
    merged.header = state.header;
    merged.profile = state.profile;
    merged.loaded = state.loaded;
    merged.survival = state.survival;
    merged.career = state.career;
    const bool fileThere = disk.kind == DiskFile::Kind::Good;
    if (fileThere) {
        merged.records = RecordsOf(disk.bytes);
        HiScoreTable survival{};
        HiScoreTable career{};
        ParseTables(disk.bytes, &survival, &career);
        merged.survival = MergeHiScores(state.survivalBase, state.survival, survival);
        merged.career = MergeHiScores(state.careerBase, state.career, career);
    }
    if (!state.loaded) return merged;
    int32_t& index = merged.header.currentProfile;
    if (index >= 0 && fileThere) {
        // A profile the file holds: another copy of the game may have moved it, changed it or deleted it.
        index = FindRecord(merged.records, index, state.profile.name.Get());
        ProfileRecord theirs;
        if (!RecordAt(merged.records, index, &theirs)) {
            index = PrefsHeader::kNoProfile;
            merged.loaded = false;
            merged.profileGone = true;
            InitRecord(&merged.profile, u"");
            return merged;
        }
        merged.profile = MergeProfile(state.hasProfileBase ? &state.profileBase : nullptr, state.profile, theirs);
    } else {
        // A new profile, or a file that has gone: added after the last whole record.
        index = WholeRecords(merged.records);
    }
    PutRecord(&merged.records, index, merged.profile);
    return merged;
}

void PrefsFile::Take(const Merged& merged) {
    mHeader.currentProfile = merged.header.currentProfile;
    mProfile = merged.profile;
    mProfileLoaded = merged.loaded;
    mSurvival = merged.survival;
    mCareer = merged.career;
    if (merged.profileGone) {
        ++mProfileSerial;
        mHasProfileBase = false;
        plat::logFileFailure(mPath, "the current profile was deleted by another copy of the game");
    }
}

void PrefsFile::Know(const Merged& merged) {
    mProfileBase = merged.profile;
    mHasProfileBase = merged.loaded;
    mSurvivalBase = merged.survival;
    mCareerBase = merged.career;
}

bool PrefsFile::SaveRead(DiskFile& disk) {
    if (!Usable(disk)) return false;
    const Merged merged = Merge(disk);
    if (!Write(Compose(merged))) return false;
    Take(merged);
    Know(merged);
    return true;
}

bool PrefsFile::Write(const std::string& bytes) const { return WriteWhole(mPath, bytes); }

std::string PrefsFile::Compose(const Merged& merged) {
    std::string file(kProfilesOffset, '\0');
    uint8_t* out = Bytes(file);
    merged.header.Write(out);
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        merged.survival[row].Write(out + kSurvivalTableOffset + row * HiScoreEntry::kSize);
        merged.career[row].Write(out + kCareerTableOffset + row * HiScoreEntry::kSize);
    }
    file += merged.records;
    return file;
}

void PrefsFile::ApplySettings() {
    if (!mSettingsTarget) return;
    const bool muted = mHeader.mute != 0;
    mSettingsTarget->SetSoundVolume(muted ? 0 : mHeader.soundVolume);
    mSettingsTarget->SetMusicVolume(muted ? 0 : mHeader.musicVolume);
    mSettingsTarget->SetWindowed(mHeader.windowed != 0);
}

void PrefsFile::ResetToDefaults() {
    mHeader = PrefsHeader{};
    SetDefaultHiScores();
}

void PrefsFile::SetDefaultHiScores() {
    FillDefaultTable(mLocTable, names::hiscore_table::kSurvival, &mSurvival);
    FillDefaultTable(mLocTable, names::hiscore_table::kCareer, &mCareer);
}

void PrefsFile::InitProfile(const std::u16string& name) {
    SettleBackgroundSave();
    InitRecord(&mProfile, name);
    // Another profile's record now: nothing of the file's one is known.
    mHasProfileBase = false;
}

void PrefsFile::ClearProgress() { ClearRecordProgress(&mProfile); }

bool PrefsFile::CreateProfile(const std::u16string& name, const std::function<void(ProfileRecord&)>& fill) {
    Save();
    InitProfile(name);
    mHeader.currentProfile = PrefsHeader::kNoProfile;
    mProfileLoaded = true;
    ++mProfileSerial;
    if (fill) fill(mProfile);
    return Save();
}

bool PrefsFile::LoadProfile(int index) {
    SettleBackgroundSave();
    if (index < 0 || mPath.empty()) return false;
    plat::FileLock lock;
    if (!LockFile(&lock)) return false;
    DiskFile disk = ReadDisk();
    if (!Usable(disk)) return false;
    ProfileRecord record;
    if (!RecordAt(RecordsOf(disk.bytes), index, &record)) return false;
    mProfile = record;
    mProfileBase = record;
    mHasProfileBase = true;
    mProfileLoaded = true;
    ++mProfileSerial;
    mHeader.currentProfile = index;
    SaveRead(disk);
    return true;
}

bool PrefsFile::WriteProfile() { return mProfileLoaded && Save(); }

bool PrefsFile::DeleteProfile(int index) {
    SettleBackgroundSave();
    if (index < 0 || mPath.empty()) return false;
    plat::FileLock lock;
    if (!LockFile(&lock)) return false;
    DiskFile disk = ReadDisk();
    if (!Usable(disk)) return false;
    if (index >= WholeRecords(RecordsOf(disk.bytes))) return false;

    // The new state is made aside and taken only once the file holds it.
    Merged merged = Merge(disk);
    merged.records.erase(static_cast<size_t>(index) * kRecordSize, kRecordSize);
    int32_t& current = merged.header.currentProfile;
    const bool currentGoes = current == index;
    if (current >= index) {
        current = current == index ? 0 : current - 1;
        merged.loaded = RecordAt(merged.records, current, &merged.profile);
        if (!merged.loaded) {
            // The last profile is gone: none is current, and nothing brings the deleted one back.
            current = PrefsHeader::kNoProfile;
            InitRecord(&merged.profile, u"");
        }
    }
    if (!Write(Compose(merged))) return false;
    Take(merged);
    Know(merged);
    if (currentGoes) ++mProfileSerial;
    return true;
}

std::vector<ProfileRecord> PrefsFile::ListProfiles() const {
    std::vector<ProfileRecord> list;
    const DiskFile disk = ReadDisk();
    if (disk.kind != DiskFile::Kind::Good) return list;
    const std::string records = RecordsOf(disk.bytes);
    const int whole = WholeRecords(records);
    list.reserve(static_cast<size_t>(whole));
    for (int index = 0; index < whole; ++index) {
        list.push_back(ProfileRecord::Parse(Bytes(records) + static_cast<size_t>(index) * kRecordSize));
    }
    return list;
}

int PrefsFile::InsertHiScore(bool survival, const std::u16string& name, int score) {
    return PlaceHiScore(&GetHiScoreTable(survival), name, score);
}

void PrefsFile::UnlockAll() {
    mProfile.progress = ProfileRecord::kLastLevel;
    for (int slot = 0; slot < ProfileRecord::kUpgradeSlots; ++slot) mProfile.upgradeStates[slot] = slot >= 14 ? 1 : 0;
    for (int level = 1; level <= ProfileRecord::kLastLevel; ++level) {
        mProfile.bestScores[level] = 100 * level;
        const uint8_t odd = level % 2 == 1 ? 1 : 0;
        mProfile.expertReached[level] = odd;
        mProfile.wonHard[level] = odd;
        mProfile.awards[level].fill(1);
    }
}
