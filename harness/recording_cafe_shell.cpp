/*
 * Keeps what the café hands a headless run's shell and answers its questions from a script. Each
 * call first updates the matching public list, set or counter, then passes one line describing it
 * to the listener through Tell.
 */
#include "harness/recording_cafe_shell.h"

void RecordingCafeShell::Tell(const std::string& line)
{
    if (listener)
        listener(line);
}

void RecordingCafeShell::RecordLevelResult(const LevelOutcome& outcome)
{
    // Two records per level: results keeps money, result and level, and outcomes keeps the whole
    // outcome, so both grow in step.
    results.push_back({outcome.money, outcome.result, outcome.level});
    outcomes.push_back(outcome);
    // The result goes out as its integer: money 30, result 1, level 2 gives "result 30 1 2".
    Tell("result " + std::to_string(outcome.money) + " " + std::to_string(static_cast<int>(outcome.result)) + " " +
         std::to_string(outcome.level));
}

int RecordingCafeShell::InsertHiScore(int money)
{
    hiScores.push_back(money);
    Tell("hiscore " + std::to_string(money) + " row " + std::to_string(hiScoreRow));
    // Every score gets the same scripted row, whatever the money.
    return hiScoreRow;
}

void RecordingCafeShell::Save()
{
    ++saves;
    Tell("save");
}

int RecordingCafeShell::AskConfirm(const std::string& id)
{
    // Recorded before the lookup, so unscripted questions are listed too.
    questions.push_back(id);
    const auto found = answers.find(id);
    const int answer = found != answers.end() ? found->second : 0;
    Tell("ask " + id + " -> " + std::to_string(answer));
    return answer;
}

void RecordingCafeShell::SetCareerUpgradeBought(int index, bool bought)
{
    // Buying twice keeps one entry, and dropping an unbought one changes nothing but is still
    // told.
    if (bought)
        upgradesBought.insert(index);
    else
        upgradesBought.erase(index);
    Tell("upgrade " + std::to_string(index) + (bought ? " bought" : " dropped"));
}

void RecordingCafeShell::MarkBonusTutorialSeen(int type)
{
    bonusTutorialsSeen.insert(type);
    Tell("bonus tutorial " + std::to_string(type) + " seen");
}

void RecordingCafeShell::ShowMenuBackdrop()
{
    screens.push_back("menu");
    Tell("screen menu");
}

void RecordingCafeShell::ShowHiScores(int score, int row)
{
    screens.push_back("hiscores");
    Tell("screen hiscores " + std::to_string(score) + " row " + std::to_string(row));
}

void RecordingCafeShell::ShowSurvivalPicker()
{
    screens.push_back("survival picker");
    Tell("screen survival picker");
}

void RecordingCafeShell::ShowMainMenu()
{
    screens.push_back("main menu");
    Tell("screen main menu");
}

void RecordingCafeShell::SelectCareerLevel(int level)
{
    careerLevels.push_back(level);
    Tell("career " + std::to_string(level));
}

void RecordingCafeShell::ClearCareerDay()
{
    // Changes no recorded state; only the listener hears of it.
    Tell("career day cleared");
}
