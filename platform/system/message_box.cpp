/*
 * Derives from a type's flags its buttons, its default answer and its answer on close, and labels
 * them. NonInteractiveMessageBox logs each box and returns its default answer.
 * setDefaultMessageBox stores a pointer to a box, which defaultMessageBox returns. With no pointer
 * set, a static NonInteractiveMessageBox answers.
 */
#include "platform/system/message_box.h"

#include "platform/system/debug_output.h"
#include "platform/text/utf_convert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat {

using namespace mb;

std::vector<int32_t> messageBoxButtons(uint32_t type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

int32_t messageBoxDefaultAnswer(uint32_t type) {
    const auto buttons = messageBoxButtons(type);
    // The default-button bits, shifted down, index the button list. An index past the end falls
    // back to the first button, so MB_YESNO with index 2 answers IDYES.
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int32_t messageBoxCloseAnswer(uint32_t type) {
    const auto buttons = messageBoxButtons(type);
    // A Cancel button always wins on close.
    for (const int32_t b : buttons) {
        if (b == IDCANCEL) return IDCANCEL;
    }
    // Reached for types without Cancel: the lone OK button, or else the default answer. For
    // example, MB_YESNO with index 1 closes as IDNO.
    if (buttons.size() == 1) return buttons.front();
    return messageBoxDefaultAnswer(type);
}

const char* messageBoxButtonLabel(int32_t answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
    }
}

std::string describeMessageBox(std::u16string_view text, std::u16string_view caption) {
    return "message box \"" + utf16ToUtf8(caption) + "\": " + utf16ToUtf8(text);
}

// ---- NonInteractiveMessageBox

NonInteractiveMessageBox::NonInteractiveMessageBox(Log log) : log_(std::move(log)) {
    // With no log given, lines go to standard error, with the newline that debugOutput does not
    // add.
    if (!log_) log_ = [](std::string_view line) { debugOutput(std::string(line) + "\n"); };
}

int32_t NonInteractiveMessageBox::show(std::u16string_view text, std::u16string_view caption, uint32_t type) {
    const int32_t answer = messageBoxDefaultAnswer(type);
    // Writes, for example: message box "Title": text -> OK.
    log_(describeMessageBox(text, caption) + " -> " + messageBoxButtonLabel(answer));
    return answer;
}

// ---- the process-wide box

bool nonInteractiveRequested() {
    const char* v = std::getenv("QUILLORY_NONINTERACTIVE");
    // Set to anything except empty or "0".
    return v && *v && std::strcmp(v, "0") != 0;
}

namespace {
// Release on store and acquire on load, so another thread sees the box fully constructed. Only the
// pointer is held; the caller keeps ownership.
std::atomic<MessageBox*> gInstalled{nullptr};
}

MessageBox* installedMessageBox() { return gInstalled.load(std::memory_order_acquire); }

MessageBox& defaultMessageBox() {
    if (MessageBox* box = installedMessageBox()) return *box;
    // Built at its first use and kept for the process.
    static NonInteractiveMessageBox nonInteractive;
    return nonInteractive;
}

// Passing null brings back the non-interactive fallback.
void setDefaultMessageBox(MessageBox* box) { gInstalled.store(box, std::memory_order_release); }

}  // namespace plat
