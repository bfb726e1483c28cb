/*
 * Turns the text form of a café script into its step-sorted actions and its answers, and names
 * each click back as text. Parse splits every line into whitespace-separated words, skips blank
 * and '#' lines, stores each answer by its ID and turns each step line into an Action. It then
 * stable-sorts the actions by step. Load reads a whole file and hands its text to Parse, putting
 * the path in front of any error.
 */
#include "harness/cafe_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// The steps of a script stay below a day of play at 100 updates a second.
constexpr long long kMaxScriptStep = 100LL * 60 * 60 * 24;
// Far beyond any row of pieces.
constexpr int kMaxPieceNumber = 1000;

// The whole word must be consumed: "12x" fails, and so do a leading '+' and a value out of int's
// range, while "-3" and "007" (7) pass.
bool ReadInt(const std::string& word, int& out)
{
    const char* first = word.data();
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

std::string LineError(int number, const std::string& line, const char* what)
{
    return "line " + std::to_string(number) + ": " + what + ": \"" + line + "\"";
}

}  // namespace

std::string CafeClick::Describe() const
{
    switch (kind) {
    case Kind::Pick:
        return "pick " + name;
    case Kind::Point:
        return "click " + std::to_string(x) + " " + std::to_string(y);
    case Kind::Press:
        return "press " + name;
    case Kind::Piece:
        // For Piece, x holds the piece's number rather than a coordinate.
        return "piece " + std::to_string(x);
    case Kind::Cancel:
        break;
    }
    return "cancel";
}

bool CafeScript::Parse(const std::string& text, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures number and line by reference, so the message names the line being read; whatever
    // was stored before the failing line stays in the script.
    auto fail = [&](const char* what) {
        if (error)
            *error = LineError(number, line, what);
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Load reads in binary, so files with CRLF endings keep their '\r' until it is dropped
        // here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.empty() || words[0][0] == '#')
            continue;
        if (words[0] == "answer") {
            int value = 0;
            if (words.size() != 3 || !ReadInt(words[2], value))
                return fail("expected \"answer ID VALUE\"");
            // A later answer for the same ID overwrites the earlier one.
            answers[words[1]] = value;
            continue;
        }
        int step = 0;
        if (!ReadInt(words[0], step) || step < 0 || step > kMaxScriptStep)
            return fail("expected a step number (0 or more) or \"answer\"");
        if (words.size() < 2)
            return fail("expected pick, click, cancel, press or piece after the step");
        Action action{step, {}};
        // Each form needs its exact word count; extra or missing words fall through to the final
        // error.
        if (words[1] == "pick" && words.size() == 3) {
            action.click = CafeClick::PickItem(words[2]);
        } else if (words[1] == "click" && words.size() == 4) {
            int x = 0;
            int y = 0;
            if (!ReadInt(words[2], x) || !ReadInt(words[3], y))
                return fail("expected \"STEP click X Y\" with whole numbers");
            action.click = CafeClick::At(x, y);
        } else if (words[1] == "cancel" && words.size() == 2) {
            action.click = CafeClick::CancelAll();
        } else if (words[1] == "press" && words.size() == 3) {
            action.click = CafeClick::PressButton(words[2]);
        } else if (words[1] == "piece" && words.size() == 3) {
            int n = 0;
            if (!ReadInt(words[2], n) || n < 1 || n > kMaxPieceNumber)
                return fail("expected \"STEP piece N\" with N from 1");
            action.click = CafeClick::MiniGamePiece(n);
        } else {
            return fail("expected \"STEP pick NAME\", \"STEP click X Y\", \"STEP cancel\", \"STEP press NAME\" "
                        "or \"STEP piece N\"");
        }
        actions.push_back(std::move(action));
    }
    // Stable, so lines sharing a step keep their file order: "5 cancel", "2 pick a", "5 press b"
    // become 2 pick a, 5 cancel, 5 press b.
    std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.step < b.step; });
    return true;
}

bool CafeScript::Load(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string message;
    // Parse always gets a message buffer, so the path can be added before it is handed to the
    // caller.
    if (!Parse(text.str(), &message)) {
        if (error)
            *error = path + ": " + message;
        return false;
    }
    return true;
}
