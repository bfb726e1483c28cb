#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Writes a whole file so that a reader sees either the old contents or the new, never a mix: the bytes go to
// a temporary file in the same folder, are flushed to disk, and the temporary file is renamed over the
// target (the folder is flushed too). When path is a symbolic link, the file it leads to is the target (made when
// the link leads nowhere yet) and the link stays. On failure the old file is untouched, the temporary file is
// removed, false is returned and *error (when given) says why.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file into *bytes; false (and *error) when it cannot be read. Only regular files are read (see
// openRegularFile).
bool readWholeFile(const std::string& path, std::string* bytes, std::string* error = nullptr);

// Reads a whole regular file of at most maxBytes into *bytes. Returns 0 on success, else the errno value of
// the failure, with *bytes left alone and *error (the reason only) saying why: ENOENT when there is no such file,
// EFBIG when the file holds more than maxBytes (found before reading it whole), EISDIR or EINVAL for a folder or
// another kind of file (see openRegularFile).
int readFileUpTo(const std::string& path, size_t maxBytes, std::string* bytes, std::string* error = nullptr);

// Whether path names a regular file (links followed), found without opening it: 0, else the errno value that
// readFileUpTo would give for it (ENOENT when there is no such file, EISDIR or EINVAL for a folder or another kind
// of file), with *error (the reason only) saying why. A file that is there but may not be read counts as there.
int statRegularFile(const std::string& path, std::string* error = nullptr);

// The names of the regular files (links followed) in a folder, in byte order: what statRegularFile would find
// there, looked at through one listing of the folder. Empty when the folder cannot be read.
std::vector<std::string> regularFilesIn(const std::string& dir);

// Renames a file, replacing whatever file had the new name. False with *error (the reason only) on failure.
bool renameReplacing(const std::string& from, const std::string& to, std::string* error = nullptr);

// Opens an existing file for reading, never waiting: a named pipe, a device or a socket where a file is expected
// would hold an open or a read for good (no writer ever comes), so the file is opened without blocking, refused
// unless it is a regular file, and only then put back into blocking mode. Returns the descriptor (closed on
// exec), or -1 with *error saying why (the reason only, without the path) and errno set (EISDIR for a folder,
// EINVAL for another kind of file that is not a regular file).
int openRegularFile(const std::string& path, std::string* error = nullptr);

// The same for stdio, with an fopen mode ("r", "rb", "w", "a+", ...): a mode that creates or writes also opens
// nothing but a regular file. Null with *error (the reason only) on failure.
std::FILE* openRegularFileStream(const std::string& path, std::string_view mode, std::string* error = nullptr);

// The one line the program writes when a file it needs cannot be used, on the diagnostic output:
// "file <path>: <reason>". Control characters in either part (names may come from content) are shown as '?', so
// the report stays one line.
void logFileFailure(std::string_view path, std::string_view reason);

// Renames a file that could not be read to path + ".bad", so that the program can go on with defaults without
// losing it. Older ".bad" files are kept: when that name is taken, the file becomes path + ".bad-2", "-3", ...
// (up to 100 kept files). Returns false when there was nothing to move or no rename succeeded; *keptAs gets the
// new name.
bool moveAside(const std::string& path, std::string* keptAs = nullptr);

// Removes the temporary files that writeFileAtomic left beside path (beside the file a link leads to) when its
// process died while writing. Only
// stale ones go: a temporary file names the process that writes it, and it is removed when that process no
// longer runs (and the file has not changed for a few seconds, for a writer whose process this one cannot see)
// or when it has not changed for a day. Names of other files, and temporary files of other targets, are left
// alone. Returns how many were removed.
int removeStaleTempFiles(const std::string& path);

// Writes every byte to an open descriptor, going on after interruptions; false on the first error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace plat
