#pragma once

#include "platform/system/threads.h"

namespace Plix {

// A lock that the thread holding it may take again (display and image code re-enter it).
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { mMutex.lock(); }
    bool try_lock() { return mMutex.try_lock(); }
    void unlock() { mMutex.unlock(); }

private:
    plat::RecursiveMutex mMutex;
};

// Holds a section from construction to destruction; it must not outlive the section. A null section is
// no lock at all.
class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& section) : mSection(&section) { mSection->lock(); }
    explicit ScopedLock(CriticalSection* section) : mSection(section) {
        if (mSection != nullptr) mSection->lock();
    }
    ~ScopedLock() {
        if (mSection != nullptr) mSection->unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection* mSection;
};

}  // namespace Plix
