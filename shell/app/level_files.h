#pragma once

// Which levels the game's content holds, asked of the content as it is now (archives and loose files), so that
// the screens offer only what can be played.

// Whether the level's file (cfg/lNNN.xml, or cfg/eNNN.xml in survival) is there.
bool LevelFileExists(int level, bool survival);
// Whether the career levels first .. first + count - 1 all have their files.
bool CareerLevelFilesExist(int first, int count);
