#pragma once

namespace Plix {

// Threads that an object runs on the application's behalf (pictures decoded ahead): the application stops them as
// its shutdown starts, before anything they use is torn down, so that none of them runs into its destruction.
class AppWorkers {
public:
    // Drops what is queued, returns once none of its threads runs, and starts none again. Main thread.
    virtual void StopForShutdown() = 0;

protected:
    ~AppWorkers() = default;
};

}  // namespace Plix
