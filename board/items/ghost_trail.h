#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/items/item_math.h"
#include "framework/draw/point.h"

struct AnmFile;
struct AnmFrame;
struct AnmRecord;

// A fading copy of a frame left behind by a running item.
struct TrailGhost {
    // Not owned: a record of the part's animation file and one of its frames, valid as long as the file.
    const AnmRecord* record = nullptr;
    const AnmFrame* frame = nullptr;
    Plix::Point position;               // where it was drawn when taken
    float alpha = 70.0f;                // 0..255
    std::uint32_t tint = 0;             // ARGB; 0 = none
};

// The ghosts the parts of a walker leave behind, oldest first. The parts take their ghosts in the same steps and
// fade them by the same amounts, so the trail keeps its ghosts by step: each step has an alpha and a tint, and a
// lane for each part, which holds that part's ghost of the step or none (a part without a frame to show takes
// none). Every step starts at kStartAlpha; each fade takes its amount from every step, and a step whose alpha is
// no longer above 0 goes with its ghosts.
//
// A walker takes a step a step and fades them all every step by the same amount: the steps taken since the
// amount last changed all stand at the alpha of their age, which is kept once per age (the same subtractions in
// the same order as each ghost's own). Only the steps that saw the amount change hold their own alpha and fade
// one by one, until they go.
class GhostTrail {
public:
    static constexpr float kStartAlpha = 70.0f;

    explicit GhostTrail(std::size_t lanes = 1) : mLanes(lanes), mLookUps(lanes) {}

    std::size_t Lanes() const { return mLanes; }
    // Whether no step stands (a step may stand whose lanes all hold none).
    bool empty() const { return mCount == 0; }

    // A new step at kStartAlpha with tint, its item's parts based at base; its lanes hold no ghost until Take
    // fills them.
    void AddStep(std::uint32_t tint, PartBase base)
    {
        if (mCount == mMask + 1)
            Grow();
        mSteps[(mHead + mCount) & mMask] = {mFades, kStartAlpha, tint, base, ++mSerial};
        ++mCount;
    }
    // The ghost of lane in the newest step, which the last AddStep made: a part's frame, drawn at the step's base
    // with the part's offset and its effect's (PartDrawPoint).
    void Take(std::size_t lane, const AnmRecord* record, const AnmFrame* frame, Plix::Point offset,
              const int effectOffset[2])
    {
        mGhosts[((mHead + mCount - 1) & mMask) * mLanes + lane] = {record, frame, offset,
                                                                    {effectOffset[0], effectOffset[1]}, mSerial};
    }
    void Fade(float amount)
    {
        // Taken every step of a walker's trail: every step by its age, the faded ones the oldest (see DropFaded).
        if (mOwnAlphas != 0 || !IsAmount(amount)) {
            FadeApart(amount);
            return;
        }
        ++mFades;
        if (mCount == 0)
            return;
        // The oldest step is one fade older than at the last fade, at most.
        if (static_cast<std::size_t>(mFades - At(0).taken) == mAlphaByAge.size())
            mAlphaByAge.push_back(mAlphaByAge.back() - amount);
        while (mCount != 0 && !(AlphaByAge(0) > 0.0f))
            DropOldest();
    }
    // Every step and look-up forgotten.
    void clear();
    // The lane's ghosts and look-up forgotten; the other lanes keep theirs.
    void ClearLane(std::size_t lane);

    // What the lane's last ghost was taken of, and what that was found by: the animation's file, record index and
    // frame index while the record played or was held. Forgotten with the lane's ghosts; as first made it holds no
    // record, which is what an animation without a file shows too.
    struct LookUp {
        const AnmFile* file = nullptr;
        int index = 0;
        int frameIndex = 0;
        const AnmRecord* record = nullptr;
        const AnmFrame* frame = nullptr;
    };
    LookUp& LastLookUp(std::size_t lane) { return mLookUps[lane]; }

    // One lane's ghosts, oldest first, with their steps' alphas and tints now.
    class Lane {
    public:
        Lane() = default;
        Lane(const GhostTrail* trail, std::size_t lane) : mTrail(trail), mLane(lane) {}
        bool empty() const { return !mTrail || mTrail->NextInLane(mLane, 0) == mTrail->mCount; }
        std::size_t size() const;
        TrailGhost front() const;
        TrailGhost back() const;
        template <typename F>
        void ForEach(F&& f) const
        {
            if (!mTrail)
                return;
            for (std::size_t i = mTrail->NextInLane(mLane, 0); i < mTrail->mCount; i = mTrail->NextInLane(mLane, i + 1))
                f(mTrail->GhostAt(i, mLane));
        }

    private:
        const GhostTrail* mTrail = nullptr;
        std::size_t mLane = 0;
    };
    Lane GetLane(std::size_t lane) const { return {this, lane}; }

private:
    struct Step {
        // The fade count when it was taken.
        std::int64_t taken;
        // Its own alpha, for the steps ahead of mOwnAlphas only.
        float alpha;
        std::uint32_t tint;
        PartBase base;
        // Its number among the steps taken, from 1.
        std::uint64_t serial;
    };
    struct LaneGhost {
        const AnmRecord* record;
        const AnmFrame* frame;
        Plix::Point offset;
        int effectOffset[2];
        // The serial of the step it was taken in: a lane holds a ghost in a step only when they match (0: none).
        std::uint64_t serial;
    };

    std::size_t Slot(std::size_t i) const { return (mHead + i) & mMask; }
    Step& At(std::size_t i) { return mSteps[Slot(i)]; }
    const Step& At(std::size_t i) const { return mSteps[Slot(i)]; }
    const LaneGhost& GhostOf(std::size_t i, std::size_t lane) const { return mGhosts[Slot(i) * mLanes + lane]; }
    bool HasGhost(std::size_t i, std::size_t lane) const { return GhostOf(i, lane).serial == At(i).serial; }
    // The first step from i on that holds a ghost in lane; mCount when none does.
    std::size_t NextInLane(std::size_t lane, std::size_t i) const
    {
        while (i < mCount && !HasGhost(i, lane))
            ++i;
        return i;
    }
    TrailGhost GhostAt(std::size_t i, std::size_t lane) const;
    // The same bits: a NaN is the same NaN, and 0 and -0 differ.
    bool IsAmount(float amount) const { return std::bit_cast<std::uint32_t>(amount) == std::bit_cast<std::uint32_t>(mAmount); }
    // For a step from mOwnAlphas on.
    float AlphaByAge(std::size_t i) const { return mAlphaByAge[static_cast<std::size_t>(mFades - At(i).taken)]; }
    float AlphaAt(std::size_t i) const { return i < mOwnAlphas ? At(i).alpha : AlphaByAge(i); }
    // The oldest step goes; only while no step holds its own alpha.
    void DropOldest()
    {
        mHead = (mHead + 1) & mMask;
        --mCount;
    }
    void Grow();
    // A fade by another amount, or while some steps hold their own alphas.
    void FadeApart(float amount);
    // The steps that follow the alphas by age take their own, before the amount changes.
    void TakeOwnAlphas();
    // Drops every step whose alpha is not above 0, keeping the order of the rest.
    void DropFaded();

    std::size_t mLanes;
    // A ring of a power of two steps (or none), and the mask of an index into it: the count less one (all ones
    // without steps, so that an empty ring is full). The ghosts of a step's lanes lie together, the step's slot
    // times the lanes on.
    std::vector<Step> mSteps;
    std::vector<LaneGhost> mGhosts;
    std::size_t mMask = ~std::size_t{0};
    std::size_t mHead = 0;
    std::size_t mCount = 0;
    // The first mOwnAlphas steps hold their own alphas; the rest were all taken since the amount became mAmount.
    std::size_t mOwnAlphas = 0;
    std::int64_t mFades = 0;
    std::uint64_t mSerial = 0;
    float mAmount = 0.0f;
    // The alpha of a step after n fades by mAmount, from kStartAlpha: the first ones, as far as asked.
    std::vector<float> mAlphaByAge{kStartAlpha};
    std::vector<LookUp> mLookUps;
};
