#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "framework/widgets/widget_flags.h"

namespace Plix {

// A count of changes anywhere in the process, one for each kind (Kind names it). Widgets may be built on a loading
// thread: the count is kept atomic, its order does not matter.
template <class Kind>
class ChangeCount {
public:
    static uint64_t Count() { return sCount.load(std::memory_order_relaxed); }
    static void Note() { sCount.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> sCount{0};
};

// The count of changes to what decides which widget lies under the pointer: the positions, sizes, insets,
// visibility, flag modifiers and enabled state of widgets and the children of every node. A look at the pointer
// made while the count stood still finds what the last one found.
class HitChanges : public ChangeCount<HitChanges> {};

// The count of changes to whether a widget is visible: a share of the changes above that moves far less often (a
// widget that slides changes the other count at every step). While it stands, a widget whose own flag was clear
// is still hidden.
class VisibilityChanges : public ChangeCount<VisibilityChanges> {};

// The count of changes to the flag modifiers of nodes: rare once a tree is built; they decide the update's walk too.
class FlagChanges : public ChangeCount<FlagChanges> {};

// A field of a widget that decides the hit test: it reads as its value, and a write that changes it is counted
// (among the changes of its own kind too, Also, unless void).
template <class T, class Also = void>
class HitInput {
public:
    HitInput() = default;
    HitInput(T value) : mValue(value) {}  // NOLINT: reads and writes as the plain field it stands for
    HitInput(const HitInput&) = delete;
    HitInput& operator=(const HitInput& other) { return *this = other.mValue; }

    operator T() const { return mValue; }  // NOLINT
    HitInput& operator=(T value) {
        if (mValue != value) {
            mValue = value;
            HitChanges::Note();
            if constexpr (!std::is_void_v<Also>)
                Also::Note();
        }
        return *this;
    }
    HitInput& operator+=(T delta) { return *this = static_cast<T>(mValue + delta); }
    HitInput& operator-=(T delta) { return *this = static_cast<T>(mValue - delta); }

private:
    T mValue{};
};

// A widget's own visibility.
using HitVisibility = HitInput<bool, VisibilityChanges>;

// A node's flag modifiers, each half counted as the fields above.
struct HitFlagsMod {
    HitInput<int32_t, FlagChanges> add = 0;
    HitInput<int32_t, FlagChanges> remove = 0;
    int Apply(int flags) const { return (flags | add) & ~remove; }
};

// A widget's insets (see Insets), each side counted.
struct HitInsets {
    HitInput<int32_t> left = 0;
    HitInput<int32_t> top = 0;
    HitInput<int32_t> right = 0;
    HitInput<int32_t> bottom = 0;
};

}  // namespace Plix
