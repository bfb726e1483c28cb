// Whole-file reads and existence tests through the archives, and the clipboard.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/demo/demo_format.h"
#include "framework/bits/buffer.h"
#include "framework/pak/pak_file.h"
#include "platform/system/clipboard.h"
#include "platform/text/utf_convert.h"
#include "platform/window/window_system.h"

namespace Plix {

namespace {

// Narrow text and the clipboard are both UTF-8, but narrow text may hold bytes that are not (a file name, a
// text cut in the middle of a character); the clipboard gets, and gives back, well-formed text only, up to
// the first zero byte as a C string would end.
std::string WellFormed(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (plat::isValidUtf8(text)) {
        return std::string(text);
    }
    return plat::utf16ToUtf8(plat::utf8ToUtf16(text));
}

}  // namespace

bool PlixAppBase::ReadBufferFromFile(const std::string& path, Buffer& buffer, bool bypassDemo) {
    // Only the main thread's reads are part of a demo's course; a loading thread reads the real files.
    const bool demo = !bypassDemo && OnMainThread();
    if (demo && mPlayingDemo) {
        if (!ReadDemoSyncHeader() || mDemoBuffer.ReadBits(1, false) == 0) {
            return false;
        }
        const uint32_t count = ReadDemoCount(mDemoBuffer);
        std::vector<uint8_t> bytes(count);
        if (count != 0) {
            mDemoBuffer.ReadBytes(bytes.data(), int(count));
        }
        buffer.Clear();
        return buffer.AssignBytes(bytes.data(), int(count));
    }
    const bool record = demo && mRecordingDemo;
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (!file) {
        if (record) {
            WriteDemoCommand(15);
            mDemoBuffer.WriteBits(0, 1);
        }
        return false;
    }
    // The length the file reports is believed only as far as the bytes are really there: a failed seek or
    // tell, a size beyond what a buffer holds or a short read is a failed read, and the buffer is left as it
    // was.
    bool ok = false;
    std::vector<uint8_t> bytes;
    if (PakFileSeek(file, 0, SEEK_END) == 0) {
        const int64_t length = PakFileTell(file);
        if (length >= 0 && length <= Buffer::kMaxByteLength && PakFileSeek(file, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(length));
            ok = length == 0 || PakFileRead(bytes.data(), 1, bytes.size(), file) == bytes.size();
        }
    }
    PakFileClose(file);
    if (ok) {
        buffer.Clear();
        ok = buffer.AssignBytes(bytes.data(), int(bytes.size()));
    }
    if (record) {
        WriteDemoCommand(15);
        mDemoBuffer.WriteBits(ok ? 1 : 0, 1);
        if (ok) {
            mDemoBuffer.WriteLong(int32_t(bytes.size()));
            mDemoBuffer.WriteBytes(bytes.data(), int(bytes.size()));
        }
    }
    return ok;
}

bool PlixAppBase::FileExists(const std::string& path) {
    const bool demo = OnMainThread();
    if (demo && mPlayingDemo) {
        return !ReadDemoSyncHeader() || mDemoBuffer.ReadBits(1, false) == 1;
    }
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (file) {
        PakFileClose(file);
    }
    if (demo && mRecordingDemo) {
        WriteDemoCommand(14);
        mDemoBuffer.WriteBits(file ? 1 : 0, 1);
    }
    return file != nullptr;
}

void PlixAppBase::CopyToClipboard(const std::string& text) {
    // The system clipboard belongs to the main thread.
    if (mPlayingDemo || !OnMainThread()) {
        return;
    }
    if (plat::Clipboard* clipboard = GetClipboard()) {
        clipboard->setText(WellFormed(text));
    }
}

std::string PlixAppBase::GetClipboardText() {
    if (!OnMainThread()) {
        return {};
    }
    plat::Clipboard* clipboard = mPlayingDemo ? nullptr : GetClipboard();
    std::string text = clipboard ? WellFormed(clipboard->text()) : std::string();
    DemoSyncString(text);
    return text;
}

plat::Clipboard* PlixAppBase::GetClipboard() {
    if (mServices.clipboard) {
        return mServices.clipboard;
    }
    if (!mOwnedClipboard && mServices.windowSystem) {
        mOwnedClipboard = mServices.windowSystem->makeClipboard();
    }
    return mOwnedClipboard.get();
}

}  // namespace Plix
