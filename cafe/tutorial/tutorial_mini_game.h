#pragma once

// What the tutorial does to the mini-game's row of pieces. The mini-game hands itself to the tutorial; without
// one these steps change nothing.
class TutorialMiniGame {
public:
    virtual ~TutorialMiniGame() = default;

    // The n-th piece from the left (from 1) becomes clickable; when the row is shorter, the piece that makes it
    // n long does as it arrives.
    virtual void EnablePiece(int n) = 0;
    virtual void EnableAllPieces() = 0;
    // Every piece leaves the row quietly and the waiting pieces are dropped.
    virtual void Reset() = 0;
};
