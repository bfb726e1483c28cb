#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Plix {
class Font;
class FontFactory;
class Graphics;
}  // namespace Plix

// The developer switches. One record exists for the whole process, built before the program's entry with every
// switch off; nothing in the program turns the master switch on, so the switches file is never read, the
// developer keys do nothing, the log stays unwritten and every switch keeps its default. Each gate still asks
// here, so that the defaults are what the program runs with.
class DebugSettings {
public:
    // The graphs keep at most this many values each.
    static constexpr std::size_t kMaxGraphValues = 800;

    struct MenuEntry {
        bool* value;
        const char* label;
    };

    DebugSettings();
    ~DebugSettings();
    DebugSettings(const DebugSettings&) = delete;
    DebugSettings& operator=(const DebugSettings&) = delete;

    // The process-wide record (null before it is built and after it is gone).
    static DebugSettings* Get();
    // The master switch.
    static bool IsDebugEnabled();

    // Reads usersettings.xml beside the program: with the master on only, each switch from the attribute of its
    // own name on the "usersettings" element (bools as ints != 0, absent ones unchanged).
    void LoadUserSettings();
    // The overlay's fonts, made by the program's font factory, with the master on only.
    void CreateFonts(Plix::FontFactory& fonts);
    void DeleteFonts();
    // Developer keys (virtual-key codes). Nothing happens while the master is off.
    void OnKeyUp(uint32_t key);
    void Update();
    void Draw(Plix::Graphics& graphics);
    // Appends a value to one of the two overlay graphs (0 or 1), dropping the oldest beyond kMaxGraphValues.
    void AddGraphValue(int graph, float value);

    bool Master = false;
    bool Cheat = false;
    bool DrawCheckMarkPos = false;
    bool DrawOutlines = false;
    bool DrawZOrderLines = false;
    bool NoMainMenu = false;
    bool InfinityGame = false;
    bool HardMode = false;
    bool AutoDumpZOrder = false;
    bool BossSlowSpeed = false;
    bool ForceWindowMode = false;
    bool IgnorePaks = false;
    bool SimpleCursor = false;
    bool FoodAll = false;
    bool SoundLog = false;
    bool MoveItemParts = false;
    bool JoinLog = false;
    std::string DbgUpgradeType = "None";
    bool NoTutorial = false;
    bool NoComix = false;
    int32_t DbgScene = 1;

    std::unique_ptr<Plix::Font> DebugFonts[3];
    bool MenuShown = false;
    int32_t MenuSelection = 0;
    std::vector<MenuEntry> MenuEntries;
    std::deque<float> Graphs[2];

    // What the developer keys do in the game; the game sets them, and they run only through the gates above.
    std::function<void()> UnlockAllLevels;     // F2 with the cheat switch
    std::function<void()> AddMiniGamePiece;    // F3
    std::function<void()> ResetLevelTasks;     // F4
    std::function<void()> ReloadEffectConsts;  // F7

private:
    DebugSettings* previous_ = nullptr;
};
