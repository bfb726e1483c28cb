#pragma once

#include <functional>
#include <string>

#include "cafe/board/kc_board_game3.h"

// The café board as the harness runs it: the real board, which also tells the harness when a step could be
// played, when the result splash came and when the level ended.
class HarnessBoard final : public KCBoard_Game3 {
public:
    using KCBoard_Game3::KCBoard_Game3;

    // Hears "result splash" and "level end" as they happen.
    std::function<void(const std::string& event)> listener;

    // Updates in which the board could play (its frame time was above 0).
    int GetPlayableSteps() const { return mPlayableSteps; }
    // The playable step of the result splash and of the level's end; -1 before.
    int GetResultSplashStep() const { return mResultSplashStep; }
    int GetLevelEndStep() const { return mLevelEndStep; }
    void ResetMarks();

protected:
    void UpdateLevelTime() override;
    void ShowLevelResult() override;
    void OnLevelEnd() override;

private:
    int mPlayableSteps = 0;
    int mResultSplashStep = -1;
    int mLevelEndStep = -1;
};
