#pragma once

// A café board on the stack over an engine on the fakes, built from a small ui description of our own: the
// fixture HUD and a "minigame" dialog with as many piece buttons, effect elements and coin animations as a test
// asks for. The pieces' pictures are flat squares registered under the ids the mini-game looks up.

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/world/engine_board_services.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_shell.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/engine_random.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "engine/effects/effect_constants.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "tests/cafe/hud/hud_fixture.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace minigametest {

enum Type { kCoin = 0, kHappy = 1, kClean = 2, kSpeed = 3, kIce = 4 };

constexpr int kButtonWidth = 50;

// The "minigame" dialog: full screen, with the children the row is made of.
inline std::string MiniGameDialog(int trays, int effects, int coinAnims)
{
    std::string text = R"(<element name="minigame" type="kcdialog" width="1024" height="768" visible="1">)";
    char name[32];
    for (int i = 1; i <= trays; ++i) {
        std::snprintf(name, sizeof name, "tray%02d", i);
        text += std::string(R"(<element name=")") + name + R"(" type="kcbutton" width="50" height="50">)" +
                R"(<texture id="normal" texture="tray"/><texture id="over" texture="tray"/>)" +
                R"(<texture id="down" texture="tray"/><texture id="disabled" texture="tray"/></element>)";
    }
    for (int i = 1; i <= effects; ++i) {
        std::snprintf(name, sizeof name, "effect_elem%02d", i);
        text += std::string(R"(<element name=")") + name + R"(" type="kcdialog" width="72" height="84"/>)";
    }
    for (int i = 1; i <= coinAnims; ++i) {
        std::snprintf(name, sizeof name, "coin_anim%02d", i);
        text += std::string(R"(<element name=")") + name + R"(" type="kcdialog" width="120" height="60">)" +
                R"(<texture id="normal" texture="coin" fps="10" count="2"/></element>)";
    }
    return text + "</element>";
}

// The fixture HUD and, beside it, the mini-game dialog (none when empty).
inline std::string UiXml(const std::string& miniGameDialog)
{
    std::string text = hudtest::HudUiXml();
    text.insert(text.rfind("</root>"), miniGameDialog);
    return text;
}

// Hands out the numbers it is given, then the last one again.
class ScriptedRandom : public EngineRandomSource {
public:
    int Next() override
    {
        if (values.empty())
            return last;
        last = values.front();
        values.pop_front();
        return last;
    }
    std::deque<int> values;
    int last = 0;
};

// Every bonus tutorial seen already: the tests' runs start none (it would hold the row until its button).
class TutorialsSeenShell : public NullCafeShell {
public:
    bool HasSeenBonusTutorial(int) const override { return true; }
};

class MiniGameTest : public testing::Test {
protected:
    explicit MiniGameTest(const std::string& dialog = MiniGameDialog(KCMiniGame::kMaxPieces,
                                                                      KCMiniGame::kMaxPieces, 2))
        : engine(MakeEngine()),
          ui(enginetest::ParseXml(UiXml(dialog))),
          services(*engine),
          board(&shell, &services),
          screen(CafeScreen::Attach(board, engine.get(), enginetest::Root(*ui)))
    {
        ResetEffectConstants();
        state.trace = [this](const std::string& line) { trace.push_back(line); };
        game = screen.GetMiniGame();
        hud = screen.GetHud();
    }
    ~MiniGameTest() override
    {
        SetEngineRandomSource(nullptr);
        ResetEffectConstants();
    }

    std::unique_ptr<KCEngine> MakeEngine()
    {
        auto made = fakes.MakeEngine(dir.path());
        TextureRegistry& registry = *made->GetTextureRegistry();
        hudtest::RegisterHudPictures(dir, registry);
        char id[32];
        for (int n = 1; n <= KCMiniGame::kTypes; ++n) {
            for (const char* format : {"bonus%02d00", "bonus%02d00_s", "bonus%02d00_e"}) {
                std::snprintf(id, sizeof id, format, n);
                hudtest::Picture(dir, registry, id, 0xFF000000u + static_cast<uint32_t>(n) * 0x101010u);
            }
        }
        for (const char* id : {"tray", "coin00", "coin01"})
            hudtest::Picture(dir, registry, id, 0xFF806040u);
        InitSquall();
        fakes.sound.SetFileReader(nullptr);
        sounds = enginetest::ParseXml(R"(<root><sounds><sound name="minigame_hit" path="hit.wav"/>)"
                                      R"(<sound name="task_complete" path="done.wav"/></sounds></root>)");
        made->GetSoundManager()->Load(enginetest::Root(*sounds));
        return made;
    }

    // Weights and speed from a partparams element.
    void LoadParams(const std::string& attributes)
    {
        level = enginetest::ParseXml("<level><partparams " + attributes + "/></level>");
        game->LoadPartParams(XmlSelectNode(level->Node(), "level"));
        game->StartLevel();
    }
    void Step(int updates = 1, float seconds = 0.01f)
    {
        for (int i = 0; i < updates; ++i) {
            board.World().Clock().SetStep(seconds);
            game->Update();
        }
    }
    bool AtRest() const
    {
        int target = KCMiniGame::kLeftX;
        for (int i = 0; i < game->GetPieceCount(); ++i) {
            if (game->GetPieceX(i) != static_cast<float>(target))
                return false;
            target += kButtonWidth;
        }
        return true;
    }
    // Updates until the row rests (and one more, in which a run at rest is taken).
    void Settle()
    {
        for (int i = 0; i < 1000 && !AtRest(); ++i)
            Step();
        ASSERT_TRUE(AtRest());
        Step();
    }
    // The pieces added at the right, clickable, then the row settled.
    void Row(const std::vector<int>& types)
    {
        for (int type : types)
            ASSERT_TRUE(game->AddPieceOfType(type, true, false));
        Settle();
    }
    void Click(int index)
    {
        auto* button = dynamic_cast<KCButton*>(game->GetPieceButton(index));
        ASSERT_NE(button, nullptr);
        game->OnButton(button->GetId());
    }
    // A play of the row's both-ways tests: six arrivals at the right, a click, what between does, an arrival at
    // the left and three more at the right, each followed by steps; then the traces are added to what was seen and
    // the row is reset for the next play.
    void PlayArrivalsAndAClick(const std::function<void(int)>& steps, const std::function<void()>& between,
                               std::vector<std::string>& seen)
    {
        for (int type : {kHappy, kClean, kSpeed, kClean, kIce, kHappy})
            game->AddPieceOfType(type, true, false);
        steps(120);
        Click(1);
        steps(12);
        between();
        game->AddPieceOfType(kSpeed, true, true);
        steps(8);
        game->AddPieceOfType(kSpeed, true, false);
        steps(120);
        game->AddPieceOfType(kSpeed, true, false);
        game->AddPieceOfType(kSpeed, true, false);
        steps(120);
        for (const std::string& line : trace)
            seen.push_back(line);
        static_cast<TutorialMiniGame&>(*game).Reset();
        trace.clear();
    }
    // The piece's button shows its glow without the pointer.
    bool Lit(int index) const
    {
        const auto* button = dynamic_cast<const KCButton*>(game->GetPieceButton(index));
        return button && button->IsLit();
    }
    int Traced(const std::string& line) const
    {
        int count = 0;
        for (const std::string& event : trace)
            count += event == line;
        return count;
    }
    int PlayedSounds(const std::string& name) { return fakes.PlayedSounds(*engine, name); }
    const KCImageDesc* Shows(KCCandyWidget* widget, int layer = 0)
    {
        const KCTexture* texture = widget ? widget->GetTexture(layer, 0) : nullptr;
        return texture && !texture->mFrames.empty() ? texture->mFrames.front().GetDesc() : nullptr;
    }
    const KCImageDesc* Picture(const std::string& id) { return engine->GetTextureRegistry()->Find(id).GetDesc(); }

    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<XmlDocument> sounds;
    std::unique_ptr<KCEngine> engine;
    std::unique_ptr<XmlDocument> ui;
    TutorialsSeenShell shell;
    EngineBoardServices services;
    KCBoard_Game3 board;
    CafeScreen& screen;
    CafeState& state = board.GetState();
    std::unique_ptr<XmlDocument> level;
    KCMiniGame* game = nullptr;
    KBoard_Hud* hud = nullptr;
    std::vector<std::string> trace;
    ScriptedRandom random;
};

}  // namespace minigametest
