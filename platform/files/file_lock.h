#pragma once

#include <string>

namespace plat {

// An exclusive advisory lock (flock) on a side file, held while the object lives. It keeps two processes from
// reading, changing and writing the same file at once. The lock lives on its own file rather than on the file it
// guards, because an atomic write renames a new file over the old one and a lock on the old one would guard
// nothing afterwards. The kernel lets go of it when its process ends, however it ends.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the lock file (creating it when missing) and takes the lock, waiting at most timeoutMs for another
    // holder to let go, so that a holder that hangs cannot hang us too. Waiters take turns with holders that come
    // back at once, so neither side can starve the other. False, with *error saying why (the reason only, without
    // the path), when the file cannot be opened (or made), is not a regular file, or the wait ran out.
    //
    // The turns are taken on the lock file's folder, shared by the locks of one folder: a thread that holds one
    // of them must not wait for another of the same folder.
    static bool acquire(const std::string& path, int timeoutMs, FileLock* out, std::string* error = nullptr);

    bool isHeld() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

}  // namespace plat
