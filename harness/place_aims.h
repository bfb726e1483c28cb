#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "framework/draw/point.h"

class BoardWorld;
class KCPickItem;

// Where a player aims to click a clickable place: the middle of the part of its click region that takes the
// click (not covered by a place that would take it first, as the board's hover decides), and how far a click
// may stray from there and still land on it.
struct PlaceAim {
    Plix::Point at;
    // Pixels around the point that all fall on the place (0: only the point itself).
    int reach = 0;
};

// The aims of a board's clickable places, worked out again only when the set of places that take clicks has
// changed (the regions themselves stand still).
class PlaceAims {
public:
    // The aim at the place now; false when no point of its region would reach it.
    bool Find(const BoardWorld& world, const KCPickItem& place, PlaceAim& aim);
    // Forgets the aims when the places that take clicks have changed since the last time.
    void Refresh(const BoardWorld& world);
    // Find for a caller that asked Refresh since the board last changed (one look at many places).
    bool FindFresh(const BoardWorld& world, const KCPickItem& place, PlaceAim& aim);
    // Changes whenever the aims are forgotten, never the same for two sets of aims (of this or another
    // PlaceAims): an aim found in one generation holds while it lasts.
    std::uint64_t Generation() const { return mGeneration; }

private:
    static std::uint64_t NextGeneration();

    std::uint64_t mGeneration = NextGeneration();

    // The places of the world's generation of items and whether each takes clicks, in the board's order: the aims
    // hold while these do.
    std::uint64_t mWorldGeneration = 0;
    std::vector<std::pair<const KCPickItem*, bool>> mTaking;
    // The items' count of shown changes when the places were last compared (KCItem::AnyShownChanges).
    std::uint64_t mTakingChanges = 0;
    // The aims worked out so far; none for a place no point of which reaches it.
    std::map<const KCPickItem*, std::optional<PlaceAim>> mAims;
};
