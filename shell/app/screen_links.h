#pragma once

class KCEngine;
class Navigator;
class PageTurner;
class PrefsFile;

// What a menu screen reaches of the game around it, handed in when the game makes it: the engine (textures,
// texts, sounds, music, the widget tree), the way to the other screens and the level, the book's page turn and
// the save file. The application owns all four and outlives its screens.
struct ScreenLinks {
    KCEngine* engine = nullptr;
    Navigator* navigator = nullptr;
    PageTurner* pages = nullptr;
    PrefsFile* prefs = nullptr;
};
