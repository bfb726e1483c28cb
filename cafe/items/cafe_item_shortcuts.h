#pragma once

// The café items' own shortcuts in the step: a waiting client's patience that falls by itself while nothing but
// the patience and its meters can change (KCClient's quiet floor), a cook's soiling tint written only when it
// changes, a due visit not offered to the board while no client is free for it (KCBoard_Game3::MayPlace). Off,
// every step takes the whole of the rules; the tests play both.
namespace CafeItemShortcuts {
inline bool enabled = true;
}  // namespace CafeItemShortcuts
