/*
 * Routes every content file call to the interface published through an atomic pointer or, while
 * none is published, to the PakStdio disk layer, choosing the layer afresh at each call.
 * Publication is a compare-and-swap from null, so one interface at a time holds it. A published
 * PakInterface gets its own existence, batch, whole-file and mapped-page paths through
 * dynamic_cast. For any other kind, existence checks and whole-file reads go through FOpen, FRead
 * and FClose. Error text comes from PakStdio's last open error, which is cleared at the start of
 * each call that reports one.
 */
#include "framework/pak/pak_file.h"

#include <atomic>
#include <cerrno>
#include <string>

#include "framework/pak/pak_stdio.h"

namespace {
// The published interface. Set and cleared by the interface itself; read by every file call on any thread.
std::atomic<PakInterfaceBase*> gPublished{nullptr};
}  // namespace

namespace PakPublication {

// Example: Publish(A) returns true, and a second Publish(A) also returns true, since expected then
// holds A. Publish(B) while A is published returns false and leaves A. The acquire-release
// exchange makes the interface's setup before this call visible to readers that load it with
// acquire.
bool Publish(PakInterfaceBase* pak) {
    PakInterfaceBase* expected = nullptr;
    return gPublished.compare_exchange_strong(expected, pak, std::memory_order_acq_rel, std::memory_order_acquire) ||
           expected == pak;
}

void Withdraw(PakInterfaceBase* pak) {
    // Only the published interface can be withdrawn: withdrawing B while A is published changes
    // nothing.
    PakInterfaceBase* expected = pak;
    gPublished.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel, std::memory_order_acquire);
}

}  // namespace PakPublication

PakInterfaceBase* FindPakInterface() { return gPublished.load(std::memory_order_acquire); }

PakFileHandle* PakFileOpen(std::string_view path, std::string_view mode) {
    if (PakInterfaceBase* pak = FindPakInterface()) return pak->FOpen(path, mode);
    return PakStdio::Open(path, mode);
}

PakFileHandle* PakFileOpen(std::string_view path, std::string_view mode, std::string* error) {
    // A published interface of another kind may fail without the disk layer saying why.
    PakStdio::ClearLastOpenError();
    PakFileHandle* handle = PakFileOpen(path, mode);
    if (!handle && error) {
        *error = PakStdio::LastOpenError().empty() ? std::string("cannot be opened") : PakStdio::LastOpenError();
    }
    return handle;
}

bool PakFileExists(std::string_view path, std::string* error) {
    PakStdio::ClearLastOpenError();
    PakInterfaceBase* pak = FindPakInterface();
    bool found = false;
    if (!pak) {
        found = PakStdio::Exists(path);
    } else if (const auto* archives = dynamic_cast<const PakInterface*>(pak)) {
        found = archives->Exists(path);
    } else if (PakFileHandle* handle = pak->FOpen(path, "rb")) {
        pak->FClose(handle);
        found = true;
    }
    if (!found && error) {
        *error = PakStdio::LastOpenError().empty() ? std::string("cannot be opened") : PakStdio::LastOpenError();
    }
    return found;
}

std::vector<bool> PakFilesExist(const std::vector<std::string>& paths) {
    std::vector<bool> found(paths.size(), false);
    PakInterfaceBase* pak = FindPakInterface();
    if (!pak) {
        PakStdio::FindAll(paths, found);
    } else if (const auto* archives = dynamic_cast<const PakInterface*>(pak)) {
        archives->FindAll(paths, found);
    } else {
        // Each path goes through PakFileExists, so this costs one open per path.
        for (std::size_t i = 0; i < paths.size(); ++i) found[i] = PakFileExists(paths[i]);
    }
    return found;
}

int PakFileReadAll(std::string_view path, std::size_t maxBytes, std::string& bytes, std::string* error) {
    PakStdio::ClearLastOpenError();
    PakInterfaceBase* pak = FindPakInterface();
    int err = 0;
    if (!pak) {
        err = PakStdio::ReadAll(path, maxBytes, bytes);
    } else if (auto* archives = dynamic_cast<PakInterface*>(pak)) {
        err = archives->ReadAll(path, maxBytes, bytes);
    } else if (PakFileHandle* handle = pak->FOpen(path, "rb")) {
        std::string read;
        char chunk[65536];
        while (const std::size_t got = pak->FRead(chunk, 1, sizeof chunk, handle)) {
            if (read.size() + got > maxBytes) {
                err = EFBIG;
                break;
            }
            read.append(chunk, got);
        }
        pak->FClose(handle);
        if (err == 0) bytes.swap(read);
    } else {
        err = EIO;
    }
    if (err != 0 && error) {
        if (err == EFBIG)
            *error = "larger than " + std::to_string(maxBytes) + " bytes";
        else
            *error = PakStdio::LastOpenError().empty() ? std::string("cannot be opened") : PakStdio::LastOpenError();
    }
    return err;
}

int PakFileClose(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = FindPakInterface()) return pak->FClose(handle);
    return PakStdio::Close(handle);
}

int PakFileSeek(PakFileHandle* handle, int64_t offset, int origin) {
    if (PakInterfaceBase* pak = FindPakInterface()) return pak->FSeek(handle, offset, origin);
    return PakStdio::Seek(handle, offset, origin);
}

int64_t PakFileTell(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = FindPakInterface()) return pak->FTell(handle);
    return PakStdio::Tell(handle);
}

size_t PakFileRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = FindPakInterface()) return pak->FRead(buffer, elementSize, count, handle);
    return PakStdio::Read(buffer, elementSize, count, handle);
}

char16_t PakFileGetWChar(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = FindPakInterface()) return pak->FGetWC(handle);
    return PakStdio::GetWC(handle);
}

int PakFileEof(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = FindPakInterface()) return pak->FEof(handle);
    return PakStdio::Eof(handle);
}

void PakForgetMappedPages() {
    // Nothing happens when nothing is published or the published interface is not a PakInterface.
    if (const auto* pak = dynamic_cast<const PakInterface*>(FindPakInterface())) pak->ForgetMappedPages();
}
