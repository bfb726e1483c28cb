// A busy café on the real café board and its item classes, played by the greedy bot: eight counter places all
// taken, six cooks at work, the heroine walking from place to place, every client's and cook's bubble and meter,
// and the money popups; over it the HUD (the goal panel, the clock, three level tasks) and the mini-game's row
// full with its eighteen pieces. Its parts and pictures are flat squares (one animation file per part name and one
// picture per texture id, made at start-up), so the numbers measure the board, the dialogs and the rules, not the
// art.
//
// Rows:
//   Cafe/Look       the bot's look at the café and its choice of click (part of every update row below), in µs
//   Cafe/Update     one 10 ms step: the bot's look, then the update of the board and its dialogs (arrivals,
//                   patience, work, walking, indicators, picks, the HUD's clock, the row), in µs
//   Cafe/DrawBoard  one draw of every part in depth order into a 1024 x 768 software screen (the draw list
//                   rebuilt, since the heroine walks), in ms
//   Cafe/Draw       the whole screen: the board as above, then the HUD and the mini-game's row over it, in ms
//   Cafe/Frame      an update and the whole screen; the goal is a whole frame within 2 ms
//
// The same rows named Real/... play day 5 of the Corner Café from the game's own content pack, its art and its
// interface, the greedy bot keeping it busy: the content build's loose files of this build tree
// (build/<tree>/content/data and content/loc), or the folder QUILLORY_BENCH_PACK names (a pack unpacked with
// `pak extract`). They run as the game runs on its 2-D road: the pictures are the display's (decoded for it), the
// widget manager draws the tree onto the display's screen in 32 bits with its nearest stretch, mirrored sprites
// and all, and the display presents it into a window (SDL's headless driver unless SDL_VIDEODRIVER names
// another: x11 under a private X server shows the windows and adds the window system's own copy).
//   Real/DrawBoard  the board's parts alone onto the screen, in ms
//   Real/Draw       the whole draw step of the application: board, HUD, row, cursor and the present, in ms
//   Real/Present    the present alone (the cursor drawn into the frame, the frame copied into the window)
//   Real/Frame      an update, the whole draw step and its present, as the game's frame
//   Real/...Whole   Real/Draw, Real/Present and Real/Frame with every frame drawn and presented whole (the
//                   display's drawing of changes only turned off)
//   Real/...Served  the row before it with each present waited for until the window system has taken it in
//                   (on X11 the server's read of the shared frame and its copy into the window): the present
//                   as the player sees it. The rows without it count only the program's side, and present
//                   again before the server is ready (their areas then wait for a later present)
//   Real/Played     the game's frame at 60 presents a second: the steps of 16.7 ms of play (one or two; not
//                   timed), then the whole draw step and its present, waited for until the window system has
//                   taken it in; the time is that draw and present (the median, 90th and 99th percentiles in
//                   the counters p50, p90, p99, the longest, in ms; over5ms: how many took longer), as the
//                   player gets them
//   Real/Load       that day's load through the board's loader thread, as behind the load screen, in ms
// Beside them, on the same frame:
//   Floor/Memcpy    one copy of a 1024 x 768 frame of 32-bit pixels: what no present can beat
//   Replay/Display  the frame's picture draws (recorded as the tree drew them) through the display again, and the
//                   present
//   Replay/SDL2     the same draws through SDL2's software renderer into a window of its own (a texture per
//                   picture, blended, tinted, flipped and clipped by SDL), and its present
// Without the content the Real and Replay rows are skipped.
//
//   cafe_frame_bench                           everything
//   cafe_frame_bench --benchmark_filter=Frame  the frames only
//   cafe_frame_bench --benchmark_filter='Real/Draw$|Real/Present|Floor|Replay' --benchmark_repetitions=5
//                                              the frame against its floor and its peer

#include <SDL.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/frame_floor.h"
#include "bench/sprite_replay.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_boss.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/kc_engine.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_flags.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"
#include "harness/cafe_harness.h"
#include "harness/greedy_cafe_bot.h"
#include "harness/staged_pack.h"
#include "platform/display/display_device.h"
#include "tests/harness/flat_cafe_art.h"

namespace bench {
namespace {

constexpr int kPlaces = 8;
constexpr int kWorkers = 6;
constexpr int kVisits = 3000;
constexpr int kWarmSteps = 3000;  // 30 s of play: every place taken, the cooks at work
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

std::string Two(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string Product(int worker)
{
    return Two(worker) + "00";
}

std::string Config()
{
    std::string workers;
    for (int w = 1; w <= kWorkers; ++w)
        workers += "<worker name=\"cook" + std::to_string(w) + "\" work_time=\"" + std::to_string(1 + w % 3) +
                   "\" tidiness_up=\"5\" tidiness_down=\"4\" idle_rastart_time_min=\"1\" idle_rastart_time_max=\"3\" "
                   "product=\"" + Product(w) + "\" product_type=\"" + Product(w) + "\"/>";
    // Patient clients: nobody leaves unhappy, so the places stay taken.
    return R"(<root>
  <level valBonusCoin3="20" valBonusCoin4="40" bonus_wstamina="10" bonus_cstamina="10" bonus_iceagetimeout="3"
         client_pause="0.5"/>
  <bonus_config rush_timeout="5" start_count="3"/>
  <workers tidiness_g_level="60" tidiness_y_level="30" tidiness_r_level="10">)" +
           workers + R"(</workers>
  <clients patience_g_level="70" patience_y_level="40" patience_r_level="10" scandal_effect="0">
    <client name="a" client_patience_speed="0.5" client_decision_timeout="1" client_money01_g="30"
            client_money01_y="20" client_money01_r="10" client_losses_money="10" client_scandal_level="0"
            idle_rastart_time_min="1" idle_rastart_time_max="3"/>
  </clients>
  <period_items><period_item name="wash_stand" timeout_min="0" timeout_max="0"/></period_items>
  <perses><pers name="boss" move_speed="400" wash_time="1"/></perses>
</root>)";
}

std::string Part(const char* name)
{
    return std::string("<part name=\"") + name + "\"/>";
}

std::string Pickable(const std::string& cls, const std::string& name, int x, int y, int standY,
                     const std::string& extra = {})
{
    return "<object class=\"" + cls + "\" name=\"" + name + "\" " + extra + " pos_x=\"" + std::to_string(x) +
           "\" pos_y=\"" + std::to_string(y) + "\" rgn=\"" + std::to_string(x - 40) + " " + std::to_string(y - 40) +
           " " + std::to_string(x + 40) + " " + std::to_string(y - 40) + " " + std::to_string(x + 40) + " " +
           std::to_string(y + 10) + " " + std::to_string(x - 40) + " " + std::to_string(y + 10) +
           "\"><point owner=\"boss\" direction=\"t\" offs_y=\"" + std::to_string(standY - y) + "\"/>";
}

std::string Scene()
{
    std::string objects = "<object class=\"boss\" name=\"boss\" start_point=\"start\">" + Part("boss") +
                          Part("held_items") + Part("held_items") + Part("held_items") + Part("held_items") +
                          "</object><object class=\"item_bonus\" name=\"bonus\">";
    for (int i = 0; i < kPlaces; ++i)
        objects += Part("cash");
    objects += "</object>";
    std::string edges;
    for (int i = 1; i <= kPlaces; ++i) {
        const int x = 130 + (i - 1) * 110;
        const std::string n = Two(i);
        objects += Pickable("pickable", "client_place" + n, x, 300, 340) + Part("bar") + Part("client_money") +
                   "</object>";
        objects += "<object class=\"client\" name=\"client" + n + "\" pos_x=\"" + std::to_string(x) +
                   "\" pos_y=\"250\">" + Part("client") + Part("client_head") + Part("cash") + "</object>";
        objects += "<object class=\"status_bubble\" name=\"status_bubble_client" + n + "\" pos_x=\"" +
                   std::to_string(x) + "\" pos_y=\"180\">" + Part("status_bubble") + Part("status_production") +
                   "</object>";
        objects += "<object class=\"status_hp_client\" name=\"status_hp_client" + n + "\" pos_x=\"" +
                   std::to_string(x) + "\" pos_y=\"200\">" + Part("status_hp_client") +
                   Part("status_hp_client_back") + Part("status_hp_client_smile") + "</object>";
        edges += "<edge p1=\"hub\" p2=\"client_place" + n + "\"/>";
    }
    for (int w = 1; w <= kWorkers; ++w) {
        const int x = 170 + (w - 1) * 140;
        const std::string n = Two(w);
        objects += "<object class=\"worker\" name=\"worker" + n + "\" pos_x=\"" + std::to_string(x) +
                   "\" pos_y=\"600\">" + Part("worker") + Part("soiling_table") + Part("soiling_floor01") +
                   Part("soiling_front01") + Part("cleaning") + "</object>";
        objects += Pickable("pickable", "table" + n, x, 560, 520) + "</object>";
        objects += "<object class=\"status_bubble\" name=\"status_bubble_worker" + n + "\" pos_x=\"" +
                   std::to_string(x) + "\" pos_y=\"640\">" + Part("status_bubble") + Part("status_production") +
                   "</object>";
        objects += "<object class=\"status_hp_worker\" name=\"status_hp_worker" + n + "\" pos_x=\"" +
                   std::to_string(x) + "\" pos_y=\"660\">" + Part("status_hp_worker") +
                   Part("status_hp_worker_back") + "</object>";
        edges += "<edge p1=\"hub\" p2=\"table" + n + "\"/>";
    }
    objects += Pickable("period_item", "wash_stand", 960, 430, 430, "thing=\"wash\"") + Part("wash_stand") +
               "</object>";
    objects += Pickable("trash_bin", "trash_bin", 60, 430, 430) + Part("trash_bin") + "</object>";
    edges += "<edge p1=\"hub\" p2=\"wash_stand\"/><edge p1=\"hub\" p2=\"trash_bin\"/><edge p1=\"start\" p2=\"hub\"/>";
    return "<root><param upgrade_skin=\"up\" default_skin=\"base\"/><objects>" + objects +
           "</objects><graphs><graph name=\"boss\"><points><point name=\"start\" x=\"512\" y=\"460\"/>"
           "<point name=\"hub\" x=\"512\" y=\"430\"/></points><edges>" + edges + "</edges></graph></graphs></root>";
}

std::string Level()
{
    std::string placements;
    for (const char* name : {"boss", "bonus", "wash_stand", "trash_bin"})
        placements += std::string("<object name=\"") + name + "\"/>";
    for (int i = 1; i <= kPlaces; ++i) {
        for (const char* prefix : {"client_place", "client", "status_bubble_client", "status_hp_client"})
            placements += std::string("<object name=\"") + prefix + Two(i) + "\"/>";
    }
    for (int w = 1; w <= kWorkers; ++w) {
        placements += "<object name=\"worker" + Two(w) + "\" skin=\"cook" + std::to_string(w) + "\"/>";
        for (const char* prefix : {"table", "status_bubble_worker", "status_hp_worker"})
            placements += std::string("<object name=\"") + prefix + Two(w) + "\"/>";
    }
    std::string visits;
    for (int v = 0; v < kVisits; ++v)
        visits += "<time_point time=\"" + std::to_string(0.2 * v) + "\" type=\"client\" person1=\"a\"><param name=\"" +
                  Product(1 + v % kWorkers) + "\"/></time_point>";
    // The mini-game draws no piece by itself: its row is laid full once and stays so.
    return "<level doc=\"cfg/scene.xml\"><params normal=\"100\" expert=\"200\"/>"
           "<partparams bonus_coin=\"0\" speed=\"300\"/><achparams coin=\"2\" clean=\"1\" ice=\"3\"/><objects>" +
           placements + "</objects><events_queue>" + visits + "</events_queue></level>";
}

// The pictures of the dialogs: texture id, size, colour.
struct FlatPicture {
    std::string id;
    int width;
    int height;
    std::uint32_t colour;
};

std::vector<FlatPicture> UiPictures()
{
    std::vector<FlatPicture> pictures = {
        {"flat_goal", 200, 60, 0xFF2060A0}, {"flat_expert", 200, 60, 0xFFA06020}, {"flat_alarm", 40, 20, 0xFFE02020},
        {"flat_tray", 50, 50, 0xFF505050}, {"achievment", 5 * 60, 9 * 90, 0xFF80A040},
    };
    for (int i = 0; i < 10; ++i)
        pictures.push_back({"hud_watch" + Two(i), 80, 80, 0xFF203040u + static_cast<std::uint32_t>(i) * 0x0A0A00u});
    for (int type = 1; type <= KCMiniGame::kTypes; ++type) {
        const std::uint32_t colour = cafetest::FlatColour(type);
        pictures.push_back({"bonus" + Two(type) + "00", 50, 50, colour});
        pictures.push_back({"bonus" + Two(type) + "00_s", 50, 50, colour | 0x00202020u});
        pictures.push_back({"bonus" + Two(type) + "00_e", 72, 84, colour});
    }
    return pictures;
}

std::string Panel(const std::string& name, int x, int y, int width, int height, const std::string& inner,
                  const std::string& texture = {}, bool shown = false)
{
    return "<element name=\"" + name + "\" type=\"kcdialog\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"" +
           (shown ? " visible=\"1\"" : "") + ">" +
           (texture.empty() ? "" : "<texture id=\"normal\" texture=\"" + texture + "\"/>") + inner + "</element>";
}

// The HUD (goal panel, clock, task panel) and the mini-game's eighteen piece buttons, with the texture ids of
// their pictures registered.
std::string Ui()
{
    std::string goal;
    for (const char* name : {"goal_text", "goal_value", "money_goal_value", "money_goal_value_ghost", "expert_text",
                             "expert_value", "money_expert_value", "money_expert_value_ghost"})
        goal += Panel(name, 0, 0, 200, 60, "");
    goal += Panel("goal_bkg", 0, 0, 200, 60, "", "flat_goal") + Panel("expert_bkg", 0, 0, 200, 60, "", "flat_expert");
    std::string tasks;
    for (int n = 1; n <= 5; ++n) {
        const std::string cells =
            Panel("achiev_pr", 0, 0, 60, 90, "", {}, true) + Panel("achiev_nm", 0, 60, 60, 30, "", {}, true);
        tasks += Panel("achiev_" + std::to_string(n), 0, 0, 60, 90, cells) +
                 Panel("achiev_" + std::to_string(n) + "_ghost", 0, 0, 60, 90, cells);
    }
    const std::string hud =
        Panel("right_part", 824, 0, 200, 60, goal) +
        Panel("left_part", 0, 0, 120, 120,
              Panel("clock", 20, 20, 80, 80, "", "hud_watch00", true) +
                  Panel("alarm", 80, 0, 40, 20, "", "flat_alarm")) +
        Panel("achievments", 0, 610, 1024, 90, tasks);
    std::string trays;
    for (int i = 1; i <= KCMiniGame::kMaxPieces; ++i) {
        trays += "<element name=\"tray" + Two(i) + "\" type=\"kcbutton\" width=\"50\" height=\"50\">";
        for (const char* layer : {"normal", "over", "down", "disabled"})
            trays += std::string("<texture id=\"") + layer + "\" texture=\"flat_tray\"/>";
        trays += "</element>";
        trays += "<element name=\"effect_elem" + Two(i) + "\" type=\"kcdialog\" width=\"72\" height=\"84\"/>";
    }
    std::string textures;
    for (const FlatPicture& picture : UiPictures())
        textures += "<texture id=\"" + picture.id + "\" file=\"ui/" + picture.id + ".png\"/>";
    return "<root>" + textures +
           "<element type=\"kcdialog\" name=\"hud\" width=\"1024\" height=\"768\">" + hud + "</element>"
           "<element type=\"kcdialog\" name=\"minigame\" width=\"1024\" height=\"768\" visible=\"1\">" + trays +
           "</element>"
           "<element type=\"kcdialog\" name=\"upgrade_menu\"/><element type=\"kcdialog\" name=\"escape_menu\"/>"
           "<element type=\"kcdialog\" name=\"briefing_dialog\"/>"
           "<element type=\"kcdialog\" name=\"debriefing_dialog\"/>"
           "<element type=\"kcdialog\" name=\"debriefing_dialog_fail\"/><element type=\"kcdialog\" name=\"comix_ui\"/>"
           "</root>";
}

bool WriteFlatPicture(const std::string& path, int width, int height, std::uint32_t colour)
{
    ImageLib::Image image;
    if (!image.Allocate(width, height))
        return false;
    for (int i = 0; i < width * height; ++i)
        image.GetBits()[i] = colour;
    return WritePngImage(path, image);
}

bool WriteContent(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/cfg");
    std::ofstream(folder + "/cfg/cfg.xml") << Config();
    std::ofstream(folder + "/cfg/ui.xml") << Ui();
    std::filesystem::create_directories(folder + "/ui");
    for (const FlatPicture& picture : UiPictures()) {
        if (!WriteFlatPicture(folder + "/ui/" + picture.id + ".png", picture.width, picture.height, picture.colour))
            return false;
    }
    std::ofstream(folder + "/cfg/scene.xml") << Scene();
    // Day 2: the first day runs the tutorial, which holds the café back.
    std::ofstream(folder + "/cfg/l002.xml") << Level();
    if (!cafetest::WriteFlatSheet(folder))
        return false;
    const char* parts[] = {"boss", "held_items", "cash", "bar", "client_money", "client", "client_head",
                           "status_bubble", "status_production", "status_hp_client", "status_hp_client_back",
                           "status_hp_client_smile", "worker", "soiling_table", "soiling_floor01",
                           "soiling_front01", "cleaning", "status_hp_worker", "status_hp_worker_back",
                           "wash_stand", "trash_bin"};
    std::vector<std::string> skins = {"", "a", "base", "up"};
    for (int w = 1; w <= kWorkers; ++w)
        skins.push_back("cook" + std::to_string(w));
    int colour = 0;
    for (const char* part : parts) {
        const bool big = std::string(part) == "boss" || std::string(part) == "client" || std::string(part) == "worker";
        if (!cafetest::WriteFlatPart(folder, part, colour++, skins, cafetest::FlatOrients(), cafetest::FlatCafeAnims(),
                                     big ? 32 : 20, big ? 32 : 12))
            return false;
    }
    return true;
}

// The real pack's folder, or empty: the content build's staging folders of this tree, with the texts, linked
// into one folder as the game's two archives are mounted together.
std::string RealPack(const std::string& scratch)
{
    if (const char* named = std::getenv("QUILLORY_BENCH_PACK"); named && *named)
        return named;
    const std::filesystem::path tree = BuildTree();
    return tree.empty() ? std::string() : LinkStagedPack(tree, scratch);
}

// The real day: day 5, or the one QUILLORY_BENCH_DAY names.
int RealDay()
{
    const char* named = std::getenv("QUILLORY_BENCH_DAY");
    const int day = named ? std::atoi(named) : 0;
    return day > 0 ? day : 5;
}

const int kRealDay = RealDay();

bool IsSpritePage(const std::string& path)
{
    return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".lzp") == 0;
}

// Whether the real café's display draws and presents what changed only (the game's way) or every frame whole.
bool gDrawChangesOnly = true;
// Whether each present of the real café is waited for until the window system has taken it in.
bool gWaitServed = false;

// A café, made once for the rows that use it (the engine and the board are one of a kind in a process: the
// flat café goes before the real one comes).
class BusyCafe {
public:
    explicit BusyCafe(bool real) : real_(real)
    {
        char folder[] = "/tmp/cafe_frame_bench.XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        const std::string content = real ? RealPack(folder_) : folder_;
        if (content.empty()) {
            error_ = "no content pack (build the target content, or name an unpacked pack in QUILLORY_BENCH_PACK)";
            return;
        }
        if (!real && !WriteContent(folder_))
            return;
        Plix::AppServices services;
        if (real)
            images_ = std::make_unique<Plix::DDImageFactory>();
        else
            images_ = std::make_unique<Plix::SoftwareImageFactory>();
        services.images = images_.get();
        harness_ = std::make_unique<CafeHarness>(content, 2026, services);
        // The real day on the game's 2-D display, put in place before any picture is decoded (the day's load
        // decodes them): the pictures are made for it.
        if (real && !AttachDisplay())
            return;
        if (!harness_->Load(real ? kRealDay : 2))
            return;
        if (!real) {
            screen_ = std::make_unique<Plix::MemoryImage>(nullptr);
            screen_->Create(kScreenWidth, kScreenHeight);
        }
        // The row full, no three equal pieces side by side.
        if (KCMiniGame* row = harness_->Screen().GetMiniGame()) {
            for (int i = 0; i < KCMiniGame::kMaxPieces; ++i)
                row->AddPieceOfType(i % KCMiniGame::kTypes, true, false);
        }
        for (int i = 0; i < kWarmSteps; ++i)
            Step();
    }

    ~BusyCafe()
    {
        harness_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    bool IsReal() const { return real_; }
    bool IsPlaying() const { return harness_ && harness_->Board().IsPlaying(); }

    bool Ready(benchmark::State& state)
    {
        if (!harness_ || !harness_->Board().IsPlaying()) {
            state.SkipWithError(harness_ ? ("the level is not playing: " + harness_->GetError()).c_str()
                                : !error_.empty() ? error_.c_str()
                                                  : "the content could not be written");
            return false;
        }
        // The real day's rush takes pieces and brings new ones: its row was laid full and is played from there.
        const KCMiniGame* row = harness_->Screen().GetMiniGame();
        if (!row || (!real_ && row->GetPieceCount() != KCMiniGame::kMaxPieces)) {
            state.SkipWithError("the mini-game's row is not full");
            return false;
        }
        return true;
    }

    void Look() { click_ = bot_.Decide(harness_->See()); }

    void Step()
    {
        Look();
        if (click_)
            harness_->Apply(*click_);
        harness_->Step();
    }

    // The board's parts only, or the whole screen: the board and the dialogs shown over it. On the display the
    // whole screen is the application's draw step, which presents it too; false when nothing was presented.
    bool Draw(Plix::Graphics& g, bool dialogs)
    {
        KCBoard_Game3& board = harness_->Board();
        board.World().MarkDrawOrderDirty();
        if (!dialogs) {
            board.Draw(g);
            return true;
        }
        if (real_) {
            harness_->Engine().GetWidgetManager()->MarkTreeDirty();
            return harness_->Engine().DrawDirtyStuff();
        }
        Plix::TraversalFlags flags{Plix::WidgetFlagDraw, Plix::WidgetFlagDraw, true};
        board.DrawTree(flags, g);
        return true;
    }

    // The picture draws of the whole screen, as the tree makes them.
    std::vector<SpriteDraw> RecordSprites(SpriteRecorder& recorder)
    {
        Plix::Graphics g(&recorder);
        g.SetFastStretch(true);
        harness_->Board().World().MarkDrawOrderDirty();
        Plix::TraversalFlags flags{Plix::WidgetFlagDraw, Plix::WidgetFlagDraw, true};
        harness_->Board().DrawTree(flags, g);
        return recorder.Draws();
    }

    Plix::Image& Screen() { return real_ ? *Display().GetScreenImage() : *screen_; }
    Plix::DDInterface& Display() { return *static_cast<Plix::DDInterface*>(harness_->Engine().GetDisplay()); }

    // With gWaitServed, waits until the window system has taken in what was presented; false when it did not.
    bool Served()
    {
        plat::Presenter* presenter = Display().GetPresenter();
        return !gWaitServed || !presenter || presenter->waitShown(1000);
    }
    KCEngine& Engine() { return harness_->Engine(); }

    // The day loaded again, as the game loads it behind the load screen; whether it plays.
    bool Reload() { return harness_->LoadOnLoaderThread(kRealDay) && harness_->Board().IsPlaying(); }

    // The day loaded again and played to its end by the bot; the game seconds it lasted (0: it did not end).
    double PlayDay()
    {
        if (!Reload())
            return 0;
        constexpr int kMaxSteps = 100 * 60 * 30;
        for (int i = 0; i < kMaxSteps && harness_->Board().IsPlaying(); ++i)
            Step();
        return harness_->Board().IsPlaying() ? 0 : harness_->LevelTime();
    }

    void Count(benchmark::State& state)
    {
        state.SetItemsProcessed(state.iterations());
        if (real_) {
            // The pictures' stores, in MB: ARGB pixels, premultiplied words, run tables and display surfaces.
            // Of the premultiplied words, the sprite pages' (.lzp): what they hold, what they would hold with every
            // pixel stored, and of that the clear pixels'; the dense copies made of packed pages so far.
            double argb = 0, words = 0, runs = 0, surfaces = 0, pages = 0, pagesDense = 0, pagesClear = 0;
            for (Plix::Image* image : harness_->Engine().MemoryImages()) {
                auto* m = dynamic_cast<Plix::MemoryImage*>(image);
                if (!m)
                    continue;
                const double pixels = static_cast<double>(m->width) * m->height / 1e6;
                argb += m->mBits ? 4 * pixels : 0;
                const double held = 4.0 * static_cast<double>(m->NativeAlphaWords()) / 1e6;
                words += held;
                if (m->NativeAlpha && m->RLAlpha && IsSpritePage(m->filePath)) {
                    pages += held;
                    pagesDense += 4 * pixels;
                    std::vector<uint32_t> row(static_cast<size_t>(m->width));
                    for (int y = 0; y < m->height; ++y) {
                        m->ReadNativeAlphaRow(y, 0, m->width, row.data());
                        pagesClear += 4.0 * static_cast<double>(std::count_if(row.begin(), row.end(),
                                          [](uint32_t w) { return w >> 24 == 0; })) / 1e6;
                    }
                }
                runs += static_cast<double>((m->RLAlpha ? m->RLAlpha->Bytes() : 0) +
                                            (m->RLAdditive ? m->RLAdditive->Bytes() : 0)) / 1e6;
                auto* d = dynamic_cast<Plix::DDImage*>(m);
                surfaces += d && d->mSurface && !d->mAttached ? 4 * pixels : 0;
            }
            state.counters["argbMB"] = argb;
            state.counters["premulMB"] = words;
            state.counters["runsMB"] = runs;
            state.counters["surfMB"] = surfaces;
            state.counters["pagesMB"] = pages;
            state.counters["pagesDenseMB"] = pagesDense;
            state.counters["pagesClearMB"] = pagesClear;
            state.counters["denseCopies"] = static_cast<double>(Plix::MemoryImage::DenseCopies());
        }
        state.counters["clients"] = static_cast<double>(harness_->Board().GetState().activeClients.size());
        state.counters["items"] = static_cast<double>(harness_->Board().World().Items().size());
        state.counters["money"] = harness_->Money();
        state.counters["pieces"] = harness_->Screen().GetMiniGame()->GetPieceCount();
    }

private:
    bool AttachDisplay()
    {
        window_ = SDL_CreateWindow("bench", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_SHOWN);
        if (!window_) {
            error_ = std::string("no window: ") + SDL_GetError();
            return false;
        }
        KCEngine& engine = harness_->Engine();
        auto display = std::make_unique<Plix::DDInterface>(&engine, std::make_unique<plat::SdlDisplayDevice>());
        display->mColorDepth = 32;
        display->mIs3D = false;
        if (display->Init(SDL_GetWindowID(window_), true) != Plix::Display::ResultOk) {
            error_ = "the display did not start";
            return false;
        }
        display->SetDrawChangesOnly(gDrawChangesOnly);
        engine.UseDisplay(std::move(display));
        return true;
    }

    bool real_ = false;
    std::string error_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Plix::ImageFactory> images_;
    std::string folder_;
    std::unique_ptr<CafeHarness> harness_;
    std::unique_ptr<Plix::MemoryImage> screen_;
    GreedyCafeBot bot_;
    std::optional<CafeClick> click_;
};

std::unique_ptr<BusyCafe> gBusyCafe;

// The café of the rows, made anew when the other kind is there or when the real day has run to its end (its
// clients come for a few minutes only).
BusyCafe& Cafe(bool real)
{
    if (!gBusyCafe || gBusyCafe->IsReal() != real || (real && !gBusyCafe->IsPlaying())) {
        gBusyCafe.reset();
        gBusyCafe = std::make_unique<BusyCafe>(real);
    }
    return *gBusyCafe;
}

void BM_Look(benchmark::State& state, bool real)
{
    BusyCafe& cafe = Cafe(real);
    if (!cafe.Ready(state))
        return;
    for (auto _ : state) {
        cafe.Look();
        benchmark::ClobberMemory();
    }
    cafe.Count(state);
}

enum class Drawn { Nothing, Board, Screen };

// A drawing context on the café's screen; fast: as the widget manager draws on the 2-D road, the nearest stretch.
std::unique_ptr<Plix::Graphics> ScreenContext(BusyCafe& cafe, bool fast)
{
    auto g = std::make_unique<Plix::Graphics>(&cafe.Screen());
    g->SetFastStretch(fast);
    return g;
}

void BM_Frame(benchmark::State& state, bool real, bool update, Drawn drawn)
{
    BusyCafe* cafe = &Cafe(real);
    if (!cafe->Ready(state))
        return;
    const auto context = [&] { return ScreenContext(*cafe, real); };
    auto g = context();
    for (auto _ : state) {
        if (real && update && !cafe->IsPlaying()) {
            state.PauseTiming();
            cafe = &Cafe(real);
            g = context();
            state.ResumeTiming();
        }
        if (update)
            cafe->Step();
        if (drawn != Drawn::Nothing && !cafe->Draw(*g, drawn == Drawn::Screen)) {
            state.SkipWithError("the frame was not presented");
            return;
        }
        if (real && drawn == Drawn::Screen && !cafe->Served()) {
            state.SkipWithError("the window system did not take the frame in");
            return;
        }
        benchmark::ClobberMemory();
    }
    cafe->Count(state);
}

// The display's present of the frame as it stands.
void BM_Present(benchmark::State& state)
{
    BusyCafe& cafe = Cafe(true);
    if (!cafe.Ready(state))
        return;
    cafe.Draw(*std::make_unique<Plix::Graphics>(&cafe.Screen()), true);
    for (auto _ : state) {
        if (!cafe.Display().Redraw(nullptr)) {
            state.SkipWithError("the frame was not presented");
            return;
        }
        if (!cafe.Served()) {
            state.SkipWithError("the window system did not take the frame in");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The real day's frames as the game makes them at 60 presents a second; each frame's draw and present timed,
// the window system's part included.
void BM_Played(benchmark::State& state)
{
    gWaitServed = true;
    BusyCafe* cafe = &Cafe(true);
    if (!cafe->Ready(state)) {
        gWaitServed = false;
        return;
    }
    const auto context = [&] { return ScreenContext(*cafe, true); };
    auto g = context();
    constexpr double kFrameMs = 1000.0 / 60;
    constexpr double kStepMs = 10;
    double owed = 0;
    std::vector<double> drawn;
    for (auto _ : state) {
        if (!cafe->IsPlaying()) {
            cafe = &Cafe(true);
            g = context();
        }
        for (owed += kFrameMs; owed >= kStepMs; owed -= kStepMs)
            cafe->Step();
        const auto start = std::chrono::steady_clock::now();
        if (!cafe->Draw(*g, true) || !cafe->Served()) {
            state.SkipWithError("the frame was not presented and taken in");
            break;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        drawn.push_back(took.count() * 1e3);
    }
    gWaitServed = false;
    if (drawn.empty())
        return;
    std::sort(drawn.begin(), drawn.end());
    const auto at = [&](double share) { return drawn[std::min(drawn.size() - 1, size_t(share * drawn.size()))]; };
    state.counters["p50"] = at(0.5);
    state.counters["p90"] = at(0.9);
    state.counters["p99"] = at(0.99);
    state.counters["longest"] = drawn.back();
    state.counters["over5ms"] = static_cast<double>(drawn.end() - std::upper_bound(drawn.begin(), drawn.end(), 5.0));
    cafe->Count(state);
}

// A real row with every frame drawn and presented whole.
template <typename Row>
void Whole(benchmark::State& state, Row row)
{
    gDrawChangesOnly = false;
    if (gBusyCafe && gBusyCafe->IsReal())
        gBusyCafe->Display().SetDrawChangesOnly(false);
    row(state);
    gDrawChangesOnly = true;
    if (gBusyCafe && gBusyCafe->IsReal())
        gBusyCafe->Display().SetDrawChangesOnly(true);
}

// A real row with each present waited for until the window system has taken it in.
template <typename Row>
void Served(benchmark::State& state, Row row)
{
    gWaitServed = true;
    row(state);
    gWaitServed = false;
}

void BM_DrawWhole(benchmark::State& state) { Whole(state, [](benchmark::State& s) { BM_Frame(s, true, false, Drawn::Screen); }); }
void BM_FrameWhole(benchmark::State& state) { Whole(state, [](benchmark::State& s) { BM_Frame(s, true, true, Drawn::Screen); }); }
void BM_PresentWhole(benchmark::State& state) { Whole(state, BM_Present); }
void BM_DrawServed(benchmark::State& state) { Served(state, [](benchmark::State& s) { BM_Frame(s, true, false, Drawn::Screen); }); }
void BM_FrameServed(benchmark::State& state) { Served(state, [](benchmark::State& s) { BM_Frame(s, true, true, Drawn::Screen); }); }
void BM_PresentServed(benchmark::State& state) { Served(state, BM_Present); }
void BM_DrawWholeServed(benchmark::State& state) { Served(state, BM_DrawWhole); }
void BM_PresentWholeServed(benchmark::State& state) { Served(state, BM_PresentWhole); }

void CountSprites(benchmark::State& state, const SpriteRecorder& recorder)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["sprites"] = static_cast<double>(recorder.Draws().size());
    state.counters["mirrored"] = recorder.Mirrored();
    state.counters["Mpixels"] = static_cast<double>(recorder.Pixels()) / 1e6;
}

// The recorded sprites of a busy frame through the display and its present.
void BM_ReplayDisplay(benchmark::State& state)
{
    BusyCafe& cafe = Cafe(true);
    if (!cafe.Ready(state))
        return;
    SpriteRecorder recorder(kScreenWidth, kScreenHeight);
    const std::vector<SpriteDraw> draws = cafe.RecordSprites(recorder);
    Plix::Image& screen = cafe.Screen();
    for (auto _ : state) {
        const bool locked = cafe.Engine().LockDrawImage(screen);
        ReplayOnDisplay(screen, draws);
        if (locked)
            cafe.Engine().UnlockDrawImage(screen);
        if (!cafe.Display().Redraw(nullptr)) {
            state.SkipWithError("the frame was not presented");
            return;
        }
    }
    CountSprites(state, recorder);
}

// The same sprites through SDL2's software renderer, into a window of its own, and its present.
void BM_ReplaySdl(benchmark::State& state)
{
    BusyCafe& cafe = Cafe(true);
    if (!cafe.Ready(state))
        return;
    SpriteRecorder recorder(kScreenWidth, kScreenHeight);
    const std::vector<SpriteDraw> draws = cafe.RecordSprites(recorder);
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    {
        SdlSpriteReplay replay(renderer);
        if (!renderer || !replay.Prepare(draws)) {
            state.SkipWithError("SDL's renderer could not take the pictures");
        } else {
            for (auto _ : state) {
                replay.Draw(draws);
                SDL_RenderPresent(renderer);
            }
            CountSprites(state, recorder);
        }
    }
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
}

void BM_Load(benchmark::State& state)
{
    BusyCafe& cafe = Cafe(true);
    if (!cafe.Ready(state))
        return;
    for (auto _ : state) {
        if (!cafe.Reload()) {
            state.SkipWithError("the day did not load again");
            break;
        }
    }
    // The frame rows after this one find a fresh café again.
    gBusyCafe.reset();
}

// A whole day of the real pack played to its end by the greedy bot, as cafe_sim and the level tuning play days
// over many seeds: game seconds played per second of the wall clock.
void BM_Day(benchmark::State& state)
{
    BusyCafe& cafe = Cafe(true);
    if (!cafe.Ready(state))
        return;
    double played = 0;
    for (auto _ : state) {
        const double seconds = cafe.PlayDay();
        if (seconds <= 0) {
            state.SkipWithError("the day did not play to its end");
            break;
        }
        played += seconds;
    }
    state.counters["game_s_per_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    gBusyCafe.reset();
}

BENCHMARK_CAPTURE(BM_Look, flat, false)->Name("Cafe/Look")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, update, false, true, Drawn::Nothing)->Name("Cafe/Update")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, board, false, false, Drawn::Board)->Name("Cafe/DrawBoard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, draw, false, false, Drawn::Screen)->Name("Cafe/Draw")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, frame, false, true, Drawn::Screen)->Name("Cafe/Frame")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Look, real, true)->Name("Real/Look")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, real_update, true, true, Drawn::Nothing)->Name("Real/Update")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, real_board, true, false, Drawn::Board)->Name("Real/DrawBoard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, real_draw, true, false, Drawn::Screen)->Name("Real/Draw")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, real_frame, true, true, Drawn::Screen)->Name("Real/Frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present)->Name("Real/Present")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawServed)->Name("Real/DrawServed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameServed)->Name("Real/FrameServed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentServed)->Name("Real/PresentServed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWhole)->Name("Real/DrawWhole")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWhole)->Name("Real/FrameWhole")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentWhole)->Name("Real/PresentWhole")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWholeServed)->Name("Real/DrawWholeServed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentWholeServed)->Name("Real/PresentWholeServed")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunFrameMemcpy, floor, kScreenWidth, kScreenHeight)->Name("Floor/Memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayDisplay)->Name("Replay/Display")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaySdl)->Name("Replay/SDL2")->Unit(benchmark::kMillisecond);
// A fixed count: each build draws the same frames of the same play.
BENCHMARK(BM_Played)->Name("Real/Played")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6000);
BENCHMARK(BM_Load)->Name("Real/Load")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Day)->Name("Real/Day")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bench

int main(int argc, char** argv)
{
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven))
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::gBusyCafe.reset();
    SDL_Quit();
    return 0;
}
