#include "tests/support/thread_watch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace {

std::atomic<long> gThreadsStarted{0};

}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Every thread of the process starts here: the program's own, the standard library's and those of the libraries
// it loads (SDL's, the GL driver's).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    gThreadsStarted.fetch_add(1, std::memory_order_relaxed);
    return real(thread, attributes, start, argument);
}
#endif

namespace testing_support {

ThreadWatch* ThreadWatch::FromEnvironment()
{
    const char* value = std::getenv("QUILLORY_TSAN_SOURCES");
    if (!value)
        return nullptr;
    std::vector<std::string> listed;
    for (std::string_view rest = value; !rest.empty();) {
        const std::size_t end = rest.find(':');
        if (end != 0)
            listed.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return new ThreadWatch(std::move(listed));
}

bool ThreadWatch::Listed(const char* file) const
{
    // A case's file is its source's path as the compiler was given it: absolute, or from the source root.
    const std::string_view path = file ? file : "";
    for (const std::string& source : mListed) {
        if (path == source || (path.size() > source.size() && path.ends_with(source) &&
                               path[path.size() - source.size() - 1] == '/'))
            return true;
    }
    return false;
}

void ThreadWatch::OnTestStart(const testing::TestInfo&)
{
    mStartedBefore = gThreadsStarted.load(std::memory_order_relaxed);
}

void ThreadWatch::OnTestEnd(const testing::TestInfo& info)
{
    if (gThreadsStarted.load(std::memory_order_relaxed) != mStartedBefore && !Listed(info.file()))
        mStrays.push_back(std::string(info.test_suite_name()) + "." + info.name() + " (" + info.file() + ")");
}

}  // namespace testing_support
