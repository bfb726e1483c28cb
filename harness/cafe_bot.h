#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/draw/point.h"
#include "harness/cafe_script.h"

class KCBoard_Game3;
class PlaceAims;

// What a player sees of a café at one moment: the items on the board with what their indicators and bubbles
// show, the heroine's hands, the money, the goals and the time. Everything here is read off what the screen
// draws: a meter as the points it shows, a bubble as the picture it shows (none while it is hidden), never the
// exact values behind them.
struct SeenItem {
    std::string name;
    // "heroine", "client", "worker", "supply" (a machine or the wash stand), "trash", "tray", "place" (a clickable
    // place: a table or a client's place), "indicator", "popup" or "item".
    std::string_view kind;
    Plix::Point position;
    // A place that can be clicked: where a player aims (the middle of what of it takes the click) and how far a
    // click may stray from there and still land on it.
    bool clickable = false;
    Plix::Point aim;
    int reach = 0;
    // A client or worker as its indicators show it: its bubble shows (in play), the bubble's picture ("ready",
    // "think", "scandal" or a product code for a client; "working", "broken" or the product for a worker), busy
    // (thinking, working or broken), and the points its meter shows of its maximum (patience for a client,
    // tidiness for a worker; -1 while no meter shows). A client's icon is its meter's face ("vip_greenidle").
    // A meter seen on its own (kind "indicator") shows its points and face the same way.
    bool active = false;
    bool busy = false;
    int points = -1;
    int maxPoints = 0;
    std::string text;
    std::string icon;
    // What a worker's station makes or a machine hands out (its look shows it).
    std::string product;

    bool HasMeter() const { return points >= 0 && maxPoints > 0; }
    bool operator==(const SeenItem&) const = default;
    // The meter's fill, 0 to 100; 100 without a meter.
    float MeterPercent() const { return HasMeter() ? 100.0f * static_cast<float>(points) / maxPoints : 100.0f; }
};

// A dialog of the tutorial on screen, and the middle of the button it shows, if it shows one.
struct SeenDialog {
    std::string name;
    bool hasButton = false;
    Plix::Point button;

    bool operator==(const SeenDialog&) const = default;
};

// A piece of the mini-game's row, from the left: its type as its picture shows it (0 coin, 1 happy, 2 clean,
// 3 speed, 4 ice), whether its button takes clicks (a disabled one looks greyed) and the middle of its button.
struct SeenPiece {
    int type = 0;
    bool clickable = false;
    Plix::Point at;

    bool operator==(const SeenPiece&) const = default;
};

class CafeLook;

// What of a view of the café is made late: its items and the mini-game's row, set by hand, or made by a look at the
// board the first time they are read in its step. A copy holds them made and stands on its own.
class SeenLater {
public:
    SeenLater() = default;
    SeenLater(const SeenLater& other);
    SeenLater& operator=(const SeenLater& other);

    const std::vector<SeenItem>& Items() const;
    const std::vector<SeenPiece>& Pieces() const;
    // The items to change by hand: from now on their numbers are not known.
    std::vector<SeenItem>& EditItems();
    std::vector<SeenPiece>& EditPieces();
    // A number for the items as they are: two views whose items carry the same number show the same items
    // (0: not known, compare them). Makes the items.
    std::uint64_t ItemsVersion() const;
    // The same for the clients' bubbles alone (which clients show, their active and text), known without making
    // the items.
    std::uint64_t BubblesVersion() const { return mBubblesVersion; }
    // The same for the row: the same number, the same pieces. Makes the row.
    std::uint64_t PiecesVersion() const;

private:
    friend class CafeLook;

    std::vector<SeenItem> mItems;
    std::vector<SeenPiece> mPieces;
    // The look that makes them while its step lasts, and which of them are still to make (none for a copy or
    // what was set by hand).
    CafeLook* mLook = nullptr;
    bool mItemsDue = false;
    bool mPiecesDue = false;
    std::uint64_t mItemsVersion = 0;
    std::uint64_t mBubblesVersion = 0;
    std::uint64_t mPiecesVersion = 0;
};

struct SeenCafe {
    int step = 0;
    float time = 0.0f;
    int money = 0;
    int goal = 0;
    int expertGoal = 0;
    bool survival = false;
    int lives = 0;
    // The heroine: what her hands hold (the products she carries as drawn), whether she walks or works, where
    // she stands.
    std::string primary;
    std::string secondary;
    bool heroineBusy = false;
    Plix::Point heroineAt;
    // Clicks made that the board has not yet handed to her (their checkmarks show on the places).
    int clicksPending = 0;
    // The tutorial's dialogs on screen, in the order the HUD built them.
    std::vector<SeenDialog> dialogs;
    // Whether the mini-game's row still slides (runs only count once it rests).
    bool piecesMoving = false;

    // The visible items, in the board's creation order; edited by hand through the other.
    const std::vector<SeenItem>& Items() const { return mLater.Items(); }
    std::vector<SeenItem>& Items() { return mLater.EditItems(); }
    std::uint64_t ItemsVersion() const { return mLater.ItemsVersion(); }
    std::uint64_t BubblesVersion() const { return mLater.BubblesVersion(); }
    // The mini-game's row; edited by hand through the other.
    const std::vector<SeenPiece>& Pieces() const { return mLater.Pieces(); }
    std::vector<SeenPiece>& Pieces() { return mLater.EditPieces(); }
    std::uint64_t PiecesVersion() const { return mLater.PiecesVersion(); }
    const SeenItem* Find(const std::string& name) const;

private:
    friend class CafeLook;

    SeenLater mLater;
};

// A player of the café: shown what the screen shows, it answers with at most one click a step, at a point of
// the screen.
class CafeBot {
public:
    virtual ~CafeBot() = default;
    virtual std::optional<CafeClick> Decide(const SeenCafe& view) = 0;
};

// A look at a café's board made as a player's eyes move over it: each step the quick things (the time, the money,
// the hands, the tutorial's dialogs, whether the mini-game's row slides, the clients' bubbles) are seen at once, the
// items and the row when they are first read in that step. What it shows is what a whole look at that step shows.
class CafeLook {
public:
    // aims: where the board's places are clicked, kept from step to step.
    CafeLook(KCBoard_Game3& board, PlaceAims& aims);
    ~CafeLook();
    CafeLook(const CafeLook&) = delete;
    CafeLook& operator=(const CafeLook&) = delete;

    // The view at the step (the update count of the run), the items and the row made over those of the last step
    // that made them. It holds until the next call; only the look's own view makes them late (a copy makes them).
    const SeenCafe& See(int step);

private:
    friend class SeenLater;
    struct Known;

    // What is known of the world's items, worked out again when they are made anew (See asks whether they were).
    void KnowWorld();
    void SeeBubbles();
    void MakeItems();
    void MakePieces();

    KCBoard_Game3& mBoard;
    PlaceAims& mAims;
    SeenCafe mView;
    std::unique_ptr<Known> mKnown;
};

// A whole look at the board now (step: the update count of the run), its items and row made.
SeenCafe SeeCafe(KCBoard_Game3& board, int step, PlaceAims& aims);
