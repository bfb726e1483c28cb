/*
 * Tests single-instance detection. The first process to acquire a name becomes its owner, and
 * later ones learn that one is already running and send it pairs of numbers that the owner drains
 * with pollNotifications. The socket tests use real processes via fork and a Unix socket address
 * built from the name, the user id and an optional QUILLORY_INSTANCE tag. The fake version plays
 * the same roles inside one shared space.
 */
#include "platform/system/instance.h"
#include "tests/support/fakes/fake_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using plat::InstanceRole;

namespace {

// A name no other test run on this machine uses.
std::string uniqueName(const char* what) {
    // The process id keeps names apart between test runs; the counter keeps them apart within one
    // run.
    static std::atomic<int> counter{0};
    return std::string("QuilloryTest.") + what + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
}

// Sets QUILLORY_INSTANCE for a scope (null: unset) and puts back what was there; the tests below that spell out
// socket addresses run untagged whatever the environment of the test run says.
class InstanceTagScope {
public:
    // The old value is saved before overwriting, so the destructor can restore it.
    explicit InstanceTagScope(const char* tag) {
        if (const char* old = std::getenv("QUILLORY_INSTANCE")) saved_ = old;
        set(tag);
    }
    // If the variable was unset on entry, it is unset again rather than set to an empty string.
    ~InstanceTagScope() { set(saved_ ? saved_->c_str() : nullptr); }
    static void set(const char* tag) {
        if (tag)
            ::setenv("QUILLORY_INSTANCE", tag, 1);
        else
            ::unsetenv("QUILLORY_INSTANCE");
    }

private:
    // Empty when the variable was not set.
    std::optional<std::string> saved_;
};

// Polls until n notifications arrived or two seconds passed.
std::vector<std::pair<uint32_t, int32_t>> collect(plat::Instance& owner, size_t n) {
    std::vector<std::pair<uint32_t, int32_t>> got;
    // The two-second deadline returns whatever arrived, so a missing notification shows up as a
    // short vector instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        owner.pollNotifications([&](uint32_t w, int32_t l) { got.emplace_back(w, l); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

TEST(SocketInstance, SecondProcessFindsTheOwnerAndNotifiesIt) {
    const std::string name = uniqueName("two");
    plat::SocketInstance owner;
    ASSERT_EQ(owner.acquire(name), InstanceRole::Owner);
    // An owner has no other owner to notify.
    EXPECT_FALSE(owner.notifyOwner(1, 1));  // the owner has no one to notify

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child acts as a second process. It reports through its exit status, and _exit skips exit
    // handlers and the test framework's teardown in the forked copy.
    if (child == 0) {
        plat::SocketInstance second;
        const bool ok = second.acquire(name) == InstanceRole::AlreadyRunning && second.notifyOwner(7, -3);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child's notification, sent with 7 and -3, must arrive exactly once.
    EXPECT_EQ(collect(owner, 1), (std::vector<std::pair<uint32_t, int32_t>>{{7u, -3}}));
    // Once drained, a poll finds nothing and returns 0.
    EXPECT_EQ(owner.pollNotifications([](uint32_t, int32_t) { ADD_FAILURE(); }), 0);
}

TEST(SocketInstance, NameOfAKilledOwnerBecomesFree) {
    const std::string name = uniqueName("killed");
    // The pipe tells the parent when the child has acquired the name, so the parent never races
    // ahead of it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::SocketInstance owner;
        const char role = owner.acquire(name) == InstanceRole::Owner ? 'O' : 'x';
        (void)!::write(ready[1], &role, 1);
        // The child holds the name until it is killed.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char role = 0;
    // Blocks until the child has written its role.
    ASSERT_EQ(::read(ready[0], &role, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(role, 'O');

    plat::SocketInstance me;
    EXPECT_EQ(me.acquire(name), InstanceRole::AlreadyRunning);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // With the owner dead, notifying fails and the caller may take the name over.
    EXPECT_FALSE(me.notifyOwner(1, 2));
    EXPECT_EQ(me.acquire(name), InstanceRole::Owner);
}

TEST(SocketInstance, DeliversInOrderAndIgnoresBrokenMessages) {
    const InstanceTagScope untagged(nullptr);
    const std::string name = uniqueName("order");
    plat::SocketInstance owner;
    ASSERT_EQ(owner.acquire(name), InstanceRole::Owner);

    // A sender that gives up after three bytes delivers nothing.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        // A leading NUL byte selects the Linux abstract socket namespace. The rest is the name, a
        // dot, and the user id, which is the address the untagged owner listens on.
        const std::string address = std::string(1, '\0') + name + "." + std::to_string(::getuid());
        std::memcpy(sa.sun_path, address.data(), address.size());
        // Abstract addresses are measured by length, not by a terminating NUL, so the length is
        // the header offset plus the address bytes.
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa),
                            socklen_t(offsetof(sockaddr_un, sun_path) + address.size())),
                  0);
        // Three bytes fall short of a notification; the owner must drop them and keep serving the
        // next sender.
        ASSERT_EQ(::write(fd, "abc", 3), 3);
        ::close(fd);
    }
    plat::SocketInstance other;
    ASSERT_EQ(other.acquire(name), InstanceRole::AlreadyRunning);
    // Five notifications (i, -i) for i from 0 to 4, expected back in the order sent.
    for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(other.notifyOwner(i, -int32_t(i)));
    std::vector<std::pair<uint32_t, int32_t>> want;
    for (uint32_t i = 0; i < 5; ++i) want.emplace_back(i, -int32_t(i));
    EXPECT_EQ(collect(owner, 5), want);

    // Released, the name is free again, and it is not shared with names that merely begin the same.
    owner.release();
    // After release, the same name is free, so a process that found it taken can now own it.
    EXPECT_EQ(other.acquire(name), InstanceRole::Owner);
    plat::SocketInstance prefix;
    // Dropping the last character gives a different name that no one holds.
    EXPECT_EQ(prefix.acquire(name.substr(0, name.size() - 1)), InstanceRole::Owner);
}

TEST(SocketInstance, ATagSetsProcessesApartFromTheUntaggedAndFromOtherTags) {
    const InstanceTagScope scope(nullptr);
    const std::string name = uniqueName("tag");
    plat::SocketInstance untagged;
    ASSERT_EQ(untagged.acquire(name), InstanceRole::Owner);

    // With tag run-a set, the name is held apart from the untagged owner above, so this process
    // becomes a second owner.
    InstanceTagScope::set("run-a");
    plat::SocketInstance taggedOwner;
    EXPECT_EQ(taggedOwner.acquire(name), InstanceRole::Owner);
    plat::SocketInstance taggedSecond;
    ASSERT_EQ(taggedSecond.acquire(name), InstanceRole::AlreadyRunning);
    ASSERT_TRUE(taggedSecond.notifyOwner(4, 5));
    EXPECT_EQ(collect(taggedOwner, 1), (std::vector<std::pair<uint32_t, int32_t>>{{4u, 5}}));
    // A notification between tagged processes must not reach the untagged owner.
    EXPECT_EQ(untagged.pollNotifications([](uint32_t, int32_t) { ADD_FAILURE(); }), 0);

    InstanceTagScope::set("run-b");
    plat::SocketInstance otherTag;
    EXPECT_EQ(otherTag.acquire(name), InstanceRole::Owner);
    // An empty tag is no tag.
    InstanceTagScope::set("");
    plat::SocketInstance emptyTag;
    // An empty tag counts as untagged, so the name is still held by the first owner.
    EXPECT_EQ(emptyTag.acquire(name), InstanceRole::AlreadyRunning);
}

TEST(SocketInstance, LongNamesAndTagsFitTheSocketAddress) {
    // A name as long as allowed and a tag longer than is used: the address is cut to fit, and the same
    // long name still finds its owner.
    const InstanceTagScope scope(std::string(200, 't').c_str());
    // The 200-character tag and the name of more than 300 characters together are far longer than
    // sun_path holds.
    const std::string name = uniqueName("long") + std::string(300, 'n');
    plat::SocketInstance owner;
    ASSERT_EQ(owner.acquire(name), InstanceRole::Owner);
    plat::SocketInstance second;
    // Both acquires cut the address the same way, so the second still finds the first.
    EXPECT_EQ(second.acquire(name), InstanceRole::AlreadyRunning);
    EXPECT_TRUE(second.notifyOwner(1, 2));
}

TEST(FakeInstance, BehavesLikeProcessesSharingOneMachine) {
    plat::FakeInstanceSpace space;
    plat::FakeInstance first(space), second(space);
    ASSERT_EQ(first.acquire("Quillory"), InstanceRole::Owner);
    // Names that differ only in case are different.
    ASSERT_EQ(second.acquire("quillory"), InstanceRole::Owner);  // names are exact
    ASSERT_EQ(second.acquire("Quillory"), InstanceRole::AlreadyRunning);
    EXPECT_TRUE(second.notifyOwner(0, 0));
    std::vector<std::pair<uint32_t, int32_t>> got;
    EXPECT_EQ(first.pollNotifications([&](uint32_t w, int32_t l) { got.emplace_back(w, l); }), 1);
    EXPECT_EQ(got, (std::vector<std::pair<uint32_t, int32_t>>{{0u, 0}}));

    // kill ends the owner of the name as a crash would, with no release.
    space.kill("Quillory");
    EXPECT_FALSE(second.notifyOwner(0, 0));
    EXPECT_EQ(second.acquire("Quillory"), InstanceRole::Owner);
    // Nothing was queued for the killed owner after the earlier drain.
    EXPECT_EQ(first.pollNotifications([](uint32_t, int32_t) {}), 0);
}

}  // namespace
