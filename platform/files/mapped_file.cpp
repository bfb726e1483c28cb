#include "platform/files/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_io.h"

namespace plat {

namespace {

std::unique_ptr<MappedFile> failMapping(std::string* error, const char* reason) {
    if (error) *error = reason;
    return nullptr;
}

std::unique_ptr<MappedFile> failMappingErrno(std::string* error, int err) {
    char buf[256];
    // The GNU strerror_r: thread-safe, returns the message (not always in buf).
    return failMapping(error, strerror_r(err, buf, sizeof buf));
}

}  // namespace

std::unique_ptr<MappedFile> MappedFile::open(const std::string& path, std::string* error) {
    const int fd = openRegularFile(path, error);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failMappingErrno(error, err);
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > std::numeric_limits<size_t>::max()) {
        ::close(fd);
        return failMapping(error, "too large to map");
    }
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size == 0) {
        // mmap refuses a zero length; an empty file is still a file.
        ::close(fd);
        return std::unique_ptr<MappedFile>(new MappedFile(nullptr, 0));
    }
    void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int err = errno;
    // The mapping holds its own reference to the file.
    ::close(fd);
    if (p == MAP_FAILED) return failMappingErrno(error, err);
    return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const uint8_t*>(p), size));
}

void MappedFile::forget(uint64_t offset, uint64_t length) const {
    if (!data_ || offset >= size_) return;
    const uint64_t end = length > size_ - offset ? size_ : offset + length;
    const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    uint64_t first = (offset + page - 1) / page * page;
    uint64_t last = end == size_ ? end : end / page * page;
    if (last <= first) return;
    {
        std::lock_guard<std::mutex> lock(forgetMutex_);
        waitingFirst_ = std::min(waitingFirst_, first);
        waitingEnd_ = std::max(waitingEnd_, last);
        waitingBytes_ += last - first;
        if (waitingBytes_ < kForgetBatchBytes) return;
        first = waitingFirst_;
        last = waitingEnd_;
        waitingFirst_ = UINT64_MAX;
        waitingEnd_ = 0;
        waitingBytes_ = 0;
    }
    // The mapping is private and never written: the pages dropped are the file's own, read again on demand. So are
    // those of the span between the parts, which a reader still at work there maps again as it reads on.
    ::madvise(const_cast<uint8_t*>(data_) + first, static_cast<size_t>(last - first), MADV_DONTNEED);
}

void MappedFile::forgetAll() const {
    if (!data_ || size_ == 0) return;
    {
        std::lock_guard<std::mutex> lock(forgetMutex_);
        waitingFirst_ = UINT64_MAX;
        waitingEnd_ = 0;
        waitingBytes_ = 0;
    }
    ::madvise(const_cast<uint8_t*>(data_), static_cast<size_t>(size_), MADV_DONTNEED);
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(size_));
}

}  // namespace plat
