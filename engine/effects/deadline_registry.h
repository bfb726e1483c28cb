#pragma once

#include <list>
#include <mutex>

#include "engine/effects/deadline.h"

// Every live deadline, in no meaningful order. Deadlines come and go on the level-loader thread while the main
// thread walks the list, hence the lock.
struct DeadlineRegistry {
    std::mutex mutex;
    std::list<Deadline*> list;
};

DeadlineRegistry& GetDeadlineRegistry();
