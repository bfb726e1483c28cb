// Demo recording and playback: the command stream, the replay of recorded input and the synchronised answers.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/demo/demo_format.h"
#include "framework/math/mersenne_twister.h"
#include "framework/text/string_format.h"
#include "framework/text/path_util.h"
#include "framework/widgets/widget_manager.h"
#include "platform/files/file_io.h"
#include "platform/system/clock.h"
#include "platform/window/window_messages.h"

namespace Plix {

using namespace plat::msg;

namespace {

// Moves the read position past count bytes by reading and discarding each one.
void SkipBytes(Buffer& b, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) b.ReadByte();
}

// Gives left 1 and 2, right -1 and -2, middle 3, and 0 otherwise. The recorder stores this in 3
// signed bits (range -4..3), and playback reads it back signed.
int ClickCode(uint32_t msg) {
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 1;
    case WM_LBUTTONDBLCLK: return 2;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return -1;
    case WM_RBUTTONDBLCLK: return -2;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return 3;
    default: return 0;
    }
}

}  // namespace

// Every command starts with a 4-bit count of updates since the previous command. A gap over 15 is
// split with filler DemoContinue commands. For example, a gap of 40 writes 15 plus Continue, 15
// plus Continue, then 10.
void PlixAppBase::WriteDemoTiming() {
    while (mUpdateCount - mDemoNextUpdate > 15) {
        mDemoBuffer.WriteBits(15, 4);
        mDemoNextUpdate += 15;
        mDemoBuffer.WriteBits(0, 1);
        mDemoBuffer.WriteBits(DemoContinue, 5);
    }
    // The remainder is now 0..15. mDemoNextUpdate catches up, so the next command counts from this
    // update.
    mDemoBuffer.WriteBits(uint32_t(mUpdateCount - mDemoNextUpdate), 4);
    mDemoNextUpdate = mUpdateCount;
}

// Writes the long form: timing, a 0 form bit, then the 5-bit command. The caller writes any
// payload right after it.
void PlixAppBase::WriteDemoCommand(int command) {
    WriteDemoTiming();
    mDemoBuffer.WriteBits(0, 1);
    mDemoBuffer.WriteBits(uint32_t(command), 5);
}

// Decodes a header only once, keeping the command in mDemoCommand until mDemoNeedHeader is set
// again. Returns whether that command is due at the current update.
bool PlixAppBase::ReadDemoHeader() {
    if (mDemoNeedHeader) {
        // The last byte's padding is not a command: it would decode as a move to (0, 0).
        if (mDemoBuffer.BitLength() - mDemoBuffer.ReadPosition() < kDemoMinCommandBits) {
            return false;
        }
        // Deltas add up in the same way the writer subtracted them, so mDemoNextUpdate names the
        // command's update.
        mDemoNextUpdate += mDemoBuffer.ReadBits(4, false);
        mDemoShortForm = mDemoBuffer.ReadBits(1, false) == 1;
        // The short form has a 1-bit command (mouse delta or mouse button). The long form has 5
        // bits.
        mDemoCommand = mDemoBuffer.ReadBits(mDemoShortForm ? 1 : 5, false);
        mDemoNeedHeader = false;
    }
    return mUpdateCount == mDemoNextUpdate;
}

// Synchronised answers are read when they are asked for, whatever their recorded timing. The
// header is consumed, but the result of its due check is ignored.
bool PlixAppBase::ReadDemoSyncHeader() {
    if (mCloseRequested) {
        return false;
    }
    ReadDemoHeader();
    mDemoNeedHeader = true;
    return true;
}

// True while the update must not advance: a recorded loader finish is waiting, the live loading
// flag disagrees with the replayed one, or a decoded command is due now.
bool PlixAppBase::DemoHoldsUpdate() {
    // A loader's recorded finish holds the update until the main thread has taken it up.
    if (mDemoLoaderDue > 0) {
        return true;
    }
    // The acquire load pairs with the loading thread's store of its finish.
    if (mLoadingFinished.load(std::memory_order_acquire) != mDemoLoadingDone) {
        return true;
    }
    return !mDemoNeedHeader && mUpdateCount == mDemoNextUpdate;
}

// Main thread only. Performs, in stream order, every command due at the current update. It returns
// when the next command belongs to a later update, a loader finish is pending, or the stream is
// used up.
void PlixAppBase::ReplayDemoEvents() {
    if (!mPlayingDemo || !OnMainThread()) {
        return;
    }
    Buffer& b = mDemoBuffer;
    while (!mShuttingDown) {
        // Past the recorded length with no whole command left, the result is reported.
        // TellDemoVerdict reports only once per loaded demo.
        if (mUpdateCount > mDemoLength && b.BitLength() - b.ReadPosition() < kDemoMinCommandBits) {
            TellDemoVerdict();
        }
        // The commands recorded after a loader's finish wait until it is taken up, as they did then.
        if (mDemoLoaderDue > 0 || mUpdateCount != mDemoNextUpdate) {
            return;
        }
        // A decoded header is performed even when its command was the stream's last bits.
        if (mDemoNeedHeader && b.BitLength() - b.ReadPosition() < kDemoMinCommandBits) {
            return;
        }
        if (!ReadDemoHeader()) {
            return;
        }
        mDemoNeedHeader = true;
        WidgetManager& wm = *mWidgetManager;
        // Short-form deltas are 6-bit signed (-32..31). The recorder uses them only for moves
        // within ±31 on both axes.
        if (mDemoShortForm) {
            if (mDemoCommand == DemoMouseDelta) {
                const int dx = b.ReadBits(6, true);
                const int dy = b.ReadBits(6, true);
                mDemoMouseX += dx;
                mDemoMouseY += dy;
                wm.HandleMouseMove(mDemoMouseX, mDemoMouseY);
            } else {
                const bool down = b.ReadBits(1, false) == 1;
                const int code = b.ReadBits(3, true);
                if (down) {
                    wm.HandleMouseDown(mDemoMouseX, mDemoMouseY, code);
                } else {
                    wm.HandleMouseUp(mDemoMouseX, mDemoMouseY, code);
                }
            }
            // Goes back to check whether another command falls on this same update.
            continue;
        }
        switch (mDemoCommand) {
        case DemoMouseMove:
            // Absolute positions are 12 bits unsigned, so coordinates 0..4095.
            mDemoMouseX = b.ReadBits(12, false);
            mDemoMouseY = b.ReadBits(12, false);
            wm.HandleMouseMove(mDemoMouseX, mDemoMouseY);
            break;
        case DemoActivate:
            mWindowActive = b.ReadBits(1, false) == 1;
            SetAppActive();
            if (mWindowActive && !mWindowed) {
                wm.MarkTreeDirty();
            } else if (!mWindowActive && mUrlOpenPending) {
                OnUrlOpenSucceeded(mOpenedUrl);
            }
            break;
        case DemoMinimise: {
            const bool minimised = b.ReadBoolean();
            if (!mShuttingDown) {
                if (minimised != mMinimized) {
                    mMinimized = minimised;
                    if (minimised) {
                        Mute(true);
                    } else {
                        Unmute(true);
                        wm.MarkTreeDirty();
                    }
                }
                SetAppActive();
            }
            break;
        }
        case DemoKeyDown: wm.HandleKeyDown(b.ReadBits(8, false)); break;
        case DemoKeyUp: wm.HandleKeyUp(b.ReadBits(8, false)); break;
        case DemoChar: {
            const bool wide = b.ReadBits(1, false) == 1;
            // The recorder always writes the wide flag, so 16-bit characters are read.
            wm.HandleChar(char16_t(b.ReadBits(wide ? 16 : 8, false)));
            break;
        }
        case DemoClose: Shutdown(); break;
        case DemoMouseEnter:
            mMouseInWindow = true;
            ApplyCursor();
            break;
        case DemoMouseExit:
            wm.HandleMouseExit(mDemoMouseX, mDemoMouseY);
            mMouseInWindow = false;
            ApplyCursor();
            break;
        case DemoLoadingDone: mDemoLoadingDone = true; break;
        case DemoLoaderDone: ++mDemoLoaderDue; break;
        // Signed 8 bits, matching the recorder's clamp to -128..127.
        case DemoMouseWheel: wm.HandleMouseWheel(b.ReadBits(8, true)); break;
        case DemoDisplayMode:
            mWindowed = b.ReadBoolean();
            mRefreshRate = b.ReadByte();
            break;
        // An answer that nothing asked for at its moment (the run has gone its own way): its payload is
        // stepped over so that the commands after it are still read from their own place.
        case DemoRegistryRead:
            // The set bit says a value follows: a long, then a counted run of bytes.
            if (b.ReadBits(1, false) == 1) {
                b.ReadLong();
                SkipBytes(b, ReadDemoCount(b));
            }
            break;
        case DemoRegistryWrite:
        case DemoFileExists: b.ReadBits(1, false); break;
        case DemoFileRead:
            if (b.ReadBits(1, false) == 1) SkipBytes(b, ReadDemoCount(b));
            break;
        case DemoHttpResult:
            b.ReadLong();
            b.ReadByte();
            b.ReadString();
            break;
        case DemoBuffer: SkipBytes(b, ReadDemoCount(b)); break;
        default: break;
        }
    }
}

// Tells whether a loader thread has finished. Live runs poll isDone and record the finish.
// Playback answers from the recording instead: true only when a replayed DemoLoaderDone is
// pending.
bool PlixAppBase::DemoLoaderFinished(bool loading, const std::function<bool()>& isDone) {
    if (!mPlayingDemo) {
        const bool done = loading && isDone();
        if (done && mRecordingDemo && !mShuttingDown) {
            WriteDemoCommand(DemoLoaderDone);
        }
        return done;
    }
    if (mDemoLoaderDue == 0) {
        return false;
    }
    // One pending finish is used up per call, even when nothing is loading.
    --mDemoLoaderDue;
    if (!loading) {
        return false;
    }
    // The thread is slower than it was: the recorded moment waits for it. A box it waits on is served here.
    while (!isDone()) {
        ServePendingPopups();
        mServices.workerSleep(1);
    }
    return true;
}

// Recording stores each event name with its update. Playback compares the nth call with the nth
// recorded marker by name and update. The first difference is kept and printed once, and later
// calls are then ignored.
void PlixAppBase::DemoNoteEvent(const std::string& text) {
    if (!OnMainThread()) {
        return;
    }
    if (mRecordingDemo && !mShuttingDown) {
        mDemoMarkers.push_back(DemoMarker{text, mUpdateCount});
        return;
    }
    if (!mPlayingDemo || !mDemoMismatch.empty()) {
        return;
    }
    const size_t index = mDemoEventIndex++;
    if (index >= mDemoMarkers.size()) {
        mDemoMismatch = StrFormat("differs from step %d: played '%s' there, after the recording's last event",
                                  mUpdateCount, text.c_str());
    } else {
        const DemoMarker& recorded = mDemoMarkers[index];
        if (recorded.name == text && recorded.update == mUpdateCount) {
            return;
        }
        // The step given is the earlier of the two. For example, recorded at 100 and played at 103
        // reports step 100.
        mDemoMismatch = StrFormat("differs from step %d: played '%s' at step %d, recorded '%s' at step %d",
                                  std::min(recorded.update, mUpdateCount), text.c_str(), mUpdateCount,
                                  recorded.name.c_str(), recorded.update);
    }
    std::fprintf(stderr, "Demo playback: %s\n", mDemoMismatch.c_str());
}

// An empty result means play has matched the recording so far.
std::string PlixAppBase::DemoCheckVerdict() const {
    if (!mDemoMismatch.empty()) {
        return mDemoMismatch;
    }
    if (mDemoEventIndex < mDemoMarkers.size()) {
        const DemoMarker& missing = mDemoMarkers[mDemoEventIndex];
        // Play has not reached it yet, unless the run is over or past the recorded step.
        if (mShuttingDown || mUpdateCount > missing.update) {
            return StrFormat("differs from step %d: recorded '%s' there, play never reached it", missing.update,
                             missing.name.c_str());
        }
    }
    return {};
}

// Reports at most once per loaded demo, because LoadDemoFile clears mDemoVerdictTold.
void PlixAppBase::TellDemoVerdict() {
    if (!mPlayingDemo || mDemoVerdictTold) {
        return;
    }
    mDemoVerdictTold = true;
    const std::string verdict = DemoCheckVerdict();
    if (verdict.empty()) {
        std::printf("Demo playback: as recorded, %zu events through step %d of %d\n", mDemoEventIndex,
                    mUpdateCount, mDemoLength);
    } else {
        std::printf("Demo playback: %s\n", verdict.c_str());
    }
    std::fflush(stdout);
}

// Turns one window message into stream commands at the current update. Only messages that playback
// replays are written.
void PlixAppBase::RecordDemoMessage(const QueuedMessage& q) {
    if (!mRecordingDemo || mShuttingDown) {
        return;
    }
    Buffer& b = mDemoBuffer;
    const bool forMain = q.window == MainWindowId();
    // Covers the messages numbered from WM_MOUSEMOVE to WM_MBUTTONUP.
    if (q.msg >= WM_MOUSEMOVE && q.msg <= WM_MBUTTONUP) {
        const int x = plat::lowWord(q.lParam);
        const int y = plat::highWord(q.lParam);
        const int dx = x - mDemoMouseX;
        const int dy = y - mDemoMouseY;
        WriteDemoTiming();
        // For example, going from (100,100) to (120,90) gives dx 20 and dy -10. That fits the
        // short form: 14 bits after timing instead of 30.
        if (std::abs(dx) <= 31 && std::abs(dy) <= 31) {
            b.WriteBits(1, 1);
            b.WriteBits(DemoMouseDelta, 1);
            b.WriteBits(uint32_t(dx), 6);
            b.WriteBits(uint32_t(dy), 6);
        } else {
            b.WriteBits(0, 1);
            b.WriteBits(DemoMouseMove, 5);
            b.WriteBits(uint32_t(x), 12);
            b.WriteBits(uint32_t(y), 12);
        }
        mDemoMouseX = x;
        mDemoMouseY = y;
        if (!mMouseInWindow) {
            WriteDemoCommand(DemoMouseEnter);
        }
        if (q.msg != WM_MOUSEMOVE) {
            const bool down = q.msg == WM_LBUTTONDOWN || q.msg == WM_LBUTTONDBLCLK || q.msg == WM_RBUTTONDOWN ||
                              q.msg == WM_RBUTTONDBLCLK || q.msg == WM_MBUTTONDOWN;
            // Timing was just brought up to this update, so this writes 0 and the button shares
            // the move's update.
            WriteDemoTiming();
            b.WriteBits(1, 1);
            b.WriteBits(DemoMouseButton, 1);
            b.WriteBits(down ? 1 : 0, 1);
            b.WriteBits(uint32_t(ClickCode(q.msg)), 3);
        }
        return;
    }
    switch (q.msg) {
    case WM_ACTIVATEAPP:
        if (forMain) {
            WriteDemoCommand(DemoActivate);
            b.WriteBits(q.wParam != 0 ? 1 : 0, 1);
        }
        break;
    case WM_SIZE:
        if (forMain) {
            WriteDemoCommand(DemoMinimise);
            b.WriteBoolean(q.wParam == SIZE_MINIMIZED);
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WriteDemoCommand(DemoKeyDown);
        b.WriteBits(q.wParam, 8);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WriteDemoCommand(DemoKeyUp);
        b.WriteBits(q.wParam, 8);
        break;
    case WM_CHAR:
        WriteDemoCommand(DemoChar);
        b.WriteBits(1, 1);
        b.WriteBits(q.wParam, 16);
        break;
    case WM_CLOSE:
        if (forMain || q.window == InvisibleWindowId()) {
            WriteDemoCommand(DemoClose);
        }
        break;
    case WM_MOUSEWHEEL: {
        // The wheel distance in the high word is divided into notches; for example, 240 with
        // WHEEL_DELTA 120 gives 2. The clamp fits the signed 8 bits that playback reads.
        const int notches = std::clamp(int(plat::highWord(q.wParam)) / WHEEL_DELTA, -128, 127);
        WriteDemoCommand(DemoMouseWheel);
        b.WriteBits(uint32_t(notches), 8);
        break;
    }
    default:
        break;
    }
}

// Makes an outside answer repeat in playback. Recording stores its byte count and bytes. Playback
// discards the live value and puts the recorded bytes in its place. Off the main thread the live
// value stands in both modes.
void PlixAppBase::DemoSyncBuffer(Buffer& buffer) {
    if (!OnMainThread()) {
        return;
    }
    if (mRecordingDemo) {
        WriteDemoCommand(DemoBuffer);
        mDemoBuffer.WriteLong(int32_t(buffer.ByteLength()));
        if (buffer.ByteLength() > 0) {
            mDemoBuffer.WriteBytes(buffer.Data(), buffer.ByteLength());
        }
    } else if (mPlayingDemo && ReadDemoSyncHeader()) {
        const uint32_t count = ReadDemoCount(mDemoBuffer);
        buffer.Clear();
        for (uint32_t i = 0; i < count; ++i) {
            buffer.WriteByte(mDemoBuffer.ReadByte());
        }
    }
}

// Goes through a buffer so one stream format serves every type. Any nonzero flag comes back as 1.
void PlixAppBase::DemoSyncByte(uint8_t& flag) {
    Buffer b;
    b.WriteBoolean(flag != 0);
    DemoSyncBuffer(b);
    // The sync call may have rewritten the buffer, so reading starts again from its beginning.
    b.Rewind();
    flag = b.ReadBoolean() ? 1 : 0;
}

void PlixAppBase::DemoSyncString(std::string& text) {
    Buffer b;
    b.WriteString(text);
    DemoSyncBuffer(b);
    b.Rewind();
    text = b.ReadString();
}

// Keeps the refresh rate current from the display, then records the mode so playback sets the same
// values.
void PlixAppBase::RecordDisplayMode() {
    if (mDisplayInterface) {
        mRefreshRate = mDisplayInterface->mRefreshRate;
    }
    if (mRecordingDemo) {
        WriteDemoCommand(DemoDisplayMode);
        mDemoBuffer.WriteBoolean(mWindowed);
        mDemoBuffer.WriteByte(uint8_t(mRefreshRate));
    }
}

void PlixAppBase::WriteDemoFile() {
    if (!mRecordingDemo) {
        return;
    }
    DemoFileContents demo;
    demo.seed = mRandomSeed;
    demo.productVersion = mProductVersion;
    for (const DemoMarker& m : mDemoMarkers) {
        demo.markers.push_back(DemoFileMarker{m.name, uint32_t(m.update)});
    }
    demo.updateCount = uint32_t(mUpdateCount);
    if (mDemoBuffer.ByteLength() > 0) {
        demo.stream.assign(mDemoBuffer.Data(), mDemoBuffer.Data() + mDemoBuffer.ByteLength());
    }
    // The file holds the seed, product version, event markers, the final update count and the
    // command stream.
    const std::vector<uint8_t> bytes = BuildDemoFile(demo);
    // A failure leaves the previous file whole; there is nobody to tell.
    CreateFolderPath(GetFileDir(mDemoFileName));
    plat::writeFileAtomic(mDemoFileName,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool PlixAppBase::LoadDemoFile(std::string& error) {
    // A regular file only: a named pipe in its place would hold the program for good.
    std::FILE* file = plat::openRegularFileStream(mDemoFileName, "rb");
    if (!file) {
        error = "Demo file not found: " + mDemoFileName;
        return false;
    }
    // Read in pieces up to what a stream buffer can hold: the size the file claims is not trusted.
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    bool tooLong = false;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        // The extra 64 bytes leave room for the file's own fields beyond the stream. Reading stops
        // as soon as the limit is passed.
        if (bytes.size() + n > size_t(Buffer::kMaxByteLength) + 64) {
            tooLong = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(file);
    DemoFileContents demo;
    if (tooLong || !ParseDemoFile(bytes.data(), bytes.size(), mProductVersion, demo, error)) {
        if (tooLong) error = "Invalid demo file.";
        return false;
    }
    // The stream must itself fit within a Buffer.
    if (demo.stream.size() > size_t(Buffer::kMaxByteLength)) {
        error = "Invalid demo file.";
        return false;
    }
    mRandomSeed = demo.seed;
    // Playback draws the same random numbers as the recording because it uses the same seed.
    SeedRand(mRandomSeed);
    mDemoMarkers.clear();
    for (const DemoFileMarker& m : demo.markers) {
        // Counts beyond INT32_MAX are clamped to keep the int fields non-negative.
        mDemoMarkers.push_back(DemoMarker{m.name, int(std::min<uint32_t>(m.update, INT32_MAX))});
    }
    mDemoLength = int(std::min<uint32_t>(demo.updateCount, INT32_MAX));
    mDemoBuffer.Clear();
    mDemoBuffer.AssignBytes(demo.stream.data(), int(demo.stream.size()));
    mDemoBuffer.Rewind();
    // All playback state starts afresh, so a second load replays from the start.
    mDemoNeedHeader = true;
    mDemoNextUpdate = 0;
    mDemoLoaderDue = 0;
    mDemoEventIndex = 0;
    mDemoMismatch.clear();
    mDemoVerdictTold = false;
    if (mDemoFastToEnd) {
        mDemoRunFree = true;
    }
    return true;
}

// Runs one update without waiting for frame time while before the jump target, or freely to the
// end. Returns false once the fast run is over, first restoring the sound it muted.
bool PlixAppBase::DemoFastRunStep() {
    if (!mPlayingDemo) {
        return false;
    }
    if (!(mUpdateCount < mDemoJumpTarget || mDemoRunFree)) {
        if (mDemoMuted) {
            mDemoMuted = false;
            Unmute(true);
        }
        return false;
    }
    // A single requested step keeps the sound on.
    if (!mDemoMuted && !mDemoStep) {
        Mute(true);
        mDemoMuted = true;
    }
    ResetBacklog(false);
    // Messages are pumped between the steps of a fast run too.
    mStepState = 3;
    const int before = mUpdateCount;
    ReplayDemoEvents();
    DoUpdateFrames();
    ProcessDeferredDeletes();
    // Nothing is drawn when the update did not advance.
    if (mUpdateCount == before) {
        return true;
    }
    const uint32_t now = mClock->nowMs();
    // Draws at most once a second of clock time, or after a requested single step. Unsigned
    // subtraction keeps this right across a clock wrap.
    if (mDemoStep || now - mDemoFastDrawTime >= 1000) {
        mDemoFastDrawTime = now;
        mDemoStep = false;
        DrawDirtyStuff();
    }
    return true;
}

}  // namespace Plix
