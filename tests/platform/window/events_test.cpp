/*
 * Exercises the Events message pump with a fake clock and a fake event backend. Each test sets up
 * timers, posted messages, injected backend events or raised signals, then calls pump with a
 * Recorder sink and checks which WinMsg values arrive and in what order. Timer tests advance the
 * FakeClock by hand, so ticks depend only on those advances. Signal handlers and pending signals
 * are process-wide state, so each test that calls watchSignals ends by calling watchSignals(0) or
 * by destroying its Events, which puts back the handlers the process had before.
 */
#include "platform/window/events.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window_messages.h"
#include "platform/system/signals.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_event_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace events_test {

namespace {

using namespace plat;
using namespace plat::msg;

// A nonzero window id; W + 1 serves as a second window, and watchSignals(0) stops watching.
constexpr WindowId W = 3;

// Collects messages in delivery order. The sink lambda captures this, so the Recorder must outlive
// every pump call that is given its sink.
struct Recorder {
    std::vector<WinMsg> msgs;
    MessageSink sink() {
        return [this](const WinMsg& m) { msgs.push_back(m); };
    }
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> out;
        for (const WinMsg& m : msgs) out.push_back(m.msg);
        return out;
    }
    size_t count(uint32_t msg) const {
        size_t n = 0;
        for (const WinMsg& m : msgs) n += m.msg == msg;
        return n;
    }
};

TEST(EventsTimer, TicksOnceThePeriodHasPassedAndNeverPilesUp) {
    FakeClock clock;  // starts just below the wrap of the millisecond counter
    Events ev(clock, std::make_unique<FakeEventBackend>());
    Recorder r;
    ev.setTimer(W, 100, 10);

    // The first pump at the start time delivers nothing; the period of 10 counts from the setTimer
    // call.
    ev.pump(r.sink());
    clock.advance(9);
    ev.pump(r.sink());
    EXPECT_EQ(r.count(WM_TIMER), 0u) << "no tick before the period";

    // 9 + 1 = 10 ms reaches the period exactly, so the tick fires on the boundary and not one
    // millisecond later.
    clock.advance(1);
    ev.pump(r.sink());
    ev.pump(r.sink());
    ASSERT_EQ(r.msgs.size(), 1u) << "one tick, and none again in the same millisecond";
    EXPECT_EQ(r.msgs[0], (WinMsg{W, WM_TIMER, 100, 0}));

    // 65591 ms is roughly 6559 periods, but the assertion allows exactly one tick for the whole
    // stall.
    clock.advance(0x10000 + 55);  // a long stall across the wrap of the counter
    ev.pump(r.sink());
    EXPECT_EQ(r.count(WM_TIMER), 2u) << "a stall gives one tick, not one per period";
    // Only 9 ms after the tick that followed the stall, which is short of 10, so the period
    // restarts from when that tick fired rather than from a fixed grid.
    clock.advance(9);
    ev.pump(r.sink());
    EXPECT_EQ(r.count(WM_TIMER), 2u) << "the next period counts from the last tick";

    // After killTimer, even 100 ms (ten periods) later nothing fires.
    ev.killTimer(W, 100);
    clock.advance(100);
    ev.pump(r.sink());
    EXPECT_EQ(r.count(WM_TIMER), 2u);
}

TEST(EventsTimer, AWaitingTickIsNotDoubledAndTimersAreIndependent) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    ev.setTimer(W, 1, 10);
    ev.setTimer(W, 2, 30);
    // At 10 ms timer 1 is due, and the next pump stops before delivering anything.
    clock.advance(10);
    // Stop at once: the tick stays waiting.
    ev.pump([](const WinMsg&) { FAIL(); }, [] { return true; });
    // At 40 ms timer 1 has waited four periods and timer 2 is due once. The pump must give one
    // tick for each, timer 1 first.
    clock.advance(30);
    Recorder r;
    ev.pump(r.sink());
    ASSERT_EQ(r.msgs.size(), 2u);
    EXPECT_EQ(r.msgs[0], (WinMsg{W, WM_TIMER, 1, 0}));
    EXPECT_EQ(r.msgs[1], (WinMsg{W, WM_TIMER, 2, 0}));
}

TEST(EventsTimer, SettingAgainRestartsAndKillingAllOfAWindowStopsThem) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    Recorder r;
    ev.setTimer(W, 1, 10);
    ev.setTimer(W + 1, 1, 10);
    clock.advance(8);
    // Setting the same id again at 8 ms restarts its period, so W's timer is next due at 18 ms
    // while W + 1's is still due at 10 ms.
    ev.setTimer(W, 1, 10);
    // At 13 ms only W + 1's timer has fired.
    clock.advance(5);
    ev.pump(r.sink());
    ASSERT_EQ(r.msgs.size(), 1u);
    EXPECT_EQ(r.msgs[0].window, W + 1);
    // Dropping every timer of W + 1 leaves W's restarted timer, which fires alone at 23 ms.
    ev.killTimers(W + 1);
    clock.advance(10);
    ev.pump(r.sink());
    ASSERT_EQ(r.msgs.size(), 2u);
    EXPECT_EQ(r.msgs[1].window, W);
}

TEST(Events, DeliversSignalsThenEventsThenPostedThenTimers) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    ev.watchSignals(W);
    ev.setTimer(W, 100, 10);
    clock.advance(10);
    // A signal, a backend event, a posted message and a due timer are all waiting at one pump. The
    // expected order is SIGINT as WM_CLOSE, Exposed as WM_PAINT, the posted WM_USER, then
    // WM_TIMER.
    ev.postMessage(W, WM_USER, 1, 2);
    ev.inject(Event::ofWindow(EventType::Exposed, W));
    std::raise(SIGINT);
    Recorder r;
    ev.pump(r.sink());
    EXPECT_EQ(r.ids(), (std::vector<uint32_t>{WM_CLOSE, WM_PAINT, WM_USER, WM_TIMER}));
    EXPECT_EQ(r.msgs[2], (WinMsg{W, WM_USER, 1, 2}));
    // Stops watching so the previous process-wide handlers return for later tests.
    ev.watchSignals(0);
}

TEST(Events, StopWhenLeavesTheRestForTheNextPump) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    for (uint32_t i = 0; i < 4; ++i) ev.postMessage(W, WM_USER + i, 0, 0);
    Recorder r;
    // The predicate is checked before each delivery (the earlier timer test stops with nothing
    // delivered), so the pump stops once two have arrived. The other two stay queued in order for
    // the next pump.
    ev.pump(r.sink(), [&] { return r.msgs.size() == 2; });
    EXPECT_EQ(r.msgs.size(), 2u);
    ev.pump(r.sink());
    EXPECT_EQ(r.ids(), (std::vector<uint32_t>{WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST(Events, ANestedPumpFromTheWindowProcedureKeepsTheOrder) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    for (uint32_t i = 0; i < 3; ++i) ev.postMessage(W, WM_USER + i, 0, 0);
    Recorder r;
    // While the outer pump is still delivering WM_USER, the handler posts WM_APP and pumps again.
    // The inner pump must drain WM_USER + 1 and + 2 before the newer WM_APP, and the outer pump
    // must not deliver them a second time.
    MessageSink outer = [&](const WinMsg& m) {
        r.msgs.push_back(m);
        if (m.msg == WM_USER) {
            ev.postMessage(W, WM_APP, 0, 0);
            ev.pump(r.sink());  // a modal wait inside the handler
        }
    };
    ev.pump(outer);
    EXPECT_EQ(r.ids(), (std::vector<uint32_t>{WM_USER, WM_USER + 1, WM_USER + 2, WM_APP}));
}

TEST(Events, PostMessageFromOtherThreadsLosesNothingAndKeepsEachThreadsOrder) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    constexpr int kThreads = 4, kEach = 500;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) ev.postMessage(WindowId(t), WM_USER, uint32_t(i), 0);
        });
    }
    // The flag releases all four threads together so that their posts interleave.
    go = true;
    std::vector<int> next(kThreads, 0);
    int received = 0;
    auto sink = [&](const WinMsg& m) {
        ASSERT_LT(m.window, WindowId(kThreads));
        // Each thread posts wParam 0 to 499 in order, so a per-window running counter catches any
        // lost or reordered message within one thread.
        EXPECT_EQ(int(m.wParam), next[m.window]++);
        ++received;
    };
    // Pumps while the threads are still posting, until all 4 × 500 = 2000 messages have arrived.
    while (received < kThreads * kEach) {
        ev.pump(sink);
        // A failed ASSERT in the sink only returns from the lambda, so the loop checks for failure
        // itself rather than spinning forever.
        if (::testing::Test::HasFailure()) break;
    }
    for (auto& t : threads) t.join();
    // A last pump after join must deliver nothing more, or received would exceed 2000.
    ev.pump(sink);
    EXPECT_EQ(received, kThreads * kEach);
}

TEST(Events, RunOnMainThreadRunsAtTheNextPumpOnThePumpingThread) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    std::thread::id ranOn;
    // The posting thread is joined before the check, so an empty id shows that the callback did
    // not run when it was posted.
    std::thread([&] { ev.runOnMainThread([&] { ranOn = std::this_thread::get_id(); }); }).join();
    EXPECT_EQ(ranOn, std::thread::id());
    // Queued callbacks run inside pump on the calling thread, even with a sink that ignores every
    // message.
    ev.pump([](const WinMsg&) {});
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Events, DisplayResetIsReportedToTheListener) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    int resets = 0;
    ev.setDisplayResetListener([&] { ++resets; });
    // RenderReset with window 0 calls the listener once and also yields one WM_DISPLAYCHANGE. The
    // motion event that follows must not count as another reset.
    ev.inject(Event::ofWindow(EventType::RenderReset, 0));
    ev.inject(Event::motion(W, 1, 1));
    Recorder r;
    ev.pump(r.sink());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(r.count(WM_DISPLAYCHANGE), 1u);
}

TEST(Events, ALostWindowSystemEndsTheSessionOfTheWatcherAfterWhatCameBefore) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    ev.inject(Event::ofWindow(EventType::WindowSystemLost, 0));
    Recorder r;
    ev.pump(r.sink());
    EXPECT_TRUE(r.msgs.empty()) << "nobody watches for the end of the session";

    // With a watcher, the loss becomes WM_ENDSESSION with wParam 1 for the watched window, after
    // the WM_PAINT of the Exposed event queued before it.
    ev.watchSignals(W);
    ev.inject(Event::ofWindow(EventType::Exposed, W));
    ev.inject(Event::ofWindow(EventType::WindowSystemLost, 0));
    ev.pump(r.sink());
    EXPECT_EQ(r.msgs, (std::vector<WinMsg>{{W, WM_PAINT, 0, 0}, {W, WM_ENDSESSION, 1, 0}}));
    ev.watchSignals(0);
}

TEST(Events, TheWindowSystemLostHandlerRunsOnlyOnThePumpingThread) {
    FakeClock clock;
    auto owned = std::make_unique<FakeEventBackend>();
    FakeEventBackend& backend = *owned;
    Events ev(clock, std::move(owned));
    int ran = 0;
    ev.setWindowSystemLostHandler([&] { ++ran; });
    // Installing a handler gives the fake backend a callback to call when it meets the loss.
    ASSERT_TRUE(backend.lostHandler);
    // Met on another thread, the loss is left to the event source: the handler does not run there.
    bool elsewhere = true;
    std::thread([&] { elsewhere = backend.lostHandler(); }).join();
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(ran, 0);
    // On the thread that built Events, the callback runs the handler and returns true.
    EXPECT_TRUE(backend.lostHandler());
    EXPECT_EQ(ran, 1);
    // An empty function clears the handler and also the backend's callback.
    ev.setWindowSystemLostHandler({});
    EXPECT_FALSE(backend.lostHandler);
}

TEST(Events, RegisterMessageGivesOneIdPerNameAboveTheFixedRange) {
    // registerMessage is static and needs no Events instance.
    const uint32_t a = Events::registerMessage("NotifyQuillory");
    const uint32_t b = Events::registerMessage("NotifyOther");
    EXPECT_GE(a, WM_REGISTERED_FIRST);
    EXPECT_GE(b, WM_REGISTERED_FIRST);
    EXPECT_NE(a, b);
    EXPECT_NE(Events::registerMessage("notifyquillory"), a) << "names are compared exactly";

    // The same name from many threads at once still gets one id.
    std::vector<uint32_t> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = Events::registerMessage("RaceName"); });
    for (auto& t : threads) t.join();
    // All eight threads must get the same id, so the set holds one value.
    EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()).size(), 1u);
    // An id stays bound to its name after later registrations.
    EXPECT_EQ(Events::registerMessage("NotifyQuillory"), a);
}

TEST(Events, DefaultWindowProcClosesOnAltF4AndLetsTheScreenSaverRun) {
    FakeClock clock;
    auto backend = std::make_unique<FakeEventBackend>();
    FakeEventBackend* fake = backend.get();
    Events ev(clock, std::move(backend));
    Recorder r;

    // Alt+Enter (WM_SYSKEYDOWN with VK_RETURN) and a plain F4 WM_KEYDOWN both return 0 and post
    // nothing.
    EXPECT_EQ(ev.defaultWindowProc(W, WM_SYSKEYDOWN, vk::VK_RETURN, 0), 0);
    EXPECT_EQ(ev.defaultWindowProc(W, WM_KEYDOWN, vk::VK_F4, 0), 0);
    ev.pump(r.sink());
    EXPECT_TRUE(r.msgs.empty()) << "only Alt+F4 closes";

    // Alt+F4 posts WM_CLOSE for the window rather than delivering it at once, so it shows only at
    // the next pump.
    EXPECT_EQ(ev.defaultWindowProc(W, WM_SYSKEYDOWN, vk::VK_F4, 0), 0);
    ev.pump(r.sink());
    ASSERT_EQ(r.msgs.size(), 1u);
    EXPECT_EQ(r.msgs[0], (WinMsg{W, WM_CLOSE, 0, 0}));

    // SC_MONITORPOWER with lParam 2 leaves the backend's screen-saver flag at 0, and SC_SCREENSAVE
    // sets it to 1. Both return 0.
    EXPECT_EQ(ev.defaultWindowProc(W, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_EQ(fake->screenSaverAllowed, 0);
    EXPECT_EQ(ev.defaultWindowProc(W, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(fake->screenSaverAllowed, 1);
    EXPECT_EQ(ev.defaultWindowProc(W, WM_CLOSE, 0, 0), 0);
    ev.pump(r.sink());
    EXPECT_EQ(r.msgs.size(), 1u) << "WM_CLOSE itself does nothing by default";
}

TEST(EventsSignals, TerminationSignalsBecomeMessagesAndTheProcessGoesOn) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    struct sigaction pipeBefore {};
    // Saves SIGPIPE's disposition so the end of the test can check that watching and unwatching
    // put it back.
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &pipeBefore), 0);
    ev.watchSignals(W);
    struct Case {
        int signo;
        WinMsg expected;
    };
    // SIGTERM and SIGHUP ask to end the session (WM_ENDSESSION with wParam 1); SIGINT asks the
    // window to close.
    const Case cases[] = {
        {SIGTERM, {W, WM_ENDSESSION, 1, 0}},
        {SIGHUP, {W, WM_ENDSESSION, 1, 0}},
        {SIGINT, {W, WM_CLOSE, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signo);
        ASSERT_EQ(std::raise(c.signo), 0);
        Recorder r;
        ev.pump(r.sink());
        ASSERT_EQ(r.msgs.size(), 1u);
        EXPECT_EQ(r.msgs[0], c.expected);
    }
    // Signals from another thread arrive too.
    std::thread([] { std::raise(SIGTERM); }).join();
    Recorder r;
    ev.pump(r.sink());
    EXPECT_EQ(r.count(WM_ENDSESSION), 1u);
    // Several caught before one pump all arrive there, in order; the pump after has none.
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    Recorder several;
    ev.pump(several.sink());
    // SIGINT was raised before SIGHUP, so WM_CLOSE must come before WM_ENDSESSION.
    ASSERT_EQ(several.msgs.size(), 2u);
    EXPECT_EQ(several.msgs[0].msg, WM_CLOSE);
    EXPECT_EQ(several.msgs[1].msg, WM_ENDSESSION);
    Recorder none;
    ev.pump(none.sink());
    EXPECT_TRUE(none.msgs.empty());

    // A write into a connection whose reader has gone fails and the process goes on.
    int fds[2];
    // With the read end closed, the write raises SIGPIPE. While signals are watched, the write
    // returns -1 with EPIPE instead of ending the test process.
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    const char byte = 0;
    EXPECT_EQ(write(fds[1], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(fds[1]);

    ev.watchSignals(0);
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the previous handler is back once nobody watches";
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
    // SIGPIPE goes back to whatever disposition it had before watching, which need not be the
    // default.
    EXPECT_EQ(now.sa_handler, pipeBefore.sa_handler);
}

// A system message box waits for a process of its own: a request to end the program ends it (a stand-in that
// would sleep for ten seconds here), so the wait returns at once, and the request still reaches the pump.
TEST(EventsSignals, ARequestToEndTakesDownAModalBoxsProcess) {
    FakeClock clock;
    Events ev(clock, std::make_unique<FakeEventBackend>());
    ev.watchSignals(W);
    // The child replaces itself with sleep 10. _exit(127) runs only if exec fails, and it skips
    // the atexit handlers copied from the parent.
    const pid_t box = fork();
    if (box == 0) {
        execl("/bin/sleep", "sleep", "10", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(box, 0);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    {
        // While this guard is in scope, a termination signal must end the child with SIGKILL, as
        // the status check below requires. Leaving the block removes the guard.
        EndChildrenOnTermination endsWithTheRun;
        // The 100 ms wait lets the parent block in waitpid before SIGTERM arrives.
        std::thread asker([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::raise(SIGTERM);
        });
        // waitpid is retried whenever the signal interrupts it with EINTR.
        while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
        }
        asker.join();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Killing the child does not consume the request: it stays pending until the pump turns it
    // into WM_ENDSESSION.
    EXPECT_TRUE(Signals::pending());
    Recorder r;
    ev.pump(r.sink());
    EXPECT_EQ(r.count(WM_ENDSESSION), 1u);
    EXPECT_FALSE(Signals::pending());
    ev.watchSignals(0);
}

TEST(EventsSignals, TwoWatchersNestAndEachGetsItsOwnSignalsOnlyWhileWatching) {
    FakeClock clock;
    {
        Events a(clock, std::make_unique<FakeEventBackend>());
        Events b(clock, std::make_unique<FakeEventBackend>());
        a.watchSignals(W);
        b.watchSignals(W + 1);
        // b stops watching while a still watches. The watches nest, so stopping the inner one
        // leaves the outer one in place.
        b.watchSignals(0);
        std::raise(SIGTERM);  // still handled: a watches
        Recorder r;
        a.pump(r.sink());
        EXPECT_EQ(r.count(WM_ENDSESSION), 1u);
    }  // a's destructor stops watching
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace

}  // namespace events_test
