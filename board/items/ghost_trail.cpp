#include "board/items/ghost_trail.h"

#include <algorithm>

TrailGhost GhostTrail::operator[](std::size_t i) const
{
    const Slot& slot = At(i);
    return {slot.record, slot.frame, slot.position, AlphaAt(i), slot.tint};
}

void GhostTrail::Grow()
{
    std::vector<Slot> slots(std::max<std::size_t>(8, mSlots.size() * 2));
    for (std::size_t i = 0; i < mCount; ++i)
        slots[i] = At(i);
    mSlots = std::move(slots);
    mMask = mSlots.size() - 1;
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
    mLookUp = {};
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
        // By age alone, the faded ghosts are the oldest: a fade by a positive amount never raises an alpha, one
        // by 0 or less never takes it to 0 from above it, and a NaN fades every ghost that has been faded.
        while (mCount != 0 && !(AlphaByAge(0) > 0.0f))
            DropFront(1);
        return;
    }
    // Ghosts with alphas of their own may have been brightened and faded in any order.
    std::size_t kept = 0;
    std::size_t ownKept = 0;
    for (std::size_t i = 0; i < mCount; ++i) {
        if (!(AlphaAt(i) > 0.0f))
            continue;
        if (i < mOwnAlphas)
            ++ownKept;
        if (kept != i)
            At(kept) = At(i);
        ++kept;
    }
    mCount = kept;
    mOwnAlphas = ownKept;
}
