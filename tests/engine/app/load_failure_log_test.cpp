// A content file that does not load disables what it describes; each loader says so in exactly one line naming
// the file and the reason, a named pipe in a file's place included (it fails at once instead of waiting).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anm/kc_anim_controller.h"
#include "engine/effects/effect_file.h"
#include "engine/fonts/kc_font.h"
#include "engine/text/loc_table.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

namespace {

// The lines of the captured output that report a file.
std::vector<std::string> FileLines(const std::string& output)
{
    // Splits on newlines, taking a last line with no newline too, and keeps only lines starting
    // with "file ".
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (line.rfind("file ", 0) == 0)
            lines.push_back(line);
        // Skips the newline; at the last line end equals output.size() and the loop ends.
        start = end + 1;
    }
    return lines;
}

class LoadFailureLogTest : public testing::Test {
protected:
    // Built in the constructor, after dir, the switch of the current directory to it, and the
    // fakes it uses.
    LoadFailureLogTest() { engine = fakes.MakeEngine(dir.path()); }
    // Unloads any effect file a case loaded, so it does not outlast the test.
    ~LoadFailureLogTest() override { UnloadEffectFile(); }

    // The file lines logged while the loader ran (which must end without a writer ever coming to the pipe).
    std::vector<std::string> Run(const std::function<void()>& loader, const std::string& pipe = "pipe")
    {
        std::string output;
        // Standard error is captured only around the loader; prompt is false if the loader waited
        // on the pipe.
        const bool prompt = testing_support::FinishesWithoutAWriter(dir.file(pipe), [&] {
            testing::internal::CaptureStderr();
            loader();
            output = testing::internal::GetCapturedStderr();
        });
        EXPECT_TRUE(prompt) << "the loader waited on a named pipe";
        return FileLines(output);
    }

    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine;
};

TEST_F(LoadFailureLogTest, EachLoaderLogsOneLineNamingTheFileAndTheReason)
{
    // The default pipe given to Run; cases about a named pipe make another at their own file.
    testing_support::MakeNamedPipe(dir.file("pipe"));
    const struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> load;
        std::string file;
        std::string reason;
    } cases[] = {
        {"configuration missing", [] {}, [] { XmlOpenDocument(KCEngine::kCfgFile); }, "cfg/cfg.xml",
         "No such file or directory"},
        {"interface description a named pipe", [] {},
         [] { XmlOpenDocument(KCEngine::kUiFile); }, "cfg/ui.xml", "not a regular file: it is a named pipe"},
        {"level file not well-formed", [&] { dir.write("levels/level1.xml", "<level><stage></level>"); },
         [] { XmlOpenDocument("levels/level1.xml"); }, "levels/level1.xml", "not well-formed XML"},
        {"text table without its root", [&] { dir.write("cfg/loc.xml", "<texts/>"); },
         [] { LocTable().Load(); }, "cfg/loc.xml", "no <root> element"},
        {"effect file missing", [] {}, [] { LoadEffectFile(); }, kEffectFile, "No such file or directory"},
        {"texture file missing", [] {},
         [&] { engine->GetTextureRegistry()->Register("plate", "images/plate.png"); }, "images/plate.png",
         "No such file or directory; texture \"plate\" is left out"},
        {"texture file not a picture, locked twice", [&] {
             // The bytes are no picture, yet the file exists, so registering succeeds and only
             // locking fails.
             dir.write("images/cup.png", "not a picture");
             engine->GetTextureRegistry()->Register("cup", "images/cup.png");
         },
         [&] {
             KCImageDesc* desc = engine->GetTextureRegistry()->Find("cup").GetDesc();
             // Locked twice, yet the expected single line shows the failure is reported once.
             for (int i = 0; i < 2; ++i) {
                 desc->Lock();
                 desc->Unlock();
             }
         },
         "images/cup.png", "does not load as a picture"},
        {"image font description missing", [] {},
         [&] {
             auto document =
                 enginetest::ParseXml(R"(<root><font name="f" type="Image" face="fonts/menu.txt"/></root>)");
             engine->GetFonts()->Load(XmlSelectNode(document->Node(), "root"));
         },
         "fonts/menu.txt", "No such file or directory"},
        {"animation a named pipe", [] {},
         [] { KCAnimController(nullptr).Load("cook"); }, "anm/cook.anm", "not a regular file: it is a named pipe"},
        {"animation damaged", [&] { dir.write("anm/wash.anm", "not an animation"); },
         [] { KCAnimController(nullptr).Load("wash"); }, "anm/wash.anm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case whose reason mentions a named pipe puts the pipe at its own file and passes that
        // path to Run.
        const bool pipe = c.reason.find("named pipe") != std::string::npos;
        if (pipe)
            testing_support::MakeNamedPipe(dir.file(c.file));
        c.setUp();
        const std::vector<std::string> lines = Run(c.load, pipe ? c.file : "pipe");
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        // The line must begin with "file ", the path and ": ".
        EXPECT_EQ(lines[0].rfind("file " + c.file + ": ", 0), 0u) << lines[0];
        // The reason is searched only after "file " and the path, so the path cannot match it; the
        // empty reason of the damaged animation matches at once, leaving the next check to demand
        // some text.
        EXPECT_NE(lines[0].find(c.reason, 5 + c.file.size()), std::string::npos) << lines[0];
        // 7 counts "file " and ": "; for anm/wash.anm the line must be longer than 19 characters,
        // so some reason follows.
        EXPECT_GT(lines[0].size(), 7 + c.file.size()) << "the reason is missing: " << lines[0];
    }
}

// A run without an image factory (the café's headless tools) loads no pictures: it says nothing of them.
TEST_F(LoadFailureLogTest, ARunThatLoadsNoPicturesSaysNothingOfThem)
{
    Plix::AppServices services = fakes.Services();
    // No image factory: pictures are registered but never loaded.
    services.images = nullptr;
    engine.reset();
    // The fixture's engine is destroyed before the one with these services is made.
    engine = fakes.MakeEngine(dir.path(), services);
    enginetest::WritePicture(dir, "images/plate.png", 2, 2, 0xFF00FF00);
    const std::vector<std::string> lines = Run([&] {
        ASSERT_TRUE(engine->GetTextureRegistry()->Register("plate", "images/plate.png"));
        KCImageDesc* desc = engine->GetTextureRegistry()->Find("plate").GetDesc();
        desc->Lock();
        // The lock produces no image, and the file lines must stay empty.
        EXPECT_EQ(desc->GetImage(), nullptr);
        desc->Unlock();
    });
    EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
}

TEST_F(LoadFailureLogTest, WhatLoadsSaysNothing)
{
    // Every file here is valid, so no loader may log a file line.
    dir.write("cfg/loc.xml", R"(<root><loc id="a" text="b"/></root>)");
    dir.write(kEffectFile, "<effects/>");
    enginetest::WritePicture(dir, "images/plate.png", 2, 2, 0xFF00FF00);
    const std::vector<std::string> lines = Run([&] {
        LocTable().Load();
        LoadEffectFile();
        ASSERT_TRUE(engine->GetTextureRegistry()->Register("plate", "images/plate.png"));
        KCImageDesc* desc = engine->GetTextureRegistry()->Find("plate").GetDesc();
        desc->Lock();
        // With the factory present the same picture loads, unlike the run without images.
        EXPECT_NE(desc->GetImage(), nullptr);
        desc->Unlock();
    });
    EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
}

}  // namespace
