#include "board/items/ghost_trail.h"

#include <algorithm>

std::size_t GhostTrail::Lane::size() const
{
    std::size_t n = 0;
    ForEach([&n](const TrailGhost&) { ++n; });
    return n;
}

TrailGhost GhostTrail::Lane::front() const
{
    return mTrail->GhostAt(mTrail->NextInLane(mLane, 0), mLane);
}

TrailGhost GhostTrail::Lane::back() const
{
    std::size_t i = mTrail->mCount - 1;
    while (!mTrail->HasGhost(i, mLane))
        --i;
    return mTrail->GhostAt(i, mLane);
}

TrailGhost GhostTrail::GhostAt(std::size_t i, std::size_t lane) const
{
    const LaneGhost& ghost = GhostOf(i, lane);
    const Step& step = At(i);
    return {ghost.record, ghost.frame, PartDrawPoint(step.base, ghost.offset, ghost.effectOffset), AlphaAt(i), step.tint};
}

void GhostTrail::Grow()
{
    const std::size_t size = std::max<std::size_t>(8, mSteps.size() * 2);
    std::vector<Step> steps(size);
    std::vector<LaneGhost> ghosts(size * mLanes);
    for (std::size_t i = 0; i < mCount; ++i) {
        steps[i] = At(i);
        std::copy_n(mGhosts.data() + Slot(i) * mLanes, mLanes, ghosts.data() + i * mLanes);
    }
    mSteps = std::move(steps);
    mGhosts = std::move(ghosts);
    mMask = size - 1;
    mHead = 0;
}

void GhostTrail::FadeApart(float amount)
{
    if (!IsAmount(amount)) {
        TakeOwnAlphas();
        mAmount = amount;
        mAlphaByAge.resize(1);
    }
    ++mFades;
    for (std::size_t i = 0; i < mOwnAlphas; ++i)
        At(i).alpha -= amount;
    if (mCount > mOwnAlphas) {
        const auto oldest = static_cast<std::size_t>(mFades - At(mOwnAlphas).taken);
        while (mAlphaByAge.size() <= oldest)
            mAlphaByAge.push_back(mAlphaByAge.back() - amount);
    }
    DropFaded();
}

void GhostTrail::clear()
{
    mHead = 0;
    mCount = 0;
    mOwnAlphas = 0;
    std::fill(mLookUps.begin(), mLookUps.end(), LookUp{});
}

void GhostTrail::ClearLane(std::size_t lane)
{
    for (std::size_t i = 0; i < mCount; ++i)
        mGhosts[Slot(i) * mLanes + lane].serial = 0;
    mLookUps[lane] = {};
}

void GhostTrail::TakeOwnAlphas()
{
    for (std::size_t i = mOwnAlphas; i < mCount; ++i)
        At(i).alpha = AlphaByAge(i);
    mOwnAlphas = mCount;
}

void GhostTrail::DropFaded()
{
    if (mOwnAlphas == 0) {
        // By age alone, the faded steps are the oldest: a fade by a positive amount never raises an alpha, one
        // by 0 or less never takes it to 0 from above it, and a NaN fades every step that has been faded.
        while (mCount != 0 && !(AlphaByAge(0) > 0.0f))
            DropOldest();
        return;
    }
    // Steps with alphas of their own may have been brightened and faded in any order.
    std::size_t kept = 0;
    std::size_t ownKept = 0;
    for (std::size_t i = 0; i < mCount; ++i) {
        if (!(AlphaAt(i) > 0.0f))
            continue;
        if (i < mOwnAlphas)
            ++ownKept;
        if (kept != i) {
            At(kept) = At(i);
            std::copy_n(mGhosts.data() + Slot(i) * mLanes, mLanes, mGhosts.data() + Slot(kept) * mLanes);
        }
        ++kept;
    }
    mCount = kept;
    mOwnAlphas = ownKept;
}
