#pragma once

class KCEngine3;

// Gives each of the application's slots the game's own screen: the café board (with the game's shell, pause menu
// and briefing) and the nine menu and loading screens.
void RegisterGameScreens(KCEngine3& app);
