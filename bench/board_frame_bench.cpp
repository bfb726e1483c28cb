// A busy café frame on the 2-D road at 1024 x 768, as the engine's application makes one: the update step of the
// widget tree, then the draw step (the application's DrawDirtyStuff): a full-screen background picture, the board's
// level of 60 items with 300 animated parts (10 of the items walking, their parts re-sorted by depth every frame,
// every other item facing left, its parts drawn mirrored),
// 1,000 live particles in four steam columns drawn through their effect, the interface (a translucent top panel,
// two texts with a shadow pass, one of them the money, which changes every step, a goal bar and two buttons), the
// engine's own cursor moving over it all, then the present through the display's SDL presenter (SDL's headless
// driver: no window is shown). The screen is the display's draw surface in 32 bits, or in 16 (565, widened when
// presented), and the pictures are display images of that format, as the game makes them.
//
// Rows, in microseconds:
//   Floor/Memcpy      one copy of a 1024 x 768 frame of 32-bit pixels: what no present can beat
//   Board/Update      one 10 ms step of the board alone: events, items (effects, animations, idle restarts), picks,
//                     the walkers moving (32 bits)
//   Board/Draw        one draw of every part in depth order (the draw list rebuilt, since something walked)
//   Board/Frame       both: the board's own share of a frame
//   Whole/Update/N    one update step of the whole widget tree: the board, the particles, the interface
//   Whole/Draw/N      one draw step: background, board, particles, interface, cursor and present (the tree marked
//                     dirty as an update leaves it)
//   Whole/Frame/N     one update step and one draw step (N = 32 or 16 bits per pixel)
// The goal is 60 frames a second: a frame within 16.7 ms. The game updates in 10 ms steps, so at 60 frames a second
// a frame carries 5/3 update steps on average; the table at the end gives that per-frame cost (draw + 5/3 updates)
// for each depth and how far it stays within 16.7 ms. Nothing else on this machine runs this board, so there is no
// outside peer.
//
//   board_frame_bench                               everything, 3 repetitions each (the table takes the median)
//   board_frame_bench --benchmark_filter=Whole      the whole frame only

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/frame_bench_engine.h"
#include "bench/frame_floor.h"
#include "bench/sprite_replay.h"
#include "bench/median_rates.h"
#include "board/level/kc_board_game.h"
#include "board/paths/kc_move_item.h"
#include "board/world/engine_board_services.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/engine_random.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/particles/kc_particle_system.h"
#include "engine/particles/particle_desc.h"
#include "engine/ui/kc_bar.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_dialog.h"
#include "engine/ui/kc_text.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "graphics/fonts/sys_font_factory.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "platform/display/display_device.h"
#include "tests/board/level/plain_board.h"
#include "tests/support/fakes/recording_sound_backend.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"

namespace bench {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kItems = 60;
constexpr int kWalkers = 10;
constexpr int kPartsPerItem = 5;
constexpr int kSprite = 48;
constexpr int kEmitters = 4;             // an effect holds up to four emitters
constexpr int kParticlesPerEmitter = 250;
constexpr float kParticleLife = 2.0f;
constexpr int kWarmUpdates = 250;        // 2.5 s: every emitter at its steady count, the walkers under way
constexpr double kFrameGoalMs = 1000.0 / 60.0;
constexpr double kUpdatesPerFrame = 100.0 / 60.0;  // 10 ms steps at 60 frames a second
constexpr int kGoalMax = 20;  // segments of the goal bar


// Walks a circle of its own: the board's walker table knows only the heroine, so the bench moves the others the
// way a walk does (position, depth line, draw order).
class Circler : public KCMoveItem {
public:
    using KCMoveItem::KCMoveItem;
    void Update() override
    {
        KCMoveItem::Update();
        mAngle += 0.02f;
        SetPosition({mCentre.x + static_cast<int>(60 * std::cos(mAngle)), mCentre.y + static_cast<int>(40 * std::sin(mAngle))});
        UpdateDepthLines();
        MarkDrawOrderDirty();
    }
    void Activate(bool on) override
    {
        KCMoveItem::Activate(on);
        mCentre = GetPosition();
        mAngle = static_cast<float>(mCentre.x % 7);
    }

private:
    Plix::Point mCentre;
    float mAngle = 0;
};

// The level never ends; the café earns a coin every step, so the money text changes every frame, and the goal
// bar follows it.
class BenchBoard : public boardtest::PlainBoard {
public:
    bool IsLevelOver() override { return false; }
    void UpdateLevelRules() override
    {
        const int money = AddMoney(1);
        if (mGoal)
            mGoal->SetValue(money % (kGoalMax + 1));
    }

    KCBar* mGoal = nullptr;
};

// A picture of the size with each pixel from the function (straight ARGB), as a PNG file.
bool WriteFramePicture(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& argb)
{
    ImageLib::Image image;
    image.Allocate(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.GetBits()[y * width + x] = argb(x, y);
    }
    return WritePngImage(path, image);
}

// Alpha falling from opaque in the middle to nothing at the rim of a disc of the size.
uint32_t SoftDiscAlpha(int x, int y, int size, double hardness)
{
    const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
    const double fall = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / (size / 2.0));
    return static_cast<uint32_t>(std::lround(255 * std::min(1.0, hardness * fall)));
}

// The pictures of the frame: the parts' sheet (eight frames of a soft-edged blob whose colour turns with the
// frame), the café floor, the interface's panel, button and bar, the steam puff and the cursor.
bool WriteFramePictures(const std::string& folder)
{
    const auto sheet = [](int x, int y) {
        const int frame = x / kSprite;
        return SoftDiscAlpha(x % kSprite, y, kSprite, 2.0) << 24 | (40u * static_cast<uint32_t>(frame)) << 16 | 0x60A0;
    };
    const auto floor = [](int x, int y) {
        const uint32_t tile = ((x / 64) + (y / 64)) % 2 ? 0x9A7B5Au : 0x8C6E50u;
        const uint32_t grain = static_cast<uint32_t>((x * 7 + y * 13) % 9);
        return 0xFF000000u | (tile + grain * 0x010101u);
    };
    const auto panel = [](int, int y) { return static_cast<uint32_t>(200 - y) << 24 | 0x4A3222u; };
    const auto button = [](int x, int y) {
        const bool edge = x < 2 || y < 2 || x >= 118 || y >= 42;
        return (edge ? 0x80000000u : 0xF0000000u) | 0xB06A30u;
    };
    const auto bar = [](int x, int) { return x < 12 ? 0xFFF0B040u : 0xFF402A1Cu; };
    const auto puff = [](int x, int y) { return SoftDiscAlpha(x, y, 16, 1.0) << 24 | 0xFFFFFFu; };
    const auto cursor = [](int x, int y) {
        const bool inside = x <= y && x + y < 40;
        const bool rim = inside && (x == 0 || x == y || x + y >= 38);
        return inside ? (rim ? 0xFF000000u : 0xFFFFFFFFu) : 0u;
    };
    return WriteFramePicture(folder + "/sheet.png", 8 * kSprite, kSprite, sheet) &&
           WriteFramePicture(folder + "/floor.png", kScreenWidth, kScreenHeight, floor) &&
           WriteFramePicture(folder + "/panel.png", kScreenWidth, 64, panel) &&
           WriteFramePicture(folder + "/button.png", 120, 44, button) &&
           WriteFramePicture(folder + "/bar.png", 24, 20, bar) && WriteFramePicture(folder + "/puff.png", 16, 16, puff) &&
           WriteFramePicture(folder + "/cursor.png", 32, 32, cursor);
}

std::string AnmFor(const std::string& part)
{
    std::string text;
    for (const char* orient : {"b", "tr", "r", "br", "bl", "l", "tl", "t"}) {
        text += "record " + part + orient + "idle\nimage sheet.png\nmode loop\nfps 12\nmirror " + std::to_string(kSprite) +
                "\n";
        for (int frame = 0; frame < 8; ++frame)
            text += "frame " + std::to_string(frame * kSprite) + " 0 " + std::to_string(kSprite) + " " +
                    std::to_string(kSprite) + " " + std::to_string(kSprite / 2) + " " + std::to_string(kSprite) + "\n";
    }
    AnmFile file;
    std::string bytes;
    if (!AnmTool::ParseAnmText(text, &file) || !AnmTool::EncodeAnm(file, &bytes))
        return {};
    return bytes;
}

// The level: 50 static items of five parts in rows, each with a slightly bent depth line, and 10 walking items.
std::string Scene()
{
    std::string objects;
    for (int i = 0; i < kItems; ++i) {
        const bool walker = i >= kItems - kWalkers;
        const int x = 60 + (i % 10) * 95;
        const int y = 140 + (i / 10) * 105;
        // Every other item faces left: its parts are drawn mirrored, as the café's guests and cooks facing
        // left are.
        const std::string orient = i % 2 ? "mbr" : "br";
        objects += std::string("<object class=\"") + (walker ? "bench_walker" : "item") + "\" name=\"item" +
                   std::to_string(i) + "\" orient=\"br\" pos_x=\"" + std::to_string(x) + "\" pos_y=\"" +
                   std::to_string(y) + "\">";
        for (int p = 0; p < kPartsPerItem; ++p) {
            objects += "<part name=\"p" + std::to_string(p) + "\" orient=\"" + orient + "\" offs_x=\"" +
                       std::to_string(p * 6 - 12) +
                       "\" offs_y=\"" + std::to_string(-p * 4) + "\"";
            if (!walker)
                objects += " order0_x=\"" + std::to_string(x - 30) + "\" order0_y=\"" + std::to_string(y - p) +
                           "\" order1_x=\"" + std::to_string(x) + "\" order1_y=\"" + std::to_string(y + 3 - p) +
                           "\" order2_x=\"" + std::to_string(x + 30) + "\" order2_y=\"" + std::to_string(y - p) + "\"";
            objects += "/>";
        }
        objects += "</object>";
    }
    return "<root><objects>" + objects + "</objects></root>";
}

std::string Placements()
{
    std::string objects;
    for (int i = 0; i < kItems; ++i)
        objects += "<object name=\"item" + std::to_string(i) + "\" anim=\"idle\"/>";
    return "<level doc=\"scene.xml\"><objects>" + objects + "</objects></level>";
}

// The interface description: the pictures, the font and the cursor, the floor as a full-screen dialog behind
// the board, and the interface in front of it.
constexpr const char* kFrameUi = R"(<root>
  <texture id="floor" file="floor.png"/>
  <texture id="panel" file="panel.png"/>
  <texture id="button" file="button.png"/>
  <texture id="bar" file="bar.png"/>
  <texture id="puff" file="puff.png"/>
  <texture id="cursor" file="cursor.png"/>
  <font name="hud" type="System" face="DejaVu Sans" size="16" bold="1"/>
  <cursors mode="normal" image="cursor" hot_spot_x="1" hot_spot_y="1"/>
  <element name="floor" type="kcdialog" x="0" y="0" width="1024" height="768" visible="1">
    <texture id="normal" texture="floor"/>
  </element>
  <element name="hud" type="kcdialog" x="0" y="0" width="1024" height="64" visible="1">
    <texture id="normal" texture="panel"/>
    <element name="money" type="kctext" x="20" y="14" width="220" height="36" visible="1" valign="1">
      <textattr id="shadow" color="FF000000" font="hud"/>
      <textattr id="normal" color="FFFFE080" font="hud"/>
    </element>
    <element name="day" type="kctext" x="260" y="14" width="200" height="36" visible="1" valign="1">
      <textattr id="shadow" color="FF000000" font="hud"/>
      <textattr id="normal" color="FFFFFFFF" font="hud"/>
    </element>
    <element name="goal" type="kcbar" x="470" y="22" width="240" height="20" seg_width="12" visible="1">
      <texture id="fill" texture="bar" u="0" v="0"/>
      <texture id="empty" texture="bar" u="12" v="0"/>
    </element>
    <element name="menu" type="kcbutton" x="770" y="10" width="120" height="44" visible="1">
      <texture id="normal" texture="button"/>
      <textattr id="normal" color="FFFFFFFF" font="hud"/>
    </element>
    <element name="pause" type="kcbutton" x="894" y="10" width="120" height="44" visible="1">
      <texture id="normal" texture="button"/>
      <textattr id="normal" color="FFFFFFFF" font="hud"/>
    </element>
  </element>
</root>)";

// The steam's effect draws its emitters when the widget draws.
constexpr const char* kFrameEffects = R"(<effects>
  <effect name="bench_steam">
    <messages><message name="render_ps" timer_id="RenderPSFunc" command="call"/></messages>
  </effect>
</effects>)";

// A column of steam: white puffs scaled 0.5 to 2, drifting up, tinted warm and fading in and out.
ParticleDesc SteamDesc(float x, float y)
{
    ParticleDesc d;
    d.SetImage("puff");
    d.emissionRate = kParticlesPerEmitter / kParticleLife;
    d.life = kParticleLife;
    d.speed = 40;
    d.birthScale = 0.5f;
    d.deathScale = 2.0f;
    d.emitterX = x;
    d.emitterY = y;
    d.driftY = -30;
    d.spread = 360;
    d.speedFadeTime = 2.5f;
    d.randomFactor = 0.5f;
    d.randomFlags = ParticleDesc::kRandomBirthScale | ParticleDesc::kRandomDeathScale | ParticleDesc::kRandomSpeed;
    d.colorKeyCount = 4;
    d.colorKeys[0] = {0.0f, 255, 240, 200, 1};
    d.colorKeys[1] = {0.2f, 255, 220, 180, 200};
    d.colorKeys[2] = {0.8f, 220, 220, 220, 160};
    d.colorKeys[3] = {1.01f, 200, 200, 200, 1};
    return d;
}

// The café of one colour depth: content folder, engine, display, level, steam and interface, warmed up.
class Cafe {
public:
    explicit Cafe(int depth) : depth_(depth)
    {
        char folder[] = "/tmp/board_frame_bench.XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        previous_ = std::filesystem::current_path();
        if (!WriteContent())
            return;

        Plix::AppServices services;
        services.images = &images_;
        services.fonts = &fonts_;
        engine_ = std::make_unique<FrameBenchEngine>(std::move(services), folder_, &sound_);
        window_ = SDL_CreateWindow("bench", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
        if (!window_ || !engine_->AttachDisplay(SDL_GetWindowID(window_), depth))
            return;
        // What the start-up does before the first frame: the effect file, then the loading step (textures, fonts,
        // cursors) and its end on the main thread.
        LoadEffectFile();
        engine_->LoadingThreadProc();
        engine_->OnLoadingFinished();
        if (!BuildScreen())
            return;
        SeedEngineRandom(2026);
        SeedCosmeticRandom(2026);
        loaded_ = board_->LoadLevelNow(1, false, false);
        // The level's start has reset every particle system: the steam starts with the level running.
        for (KCParticleSystem* emitter : emitters_)
            emitter->Start();
        // Warm: the steam at its steady count, the walkers under way, and every picture drawn once (a first draw
        // builds the picture's caches for the screen, which a running game has long done).
        for (int i = 0; i < kWarmUpdates; ++i) {
            engine_->PerformUpdate();
            if (i % 10 == 0)
                engine_->DrawDirtyStuff();
        }
    }

    ~Cafe()
    {
        if (board_) {
            board_->Shutdown();
            if (engine_)
                engine_->GetWidgetManager()->RemoveChild(board_.get());
            board_.reset();
        }
        // The engine deletes the widgets of its tree (the steam's effect, and with it the emitters, first).
        engine_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        if (!previous_.empty())
            std::filesystem::current_path(previous_);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    bool Ready(benchmark::State& state)
    {
        if (!engine_ || !engine_->GetDisplay()) {
            state.SkipWithError("no display");
            return false;
        }
        if (!screenBuilt_) {
            state.SkipWithError("the interface did not build");
            return false;
        }
        if (!loaded_ || board_->World().Items().size() != kItems) {
            state.SkipWithError("the level did not load");
            return false;
        }
        if (LiveParticles() < kEmitters * kParticlesPerEmitter * 95 / 100) {
            state.SkipWithError(("the steam did not reach its particle count: " + std::to_string(LiveParticles()) +
                                 " live").c_str());
            return false;
        }
        return true;
    }

    int Depth() const { return depth_; }
    FrameBenchEngine& Engine() { return *engine_; }
    BenchBoard& Board() { return *board_; }
    Plix::Image& Screen() { return *engine_->GetDisplay()->GetScreenImage(); }

    int LiveParticles() const
    {
        int live = 0;
        for (const KCParticleSystem* emitter : emitters_)
            live += emitter->GetLiveCount();
        return live;
    }

    // How many of the board's part draws are mirrored.
    int MirroredParts()
    {
        SpriteRecorder recorder(kScreenWidth, kScreenHeight);
        Plix::Graphics g(&recorder);
        g.SetFastStretch(true);
        board_->World().MarkDrawOrderDirty();
        board_->Draw(g);
        return recorder.Mirrored();
    }

    // The pointer somewhere new over the café, as a moving mouse leaves it.
    void MovePointer()
    {
        Plix::WidgetManager& manager = *engine_->GetWidgetManager();
        pointer_ = (pointer_ + 7) % 600;
        manager.lastMouseX = 200 + pointer_;
        manager.lastMouseY = 150 + pointer_ / 2;
    }

private:
    bool WriteContent()
    {
        std::filesystem::create_directories(folder_ + "/cfg");
        std::filesystem::create_directories(folder_ + "/anm");
        std::ofstream(folder_ + "/scene.xml") << Scene();
        std::ofstream(folder_ + "/cfg/l001.xml") << Placements();
        std::ofstream(folder_ + "/cfg/ui.xml") << kFrameUi;
        std::ofstream(folder_ + "/" + kEffectFile) << kFrameEffects;
        for (int p = 0; p < kPartsPerItem; ++p) {
            const std::string name = "p" + std::to_string(p);
            std::ofstream(folder_ + "/anm/" + name + ".anm", std::ios::binary) << AnmFor(name);
        }
        return WriteFramePictures(folder_);
    }

    // The widget tree front to back as the game stacks it: the floor, the board, the steam, the interface.
    bool BuildScreen()
    {
        std::unique_ptr<XmlDocument> ui = XmlOpenDocument(KCEngine::kUiFile);
        const XmlNode root = ui ? XmlSelectNode(ui->Node(), "root") : XmlNode();
        if (!root)
            return false;
        Plix::WidgetManager& manager = *engine_->GetWidgetManager();

        auto* floor = new KCDialog(nullptr, engine_.get());
        floor->LoadByName(root, "floor");
        manager.AddChild(floor);

        boardServices_ = std::make_unique<EngineBoardServices>(*engine_);
        board_ = std::make_unique<BenchBoard>();
        board_->World().SetServices(boardServices_.get());
        board_->World().ItemClasses().Register<Circler>("bench_walker");
        manager.AddChild(board_.get());

        auto* steam = new KCCandyWidget(nullptr);
        steam->Resize(0, 0, kScreenWidth, kScreenHeight);
        steam->SetVisible(true);
        steam->SetEffect(CreateEffect("bench_steam"));
        manager.AddChild(steam);
        KCEffect* effect = steam->GetEffect();
        if (!effect)
            return false;
        const float columns[kEmitters][2] = {{180, 300}, {420, 520}, {640, 260}, {860, 480}};
        for (int i = 0; i < kEmitters; ++i) {
            const ParticleDesc desc = SteamDesc(columns[i][0], columns[i][1]);
            auto* emitter = new KCParticleSystem(&desc, effect);  // the engine's particle set owns it
            effect->Bind(kBindEmitterFirst + i, emitter);
            emitters_.push_back(emitter);
        }

        auto* hud = new KCDialog(nullptr, engine_.get());
        hud->LoadByName(root, "hud");
        manager.AddChild(hud);
        auto* money = dynamic_cast<KCText*>(hud->FindChild("money"));
        auto* day = dynamic_cast<KCText*>(hud->FindChild("day"));
        auto* goal = dynamic_cast<KCBar*>(hud->FindChild("goal"));
        auto* menu = dynamic_cast<KCButton*>(hud->FindChild("menu"));
        auto* pause = dynamic_cast<KCButton*>(hud->FindChild("pause"));
        if (!money || !day || !goal || !menu || !pause)
            return false;
        money->SetText(u"%money% coins");
        day->SetText(u"Day 3 of 5");
        goal->SetMax(kGoalMax);
        board_->mGoal = goal;
        menu->SetLabel(u"Menu");
        pause->SetLabel(u"Pause");
        screenBuilt_ = true;
        return true;
    }

    int depth_;
    Plix::DDImageFactory images_;
    Plix::SysFontFactory fonts_;
    plat::RecordingSoundBackend sound_;
    std::unique_ptr<FrameBenchEngine> engine_;
    std::unique_ptr<EngineBoardServices> boardServices_;
    std::unique_ptr<BenchBoard> board_;
    std::vector<KCParticleSystem*> emitters_;  // owned by the engine's particle set
    SDL_Window* window_ = nullptr;
    std::string folder_;
    std::filesystem::path previous_;
    bool loaded_ = false;
    bool screenBuilt_ = false;
    int pointer_ = 0;
};

// One café at a time (the engine and the board are one of a kind in a process), kept from run to run of the same
// depth: making one takes longer than a measurement.
std::unique_ptr<Cafe> gFrameCafe;

Cafe& CafeOf(int depth)
{
    if (!gFrameCafe || gFrameCafe->Depth() != depth) {
        gFrameCafe.reset();
        gFrameCafe = std::make_unique<Cafe>(depth);
    }
    return *gFrameCafe;
}

// Items are frames (or board steps); the counters say what was in them.
void Count(benchmark::State& state, Cafe& cafe, bool withParticles)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["parts"] = static_cast<double>(kItems * kPartsPerItem);
    state.counters["mirrored"] = cafe.MirroredParts();
    if (withParticles)
        state.counters["particles"] = cafe.LiveParticles();
}

// The board alone, drawn into the display's screen as the screen draw does (fast stretch on).
void RunBoard(benchmark::State& state, bool update, bool draw)
{
    Cafe& cafe = CafeOf(32);
    if (!cafe.Ready(state))
        return;
    Plix::Graphics g(&cafe.Screen());
    g.SetFastStretch(true);
    for (auto _ : state) {
        if (update)
            cafe.Board().Update();
        if (draw) {
            cafe.Board().World().MarkDrawOrderDirty();
            cafe.Board().Draw(g);
        }
        benchmark::ClobberMemory();
    }
    Count(state, cafe, false);
}

// The application's own steps: PerformUpdate is the main loop's update step, DrawDirtyStuff its draw step (the
// dirty widgets, the overlay with the cursor, the present).
void RunWhole(benchmark::State& state, int depth, bool update, bool draw)
{
    Cafe& cafe = CafeOf(depth);
    if (!cafe.Ready(state))
        return;
    FrameBenchEngine& engine = cafe.Engine();
    for (auto _ : state) {
        if (update)
            engine.PerformUpdate();
        if (draw) {
            cafe.MovePointer();
            if (!update) {
                // Without an update nothing would be dirty: the draw is made to cover what an update leaves.
                engine.GetWidgetManager()->MarkTreeDirty();
                cafe.Board().World().MarkDrawOrderDirty();
            }
            if (!engine.DrawDirtyStuff()) {
                state.SkipWithError("the frame was not presented");
                return;
            }
        }
        benchmark::ClobberMemory();
    }
    Count(state, cafe, true);
}

const char* const kBoardRows[] = {"Board/Update", "Board/Draw", "Board/Frame"};
const int kDepths[] = {32, 16};

class Reporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        rates_.Add(runs);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        char line[200];
        std::snprintf(line, sizeof line, "\n%-18s %10s %16s\n", "busy café", "ms", "share of 16.7 ms");
        out << line;
        std::vector<std::string> rows = {"Floor/Memcpy"};
        rows.insert(rows.end(), std::begin(kBoardRows), std::end(kBoardRows));
        for (int depth : kDepths) {
            for (const char* step : {"Update", "Draw", "Frame"})
                rows.push_back(std::string("Whole/") + step + "/" + std::to_string(depth));
        }
        for (const std::string& row : rows) {
            const double ms = Ms(row);
            if (ms <= 0)
                continue;
            std::snprintf(line, sizeof line, "%-18s %10s %16s\n", row.c_str(), Figure(ms, 3).c_str(),
                          Figure(ms / kFrameGoalMs, 3).c_str());
            out << line;
        }

        std::snprintf(line, sizeof line, "\n%-18s %10s %10s %14s %16s %12s\n", "at 60 frames/s", "update ms",
                      "draw ms", "per frame ms", "share of 16.7 ms", "left ms");
        out << line;
        for (int depth : kDepths) {
            const std::string suffix = "/" + std::to_string(depth);
            const double update = Ms("Whole/Update" + suffix), drawn = Ms("Whole/Draw" + suffix);
            if (update <= 0 || drawn <= 0)
                continue;
            const double frame = drawn + kUpdatesPerFrame * update;
            std::snprintf(line, sizeof line, "%-18s %10s %10s %14s %16s %12s\n",
                          (std::to_string(depth) + " bits per pixel").c_str(), Figure(update, 3).c_str(),
                          Figure(drawn, 3).c_str(), Figure(frame, 3).c_str(), Figure(frame / kFrameGoalMs, 3).c_str(),
                          Figure(kFrameGoalMs - frame, 2).c_str());
            out << line;
        }
        out << "(60 items, 300 parts, 10 walking, 1,000 particles, the interface and the cursor, presented at "
               "1024 x 768; a frame at 60 frames a second is the draw step and 5/3 update steps of 10 ms, within "
               "16.7 ms; no peer runs this board)\n";
        out.flush();
    }

private:
    // The median's milliseconds per frame, 0 when the row did not run.
    double Ms(const std::string& row) const
    {
        const double perSecond = rates_.PerSecond(row);
        return perSecond > 0 ? 1000 / perSecond : 0;
    }

    MedianRates rates_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv)
{
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0)
            repetitionsGiven = true;
    }
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven))
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    bench::Reporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    const auto add = [&](const std::string& name, auto run) {
        auto* b = benchmark::RegisterBenchmark(name.c_str(), run);
        b->Unit(benchmark::kMicrosecond);
        if (!minTimeGiven)
            b->MinTime(0.2);
        if (!repetitionsGiven)
            b->Repetitions(3);
    };
    add("Floor/Memcpy", [](benchmark::State& s) { bench::RunFrameMemcpy(s, bench::kScreenWidth, bench::kScreenHeight); });
    add("Board/Update", [](benchmark::State& s) { bench::RunBoard(s, true, false); });
    add("Board/Draw", [](benchmark::State& s) { bench::RunBoard(s, false, true); });
    add("Board/Frame", [](benchmark::State& s) { bench::RunBoard(s, true, true); });
    for (int depth : bench::kDepths) {
        const std::string suffix = "/" + std::to_string(depth);
        add("Whole/Update" + suffix, [depth](benchmark::State& s) { bench::RunWhole(s, depth, true, false); });
        add("Whole/Draw" + suffix, [depth](benchmark::State& s) { bench::RunWhole(s, depth, false, true); });
        add("Whole/Frame" + suffix, [depth](benchmark::State& s) { bench::RunWhole(s, depth, true, true); });
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::gFrameCafe.reset();
    SDL_Quit();
    return 0;
}
