#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anm/anm_file.h"

// A level load's animation files, each read and parsed once and shared by the controllers that play it: a
// scene's few hundred parts play a few dozen files (every guest of a day has the same parts). Used by one thread
// at a time; what it handed out stays with its holders after Clear.
class AnmLibrary {
public:
    // The part's file ("anm/<part>.anm") prepared for play (KCAnimController::ReadForPlay), read on first
    // asking; null when it cannot be read or is damaged (the log line is written once, on first asking).
    std::shared_ptr<const AnmFile> Share(std::string_view part);
    const AnmFile* Find(std::string_view part) { return Share(part).get(); }
    // Lets every file go (a load is over).
    void Clear() { mFiles.clear(); }

    // A process that plays day after day (the headless harness) keeps the files this library parses, and takes
    // those that this or another library of the process kept: a file read again with the same bytes is shared,
    // not parsed again (a file whose bytes changed is parsed anew). Off (the default), the library reads its own
    // and keeps nothing. The game keeps nothing: a day's files go with the day.
    void KeepParsedFiles(bool keep) { mKeep = keep; }
    // Lets the files the process kept go (a test that kept some).
    static void ForgetKeptFiles();

private:
    bool mKeep = false;
    // Null for a file that could not be read, so that it is not read again.
    std::map<std::string, std::shared_ptr<const AnmFile>, std::less<>> mFiles;
};
