#pragma once

#include "framework/draw/font_factory.h"

namespace Plix {

class PlixAppBase;

// The system fonts the framework makes for its own buttons and dialogs. The program hands one to the
// application.
class SysFontFactory : public FontFactory {
public:
    // app: the application the fonts belong to (null: the process-wide one when a font is made).
    explicit SysFontFactory(PlixAppBase* app = nullptr) : mApp(app) {}

    std::unique_ptr<Font> MakeSysFont(const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                                      bool underline) override;

private:
    PlixAppBase* mApp = nullptr;
};

}  // namespace Plix
