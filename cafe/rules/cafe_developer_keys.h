#pragma once

class CafeLevelRules;
class CafeWorld;

// The developer keys of a café level, for the developer switch only (which the game never turns on): N ends the
// day with 10,000 more in the till, F8 offers the upgrade kind the settings name, F9 and F10 start the mini-game
// bonuses 1 and 2, F11 ends the tutorial.
class CafeDeveloperKeys {
public:
    static constexpr int kWinKey = 'N';

    CafeDeveloperKeys(CafeWorld& cafe, CafeLevelRules& rules) : mCafe(cafe), mRules(rules) {}

    // Whether the key was one of them.
    bool OnKey(int key);

private:
    CafeWorld& mCafe;
    CafeLevelRules& mRules;
};
