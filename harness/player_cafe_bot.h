#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "harness/cafe_bot.h"

// How a player plays: how soon they act on what they see, how often a click goes astray, and how much they plan.
struct PlayerStyle {
    std::string name;
    // Seconds from seeing something to do to the click, drawn evenly between the two for every action.
    float reactionMin = 0.2f;
    float reactionMax = 0.4f;
    // The chance that a click on the board lands on the clickable place nearest the one meant.
    float wrongClickChance = 0.0f;
    // How far from the middle of a place a click lands, at most, in pixels (never beyond the place).
    float aimSpread = 4.0f;
    // Among needs of one kind, the walk is weighed beside the clients' patience; else the most impatient client
    // simply comes first (and among stations the first met on the board).
    bool picksBest = true;
    // Starts the cooks for what clients wait for before taking further orders (else the orders come first),
    // and washes a broken workplace before either.
    bool cooksFirst = true;
    // Washes a cook whose meter runs red before the workplace breaks down.
    bool washesEarly = true;
    // The chance of looking at the mini-game's row when a click there would make a run (else the run waits for
    // the next look), and whether the best run is chosen (coins first) or the first seen.
    float rowAttention = 1.0f;
    bool choosesRun = true;

    // A quick, careful player who plans ahead.
    static PlayerStyle Skilled();
    // A slower player who reacts late, sometimes clicks beside the target and takes things as they come.
    static PlayerStyle Casual();
    // "skilled" or "casual"; false for another name.
    static bool ByName(const std::string& name, PlayerStyle& style);
};

// A player of the café who sees only what the screen shows (the items' bubbles and meters, the heroine's hands,
// the tutorial's dialogs and the mini-game's row) and answers with a click at a point of the screen, at most one
// a step, as a person would: it takes orders,
// starts the cooks for what the clients want, fetches and joins products (two singles make the combination a
// client asks for), serves, washes broken workplaces, throws away what nobody wants and makes runs in the
// mini-game. It reads the tutorial's dialogs: it presses a dialog's button and clicks what a dialog's text points
// at. Its own random numbers (reaction times, where in a place a click lands, stray clicks) come from its seed, so
// a run is the same for the same seed.
class PlayerCafeBot final : public CafeBot {
public:
    PlayerCafeBot(PlayerStyle style, std::uint32_t seed);

    std::optional<CafeClick> Decide(const SeenCafe& view) override;

    const PlayerStyle& Style() const { return mStyle; }

private:
    // What the player wants to do next, before its reaction time has run.
    struct Intent {
        // A place, piece or dialog's button by name; it becomes a point on the screen as it is clicked.
        CafeClick click;
        // Board clicks go through the heroine: they wait until she is free (a tutorial's pointer does not).
        bool needsHeroine = false;
        // The tutorial dialog answered, if any.
        std::string dialog;
    };

    bool HeroineFree(const SeenCafe& view) const;
    // The tutorial's dialogs: a button to press or a place or piece the text points at. False when no dialog
    // asks for anything now.
    bool ReadDialogs(const SeenCafe& view, Intent& intent);
    // The café's needs, most pressing first. False when there is nothing to do.
    bool ChooseOnBoard(const SeenCafe& view, Intent& intent);
    // ChooseOnBoard, answered as the last time while what it is worked out from stands.
    bool ChooseOnBoardKept(const SeenCafe& view, Intent& intent);
    // A piece whose removal closes a run of three. False when none.
    bool ChoosePiece(const SeenCafe& view, Intent& intent);
    // ChoosePiece, answered as the last time while the row stands.
    bool ChoosePieceKept(const SeenCafe& view, Intent& intent);
    // The item of the candidates the style picks: the first, or the one with the lowest score.
    const SeenItem* Pick(const SeenCafe& view, const std::vector<const SeenItem*>& candidates, bool byPatience) const;
    // A clickable place near the one meant, for a stray click; the name itself when there is none.
    std::string Stray(const SeenCafe& view, const std::string& name);
    int ReactionSteps();
    // The point of the screen where the click meant lands: a place near its middle, a piece's or a dialog
    // button's middle. None when it no longer shows.
    std::optional<CafeClick> Aim(const SeenCafe& view, const CafeClick& click);
    bool Blocked(const std::string& name, int step) const;
    // The view with the orders remembered where a client's bubble shows the scandal in their place; the view
    // itself when none does.
    const SeenCafe& WithOrders(const SeenCafe& view);
    void NoteRefusals(const SeenCafe& view);
    std::vector<std::pair<std::string, std::string>>::iterator FindOrder(const std::string& client);

    PlayerStyle mStyle;
    std::mt19937 mRandom;
    // The action waiting for the reaction time, and the step it becomes a click; -1 when none waits.
    int mBoardDueStep = -1;
    int mRowDueStep = -1;
    // The last board click: what, when, and the heroine as she was, to tell a click the game refused.
    std::string mLastPick;
    int mLastPickStep = -1000;
    std::string mLastHands;
    Plix::Point mLastAt;
    bool mCheckRefusal = false;
    // Places that refused a click, and until which step they are left alone; the refusals noted so far.
    std::map<std::string, int> mBlockedUntil;
    std::uint64_t mRefusals = 0;
    // The last board choice and what it was worked out from: the items and the heroine as seen, the refusals
    // noted and the step.
    struct BoardChoice {
        bool valid = false;
        std::uint64_t refusals = 0;
        int step = 0;
        Plix::Point heroineAt;
        std::string primary;
        std::string secondary;
        // The items' number, or the items themselves where they carry none.
        std::uint64_t itemsVersion = 0;
        std::vector<SeenItem> items;
        bool wants = false;
        Intent intent;
    };
    BoardChoice mChoice;
    // The last choice of a piece and the number of the row it was worked out from.
    struct PieceChoice {
        std::uint64_t version = 0;
        bool wants = false;
        Intent intent;
    };
    PieceChoice mPieceChoice;
    // The order each client was last seen to wait for: a player keeps it in mind while the bubble shows the
    // scandal instead (and throws away nothing it needs), until the client shows something else. By client's
    // name; a handful at a time, looked up every step: a short list searched in order.
    std::vector<std::pair<std::string, std::string>> mOrders;
    // The bubbles the orders were last noted from, and whether a scandal then hid an order remembered.
    std::uint64_t mOrdersBubbles = 0;
    bool mScandal = false;
    SeenCafe mRemembered;
    // The last dialog acted on and when: a dialog is answered once, and again only if it stays up.
    std::string mLastDialog;
    int mLastDialogStep = -1000;
};
