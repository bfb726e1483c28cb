#pragma once

namespace Plix {

// What a framework dialog reports about its buttons (1000 the first, 1001 the second). Both do nothing unless
// overridden.
class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void OnDialogButtonPress(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void OnDialogButtonRelease(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
};

}  // namespace Plix
