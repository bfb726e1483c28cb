// cafe_sim: plays one café level headless from a content folder, with a script of clicks or the greedy bot, and
// prints what happened and the result; or many, one after another in one process (--batch). See Usage below.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/screen/cafe_screen.h"
#include "harness/cafe_harness.h"
#include "harness/cafe_script.h"
#include "harness/greedy_cafe_bot.h"
#include "harness/player_cafe_bot.h"

namespace {

// --batch also uses kExitBadArguments when its file cannot be opened.
constexpr int kExitBadArguments = 2;
constexpr int kExitNoContent = 3;
constexpr int kExitNotEnded = 4;
// An hour of game time.
constexpr int kDefaultMaxSteps = 360000;

constexpr const char* kUsage = R"(usage: cafe_sim LEVEL --content DIR --seed N [--script FILE | --bot | --player STYLE]
                [--survival] [--hard] [--max-steps N] [--quiet]
       cafe_sim LEVEL --content DIR --seed N --comix NAME [--max-steps N] [--quiet]
       cafe_sim --batch FILE [--content DIR] [OPTION...]

Plays café level LEVEL (cfg/lNNN.xml, or cfg/eNNN.xml with --survival) from the content folder DIR headless,
in steps of 10 ms, with every random number drawn from a generator seeded with N. Prints the trace of the
level, one line per event ("STEP TIME event": the update number from 0, the level time in seconds, and what
happened), then one result line:
  result level=L money=M code=C steps=S        (career: C is 0 expert, 1 goal, 2 goal missed, 3 VIP lost)
  result survival=L money=M hiscore=M steps=S  (survival)
Without --script or --bot nobody clicks.

  --script FILE  the player's clicks and answers, one per line ('#' starts a comment):
                   STEP pick NAME    click the clickable place NAME where a player aims at it (the
                                     middle of what of it takes clicks) before update STEP
                   STEP click X Y    click the screen point (X, Y) before update STEP: the dialogs over
                                     the board take it where they show a button, else the board
                   STEP cancel       a right click before update STEP (drops the queued clicks)
                   STEP press NAME   click the button NAME on screen, or the button of the dialog NAME
                                     on screen (a tutorial dialog), before update STEP
                   STEP piece N      click the N-th piece of the mini-game's row (from 1) before update STEP
                   answer ID VALUE   answer the blocking question ID (e.g. "upgrade") with VALUE
  --bot          the greedy player: serves what it sees, one click at a time; it reads no tutorial,
                 so a day whose tutorial waits for the player (day 1) does not end
  --player STYLE a player who reads what the screen shows (meters as their points, bubbles as their
                 pictures), tutorial included, and clicks points of the screen, at most one a step:
                 "skilled" (quick, plans ahead) or "casual" (slower, now and then clicks beside the
                 target); its reaction times, where its clicks land and its stray clicks follow the seed
  --hard         hard mode (career)
  --comix NAME   watches the cutscene NAME of cfg/comix.xml instead of playing: LEVEL is loaded, and the
                 cutscene plays as the level's start cutscene when the level names it so, else as the
                 debriefing plays a finish cutscene; once its last episode has ended, the button of its
                 dialog ends it. The result line is
                   result comix=NAME episodes=E objects=O actors=A time=T steps=S
                 (the objects and actors the player took from the file, T its length in seconds); a start
                 cutscene that is not NAME is skipped by its button, as in play
  --max-steps N  give up after N updates (default 360000, one hour of game time)
  --quiet        print the result line only
  --batch FILE   plays the runs listed in FILE ('-' for standard input) one after another in this process, each
                 as it would play alone (the next run's start and load then cost a fraction of a process's): a
                 run a line, the arguments of its command line separated by spaces ('#' starts a comment), the
                 options given beside --batch before them. Each run prints what it would print alone, then
                   end status=S
                 with the exit status it would have ended with (its errors go to standard error as alone). The
                 output is flushed after every run, so a program can hand in the runs one by one through a pipe.

Exit status: 0 the level ended (the cutscene played to its end and its button ended it); 2 bad arguments;
3 the content folder, its configuration, the level, the script or the cutscene could not be read; 4 the level
(the cutscene) did not end within the steps allowed. With --batch: 0 once every line is read, 2 when FILE
cannot be read.
)";

// Ends the process once everything is printed. The harness is not taken down: its teardown (the board's items,
// the dialogs, the engine) costs a fiftieth of a short day's whole play, and the system takes it all back at once.
[[noreturn]] void Finish(int status)
{
    // std::_Exit runs no destructors or atexit handlers and does not flush the stdio buffers, so
    // both streams are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

// Returns status so callers can write "return Fail(...)"; only bad arguments get the pointer to
// --help.
int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "cafe_sim: %s\n", message.c_str());
    if (status == kExitBadArguments)
        std::fprintf(stderr, "Try 'cafe_sim --help'.\n");
    return status;
}

// The whole text must be a number of type T: for the unsigned seed, "-1" fails, and a value too
// big for T gives result_out_of_range.
template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

struct Options {
    // -1 marks LEVEL as not given yet, since accepted levels run from 1 to 999.
    int level = -1;
    std::string content;
    // Kept apart from seed because 0 is a valid seed.
    bool seedGiven = false;
    std::uint32_t seed = 0;
    std::string script;
    bool bot = false;
    std::string player;
    std::string comix;
    bool survival = false;
    bool hard = false;
    int maxSteps = kDefaultMaxSteps;
    bool quiet = false;
};

// Empty when the arguments are good; else what is wrong.
std::string ParseArguments(int argc, char** argv, Options& options)
{
    // Options may come in any order, and the single word that does not start with '-' is LEVEL.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so "--seed 7" uses up two entries; gives
        // null when nothing follows.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--content") {
            const char* dir = value();
            if (!dir)
                return "--content needs a folder";
            options.content = dir;
        } else if (arg == "--seed") {
            const char* seed = value();
            if (!seed || !ParseNumber(seed, options.seed))
                return "--seed needs a whole number from 0 to 4294967295";
            options.seedGiven = true;
        } else if (arg == "--script") {
            const char* file = value();
            if (!file)
                return "--script needs a file";
            options.script = file;
        } else if (arg == "--max-steps") {
            const char* steps = value();
            if (!steps || !ParseNumber(steps, options.maxSteps) || options.maxSteps <= 0)
                return "--max-steps needs a whole number above 0";
        } else if (arg == "--player") {
            const char* style = value();
            PlayerStyle known;
            // The style is checked only by name here; Play looks it up again from the stored name.
            if (!style || !PlayerStyle::ByName(style, known))
                return "--player needs skilled or casual";
            options.player = style;
        } else if (arg == "--comix") {
            const char* name = value();
            if (!name || !*name)
                return "--comix needs the name of a cutscene";
            options.comix = name;
        } else if (arg == "--bot") {
            options.bot = true;
        } else if (arg == "--survival") {
            options.survival = true;
        } else if (arg == "--hard") {
            options.hard = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option " + std::string(arg);
        } else if (options.level < 0) {
            if (!ParseNumber(arg, options.level) || options.level < 1 || options.level > 999)
                return "LEVEL must be a number from 1 to 999, not " + std::string(arg);
        } else {
            return "more than one LEVEL given";
        }
    }
    if (options.level < 0)
        return "no LEVEL given";
    if (options.content.empty())
        return "no --content folder given";
    if (!options.seedGiven)
        return "no --seed given";
    // Adds the three flags as 0 or 1, so two or more click sources fail.
    if (static_cast<int>(options.bot) + static_cast<int>(!options.player.empty()) +
            static_cast<int>(!options.script.empty()) > 1)
        return "--script, --bot and --player exclude each other";
    if (!options.comix.empty() && (options.bot || !options.player.empty() || !options.script.empty() ||
                                   options.survival || options.hard))
        return "--comix watches a cutscene: no --script, --bot, --player, --survival or --hard";
    return {};
}

// Watches the cutscene of --comix on the loaded level (see Usage).
int WatchCutscene(CafeHarness& harness, const Options& options)
{
    // Runs after harness.Load, which has already loaded the level and may have shown its start
    // cutscene.
    CafeScreen& screen = harness.Screen();
    const KCComix& comix = *screen.GetComix();
    // A cutscene the player cannot load is skipped: as a finish cutscene that would go on with the career.
    if (!comix.visible && harness.Board().GetStartCutscene() != options.comix)
        screen.PlayFinishCutscene(options.comix);
    // Either way, the cutscene on screen must be the one named, or the run fails as missing
    // content.
    if (!comix.visible || comix.GetComixName() != options.comix)
        return Fail(kExitNoContent, "no cutscene " + options.comix + " in " + KCComix::kFile);
    // The counts are taken before the cutscene plays, so the result line reports what was loaded.
    int actors = 0;
    for (int i = 0; i < comix.GetEpisodeCount(); ++i)
        actors += static_cast<int>(comix.GetEpisode(i).actors.size());
    const int objects = static_cast<int>(comix.GetObjects().size());
    const int episodes = comix.GetEpisodeCount();
    const bool played = harness.RunCutscene(options.maxSteps);
    const float time = comix.GetTime();
    // The && means EndCutscene is tried only when the cutscene finished within the step limit.
    const bool ended = played && harness.EndCutscene();
    std::fflush(stdout);
    std::printf("result comix=%s episodes=%d objects=%d actors=%d time=%.2f steps=%d\n", options.comix.c_str(),
                episodes, objects, actors, static_cast<double>(time), harness.Steps());
    // The result line is written out before any failure message goes to standard error.
    std::fflush(stdout);
    if (!played)
        return Fail(kExitNotEnded, "the cutscene did not end within " + std::to_string(options.maxSteps) + " steps");
    if (!ended)
        return Fail(kExitNotEnded, "the cutscene's dialog has no button that ends it");
    return 0;
}

// Plays one run (see Usage) and gives its exit status. A run alone ends the process as soon as it is done (Finish,
// its harness left standing); a run of a batch takes its harness down for the next one.
int Play(const Options& options, bool alone)
{
    // When the run is alone, Finish never returns. In a batch the status is returned, and the
    // harness is destroyed when Play returns.
    const auto done = [alone](int status) {
        if (alone)
            Finish(status);
        return status;
    };
    CafeScript script;
    if (!options.script.empty()) {
        std::string error;
        // This failure happens before any harness exists, so it returns without going through
        // done.
        if (!script.Load(options.script, &error))
            return Fail(kExitNoContent, error);
    }

    CafeHarness harness(options.content, options.seed);
    // Quiet runs keep no trace; otherwise every trace line is printed as it is recorded.
    if (options.quiet)
        harness.KeepTrace(false);
    else
        harness.SetTraceEcho([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    if (!harness.IsReady())
        return done(Fail(kExitNoContent, harness.GetError()));
    // The cutscene name is given before Load, and it is empty when --comix is absent.
    harness.WatchCutscene(options.comix);
    if (!harness.Load(options.level, options.survival, options.hard))
        return done(Fail(kExitNoContent, harness.GetError()));
    if (!options.comix.empty())
        return done(WatchCutscene(harness, options));

    bool ended = false;
    if (options.bot) {
        GreedyCafeBot bot;
        ended = harness.RunBot(bot, options.maxSteps);
    } else if (!options.player.empty()) {
        PlayerStyle style;
        // The name was checked in ParseArguments; the player bot is seeded with the same seed as
        // the harness.
        PlayerStyle::ByName(options.player, style);
        PlayerCafeBot bot(style, options.seed);
        ended = harness.RunBot(bot, options.maxSteps);
    } else {
        // With no --script the script is empty, so this is the run where nobody clicks.
        ended = harness.RunScript(script, options.maxSteps);
    }
    std::fflush(stdout);

    // The result is printed even when the level did not end. The code or hiscore is -1 when the
    // shell recorded none.
    const RecordingCafeShell& shell = harness.Shell();
    if (options.survival) {
        std::printf("result survival=%d money=%d hiscore=%d steps=%d\n", options.level, harness.Money(),
                    shell.hiScores.empty() ? -1 : shell.hiScores.back(), harness.Steps());
    } else {
        std::printf("result level=%d money=%d code=%d steps=%d\n", options.level, harness.Money(),
                    shell.results.empty() ? -1 : static_cast<int>(shell.results.back().result), harness.Steps());
    }
    std::fflush(stdout);
    if (!ended)
        return done(Fail(kExitNotEnded, "the level did not end within " + std::to_string(options.maxSteps) + " steps"));
    return done(0);
}

// Reads a line of the file without its end; false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line)
{
    line.clear();
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, file)) {
        line += chunk;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return true;
        }
    }
    return !line.empty();
}

// The runs of --batch FILE, each line's arguments after the command line's others (args, without --batch). Read
// with the C library's streams: the C++ ones would add their set-up to the start of every run alone.
int PlayBatch(const std::string& file, const std::vector<std::string>& args)
{
    // "-" reads standard input, which is never closed below.
    std::FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "r");
    if (!in)
        return Fail(kExitBadArguments, "--batch: cannot read " + file);
    std::string line;
    while (ReadLine(in, line)) {
        std::vector<std::string> words = args;
        // Everything from the first '#' on is dropped.
        const std::string_view runLine = std::string_view(line).substr(0, line.find('#'));
        // Splits on space, tab and carriage return, adding the line's words after the options
        // given beside --batch. For example, "--content data" beside --batch and the line "12
        // --seed 5 --bot" run as "cafe_sim --content data 12 --seed 5 --bot".
        for (std::size_t at = 0; at < runLine.size();) {
            const std::size_t start = runLine.find_first_not_of(" \t\r", at);
            if (start == std::string_view::npos)
                break;
            const std::size_t end = std::min(runLine.find_first_of(" \t\r", start), runLine.size());
            words.emplace_back(runLine.substr(start, end - start));
            at = end;
        }
        // A line that adds no words (blank or comment) runs nothing and prints no end line.
        if (words.size() == args.size())
            continue;
        // The parser reads a command line: the program's name, then the words.
        std::vector<char*> argv{const_cast<char*>("cafe_sim")};
        for (std::string& word : words)
            argv.push_back(word.data());
        Options options;
        const std::string error = ParseArguments(static_cast<int>(argv.size()), argv.data(), options);
        // alone is false, so Play returns instead of ending the process, and its harness is
        // destroyed before the next line.
        const int status = error.empty() ? Play(options, false) : Fail(kExitBadArguments, error);
        // Standard error is flushed before the end line, so a run's errors come out ahead of its
        // status.
        std::fflush(stderr);
        std::printf("end status=%d\n", status);
        std::fflush(stdout);
    }
    if (in != stdin)
        std::fclose(in);
    // Gives 0 whatever the runs' statuses were; each status is reported on its own end line.
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // "--help" anywhere wins. "--batch" and its file are taken out, and the other arguments are
    // kept in order for the batch runs.
    const char* batch = nullptr;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--batch") {
            if (i + 1 >= argc)
                return Fail(kExitBadArguments, "--batch needs a file, or - for standard input");
            batch = argv[++i];
            continue;
        }
        args.emplace_back(arg);
    }
    if (batch)
        return PlayBatch(batch, args);
    Options options;
    // Without --batch the full argv is parsed again, and args is not used.
    if (const std::string error = ParseArguments(argc, argv, options); !error.empty())
        return Fail(kExitBadArguments, error);
    // Play ends the process through Finish for every outcome after the harness is built.
    return Play(options, true);
}
