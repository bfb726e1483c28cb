#pragma once

#include <map>
#include <string>
#include <vector>

// A player's clicks for a headless café run, and the answers to the blocking questions. Its text form, one
// line each (blank lines and lines starting with '#' are skipped):
//   STEP pick NAME       click the clickable place NAME before update STEP, at the point a player aims at
//   STEP click X Y       click the screen point (X, Y) before update STEP (hover, then press), through the
//                        dialogs over the board to the board
//   STEP cancel          right click before update STEP: the queued clicks after the current one are dropped
//   STEP press NAME      click the button NAME on screen, or the button of the dialog NAME on screen (a tutorial
//                        dialog's), before update STEP
//   STEP piece N         click the N-th piece of the mini-game's row from the left (from 1) before update STEP
//   answer ID VALUE      answer the blocking question ID with VALUE (unanswered questions get 0)
// STEP counts the board's updates from 0, the first update of play; several lines may share a step and keep
// their order. Steps need not be sorted.
struct CafeClick {
    enum class Kind { Pick, Point, Cancel, Press, Piece };
    Kind kind = Kind::Pick;
    std::string name;
    int x = 0;  // the piece's number for Piece
    int y = 0;

    static CafeClick PickItem(std::string name) { return {Kind::Pick, std::move(name), 0, 0}; }
    static CafeClick At(int x, int y) { return {Kind::Point, {}, x, y}; }
    static CafeClick CancelAll() { return {Kind::Cancel, {}, 0, 0}; }
    static CafeClick PressButton(std::string name) { return {Kind::Press, std::move(name), 0, 0}; }
    static CafeClick MiniGamePiece(int n) { return {Kind::Piece, {}, n, 0}; }
    // "pick NAME", "click X Y", "cancel", "press NAME" or "piece N".
    std::string Describe() const;
};

struct CafeScript {
    struct Action {
        int step = 0;
        CafeClick click;
    };

    // In the order read; stable-sorted by step when parsed.
    std::vector<Action> actions;
    std::map<std::string, int> answers;

    // Reads the text form. False with a message naming the line when a line is not understood; the script is
    // then left as read so far.
    bool Parse(const std::string& text, std::string* error);
    // Reads a file; false with a message when it cannot be read or parsed.
    bool Load(const std::string& path, std::string* error);
};
