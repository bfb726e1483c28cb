#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// The ghosts a part leaves behind, oldest first. Every ghost starts at kStartAlpha; each fade takes its amount
// from every ghost, and a ghost whose alpha is no longer above 0 goes.
//
// A walker leaves a ghost a step and fades them all every step by the same amount: the ghosts taken since the
// amount last changed all stand at the alpha of their age, which is kept once per age (the same subtractions in
// the same order as each ghost's own). Only the ghosts that saw the amount change hold their own alpha and fade
// one by one, until they go.
class GhostTrail {
public:
    static constexpr float kStartAlpha = 70.0f;

    bool empty() const { return mCount == 0; }
    std::size_t size() const { return mCount; }
    // The i-th ghost from the oldest, with its alpha now.
    TrailGhost operator[](std::size_t i) const;
    TrailGhost front() const { return (*this)[0]; }
    TrailGhost back() const { return (*this)[mCount - 1]; }

    // A new ghost at kStartAlpha (the ghost's own alpha is not read).
    void Add(const TrailGhost& ghost)
    {
        if (mCount == mMask + 1)
            Grow();
        At(mCount) = {ghost.record, ghost.frame, ghost.position, ghost.tint, kStartAlpha, mFades};
        ++mCount;
    }
    void Fade(float amount)
    {
        // Taken every step of a walker's trail: every ghost by its age, the faded ones the oldest (see DropFaded).
        if (mOwnAlphas != 0 || !IsAmount(amount)) {
            FadeApart(amount);
            return;
        }
        ++mFades;
        if (mCount == 0)
            return;
        // The oldest ghost is one fade older than at the last fade, at most.
        if (static_cast<std::size_t>(mFades - At(0).taken) == mAlphaByAge.size())
            mAlphaByAge.push_back(mAlphaByAge.back() - amount);
        while (mCount != 0 && !(AlphaByAge(0) > 0.0f))
            DropFront(1);
    }
    void clear();

    // What the part's last ghost was taken of, and what that was found by: the animation's file, record index and
    // frame index while the record played or was held. Forgotten with the ghosts; as first made it holds no
    // record, which is what an animation without a file shows too.
    struct LookUp {
        const AnmFile* file = nullptr;
        int index = 0;
        int frameIndex = 0;
        const AnmRecord* record = nullptr;
        const AnmFrame* frame = nullptr;
    };
    LookUp& LastLookUp() { return mLookUp; }

private:
    struct Slot {
        const AnmRecord* record;
        const AnmFrame* frame;
        Plix::Point position;
        std::uint32_t tint;
        // Its own alpha, for the ghosts ahead of mOwnAlphas only.
        float alpha;
        // The fade count when it was taken.
        std::int64_t taken;
    };

    Slot& At(std::size_t i) { return mSlots[(mHead + i) & mMask]; }
    const Slot& At(std::size_t i) const { return mSlots[(mHead + i) & mMask]; }
    // The same bits: a NaN is the same NaN, and 0 and -0 differ.
    bool IsAmount(float amount) const { return std::bit_cast<std::uint32_t>(amount) == std::bit_cast<std::uint32_t>(mAmount); }
    // For a ghost from mOwnAlphas on.
    float AlphaByAge(std::size_t i) const { return mAlphaByAge[static_cast<std::size_t>(mFades - At(i).taken)]; }
    float AlphaAt(std::size_t i) const { return i < mOwnAlphas ? At(i).alpha : AlphaByAge(i); }
    void DropFront(std::size_t n)
    {
        mHead = (mHead + n) & mMask;
        mCount -= n;
        mOwnAlphas -= n < mOwnAlphas ? n : mOwnAlphas;
    }
    void Grow();
    // A fade by another amount, or while some ghosts hold their own alphas.
    void FadeApart(float amount);
    // The ghosts that follow the alphas by age take their own, before the amount changes.
    void TakeOwnAlphas();
    // Drops every ghost whose alpha is not above 0, keeping the order of the rest.
    void DropFaded();

    // A ring of a power of two slots (or none), and the mask of an index into it: the count less one (all ones
    // without slots, so that an empty ring is full).
    std::vector<Slot> mSlots;
    std::size_t mMask = ~std::size_t{0};
    std::size_t mHead = 0;
    std::size_t mCount = 0;
    // The first mOwnAlphas ghosts hold their own alphas; the rest were all taken since the amount became mAmount.
    std::size_t mOwnAlphas = 0;
    std::int64_t mFades = 0;
    float mAmount = 0.0f;
    // The alpha of a ghost after n fades by mAmount, from kStartAlpha: the first ones, as far as asked.
    std::vector<float> mAlphaByAge{kStartAlpha};
    LookUp mLookUp;
};
