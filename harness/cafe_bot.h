#pragma once

#include <string>
#include <vector>

#include "framework/draw/point.h"
#include "harness/cafe_script.h"

class KCBoard_Game3;

// What a player sees of a café at one moment: the items on the board with what their indicators and bubbles
// show, the heroine's hands, the money, the goals and the time. Nothing here comes from state a player could not
// see on the screen.
struct SeenItem {
    std::string name;
    // "heroine", "client", "worker", "supply" (a machine or the wash stand), "trash", "tray", "place" (a clickable
    // place: a table or a client's place), "indicator", "popup" or "item".
    std::string kind;
    Plix::Point position;
    bool clickable = false;
    // What a client's or worker's indicators show (its KIStatSrc answers): in play, occupied, the meter's value,
    // the bubble's picture and icon, a worker's product.
    bool active = false;
    bool busy = false;
    bool hasValue = false;
    float value = 0.0f;
    std::string text;
    std::string icon;
    std::string product;
};

// A dialog of the tutorial on screen, and whether it shows a button to press.
struct SeenDialog {
    std::string name;
    bool hasButton = false;
};

// A piece of the mini-game's row, from the left: its type as its picture shows it (0 coin, 1 happy, 2 clean,
// 3 speed, 4 ice) and whether its button takes clicks (a disabled one looks greyed).
struct SeenPiece {
    int type = 0;
    bool clickable = false;
};

struct SeenCafe {
    int step = 0;
    float time = 0.0f;
    int money = 0;
    int goal = 0;
    int expertGoal = 0;
    bool survival = false;
    int lives = 0;
    // The heroine: what her hands hold, whether she walks or works, where she stands.
    std::string primary;
    std::string secondary;
    bool heroineBusy = false;
    Plix::Point heroineAt;
    // Clicks made that the board has not yet handed to her.
    int clicksPending = 0;
    // The visible items, in the board's creation order.
    std::vector<SeenItem> items;
    // The tutorial's dialogs on screen, in the order the HUD built them.
    std::vector<SeenDialog> dialogs;
    // The mini-game's row, and whether it still slides (runs only count once it rests).
    std::vector<SeenPiece> pieces;
    bool piecesMoving = false;

    const SeenItem* Find(const std::string& name) const;
};

// A player of the café: shown what the screen shows, it answers with clicks.
class CafeBot {
public:
    virtual ~CafeBot() = default;
    virtual std::vector<CafeClick> Decide(const SeenCafe& view) = 0;
};

// What the player sees of the board now (step: the update count of the run).
SeenCafe SeeCafe(KCBoard_Game3& board, int step);
