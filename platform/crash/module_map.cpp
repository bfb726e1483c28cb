/*
 * Builds a table of the files mapped into this process from /proc/self/maps. read() streams the
 * file in 4096-byte chunks and cuts it into lines. parseMapsLine splits each line into an entry,
 * and add folds entries that name the same absolute path into one Module. After the file is
 * closed, each executable module whose first page is readable gets its bias recomputed from its
 * ELF program headers by loadBias. find then names the executable module whose address span covers
 * an address.
 */
#include "platform/crash/module_map.h"

#include <cerrno>
#include <cstring>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace plat {

namespace {

// Reads hex digits of either case and leaves p at the first character that is not one. Returns
// false when there are no digits, or when a 17th digit would overflow 64 bits.
bool parseHexField(const char*& p, const char* end, uint64_t* value) {
    const char* from = p;
    uint64_t v = 0;
    while (p < end) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        // Sixteen digits already fill 64 bits, so any further digit fails the field instead of
        // wrapping.
        if (p - from >= 16) return false;
        v = v << 4 | uint64_t(digit);
        ++p;
    }
    *value = v;
    return p > from;
}

// Both skippers advance p and are true only when it moved, so a missing separator or field fails
// the whole line.
bool skipBlanks(const char*& p, const char* end) {
    const char* from = p;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return p > from;
}

bool skipField(const char*& p, const char* end) {
    const char* from = p;
    while (p < end && *p != ' ' && *p != '\t') ++p;
    return p > from;
}

// The load bias of a file whose first page is mapped at start: the start less the page of the lowest
// loadable segment's address. A mapping that does not begin with a readable ELF header gives start itself.
uint64_t loadBias(uint64_t start) {
    // The checks keep the header and the whole program-header table inside the first 4096 bytes,
    // the page known to be mapped at start.
    const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(start);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_phentsize != sizeof(ElfW(Phdr)) ||
        header->e_phoff == 0 || header->e_phoff > 4096 || header->e_phnum > 64 ||
        header->e_phoff + uint64_t(header->e_phnum) * sizeof(ElfW(Phdr)) > 4096) {
        return start;
    }
    const auto* phdrs = reinterpret_cast<const ElfW(Phdr)*>(start + header->e_phoff);
    for (int i = 0; i < header->e_phnum; ++i) {
        if (phdrs[i].p_type == PT_LOAD && phdrs[i].p_offset == 0) {
            // A library whose offset-0 segment has p_vaddr 0 and is mapped at 0x7f0000000000 gets
            // bias 0x7f0000000000. An executable linked at 0x400000 and mapped there gets bias 0.
            return start - (phdrs[i].p_vaddr & ~uint64_t(4095));
        }
    }
    return start;
}

}  // namespace

bool parseMapsLine(const char* line, size_t length, MapsEntry* entry) {
    const char* p = line;
    const char* end = line + length;
    MapsEntry e;
    // For "7f00-7fff r-xp 00001000 08:01 1234 /lib/x.so", start is 0x7f00 and end is 0x7fff.
    if (!parseHexField(p, end, &e.start) || p >= end || *p++ != '-' || !parseHexField(p, end, &e.end)) return false;
    if (e.end < e.start || !skipBlanks(p, end)) return false;
    // The permissions field needs at least four characters, so that p[0] and p[2] can be read.
    if (end - p < 4) return false;
    e.readable = p[0] == 'r';
    e.executable = p[2] == 'x';
    if (!skipField(p, end) || !skipBlanks(p, end) || !parseHexField(p, end, &e.offset)) return false;
    // Skips the device and inode fields. The path is whatever follows; it points into the caller's
    // buffer and must be used before that buffer is reused.
    if (!skipBlanks(p, end) || !skipField(p, end) || !skipBlanks(p, end) || !skipField(p, end)) return false;
    skipBlanks(p, end);
    e.path = p;
    e.pathLength = size_t(end - p);
    *entry = e;
    return true;
}

void ModuleMap::add(const MapsEntry& entry) {
    // Anonymous and bracketed mappings such as [heap] are left out, because only an absolute path
    // names a file. The path must also leave room for its terminator.
    if (entry.pathLength == 0 || entry.path[0] != '/' || entry.pathLength >= kMaxPath) return;
    Module* module = nullptr;
    // Mappings of one file are matched by comparing full paths, one module at a time.
    for (size_t i = 0; i < count_; ++i) {
        if (std::strlen(modules_[i].path) == entry.pathLength &&
            std::memcmp(modules_[i].path, entry.path, entry.pathLength) == 0) {
            module = &modules_[i];
            break;
        }
    }
    if (!module) {
        // Once the table is full, files not already in it are dropped.
        if (count_ == kMaxModules) return;
        module = &modules_[count_++];
        *module = Module();
        if (entry.pathLength > 0) std::memcpy(module->path, entry.path, entry.pathLength);
        module->path[entry.pathLength] = '\0';
        module->low = entry.start;
        module->high = entry.end;
        // This bias comes from the first mapping seen. read() replaces it for executable modules
        // that have a header.
        module->bias = entry.start - entry.offset;
    } else {
        if (entry.start < module->low) module->low = entry.start;
        if (entry.end > module->high) module->high = entry.end;
    }
    // The first readable mapping at file offset 0 is where the file's ELF header lies.
    if (entry.offset == 0 && entry.readable && module->header == 0) module->header = entry.start;
    module->executable = module->executable || entry.executable;
}

bool ModuleMap::read() {
    // Resetting the count makes each call rebuild the table from nothing.
    count_ = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[4096];
    char line[1024];
    size_t lineLength = 0;
    bool overlong = false;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Any other read error ends reading; the modules parsed so far are kept, and read()
            // still returns true.
            break;
        }
        if (got == 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                MapsEntry entry;
                // add copies the path out of line before the next line overwrites it.
                if (!overlong && parseMapsLine(line, lineLength, &entry)) add(entry);
                lineLength = 0;
                overlong = false;
            } else if (lineLength < sizeof line) {
                line[lineLength++] = chunk[i];
            } else {
                // A line longer than the 1024-byte buffer is marked, then dropped whole at its
                // line feed rather than parsed cut short.
                overlong = true;
            }
        }
    }
    ::close(fd);
    // Only the headers of executable modules are read: other files may be mapped past their end.
    for (size_t i = 0; i < count_; ++i) {
        if (modules_[i].executable && modules_[i].header != 0) modules_[i].bias = loadBias(modules_[i].header);
    }
    return true;
}

const ModuleMap::Module* ModuleMap::find(uint64_t address) const {
    for (size_t i = 0; i < count_; ++i) {
        const Module& m = modules_[i];
        // low..high also covers any gaps between a module's mappings, and the first module in
        // table order wins.
        if (m.executable && address >= m.low && address < m.high) return &m;
    }
    return nullptr;
}

}  // namespace plat
