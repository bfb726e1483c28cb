#pragma once

#include <string_view>

// What an animation controller needs of the item part that owns it.
class KCAnimOwner {
public:
    virtual ~KCAnimOwner() = default;
    // The animation name the owner last asked for (its own name, which may differ from the record's).
    virtual std::string_view GetCurrentAnim() const = 0;
    // A running animation was stopped; the owner tells its item. Called last, so the owner may play again.
    virtual void OnAnimEnd(std::string_view anim) = 0;
};
