// career_sim: the career played headless by the skilled player bot from a new profile, day after day through
// the debriefing's way on and the cutscenes between the cafés, with the save file kept by the game's own career
// rules. See Usage below.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "cafe/board/kc_board_game3.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/xml/xml_access.h"
#include "harness/cafe_harness.h"
#include "harness/player_cafe_bot.h"
#include "shell/save/career_record.h"
#include "shell/save/prefs_file.h"
#include "shell/save/profile_record.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitNoContent = 3;
// An hour of game time for a day; a minute for what follows it (the debriefing, a cutscene, the next load).
constexpr int kDayMaxSteps = 360000;
constexpr int kBetweenMaxSteps = 6000;
constexpr int kCutsceneMaxSteps = 60000;
// The debriefing reveals the day's awards one after another before the player reads on.
constexpr int kRevealSteps = 800;
// The upgrade picker is looked at for a second before its button is pressed.
constexpr int kPickerSteps = 100;

constexpr const char* kUsage = R"(usage: career_sim --content DIR --save FILE --seed N [--from L] [--to L] [--quiet]

Plays the career of the content folder DIR headless with the skilled player bot (cafe_sim --player skilled),
as a player goes through it: a new profile "Mira" in the save file FILE (which must not exist yet; with
--from L the profile starts with days 1..L open), day L loaded as the career map starts it, then each day
played to its end, its success debriefing's button pressed to go on, the cutscene that closes a café or the
career watched to its end, and the next day taken over as the game loads it. Each day's result enters the
save file through the game's career rules and the file is saved, as the game saves at a day's end. The day
after --to (default: the career's last day) is not played; after the last day the ending cutscene plays and
the game must return to the main menu.

Prints the trace of play (as cafe_sim does) unless --quiet, one line per day:
  day L money=M result=expert|goal awards=FLAGS steps=S
(FLAGS: one letter per award earned, of flash, clean, expert, match, mega, '-' for one not earned), one line
per cutscene watched, and at the end what the save file holds, read back from the disk:
  career days=N progress=P best=SUM expert=E awards=A hiscore_row=R

Exit status: 0 every day ended in the success debriefing and led on, and the save file holds it all; 1 a day
was lost, did not end, or did not lead on, or the save file does not hold what was played (the message says
which); 2 bad arguments; 3 the content folder or a day could not be read, or the save file not written.
)";

int Fail(int status, const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "career_sim: %s\n", message.c_str());
    if (status == kExitBadArguments)
        std::fprintf(stderr, "Try 'career_sim --help'.\n");
    return status;
}

template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

struct Options {
    std::string content;
    std::string save;
    bool seedGiven = false;
    std::uint32_t seed = 0;
    int from = 1;
    int to = ProfileRecord::kLastLevel;
    bool quiet = false;
};

std::string ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--content" || arg == "--save") {
            const char* path = value();
            if (!path || !*path)
                return std::string(arg) + " needs a path";
            (arg == "--content" ? options.content : options.save) = path;
        } else if (arg == "--seed") {
            const char* seed = value();
            if (!seed || !ParseNumber(seed, options.seed))
                return "--seed needs a whole number from 0 to 4294967295";
            options.seedGiven = true;
        } else if (arg == "--from" || arg == "--to") {
            const char* day = value();
            int& out = arg == "--from" ? options.from : options.to;
            if (!day || !ParseNumber(day, out) || out < 1 || out > ProfileRecord::kLastLevel)
                return std::string(arg) + " needs a career day from 1 to " +
                       std::to_string(ProfileRecord::kLastLevel);
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else {
            return "unknown argument " + std::string(arg);
        }
    }
    if (options.content.empty())
        return "no --content folder given";
    if (options.save.empty())
        return "no --save file given";
    if (!options.seedGiven)
        return "no --seed given";
    if (options.from > options.to)
        return "--from comes after --to";
    return {};
}

std::string AwardFlags(const std::array<bool, LevelOutcome::kAwards>& awards)
{
    static constexpr char kLetters[LevelOutcome::kAwards + 1] = "fcexm";
    std::string flags;
    for (int i = 0; i < LevelOutcome::kAwards; ++i)
        flags += awards[i] ? kLetters[i] : '-';
    return flags;
}

// The game's career and save file around the café, as the game's shell keeps them: what the café asks of the
// profile comes from the save file, and what a day earns goes into it.
class CareerSaveFile {
public:
    explicit CareerSaveFile(PrefsFile& prefs) : mPrefs(prefs) {}

    // The profile's progress, upgrades and seen tutorials, for the café to read as the day starts.
    void Lend(RecordingCafeShell& shell) const
    {
        const ProfileRecord& profile = mPrefs.GetProfile();
        shell.careerProgress = CareerRecord(mPrefs).Progress();
        shell.upgradesBought.clear();
        for (int i = 0; i < ProfileRecord::kUpgradeSlots; ++i) {
            if (profile.upgradeStates[i] != 0)
                shell.upgradesBought.insert(i);
        }
        shell.bonusTutorialsSeen.clear();
        for (int i = 0; i < ProfileRecord::kBonusTypes; ++i) {
            if (profile.bonusTutorialShown[i] != 0)
                shell.bonusTutorialsSeen.insert(i);
        }
    }

    // The day's outcome through the career rules, with the upgrades bought and the tutorials seen; then saved.
    bool Record(const LevelOutcome& outcome, const RecordingCafeShell& shell)
    {
        CareerLevelEnd end;
        end.level = outcome.level;
        end.score = outcome.money;
        end.won = outcome.result == LevelResult::Expert || outcome.result == LevelResult::Goal;
        end.expert = outcome.result == LevelResult::Expert;
        end.hard = outcome.hard;
        for (int i = 0; i < LevelOutcome::kAwards; ++i)
            end.awards[i] = outcome.awards[i];
        CareerRecord(mPrefs).Record(end);
        ProfileRecord& profile = mPrefs.GetProfile();
        for (int i = 0; i < ProfileRecord::kUpgradeSlots; ++i)
            profile.upgradeStates[i] = shell.upgradesBought.count(i) != 0 ? 1 : 0;
        for (int i = 0; i < ProfileRecord::kBonusTypes; ++i)
            profile.bonusTutorialShown[i] = shell.bonusTutorialsSeen.count(i) != 0 ? 1 : 0;
        return mPrefs.Save();
    }

private:
    PrefsFile& mPrefs;
};

// The cutscene a career day opens with (its level file's onstart_comix), or none. The harness works in the
// content folder.
std::string StartCutscene(int day)
{
    std::string name;
    const std::unique_ptr<XmlDocument> level = XmlOpenDocument(KCBoard_Game::LevelFilePath(day, false));
    if (level)
        XmlGetAttrString(XmlSelectNode(level->Node(), "level"), u"onstart_comix", name);
    return name;
}

// The cutscene on screen watched to its end and ended by its button; its line printed. False when it did not.
bool WatchCutscene(CafeHarness& harness, std::string& error)
{
    const KCComix& comix = *harness.Screen().GetComix();
    const std::string name = comix.GetComixName();
    const bool played = harness.RunCutscene(kCutsceneMaxSteps);
    const float time = comix.GetTime();
    if (!played || !harness.EndCutscene()) {
        error = "the cutscene " + name + " did not play to its end";
        return false;
    }
    std::printf("cutscene %s played time=%.2f\n", name.c_str(), static_cast<double>(time));
    return true;
}

// What the save file on the disk holds after days from..to: each day won with its best score, expert flag and
// awards as played, the progress past the last, and the career high score entered under the profile's name.
int CheckSaveFile(const Options& options, const std::vector<LevelOutcome>& played)
{
    PrefsFile reread;
    reread.SetPath(options.save);
    reread.SetSettingsTarget(nullptr);
    reread.SetLocTable(nullptr);
    if (!reread.Load() || !reread.IsProfileLoaded())
        return Fail(kExitFailed, "the save file " + options.save + " has no profile");
    const ProfileRecord& profile = reread.GetProfile();
    CareerRecord career(reread);
    int best = 0;
    int experts = 0;
    int awards = 0;
    for (const LevelOutcome& day : played) {
        const bool expert = day.result == LevelResult::Expert;
        if (career.BestScore(day.level) != day.money || career.ExpertReached(day.level) != expert)
            return Fail(kExitFailed, "the save file does not hold day " + std::to_string(day.level) + "'s score " +
                                         std::to_string(day.money) + (expert ? " and expert goal" : ""));
        for (int i = 0; i < LevelOutcome::kAwards; ++i) {
            if (career.AwardEarned(day.level, i) != day.awards[i])
                return Fail(kExitFailed, "the save file does not hold day " + std::to_string(day.level) + "'s awards");
            awards += day.awards[i] ? 1 : 0;
        }
        best += day.money;
        experts += expert ? 1 : 0;
    }
    const int progress = career.Progress();
    if (progress != options.to + 1)
        return Fail(kExitFailed, "the save file's progress is " + std::to_string(progress) + ", not " +
                                     std::to_string(options.to + 1));
    const HiScoreTable& table = reread.GetHiScoreTable(false);
    int row = PrefsFile::kNotPlaced;
    for (int i = 0; i < HiScoreEntry::kRows; ++i) {
        if (table[i].name.Get() == profile.name.Get()) {
            row = i;
            break;
        }
    }
    if (row == PrefsFile::kNotPlaced)
        return Fail(kExitFailed, "the career high scores have no row of the profile");
    std::printf("career days=%d progress=%d best=%d expert=%d awards=%d hiscore_row=%d hiscore=%d\n",
                static_cast<int>(played.size()), progress, best, experts, awards, row,
                static_cast<int>(table[row].score));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options options;
    if (const std::string error = ParseArguments(argc, argv, options); !error.empty())
        return Fail(kExitBadArguments, error);

    std::error_code error;
    if (std::filesystem::exists(options.save, error) || error)
        return Fail(kExitBadArguments, "the save file " + options.save + " exists already: a new one is played");
    PrefsFile prefs;
    prefs.SetPath(options.save);
    prefs.SetSettingsTarget(nullptr);
    prefs.SetLocTable(nullptr);
    prefs.Load();
    const int from = options.from;
    if (!prefs.CreateProfile(u"Mira", [from](ProfileRecord& profile) { profile.progress = from; }))
        return Fail(kExitNoContent, "could not write the save file " + options.save);
    CareerSaveFile save(prefs);

    CafeHarness harness(options.content, options.seed);
    if (!options.quiet)
        harness.SetTraceEcho([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    if (!harness.IsReady())
        return Fail(kExitNoContent, harness.GetError());
    RecordingCafeShell& shell = harness.Shell();
    save.Lend(shell);
    KCBoard_Game3& board = harness.Board();
    CafeScreen& screen = harness.Screen();
    const KCComix& comix = *screen.GetComix();
    // Each day's opening cutscene is watched to its end, then its briefing read, as a player starts the day.
    const auto open = [&](std::string& error) {
        if (comix.visible && !WatchCutscene(harness, error))
            return false;
        harness.DismissBriefing();
        return true;
    };
    {
        harness.WatchCutscene(StartCutscene(options.from));
        if (!harness.Load(options.from))
            return Fail(kExitNoContent, harness.GetError());
        std::string error;
        if (!open(error))
            return Fail(kExitFailed, error);
    }

    std::vector<LevelOutcome> played;
    for (int day = options.from; day <= options.to; ++day) {
        const std::string named = "day " + std::to_string(day);
        if (board.GetLevel() != day || !board.IsPlaying() || board.IsSurvival())
            return Fail(kExitFailed, named + " did not open (the board plays level " +
                                         std::to_string(board.GetLevel()) + ")");
        const std::size_t results = shell.outcomes.size();
        // The player comes to each day afresh.
        PlayerCafeBot bot(PlayerStyle::Skilled(), options.seed);
        if (!harness.RunBot(bot, kDayMaxSteps))
            return Fail(kExitFailed, named + " did not end within " + std::to_string(kDayMaxSteps) + " steps");
        const int steps = harness.Steps();
        KCBoard_Debriefing* success = screen.GetDebriefing(false);
        KCBoard_Debriefing* failure = screen.GetDebriefing(true);
        const auto debriefed = [&] { return success->visible || failure->visible; };
        // A day that offers an upgrade opens the picker first: the player takes what it holds out and buys it.
        const KCDialog* picker = screen.GetUpgradePicker();
        harness.RunUntil([&] { return debriefed() || (picker && picker->visible); }, kBetweenMaxSteps);
        if (!debriefed() && picker && picker->visible) {
            harness.RunUntil([] { return false; }, kPickerSteps);
            if (!harness.Press("upgrade"))
                return Fail(kExitFailed, named + "'s upgrade picker has no button to buy");
        }
        harness.RunUntil(debriefed, kBetweenMaxSteps);
        if (shell.outcomes.size() != results + 1 || shell.outcomes.back().level != day)
            return Fail(kExitFailed, named + " ended without its result for the career");
        const LevelOutcome outcome = shell.outcomes.back();
        const bool won = outcome.result == LevelResult::Expert || outcome.result == LevelResult::Goal;
        std::printf("day %d money=%d result=%s awards=%s steps=%d\n", day, outcome.money,
                    outcome.result == LevelResult::Expert ? "expert" : won ? "goal" : "missed",
                    AwardFlags(outcome.awards).c_str(), steps);
        std::fflush(stdout);
        if (!won || !success->visible || failure->visible)
            return Fail(kExitFailed, named + " was lost: money " + std::to_string(outcome.money));
        if (!save.Record(outcome, shell))
            return Fail(kExitNoContent, "could not write the save file " + options.save);
        played.push_back(outcome);
        save.Lend(shell);
        if (day == options.to && day != ProfileRecord::kLastLevel)
            break;

        // The debriefing's way on, once it has shown what the day earned: a cutscene that closes the café or the
        // career, then the next day.
        harness.RunUntil([] { return false; }, kRevealSteps);
        if (day < ProfileRecord::kLastLevel)
            harness.WatchCutscene(StartCutscene(day + 1));
        if (!harness.Press("start"))
            return Fail(kExitFailed, named + "'s debriefing has no button to go on");
        harness.RunUntil([&] { return comix.visible || board.GetLevel() != day; }, kBetweenMaxSteps);
        std::string error;
        if (comix.visible && !WatchCutscene(harness, error))
            return Fail(kExitFailed, error);
        if (day == ProfileRecord::kLastLevel) {
            harness.RunUntil([&] { return !shell.screens.empty() && shell.screens.back() == "main menu"; },
                             kBetweenMaxSteps);
            if (shell.screens.empty() || shell.screens.back() != "main menu" || board.IsPlaying())
                return Fail(kExitFailed, "after the last day the game did not return to the main menu");
            std::printf("main menu after the career's end\n");
            break;
        }
        harness.RunUntil([&] { return board.GetLevel() == day + 1 && board.IsPlaying(); }, kBetweenMaxSteps);
        if (!open(error))
            return Fail(kExitFailed, error);
    }
    std::fflush(stdout);
    return CheckSaveFile(options, played);
}
