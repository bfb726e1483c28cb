#pragma once

#include <string>
#include <vector>

// Where the game's content (the archives and loose cfg/ files) is found. The program and its data may live in
// different trees (an installed game keeps them in bin/ and share/), and the game may be started from any
// working folder.
struct ContentSearch {
    // The environment's choice (QUILLORY_DATA_DIR); empty: none.
    std::string override;
    // The running program's folder.
    std::string programDir;
    // The install's data folders, most likely first.
    std::vector<std::string> installDirs;
};

// The environment's folder when it names one; else the program's folder when it holds content; else the first
// install folder that does; else the program's folder (the start then says what is missing).
std::string FindContentDir(const ContentSearch& search);
// Whether the folder holds the game's content: an archive or the interface description.
bool HoldsContent(const std::string& dir);
// The search of this program: QUILLORY_DATA_DIR, its own folder and the data folder of its install (beside it in
// the install tree, then where the build was told it would be installed).
ContentSearch ProgramContentSearch();
