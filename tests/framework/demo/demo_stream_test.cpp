#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bits/buffer.h"
#include "framework/demo/demo_format.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace demo_stream_test {

namespace {

using namespace plat::msg;
using apptest::FakePlatform;
using apptest::TestApp;

int32_t Pos(int x, int y) { return int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

class DemoStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = platform.make();
        app->mRecordingDemo = true;
        // The recording is written when the application goes; it was never started, so name its file here.
        app->mDemoFileName = dir.file("plixapp.dmo");
        app->mMouseInWindow = true;
    }
    int Record(uint32_t msg, uint32_t wParam, int32_t lParam) {
        const int before = app->mDemoBuffer.BitLength();
        app->RecordDemoMessage(Plix::QueuedMessage{app->MainWindowId(), msg, wParam, lParam});
        return app->mDemoBuffer.BitLength() - before;
    }
    // Decodes the headers of the recorded stream: (due update, short form, command), skipping payloads of
    // the commands used here.
    struct Header {
        int update;
        bool shortForm;
        int command;
        bool operator==(const Header&) const = default;
    };
    std::vector<Header> Headers() {
        Plix::Buffer b = app->mDemoBuffer;
        b.Rewind();
        std::vector<Header> out;
        int update = 0;
        while (b.BitLength() - b.ReadPosition() >= Plix::kDemoMinCommandBits) {
            update += b.ReadBits(4, false);
            const bool shortForm = b.ReadBits(1, false) == 1;
            const int command = b.ReadBits(shortForm ? 1 : 5, false);
            out.push_back({update, shortForm, command});
            if (shortForm) b.ReadBits(command == 0 ? 12 : 4, false);
            else if (command == Plix::DemoKeyDown) b.ReadBits(8, false);
        }
        return out;
    }

    FakePlatform platform;
    testing_support::TempDir dir;
    std::unique_ptr<TestApp> app;
};

TEST_F(DemoStreamTest, PointerTrafficIsPackedToTheBit) {
    EXPECT_EQ(Record(WM_MOUSEMOVE, 0, Pos(31, 31)), 18);    // within 31 of (0, 0): a delta
    EXPECT_EQ(Record(WM_MOUSEMOVE, 0, Pos(0, 0)), 18);      // -31 both ways
    EXPECT_EQ(Record(WM_MOUSEMOVE, 0, Pos(32, 0)), 34);     // 32 away: the long form
    EXPECT_EQ(Record(WM_LBUTTONDOWN, 1, Pos(32, 0)), 18 + 10);  // the position, then the button
}

TEST_F(DemoStreamTest, GapsGetFillersAndSameUpdateEventsDeltaZero) {
    for (int update : {0, 0, 20, 47}) {
        app->mUpdateCount = update;
        Record(WM_KEYDOWN, 'A', 0);
    }
    const std::vector<Header> expected = {
        {0, false, Plix::DemoKeyDown},  {0, false, Plix::DemoKeyDown},  {15, false, Plix::DemoContinue},
        {20, false, Plix::DemoKeyDown}, {35, false, Plix::DemoContinue}, {47, false, Plix::DemoKeyDown},
    };
    EXPECT_EQ(Headers(), expected);
}

TEST_F(DemoStreamTest, PaddingAtTheEndIsNoCommand) {
    // One key command is 18 bits; the third byte holds 6 bits of padding that would decode as a header.
    Record(WM_KEYDOWN, 'A', 0);
    ASSERT_EQ(app->mDemoBuffer.ByteLength(), 3);
    app->mRecordingDemo = false;
    app->mPlayingDemo = true;
    app->mDemoBuffer.Rewind();
    app->mDemoNextUpdate = 0;
    EXPECT_TRUE(app->ReadDemoHeader());
    app->mDemoNeedHeader = true;
    app->mDemoBuffer.ReadBits(8, false);
    EXPECT_FALSE(app->ReadDemoHeader());
    EXPECT_TRUE(app->mDemoNeedHeader);
}

TEST_F(DemoStreamTest, ARecordedCountBeyondTheStreamIsCappedByItsBytes) {
    // A buffer command claiming 4 GiB, followed by three bytes: the replay takes only what is there.
    app->mDemoBuffer.WriteBits(0, 4);
    app->mDemoBuffer.WriteBits(0, 1);
    app->mDemoBuffer.WriteBits(Plix::DemoBuffer, 5);
    app->mDemoBuffer.WriteLong(-1);
    app->mDemoBuffer.WriteBytes("abc", 3);
    app->mRecordingDemo = false;
    app->mPlayingDemo = true;
    app->mDemoBuffer.Rewind();
    Plix::Buffer target;
    app->DemoSyncBuffer(target);
    EXPECT_EQ(target.ByteLength(), 3);
}

TEST_F(DemoStreamTest, AfterTheCloseSyncedAnswersAreDefaultsAndConsumeNothing) {
    app->mRecordingDemo = false;
    app->mPlayingDemo = true;
    app->mCloseRequested = true;
    app->mRegistryKey = "Tarvik Games\\Test";
    uint8_t bytes[4];
    uint32_t type = 0, count = 4;
    EXPECT_FALSE(app->RegistryRead("X", type, bytes, count));
    EXPECT_TRUE(app->RegistryWriteInteger("X", 1));
    EXPECT_TRUE(app->FileExists("/nonexistent/file"));
    Plix::Buffer b;
    b.WriteByte(7);
    EXPECT_FALSE(app->ReadBufferFromFile("/nonexistent/file", b));
    app->DemoSyncBuffer(b);
    EXPECT_EQ(b.ByteLength(), 1);
    EXPECT_EQ(app->mDemoBuffer.ReadPosition(), 0);
}

TEST_F(DemoStreamTest, SyncedAnswersRoundTrip) {
    // Recorded: a setting, a missing file, a buffer; played back with nothing behind them.
    app->mRegistryKey = "Tarvik Games\\Test";
    const uint8_t value[] = {1, 2, 3};
    platform.settings.write("SOFTWARE\\Tarvik Games\\Test", "V", plat::reg::REG_BINARY, value);
    uint8_t bytes[8] = {};
    uint32_t type = 0, count = sizeof bytes;
    ASSERT_TRUE(app->RegistryRead("V", type, bytes, count));
    EXPECT_FALSE(app->FileExists("/nonexistent/file"));
    std::string text = "synced";
    app->DemoSyncString(text);
    uint8_t flag = 5;
    app->DemoSyncByte(flag);
    EXPECT_EQ(flag, 1);

    app->mRecordingDemo = false;
    app->mPlayingDemo = true;
    app->mDemoBuffer.Rewind();
    app->mRegistryKey.clear();  // the live answer would be "no"
    uint8_t small[2] = {};
    uint32_t smallCount = sizeof small;
    Plix::Buffer copy = app->mDemoBuffer;
    // A recorded value larger than the caller's buffer is refused without writing past it.
    EXPECT_FALSE(app->RegistryRead("V", type, small, smallCount));
    app->mDemoBuffer = copy;
    app->mDemoNeedHeader = true;
    uint8_t back[8] = {};
    uint32_t backCount = sizeof back;
    type = 0;
    ASSERT_TRUE(app->RegistryRead("V", type, back, backCount));
    EXPECT_EQ(type, plat::reg::REG_BINARY);
    EXPECT_EQ(backCount, 3u);
    EXPECT_EQ(back[2], 3);
    EXPECT_FALSE(app->FileExists("/"));  // it exists now; the recording said no
    std::string replayed;
    app->DemoSyncString(replayed);
    EXPECT_EQ(replayed, "synced");
    uint8_t replayedFlag = 0;
    app->DemoSyncByte(replayedFlag);
    EXPECT_EQ(replayedFlag, 1);
}

}  // namespace

}  // namespace demo_stream_test
