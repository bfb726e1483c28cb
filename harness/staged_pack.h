#pragma once

#include <filesystem>
#include <string>

// The content build's staging folders of a build tree (TREE/content/data, with the texts of TREE/content/loc)
// linked into one folder under SCRATCH, as the game mounts its two archives together: the real pack for the
// tests and benchmarks that play on it. Empty when the content was not built in that tree.
std::string LinkStagedPack(const std::filesystem::path& tree, const std::string& scratch);
