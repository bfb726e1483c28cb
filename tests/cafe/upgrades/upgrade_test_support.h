#pragma once

// What the upgrade tests stand on: a café world of their own (fake rules) or, for the picker, a café board over an
// engine on the fakes for its pictures and texts; a shell that records the profile's upgrade flags, the item test
// folder, an effect that shows the upgrade messages an item heard, and a small picker dialog of our own.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "board/world/engine_board_services.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_worker.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/screen/kc_board_upgrade.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/upgrades/upgrade_slots.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/dev_settings.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_timer.h"
#include "engine/xml/xml_access.h"
#include "framework/app/app_data_dir.h"
#include "tests/board/items/item_test_support.h"
#include "tests/cafe/cafe_world_fixture.h"
#include "tests/cafe/hud/hud_fixture.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/support/temp_dir.h"

namespace upgradetest {

// The profile of the career as far as upgrades go: its flags, and every write in order.
class RecordingShell : public NullCafeShell {
public:
    bool IsCareerUpgradeBought(int index) const override
    {
        return index >= 0 && index < UpgradeSlots::kCount && flags[index];
    }
    void SetCareerUpgradeBought(int index, bool bought) override
    {
        writes.push_back(index);
        if (index < 0 || index >= UpgradeSlots::kCount) {
            ADD_FAILURE() << "upgrade flag " << index << " written past the profile's flags";
            return;
        }
        flags[index] = bought;
    }
    // The slots whose flag is set, in order.
    std::vector<int> Bought() const
    {
        std::vector<int> slots;
        for (int i = 0; i < UpgradeSlots::kCount; ++i)
            if (flags[i])
                slots.push_back(i);
        return slots;
    }

    std::array<bool, UpgradeSlots::kCount> flags{};
    std::vector<int> writes;
};

// The café board of a level: career or survival as the test says.
class UpgradeBoard : public KCBoard_Game3 {
public:
    using KCBoard_Game3::KCBoard_Game3;
    void Enter(int level, bool survival) { AssumeLevel(level, survival, IsHardMode()); }
};

// A worker of a skin, in the level or not, seen or not.
class StandInWorker : public KCWorker {
public:
    StandInWorker(CafeWorld& cafe, const std::string& name, const std::string& skin) : KCWorker(cafe)
    {
        mName = name;
        SetSkin(skin.c_str(), false);
    }
};

// The picker's dialog: six trays, the sixth inside the panel, each button with a blank picture to replace.
inline std::string PickerUiXml()
{
    const auto tray = [](int n) {
        return R"(<element name="upgrade_tray)" + std::to_string(n) + R"(" type="kcdialog" x=")" +
               std::to_string(20 + 160 * (n - 1)) + R"(" y="200" width="150" height="140">
          <element name="button" type="kcbutton" x="5" y="5" width="140" height="100" visible="1">
            <texture id="normal" texture="offer_blank"/>
          </element>
          <element name="select" type="kcdialog" width="150" height="140" visible="1"/>
        </element>)";
    };
    std::string trays;
    for (int n = 1; n <= 5; ++n)
        trays += tray(n);
    return R"(<root>
      <element name="upgrade_menu" type="kcdialog" width="1024" height="768">)" +
           trays + R"(
        <element name="upgrade_dialog" type="kcdialog" x="112" y="100" width="800" height="560">
          <element name="upgrade" type="kcbutton" x="360" y="500" width="80" height="40" visible="1"/>
          <element name="upgrade_description" type="kctext" x="40" y="420" width="720" height="60" visible="1"/>
          )" + tray(6) + R"(
        </element>
      </element>
    </root>)";
}

// "on_upgrade" and "on_downgrade" each start a timer of their own that outlasts any test.
inline constexpr const char* kProbeEffects = R"(<?xml version="1.0"?>
<effects>
  <effect name="probe">
    <timers>
      <timer name="up" type="usual" ftime="10000" direction="forward"/>
      <timer name="down" type="usual" ftime="10000" direction="forward"/>
    </timers>
    <messages>
      <message name="on_upgrade" timer_id="up" command="start"/>
      <message name="on_downgrade" timer_id="down" command="start"/>
    </messages>
  </effect>
</effects>)";

// The messages the item heard since the last look; the look forgets them.
inline std::vector<std::string> TakeMessages(const KCItem* item)
{
    std::vector<std::string> heard;
    KCEffect* effect = item ? item->GetEffect() : nullptr;
    const char* const names[] = {"on_upgrade", "on_downgrade"};
    for (int i = 0; effect && i < 2; ++i) {
        if (KCTimer* timer = effect->GetTimer(i); timer && timer->IsRunning()) {
            heard.push_back(names[i]);
            timer->SetRunning(false);
            timer->Rewind();
        }
    }
    return heard;
}

// The developer log switched on into a folder of its own while the object lives.
class LogCapture {
public:
    LogCapture() : mSavedDataDir(Plix::GetAppDataDir())
    {
        Plix::SetAppDataDir(mDir.path() + "/");
        DebugSettings::Get()->Master = true;
    }
    ~LogCapture()
    {
        DebugSettings::Get()->Master = false;
        Plix::SetAppDataDir(mSavedDataDir);
    }
    // What was logged since the last look.
    std::string Take()
    {
        std::string text = testing_support::readWholeFile(mDir.file("casual.log"));
        std::filesystem::remove(mDir.file("casual.log"));
        return text;
    }

private:
    testing_support::TempDir mDir;
    std::string mSavedDataDir;
};

// The upgrade lists read and bound, the trace collected and the probe effect, over a café whose state and
// upgrades the fixture below it names.
class UpgradeTestBase : public itemtest::ItemTest {
protected:
    UpgradeTestBase() { LoadEffectBytes(kProbeEffects); }

    virtual CafeUpgrades& upgrades() = 0;
    virtual CafeState& State() = 0;

    // Reads the workers and the upgrade lists of a configuration root holding the text.
    void Configure(const std::string& text)
    {
        cfg = enginetest::ParseXml("<root>" + text + "</root>");
        LoadWorkerConfigs(State(), enginetest::Root(*cfg));
        upgrades().ReadUpgradeLists(enginetest::Root(*cfg));
    }
    void Bind(int cafe, const char* upgradeSkin = "gold", const char* defaultSkin = "plain")
    {
        LevelParams params;
        params.upgradeSkin = upgradeSkin;
        params.defaultSkin = defaultSkin;
        upgrades().BindUpgradeStates(cafe, params);
    }
    // The first entry of the object and name in either list.
    UpgradeEntry& Entry(const std::string& object, const std::string& name)
    {
        UpgradeEntry* entry = upgrades().FindUpgrade(object, name);
        if (!entry) {
            ADD_FAILURE() << "no upgrade " << object << " " << name;
            static UpgradeEntry none;
            return none;
        }
        return *entry;
    }
    static std::vector<std::string> Names(const std::vector<UpgradeEntry*>& offers)
    {
        std::vector<std::string> names;
        for (const UpgradeEntry* entry : offers)
            names.push_back(entry->object + " " + entry->name);
        return names;
    }
    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }
    // The stand-in workers are gone already when the items go.
    void ForgetWorkersAndItems()
    {
        for (auto& [skin, config] : State().workerConfigs)
            config.worker = nullptr;
        World().DestroyItems();
    }

    RecordingShell shell;
    std::unique_ptr<XmlDocument> cfg;
    std::vector<std::string> trace;
};

// A café world with fake rules (career level 1 unless a test enters another) and the recording shell.
class UpgradeTest : public UpgradeTestBase {
protected:
    UpgradeTest()
    {
        UseWorld(fixture.board);
        rules.shell = &shell;
        Enter(1, false);
        state.trace = [this](const std::string& event) { trace.push_back(event); };
    }
    ~UpgradeTest() override { ForgetWorkersAndItems(); }

    CafeUpgrades& upgrades() override { return rules.GetUpgrades(); }
    CafeState& State() override { return state; }
    void Enter(int level, bool survival)
    {
        rules.level = level;
        rules.survival = survival;
    }

    cafetest::CafeWorldFixture fixture;
    cafetest::FakeCafeRules& rules = fixture.rules;
    CafeWorld& cafe = fixture.cafe;
    CafeState& state = cafe.State();
};

// A café board (career level 1 unless a test enters another) over an engine on the fakes, with the recording
// shell and the picker's dialog on its screen.
class UpgradeBoardTest : public UpgradeTestBase {
protected:
    UpgradeBoardTest()
    {
        UseWorld(board.World());
        board.Enter(1, false);
        state.trace = [this](const std::string& event) { trace.push_back(event); };
    }
    ~UpgradeBoardTest() override { ForgetWorkersAndItems(); }

    CafeUpgrades& upgrades() override { return board.Rules().GetUpgrades(); }
    CafeState& State() override { return state; }

    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine = fakes.MakeEngine(dir.path());
    std::unique_ptr<XmlDocument> ui = enginetest::ParseXml(PickerUiXml());
    EngineBoardServices services{*engine};
    UpgradeBoard board{&shell, &services};
    CafeScreen& screen = CafeScreen::Attach(board, engine.get(), enginetest::Root(*ui));
    CafeState& state = board.GetState();
};

}  // namespace upgradetest
