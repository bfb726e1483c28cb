#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

// A whole file mapped read-only into memory, unmapped when the object goes. The mapping stays valid even if
// the file is replaced on disk (a rename over it); a file truncated under it may fault on access, which is why
// callers copy out of it only within the size seen at open.
class MappedFile {
public:
    // None when the file cannot be opened or mapped (*error says why: the reason only, without the path). Only a
    // regular file is mapped (see openRegularFile); errno is ENOENT when there is no such file. An empty file maps
    // to size 0 with no data.
    static std::unique_ptr<MappedFile> open(const std::string& path, std::string* error = nullptr);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const uint8_t* data() const { return data_; }
    uint64_t size() const { return size_; }
    // Lets the pages wholly inside [offset, offset + length) leave the process's memory: a later read maps them
    // again from the system's file cache. For a part read once and done with, such as a picture decoded; the
    // data stays the same for every reader. Each release stops every processor running one of the process's
    // threads to flush its address cache, which costs a load on several threads more than the reading: parts are
    // gathered until kForgetBatchBytes of them wait, then let go at once. Any thread.
    void forget(uint64_t offset, uint64_t length) const;
    // Lets every page of the file leave the process's memory at once, those waiting in the batch too: after a load
    // that read much of it, so that what the reads left mapped does not stay for the rest of the run. Any thread.
    void forgetAll() const;

    static constexpr uint64_t kForgetBatchBytes = uint64_t{4} << 20;

private:
    MappedFile(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}

    const uint8_t* data_;
    uint64_t size_;
    // The span of the parts waiting to be let go, and their bytes.
    mutable std::mutex forgetMutex_;
    mutable uint64_t waitingFirst_ = UINT64_MAX;
    mutable uint64_t waitingEnd_ = 0;
    mutable uint64_t waitingBytes_ = 0;
};

}  // namespace plat
