/*
 * Tells whether level files exist by opening each through the archive layer and closing it at
 * once; the career check stops at the first missing level.
 */
#include "shell/app/level_files.h"

#include "board/level/kc_board_game.h"
#include "framework/pak/pak_file.h"

bool LevelFileExists(int level, bool survival)
{
    PakFileHandle* file = PakFileOpen(KCBoard_Game::LevelFilePath(level, survival), "rb");
    if (!file)
        return false;
    PakFileClose(file);
    return true;
}

bool CareerLevelFilesExist(int first, int count)
{
    // A count of zero or less runs no pass, so the career counts as complete.
    for (int level = first; level < first + count; ++level) {
        if (!LevelFileExists(level, false))
            return false;
    }
    return true;
}
