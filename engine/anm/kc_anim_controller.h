#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anm/anm_file.h"
#include "engine/effects/kc_timer.h"

namespace Plix {
class Image;
class SharedImageHandle;
}  // namespace Plix

class KCAnimOwner;
class KCEffect;
class KCTimer;
struct CallBackArgs;

// Plays the records of one animation file for one item part. The frame index is driven by a private effect whose
// single timer runs the record's length, with three controls: the frame range, the end point and the hold point.
// The file may be shared with other controllers (a level's parts of one name play one parsed file); the records'
// pictures are each controller's own.
class KCAnimController {
public:
    enum State : int { kIdle = 0, kPlaying = 1, kHeld = 2, kStopped = 3 };

    explicit KCAnimController(KCAnimOwner* owner);
    ~KCAnimController();
    KCAnimController(const KCAnimController&) = delete;
    KCAnimController& operator=(const KCAnimController&) = delete;

    // Reads "anm/<name>.anm" through the archive layer. False (and a log line for a damaged file) when it cannot
    // be opened or is damaged anywhere; the controller then keeps what it had. Otherwise the new records replace
    // the old (with their images), a hold is cancelled and the played record index is played again from its
    // start; when the new file has no record there, the controller goes idle.
    bool Load(std::string_view name);
    // The same from the file's bytes; `what` names them in the log.
    bool LoadBytes(const std::uint8_t* data, std::size_t size, std::string_view what);
    // The same with a file read before and shared (ReadForPlay, AnmLibrary); false, keeping what it had, for null.
    bool Take(std::shared_ptr<const AnmFile> file);
    // The file "anm/<name>.anm" read as every controller plays it, to be shared; null (and a log line for a
    // damaged file) when it cannot be read.
    static std::shared_ptr<const AnmFile> ReadForPlay(std::string_view name);
    // A file as every controller plays it: a single frame never runs, whatever rate the file gives it.
    static void PrepareForPlay(AnmFile& file);

    // The first record with exactly this animation name, or -1.
    int FindIndex(std::string_view name) const;
    // Plays the record of that name, else one of its numbered variants name01, name02, ... (up to the first
    // missing one) at random. Without keep phase the running animation is stopped first. False when neither
    // exists.
    bool PlayByName(std::string_view name, bool keepPhase);
    // Plays a random variant of name, keeping the phase; the state does not change.
    void PlayVariant(std::string_view name);
    int PickVariant(std::string_view name) const;
    // PlayByName of the name it last found exactly, without keeping the phase, would change nothing. The name's
    // owner knows that the name is still the same.
    bool IsStillReplayOfNamed() const { return mNamedIndex >= 0 && IsStillReplay(mNamedIndex); }
    void Play(int index, bool keepPhase);
    // Stops a playing or held animation and tells the owner when its timer was running. False when there was
    // nothing to stop.
    bool Stop();

    // The running animation is to hold at the frame (0 <= frame < the current record's frame count).
    void GotoFrame(int frame);
    void CancelGoto();

    // Playing -> held with the timer halted; false in any other state.
    bool Pause();
    // Held -> playing with the timer running again; false in any other state.
    bool Resume();

    void SetPositionDriven(bool on) { mPositionDriven = on; }
    bool IsPositionDriven() const { return mPositionDriven; }
    // 0..1 of the record's run; outside values are held to that range.
    void SetPositionFraction(float fraction);

    // Advances a playing animation by dt seconds, the step of the game (or to the position fraction in the
    // position-driven mode); *done becomes true once when a one-shot animation has reached its end or a hold frame
    // was reached, and is left alone while not playing.
    void Update(float dt, bool* done);
    // Update's step of an animation that stays inside its frame range and reaches no end, wrap or hold point in
    // it: the timer's position moves and the frame follows it, as the range's call would set it, and nothing
    // else. A run driven by its position takes the step to the position asked for, as Update does, whatever dt
    // is. False, with nothing changed, when the step needs Update.
    bool Coast(float dt)
    {
        if (mState != kPlaying || mDone || !mTimer->Coast(mPositionDriven ? StepToPosition() : dt))
            return false;
        FollowPosition();
        return true;
    }
    // How many of Coast's steps of dt in a row, up to most, would succeed from here.
    int CoastSteps(float dt, int most) const
    {
        return mState == kPlaying && !mPositionDriven && !mDone ? mTimer->CoastSteps(dt, most) : 0;
    }
    // Takes steps that CoastSteps counted: the frame is the one the last of them shows.
    void CoastCounted(float dt, int steps)
    {
        mTimer->CoastCounted(dt, steps);
        if (steps > 0)
            FollowPosition();
    }
    // Whether Update would change anything: a playing animation whose timer runs (the done flag is only ever set
    // inside Update). A part whose animation does not advance and nothing else of which runs is still.
    bool IsAdvancing() const
    {
        return mState == kPlaying && ((mTimer->IsRunning() && !mTimer->IsFinished()) || mDone);
    }

    // Both only while playing or held, else null.
    const AnmRecord* GetCurrentRecord() const
    {
        if ((mState != kPlaying && mState != kHeld) || !NamesRecord(mCurrentIndex))
            return nullptr;
        return &mFile->records[static_cast<std::size_t>(mCurrentIndex)];
    }
    const AnmFrame* GetCurrentFrame() const;
    // The frame of a record got by GetCurrentRecord (not null), as GetCurrentFrame gives it.
    const AnmFrame* GetFrameOf(const AnmRecord& record) const
    {
        const AnmFrameInfo& info = mFile->infos[static_cast<std::size_t>(record.info)];
        if (info.frames.empty())
            return nullptr;
        // A kept phase can leave an index of a longer record behind until the next update.
        const int last = static_cast<int>(info.frames.size()) - 1;
        return &info.frames[static_cast<std::size_t>(std::clamp(mFrameIndex, 0, last))];
    }
    // The current record's frame info, or null.
    const AnmFrameInfo* GetCurrentInfo() const;
    // frame count / fps of the current record; 0 when its fps is 0 or nothing was played.
    float GetDuration() const;

    State GetState() const { return mState; }
    int GetFrameIndex() const { return mFrameIndex; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    bool HasFile() const { return mFile != nullptr; }
    const AnmFile* GetFile() const { return mFile.get(); }
    // Each record's picture: asked for on the record's first play, or ahead of it through LoadImage, and held
    // until ReleaseImage or a new file. Record indices outside the file have none.
    void LoadImage(std::size_t record);
    // LoadImage for every record whose name contains key (all records for an empty key).
    void LoadImagesContaining(std::string_view key);
    std::unique_ptr<Plix::SharedImageHandle> ReleaseImage(std::size_t record);
    const Plix::SharedImageHandle* GetImageSlot(std::size_t record) const;
    // The picture of a record of this controller's file (null when not held, not decoded, or not such a record).
    Plix::Image* GetImage(const AnmRecord* record) const;
    KCTimer* GetTimer() const;

private:
    // The private effect's control functions (the frame range, the end point and the hold point).
    static int AnimFrameCallback(CallBackArgs* args);
    static int AnimEndCallback(CallBackArgs* args);
    static int AnimGotoCallback(CallBackArgs* args);
    // The step of a run driven by its position to the position asked for (forward, round the run's end).
    float StepToPosition() const
    {
        const double length = mTimer->GetFtime();
        double toFraction = static_cast<double>(mPositionFraction) * length - mTimer->GetPosition();
        if (toFraction < 0.0)
            toFraction += length;
        return static_cast<float>(toFraction);
    }
    // The frame a run's progress t (0..1) shows, as the frame range's function sets it.
    static void SetFrameAt(const AnmFrameInfo& info, float t, int& frame);
    // Advances the timer by dt with the controls' effects applied here; false when only the effect's own update
    // can (a step longer than the record).
    bool AdvanceFrames(float dt);
    // Where forward steps stop being Coast's (see KCTimer::Coast): the end of the frame range or of the run, or
    // a point ahead; minus infinity when any step may change more. Notes the range for FollowPosition. wraps
    // tells whether a loop's steps may coast on round its end.
    double CoastLimit(bool& wraps);
    // The frame the range's call shows at the timer's position, while a coast limit stands.
    void FollowPosition()
    {
        SetFrameAt(*mCoastInfo, static_cast<float>(std::min((mTimer->GetPosition() - mCoastStart) / mCoastSpan, 1.0)),
                   mFrameIndex);
    }

    bool NamesRecord(int index) const
    {
        return mFile && index >= 0 && static_cast<std::size_t>(index) < mFile->records.size();
    }
    // Playing index afresh would change nothing (see PlayByName).
    bool IsStillReplay(int index) const;
    // The numbered variants of name found so far, or null when it was never asked for.
    const std::vector<int>* FindVariants(std::string_view name) const;
    // The same, looking them up on the first ask: name01, name02, ... up to the first missing one.
    const std::vector<int>& Variants(std::string_view name);
    // A random one of them, or -1 for none.
    static int PickFrom(const std::vector<int>& list);
    // Takes a parsed file in place of the current one (see Load).
    void Adopt(std::shared_ptr<const AnmFile> file);

    KCAnimOwner* mOwner;
    std::shared_ptr<const AnmFile> mFile;
    // One per record of the file, empty until the record's picture is asked for.
    std::vector<std::unique_ptr<Plix::SharedImageHandle>> mImages;
    // Keys LoadImagesContaining walked since the last picture went: their records all hold theirs still.
    std::vector<std::string> mLoadedKeys;
    int mCurrentIndex = -1;
    std::map<std::string, std::vector<int>, std::less<>> mVariants;
    // The entry of mVariants found last (parts play the same few names over and over), or null.
    mutable const std::pair<const std::string, std::vector<int>>* mLastVariants = nullptr;
    mutable int mLastFound = -1;
    // The record the last PlayByName found by its exact name, or -1 (after a variant, or a new file).
    int mNamedIndex = -1;
    State mState = kIdle;
    int mFrameIndex = 0;
    std::unique_ptr<KCEffect> mEffect;
    // The effect's animation timer, looked up once (each update asks for it).
    KCTimer* mTimer = nullptr;
    bool mDone = false;
    int mPendingHold = -1;
    // The frame range of the record played and its frames, as CoastLimit last found them: what a coasting step
    // shows (read only while the timer's coast limit stands, which any change of the run forgets).
    const AnmFrameInfo* mCoastInfo = nullptr;
    double mCoastStart = 0.0;
    double mCoastSpan = 1.0;
    bool mPositionDriven = false;
    float mPositionFraction = 0.0f;
};
