#pragma once

#include "harness/cafe_bot.h"

// A simple player: one click at a time, made only while the heroine stands idle, chosen by a fixed order of
// needs: wash a broken workplace (fetching the brush first), serve a waiting client what it wants, take a ready
// product someone wants, take an order, start an idle cook whose product is wanted, and throw away what nobody
// wants when both hands are full. Among equals the item met first on the board wins, so it is deterministic. It
// clicks a place at the very middle a player aims at.
class GreedyCafeBot final : public CafeBot {
public:
    std::optional<CafeClick> Decide(const SeenCafe& view) override;

    // The clickable place of a client ("client03" -> "client_place03", "client_sit02" -> "client_sit_place02")
    // and the table of a worker ("worker01" -> "table01"); empty for other names.
    static std::string PlaceOf(const std::string& name);

private:
    // The step of the last click: the next waits until the heroine has taken it up.
    int mLastClickStep = -1000;
};
