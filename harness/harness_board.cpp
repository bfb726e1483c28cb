/*
 * Counts the board's updates whose frame time is above zero, and stamps the result splash and the
 * level end with that count, telling the listener before the board's own handling runs.
 */
#include "harness/harness_board.h"


void HarnessBoard::ResetMarks()
{
    mPlayableSteps = 0;
    mResultSplashStep = -1;
    mLevelEndStep = -1;
}

void HarnessBoard::UpdateLevelTime()
{
    KCBoard_Game3::UpdateLevelTime();
    // Updates with a zero step still run the base update but are not counted, so the marks measure
    // playable steps only.
    if (World().Clock().Step() > 0.0f)
        ++mPlayableSteps;
}

void HarnessBoard::ShowLevelResult()
{
    mResultSplashStep = mPlayableSteps;
    if (listener)
        listener("result splash");
    KCBoard_Game3::ShowLevelResult();
}

void HarnessBoard::OnLevelEnd()
{
    mLevelEndStep = mPlayableSteps;
    if (listener)
        listener("level end");
    KCBoard_Game3::OnLevelEnd();
}
