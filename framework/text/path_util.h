#pragma once

#include <string>

namespace Plix {

// Path text handling. "\" and "/" both separate components. Only FileExists, CreateFolderPath and
// DeleteFolderTree touch the disk; they accept either separator and any letter case, as content names do.

// The text after the last separator (all of it when there is none); with noExtension and a "." after that
// separator, the text up to the last ".".
std::string GetFileName(const std::string& path, bool noExtension = false);
std::string GetFileNamePart(const std::string& path);

// The text before the last separator, and that separator too with keepSlash; "" without a separator.
std::string GetFileDir(const std::string& path, bool keepSlash = false);

// Drops one trailing separator.
std::string RemoveTrailingSlash(const std::string& path);

// Appends "\" (backslash) or "/" unless the path is empty or already ends in a separator.
std::string AddTrailingSlash(const std::string& path, bool backslash);

// Resolves the leading "." and ".." components of path against base (a folder, with or without a drive
// letter and a trailing separator); after the first ordinary component the rest is copied unchanged. A path
// with a drive letter is returned as it is. The result uses one kind of separator: "\" if either text
// contains one, else "/".
std::string ResolveRelativePath(const std::string& path, const std::string& base);

// Something (a file or a folder) exists under that name.
bool FileExists(const std::string& path);

// Creates the folder and every folder above it that is missing; failures are ignored.
void CreateFolderPath(const std::string& path);

// Deletes the folder and everything below it. Symbolic links are removed as links, never followed, and a
// folder that is itself a link is not touched. Returns false when the name has fewer than 2 characters, is
// not a folder, or when anything could not be removed (the rest is still removed).
bool DeleteFolderTree(const std::string& folder);

}  // namespace Plix
