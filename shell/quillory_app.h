#pragma once

#include <memory>

#include "framework/app/plix_app_base.h"

namespace Quillory {

class Backdrop;
class LoadingPanel;

// The program's application object. Until the game arrives it runs the framework as the game will: settings,
// window, loading thread and main loop, with a plain background and a loading panel as its widget tree.
class QuilloryApp : public Plix::PlixAppBase {
public:
    explicit QuilloryApp(Plix::AppServices services = {});
    ~QuilloryApp() override;

    void OnInitDone() override;
    void LoadingThreadProc() override;

private:
    std::unique_ptr<Backdrop> mBackdrop;
    std::unique_ptr<LoadingPanel> mLoadingPanel;
};

}  // namespace Quillory
