#pragma once

// Named pipes standing where the program expects a file. A reader that opens one and waits for a writer would
// hang the test for good, so work on a pipe runs on its own thread: when it has not finished after a few
// seconds, the pipe is opened for writing and closed again, which lets any waiting open or read go on (to the
// end of the stream), and the work is reported as late.

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace testing_support {

// Makes a named pipe at path, with its folders (the test fails when it cannot).
inline void MakeNamedPipe(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// Runs work and tells whether it finished within a few seconds without a writer ever coming to the pipe.
inline bool FinishesWithoutAWriter(const std::string& pipe, const std::function<void()>& work) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool prompt = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Late work is let go: a writer that opens and closes the pipe ends every wait on it.
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    worker.join();
    done.get();
    return prompt;
}

}  // namespace testing_support
