// A broken font description read on the loading thread reports through the error popup, which the main
// thread shows while it waits for the loader.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/text/string_convert.h"
#include "graphics/fonts/font_data.h"
#include "graphics/fonts/image_font.h"
#include "graphics/software/software_image_factory.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/graphics/fonts/font_test_support.h"

namespace {

class RecordingBox : public plat::MessageBox {
public:
    // Records the text and the calling thread, then returns IDOK so the popup closes without
    // anyone pressing a button.
    int32_t show(std::u16string_view text, std::u16string_view, uint32_t) override {
        texts.emplace_back(text);
        threads.push_back(std::this_thread::get_id());
        return plat::mb::IDOK;
    }
    std::vector<std::u16string> texts;
    std::vector<std::thread::id> threads;
};

class FontLoader : public apptest::TestApp {
public:
    using TestApp::TestApp;
    // Building the ImageFont here reads the description on the loading thread.
    void LoadingThreadProc() override {
        font = std::make_unique<Plix::ImageFont>(this, path);
        loaderThread = std::this_thread::get_id();
    }
    std::string path;
    std::unique_ptr<Plix::ImageFont> font;
    std::thread::id loaderThread;
};

TEST(FontLoadingThread, ParseErrorsReachThePopupOnTheMainThread) {
    testing_support::TempDir dir;
    apptest::FakePlatform platform;
    RecordingBox box;
    Plix::SoftwareImageFactory factory;
    Plix::AppServices services = platform.services();
    services.messageBox = &box;
    services.images = &factory;
    auto app = platform.make<FontLoader>(services);
    app->path = fonttest::WriteFontFile(dir, "broken.txt", u"CreateLayer A;\nLayerSetAscent A (1);");
    app->Init();
    app->StartLoadingThread();
    app->WaitForLoadingThread();

    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(box.texts[0], u"Font Descriptor Error in " + Plix::StringToWString(app->path) +
                                u"\r\nInvalid Paramater Type on Line 2:\r\n\r\nLayerSetAscent A (1)");
    // The popup is shown on the test's own thread while the font was built on another one, so the
    // error crosses from the loader to the main thread.
    EXPECT_EQ(box.threads[0], std::this_thread::get_id());
    EXPECT_NE(app->loaderThread, std::this_thread::get_id());
    EXPECT_FALSE(app->font->mFontData->mLoaded);
}

}  // namespace
