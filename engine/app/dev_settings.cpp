/*
 * Keeps the process's developer switches and overlay. Each record built becomes the one Get
 * returns and remembers the one before it; the destructor hands that earlier record back if this
 * one is still current. Loading the switches, making fonts, the developer keys and drawing all
 * return at once unless Master is set. The menu entries point at the record's own bools, so
 * toggling an entry changes the switch itself, and AddGraphValue feeds the two graphs that Draw
 * plots.
 */
#include "engine/app/dev_settings.h"

#include "engine/xml/xml_access.h"
#include "framework/draw/color.h"
#include "framework/draw/font.h"
#include "framework/draw/font_factory.h"
#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_format.h"
#include "platform/window/virtual_keys.h"

namespace {

DebugSettings* gDebugSettings = nullptr;

// Built before the program's entry, with every switch off.
DebugSettings gDebugSettingsRecord;

// Function-key codes run on in order from VK_F1, so FunctionKey(7) is VK_F1 + 6.
constexpr uint32_t FunctionKey(int n) { return plat::vk::VK_F1 + static_cast<uint32_t>(n - 1); }

// A value's height in pixels, kept on the screen whatever the value is.
int GraphHeight(float value)
{
    // The negated test sends zero, negatives and NaN to 0. 760 is the graphs' baseline in Draw, so
    // 1000 becomes 760 and 12.7 becomes 12.
    if (!(value > 0.0f))
        return 0;
    return value > 760.0f ? 760 : static_cast<int>(value);
}

void Run(const std::function<void()>& action)
{
    // An action the game never set is empty, and calling an empty std::function would throw.
    if (action)
        action();
}

}  // namespace

DebugSettings::DebugSettings()
    : MenuEntries{{&DrawOutlines, "Draw Outlines"},   {&DrawCheckMarkPos, "Draw CheckMarkPos"},
                  {&DrawZOrderLines, "Draw ZOrder Lines"}, {&BossSlowSpeed, "Boss Slow Speed"},
                  {&SimpleCursor, "Simple Cursor"},   {&FoodAll, "Food all"},
                  {&SoundLog, "Sound Log"},           {&MoveItemParts, "Move Item Parts"},
                  {&JoinLog, "Join Log"}}
{
    // Pushes this record onto the chain Get reads; previous_ lets a nested record restore the
    // outer one.
    previous_ = gDebugSettings;
    gDebugSettings = this;
}

DebugSettings::~DebugSettings()
{
    // The program has one record, so this clears the pointer; a test's own record hands it back.
    if (gDebugSettings == this)
        gDebugSettings = previous_;
}

DebugSettings* DebugSettings::Get() { return gDebugSettings; }

bool DebugSettings::IsDebugEnabled() { return gDebugSettings && gDebugSettings->Master; }

void DebugSettings::LoadUserSettings()
{
    if (!Master)
        return;
    const std::unique_ptr<XmlDocument> document = XmlOpenDocument("usersettings.xml");
    if (!document)
        return;
    const XmlNode settings = XmlSelectNode(document->Node(), "usersettings");
    if (!settings)
        return;

    const struct {
        const char* name;
        bool* value;
    } switches[] = {
        {"Cheat", &Cheat},
        {"DrawCheckMarkPos", &DrawCheckMarkPos},
        {"DrawOutlines", &DrawOutlines},
        {"DrawZOrderLines", &DrawZOrderLines},
        {"NoMainMenu", &NoMainMenu},
        {"InfinityGame", &InfinityGame},
        {"HardMode", &HardMode},
        {"AutoDumpZOrder", &AutoDumpZOrder},
        {"BossSlowSpeed", &BossSlowSpeed},
        {"ForceWindowMode", &ForceWindowMode},
        {"IgnorePaks", &IgnorePaks},
        {"SimpleCursor", &SimpleCursor},
        {"FoodAll", &FoodAll},
        {"SoundLog", &SoundLog},
        {"MoveItemParts", &MoveItemParts},
        {"JoinLog", &JoinLog},
        {"NoTutorial", &NoTutorial},
        {"NoComix", &NoComix},
    };
    for (const auto& entry : switches)
        XmlReadBool(settings, entry.name, *entry.value);
    XmlReadInt(settings, "DbgScene", DbgScene);
    std::string upgradeType;
    // Any other value, or an absent attribute, leaves DbgUpgradeType as it was.
    if (XmlReadString(settings, "DbgUpgradeType", upgradeType) && (upgradeType == "Vis" || upgradeType == "Func"))
        DbgUpgradeType = upgradeType;
}

void DebugSettings::CreateFonts(Plix::FontFactory& fonts)
{
    if (!Master)
        return;
    // Draw uses DebugFonts[0] for the menu.
    DebugFonts[0] = fonts.MakeSysFont("Courier New", 12, 0, true, false, false);
    DebugFonts[1] = fonts.MakeSysFont("Arial", 10, 0, false, false, false);
    DebugFonts[2] = fonts.MakeSysFont("Arial", 14, 0, true, false, false);
}

void DebugSettings::DeleteFonts()
{
    // Runs whatever Master is, and resets empty slots as well.
    for (std::unique_ptr<Plix::Font>& font : DebugFonts)
        font.reset();
}

void DebugSettings::OnKeyUp(uint32_t key)
{
    if (!Master)
        return;
    // The function keys are tested before the menu keys, so they act whether or not the menu is
    // shown; F2 also needs Cheat.
    if (key == FunctionKey(2)) {
        if (Cheat)
            Run(UnlockAllLevels);
    } else if (key == FunctionKey(1)) {
        MenuShown = !MenuShown;
    } else if (key == FunctionKey(3)) {
        Run(AddMiniGamePiece);
    } else if (key == FunctionKey(4)) {
        Run(ResetLevelTasks);
    } else if (key == FunctionKey(7)) {
        Run(ReloadEffectConsts);
    } else if (MenuShown && !MenuEntries.empty()) {
        const int count = static_cast<int>(MenuEntries.size());
        if (key == plat::vk::VK_SPACE) {
            // Space flips the bool the entry points at, which is the member itself.
            bool* value = MenuEntries[static_cast<std::size_t>(MenuSelection)].value;
            *value = !*value;
        } else if (key == plat::vk::VK_UP) {
            // Adding count before the modulo keeps the index non-negative: with nine entries, 0
            // moves up to (0 + 9 - 1) % 9 = 8.
            MenuSelection = (MenuSelection + count - 1) % count;
        } else if (key == plat::vk::VK_DOWN) {
            MenuSelection = (MenuSelection + 1) % count;
        }
    }
}

void DebugSettings::Update()
{
    // The overlay has nothing to advance on its own; the graphs are fed by AddGraphValue.
}

void DebugSettings::Draw(Plix::Graphics& graphics)
{
    if (!Master)
        return;
    Plix::Font* font = DebugFonts[0].get();
    if (MenuShown && font) {
        graphics.SetFont(font);
        // One line per entry, starting 20 pixels from the top, with the selected entry in yellow.
        const int lineHeight = font->GetHeight();
        for (std::size_t i = 0; i < MenuEntries.size(); ++i) {
            const MenuEntry& entry = MenuEntries[i];
            const bool selected = static_cast<int32_t>(i) == MenuSelection;
            graphics.SetColor(selected ? Color(255, 255, 0) : Color(255, 255, 255));
            const std::string line = Plix::StrFormat("[%c] %s", *entry.value ? 'x' : ' ', entry.label);
            graphics.DrawString(Plix::StringToWString(line), 10, 20 + static_cast<int>(i) * lineHeight);
        }
    }
    // Each graph: one line per pair of neighbouring values along the bottom of the screen.
    const Color colours[2] = {Color(0, 255, 0), Color(255, 64, 64)};
    for (int g = 0; g < 2; ++g) {
        const std::deque<float>& values = Graphs[g];
        graphics.SetColor(colours[g]);
        for (std::size_t i = 1; i < values.size(); ++i) {
            const int x = static_cast<int>(i);
            // x is the value's index, so the 800 values kept span x 0..799; y counts up from the
            // baseline at 760.
            graphics.DrawLine(x - 1, 760 - GraphHeight(values[i - 1]), x, 760 - GraphHeight(values[i]));
        }
    }
}

void DebugSettings::AddGraphValue(int graph, float value)
{
    if (graph < 0 || graph > 1)
        return;
    std::deque<float>& values = Graphs[graph];
    values.push_back(value);
    // A while rather than an if, so the deque is trimmed to kMaxGraphValues whatever its size was.
    while (values.size() > kMaxGraphValues)
        values.pop_front();
}
