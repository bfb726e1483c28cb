// The demo facility's controls: command-line options, the playback keys and the two playback dialogs.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/demo/demo_dialogs.h"
#include "framework/demo/numbered_demos.h"
#include "framework/text/number_parse.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_format.h"
#include "platform/files/settings_value_types.h"
#include "platform/system/clock.h"

namespace Plix {

namespace {

// Negative times show as zero; hours are not wrapped, so 3723000 ms gives "01:02:03" and more than
// 99 hours simply widens the first field.
std::u16string ClockText(int64_t ms) {
    ms = std::max<int64_t>(ms, 0);
    return StringToWString(StrFormat("%02d:%02d:%02d", int(ms / 3600000), int(ms / 60000 % 60),
                                     int(ms / 1000 % 60)));
}

}  // namespace

// Splits the text into words at spaces and tabs, then hands each word to HandleCommandLineOption
// split at its first '='. Double quotes group text that contains spaces and are themselves
// dropped; inside quotes \" gives a literal quote. For example -recnum=3 -demofile="my run.dmo"
// yields ("-recnum", "3") and ("-demofile", "my run.dmo").
void PlixAppBase::HandleCommandLineOptions(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
                word += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            // The word is cleared after the move because a moved-from string's content is
            // unspecified. Runs of blanks push nothing, while "" pushes an empty word because the
            // quote set inWord.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '"') {
                quoted = true;
            } else {
                word += c;
            }
        }
    }
    // The last word has no blank after it, so it is pushed here.
    if (inWord) words.push_back(std::move(word));
    for (const std::string& w : words) {
        const size_t equals = w.find('=');
        // A word without '=' is taken whole as the option with an empty value; any later '=' stays
        // in the value.
        const std::string value = equals == std::string::npos ? std::string() : w.substr(equals + 1);
        HandleCommandLineOption(w.substr(0, equals), value);
        // Once mShuttingDown is set, the remaining words are not handled.
        if (mShuttingDown) break;
    }
}

// Options are matched exactly, and the last of -play, -record, -recnum and -playnum wins because
// each clears the other mode. Any unknown option shows a popup and exits the application.
void PlixAppBase::HandleCommandLineOption(const std::string& option, const std::string& value) {
    // Numbered recordings are counted, written and played in the folder where recordings go.
    auto inDataFolder = [this](const std::string& path) {
        return IsDemoPathAbsolute(path) ? path : mAppDataFolder + path;
    };
    if (option == "-play") {
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (option == "-recnum") {
        int keep = 0;
        // A missing, unparsable or non-positive count falls back to 5. With files 3 to 7 and keep
        // 5, the lowest file (3) is deleted, 7 is returned and the recording goes to prefix8.dmo;
        // the int64_t cast keeps n + 1 from overflowing.
        if (!StringToInt(value, keep) || keep <= 0) keep = 5;
        const int n = FindNumberedDemos(mAppDataFolder, mDemoPrefix, keep, true);
        mDemoFileName = inDataFolder(mDemoPrefix + std::to_string(int64_t(n) + 1) + ".dmo");
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (option == "-playnum") {
        int k = 0;
        if (!StringToInt(value, k)) k = 0;
        // The value counts back from the newest recording, with 1 meaning the newest. A missing,
        // invalid or non-positive value becomes k = 0. With the highest number 8, -playnum=3 gives
        // k = 2 and plays prefix6.dmo.
        k = std::max(k, 1) - 1;
        const int n = FindNumberedDemos(mAppDataFolder, mDemoPrefix, k, false);
        mDemoFileName = inDataFolder(mDemoPrefix + std::to_string(int64_t(n) - k) + ".dmo");
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (option == "-record") {
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (option == "-demofast") {
        mDemoFastToEnd = true;
    } else if (option == "-demofile") {
        // A later -demofile overrides the name chosen by -recnum or -playnum. An empty value
        // leaves just the data folder.
        mDemoFileName = inDataFolder(value);
    } else if (option == "-crash") {
        // Not supported.
    } else if (option == "-screensaver") {
        mScreenSaverMode = true;
    } else if (option == "-changedir") {
        // Unlike the demo paths, this is stored exactly as given.
        mProgramDirectory = value;
    } else {
        ShowPopupW(GetString("INVALID_COMMANDLINE_PARAM", u"Invalid command line parameter: ") +
                   StringToWString(option));
        ExitApp(0);
    }
}

// Keys are ignored unless a demo is playing. They are also ignored while either playback dialog is
// up, so typing reaches the dialog instead.
void PlixAppBase::HandleDemoPlaybackChar(char16_t c) {
    if (!mPlayingDemo || FindDialog(JumpToTimeDialog::kDialogId) || FindDialog(MarkerListDialog::kDialogId)) {
        return;
    }
    // The frame time is divided by below, so zero or a negative value is treated as 1 ms.
    const int frame = std::max(mFrameTime, 1);
    switch (c) {
    case u'+': mUpdateMultiplier *= 1.5; break;
    case u'-': mUpdateMultiplier /= 1.5; break;
    case u'=': mUpdateMultiplier = 1.0; break;
    case u'0': mDemoJumpTarget = mDemoLength; break;
    case u'4': case u'5': case u'6': case u'7': case u'8': case u'9': {
        static constexpr int kBack[] = {120000, 90000, 60000, 30000, 10000, 5000};
        // '4' to '9' jump to 120, 90, 60, 30, 10 and 5 seconds before the end, in updates. With 10
        // ms frames, '7' gives 30000 / 10 = 3000 updates before mDemoLength.
        mDemoJumpTarget = mDemoLength - kBack[c - u'4'] / frame;
        break;
    }
    case u'J': case u'j': ShowJumpToTimeDialog(); break;
    case u'L': case u'l': ShowMarkerListDialog(); break;
    case u'M': case u'm': mDemoRunFree = true; break;
    case u'N': case u'n':
        // Single step: the target is the next update, and mDemoStep marks the jump as a step.
        mDemoJumpTarget = mUpdateCount + 1;
        mDemoStep = true;
        break;
    case u'P': case u'p':
        mDemoPaused = !mDemoPaused;
        // Pausing or resuming restarts the backlog at zero from the current clock time.
        mBacklog = 0.0;
        mLastBacklogTime = mClock->nowMs();
        break;
    case u'S': case u's': ToggleSound(); break;
    default: break;
    }
}

namespace {

// While a playback dialog is up the recording stands still and live input reaches the dialog.
struct DemoDialogScope {
    PlixAppBase& app;
    bool paused;
    // Saves the current pause state, then forces a pause and flags a dialog as open for as long as
    // the scope lives.
    explicit DemoDialogScope(PlixAppBase& a) : app(a), paused(a.mDemoPaused) {
        app.mDemoPaused = true;
        app.mDemoDialogOpen = true;
    }
    ~DemoDialogScope() {
        // Restores the earlier pause state rather than unpausing, and restarts mLastPresentTime
        // from the clock's current time.
        app.mDemoPaused = paused;
        app.mDemoDialogOpen = false;
        app.mLastPresentTime = app.GetClock().nowMs();
    }
};

}  // namespace

// Prefills the prompt with the text last stored under "DemoJumpTime", then waits for the dialog.
// On Yes it stores the new text and sets the jump target from it. Returns the dialog's result, or
// -1 if it cannot be registered.
int PlixAppBase::ShowJumpToTimeDialog() {
    std::string stored;
    uint8_t bytes[1000];
    uint32_t type = 0;
    // count starts at the buffer's size; after the read it is used as the stored text's length.
    uint32_t count = sizeof bytes;
    // The prompt's own setting is no part of the recorded course: it is read and written outside the demo.
    auto outsideDemo = [this](auto&& action) {
        const bool playing = mPlayingDemo;
        mPlayingDemo = false;
        const bool ok = action();
        mPlayingDemo = playing;
        return ok;
    };
    if (outsideDemo([&] { return RegistryRead("DemoJumpTime", type, bytes, count); }) &&
        type == plat::reg::REG_SZ) {
        stored.assign(reinterpret_cast<const char*>(bytes), count);
        // The text stops at the first NUL, so a terminator in the stored bytes is not kept.
        stored = stored.substr(0, stored.find('\0'));
    }
    // The scope is created before registration, so the pause is restored on every return path,
    // including -1.
    DemoDialogScope scope(*this);
    auto owned = std::make_unique<JumpToTimeDialog>(StringToWString(stored));
    // Ownership passes to the dialog registry; this raw pointer is used only while FindDialog
    // still returns it.
    JumpToTimeDialog* dialog = owned.get();
    if (!RegisterDialog(JumpToTimeDialog::kDialogId, std::move(owned))) {
        return -1;
    }
    const int result = dialog->WaitForResult(false);
    if (FindDialog(JumpToTimeDialog::kDialogId) != dialog) {
        return result;  // gone meanwhile (the application is ending)
    }
    if (result == Dialog::YesButtonId) {
        const std::u16string text = dialog->Text();
        outsideDemo([&] { return RegistryWriteString("DemoJumpTime", WStringToString(text)); });
        // "1:30" with mDemoLength 10000 and 10 ms frames gives 90 s, and (91 * 1000) / 10 = 9100,
        // so the target is update 900.
        mDemoJumpTarget = DemoJumpTargetForText(text, mDemoLength, mFrameTime);
    }
    // The dialog is killed only after its text has been read through the pointer.
    KillDialogById(JumpToTimeDialog::kDialogId);
    return result;
}

// Lists only the markers after the current update, each labelled with its time before the end of
// the demo. With mDemoLength 5000, a marker at 2000 and 20 ms frames, the label reads "name
// (00:01:00)".
int PlixAppBase::ShowMarkerListDialog() {
    std::vector<MarkerListDialog::Entry> entries;
    for (const DemoMarker& m : mDemoMarkers) {
        if (m.update > mUpdateCount) {
            // The product is computed in 64 bits so that long demos cannot overflow an int.
            const int64_t ms = (int64_t(mDemoLength) - m.update) * mFrameTime;
            entries.push_back({StringToWString(m.name) + u" (" + ClockText(ms) + u")", m.update});
        }
    }
    DemoDialogScope scope(*this);
    auto owned = std::make_unique<MarkerListDialog>(std::move(entries));
    MarkerListDialog* dialog = owned.get();
    if (!RegisterDialog(MarkerListDialog::kDialogId, std::move(owned))) {
        return -1;
    }
    const int result = dialog->WaitForResult(false);
    if (FindDialog(MarkerListDialog::kDialogId) != dialog) {
        return result;
    }
    // picked stays -1 when the list is closed without a pick, and the check also keeps jumps from
    // going backwards.
    if (dialog->picked > mUpdateCount) {
        mDemoJumpTarget = dialog->picked;
    }
    KillDialogById(MarkerListDialog::kDialogId);
    return result;
}

}  // namespace Plix
