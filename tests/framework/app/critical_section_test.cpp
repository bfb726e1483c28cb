/*
 * Checks that Plix::CriticalSection can be re-entered by the thread that holds it and excludes
 * other threads until every ScopedLock has gone.
 */
#include "framework/app/critical_section.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Reports whether a separate thread can take the section right now; it releases the section again
// so the caller is not blocked.
bool freeForAnotherThread(Plix::CriticalSection& section) {
    bool taken = false;
    std::thread([&] {
        taken = section.try_lock();
        if (taken) section.unlock();
    }).join();
    return taken;
}

TEST(CriticalSection, ReentrantAndExclusive) {
    Plix::CriticalSection section;
    {
        Plix::ScopedLock outer(section);
        {
            Plix::ScopedLock inner(&section);  // the holder may enter again
            EXPECT_FALSE(freeForAnotherThread(section));
        }
        EXPECT_FALSE(freeForAnotherThread(section));
    }
    EXPECT_TRUE(freeForAnotherThread(section));
}

}  // namespace
