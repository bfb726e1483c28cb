#include "shell/save/prefs_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/app/content_names.h"
#include "engine/text/loc_table.h"
#include "platform/files/file_io.h"
#include "shell/save/prefs_settings_target.h"

namespace {

constexpr size_t kRecordSize = ProfileRecord::kSize;
constexpr size_t kTablesSize = PrefsFile::kProfilesOffset - PrefsFile::kSurvivalTableOffset;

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

// The rows of both tables from the bytes of a file with a good header. Rows the file is too short for stay empty;
// a row cut short gets the bytes that are there.
void ParseTables(const std::string& file, HiScoreTable* survival, HiScoreTable* career) {
    std::string area(kTablesSize, '\0');
    if (file.size() > PrefsFile::kSurvivalTableOffset) {
        const size_t available = std::min(kTablesSize, file.size() - PrefsFile::kSurvivalTableOffset);
        std::memcpy(area.data(), file.data() + PrefsFile::kSurvivalTableOffset, available);
    }
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        (*survival)[row] = HiScoreEntry::Parse(Bytes(area) + row * HiScoreEntry::kSize);
        (*career)[row] = HiScoreEntry::Parse(Bytes(area) + (HiScoreEntry::kRows + row) * HiScoreEntry::kSize);
    }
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
PrefsFile::~PrefsFile() { FinishBackgroundSave(); }

void PrefsFile::SetPath(const std::string& path) {
    FinishBackgroundSave();
    mPath = path;
}

void PrefsFile::FinishBackgroundSave() const { mBackgroundSave.join(); }

PrefsFile::DiskFile PrefsFile::ReadDisk() const {
    FinishBackgroundSave();
    DiskFile disk;
    if (mPath.empty()) return disk;
    std::string error;
    const int err = plat::readFileUpTo(mPath, kMaxFileSize, &disk.bytes, &error);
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
        // It can be read again: its high scores and its current profile stay, this run's settings and new
        // profile go in.
        if (disk.kind == Kind::Good) {
            ParseTables(disk.bytes, &mSurvival, &mCareer);
            PrefsHeader header;
            PrefsHeader::Parse(Bytes(disk.bytes), disk.bytes.size(), &header);
            if (!mProfileLoaded) mHeader.currentProfile = header.currentProfile;
        }
        plat::logFileFailure(mPath, "can be read again; progress is saved again");
        mUnreadable = false;
        mToldUnreadable = false;
    }
    return true;
}

bool PrefsFile::Load() {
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
    ApplySettings();
    if (locked && !mUnreadable) SaveRead(disk);
    return true;
}

bool PrefsFile::Save() {
    if (mPath.empty()) return false;
    plat::FileLock lock;
    if (!LockFile(&lock)) return false;
    DiskFile disk = ReadDisk();
    return SaveRead(disk);
}

bool PrefsFile::SaveInBackground() {
    if (mPath.empty()) return false;
    auto lock = std::make_shared<plat::FileLock>();
    if (!LockFile(lock.get())) return false;
    DiskFile disk = ReadDisk();
    if (!Usable(disk)) return false;
    PrefsHeader header;
    std::string bytes = ComposeSave(disk, &header);
    if (header.currentProfile != mHeader.currentProfile) {
        // The index is taken only once the file holds the record.
        if (!Write(bytes)) return false;
        mHeader.currentProfile = header.currentProfile;
        return true;
    }
    mBackgroundSave =
        plat::Thread("save", [path = mPath, bytes = std::move(bytes), lock] { WriteWhole(path, bytes); });
    return true;
}

std::string PrefsFile::ComposeSave(const DiskFile& disk, PrefsHeader* header) const {
    std::string records = disk.kind == DiskFile::Kind::Good ? RecordsOf(disk.bytes) : std::string();
    *header = mHeader;
    if (mProfileLoaded) {
        // A new profile, or one whose record has gone from the file, is added after the last whole record.
        const int whole = WholeRecords(records);
        if (header->currentProfile < 0 || header->currentProfile > whole) header->currentProfile = whole;
        PutRecord(&records, header->currentProfile, mProfile);
    }
    return Compose(*header, records);
}

bool PrefsFile::SaveRead(DiskFile& disk) {
    if (!Usable(disk)) return false;
    PrefsHeader header;
    if (!Write(ComposeSave(disk, &header))) return false;
    mHeader.currentProfile = header.currentProfile;
    return true;
}

bool PrefsFile::Write(const std::string& bytes) const { return WriteWhole(mPath, bytes); }

std::string PrefsFile::Compose(const PrefsHeader& header, const std::string& records) const {
    std::string file(kProfilesOffset, '\0');
    uint8_t* out = Bytes(file);
    header.Write(out);
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        mSurvival[row].Write(out + kSurvivalTableOffset + row * HiScoreEntry::kSize);
        mCareer[row].Write(out + kCareerTableOffset + row * HiScoreEntry::kSize);
    }
    file += records;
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

void PrefsFile::InitProfile(const std::u16string& name) { InitRecord(&mProfile, name); }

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
    if (index < 0 || mPath.empty()) return false;
    plat::FileLock lock;
    if (!LockFile(&lock)) return false;
    DiskFile disk = ReadDisk();
    if (!Usable(disk)) return false;
    ProfileRecord record;
    if (!RecordAt(RecordsOf(disk.bytes), index, &record)) return false;
    mProfile = record;
    mProfileLoaded = true;
    ++mProfileSerial;
    mHeader.currentProfile = index;
    SaveRead(disk);
    return true;
}

bool PrefsFile::WriteProfile() { return mProfileLoaded && Save(); }

bool PrefsFile::DeleteProfile(int index) {
    if (index < 0 || mPath.empty()) return false;
    plat::FileLock lock;
    if (!LockFile(&lock)) return false;
    DiskFile disk = ReadDisk();
    if (!Usable(disk)) return false;
    std::string records = RecordsOf(disk.bytes);
    if (index >= WholeRecords(records)) return false;
    records.erase(static_cast<size_t>(index) * kRecordSize, kRecordSize);

    // The new state is made aside and taken only once the file holds it.
    PrefsHeader header = mHeader;
    ProfileRecord profile = mProfile;
    bool loaded = mProfileLoaded;
    const bool currentGoes = header.currentProfile == index;
    if (header.currentProfile >= index) {
        header.currentProfile = header.currentProfile == index ? 0 : header.currentProfile - 1;
        loaded = RecordAt(records, header.currentProfile, &profile);
        if (!loaded) {
            // The last profile is gone: none is current, and nothing brings the deleted one back.
            header.currentProfile = PrefsHeader::kNoProfile;
            InitRecord(&profile, u"");
        }
    }
    if (!Write(Compose(header, records))) return false;
    mHeader.currentProfile = header.currentProfile;
    mProfile = profile;
    mProfileLoaded = loaded;
    if (currentGoes)
        ++mProfileSerial;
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
    if (score <= 0) return kNotPlaced;
    HiScoreTable& rows = GetHiScoreTable(survival);
    HiScoreEntry entry;
    entry.name.Set(name);
    entry.score = score;
    const std::u16string key = entry.name.Get();

    // From the bottom: a new score goes above every score it equals.
    int row = HiScoreEntry::kRows;
    while (row > 0 && rows[row - 1].score <= score) --row;
    if (row == HiScoreEntry::kRows) return kNotPlaced;
    // A name keeps its better row.
    for (int above = 0; above < row; ++above) {
        if (rows[above].name.Equals(key)) return kNotPlaced;
    }
    // The name's row nearest the bottom gives way; without one, the last row drops out.
    int last = HiScoreEntry::kRows - 1;
    for (int below = HiScoreEntry::kRows - 1; below >= row; --below) {
        if (rows[below].name.Equals(key)) {
            last = below;
            break;
        }
    }
    for (int moved = last; moved > row; --moved) rows[moved] = rows[moved - 1];
    rows[row] = entry;
    return row;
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
