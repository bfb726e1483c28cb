#pragma once

// A cutscene player over an engine on the test fakes, on content written into a scratch folder that is the current
// directory while a test runs, and a drawing destination that records the matrix draws made onto it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/comix/kc_comix.h"
#include "cafe/comix/kc_comix_object_pic.h"
#include "engine/app/dev_settings.h"
#include "engine/xml/xml_access.h"
#include "framework/app/app_data_dir.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace comixtest {

// Records every matrix draw made onto it with everything the draw was handed.
class MatrixLog : public Plix::Image {
public:
    struct Draw {
        Plix::Image* source;
        float x, y;
        Plix::Matrix3x3 matrix;
        Rect clip;
        Color tint;
        Rect sourceRect;
        Plix::Image* mask;
        Rect maskSource;
        Rect maskRect;
        Plix::Matrix3x3 maskMatrix;
    };

    MatrixLog()
    {
        width = 1024;
        height = 768;
    }
    void DrawImageMatrix(Plix::Image& source, float x, float y, const Plix::Matrix3x3& matrix, const Rect& clip,
                         const Color& tint, int, const Rect& sourceRect, bool, Plix::Image* mask,
                         const Rect& maskSource, const Rect& maskRect, const Plix::Matrix3x3& maskMatrix) override
    {
        draws.push_back({&source, x, y, matrix, clip, tint, sourceRect, mask, maskSource, maskRect, maskMatrix});
    }
    void FillRect(const Rect& rect, const Color& color, int) override { fills.push_back({rect, color}); }

    std::vector<Draw> draws;
    std::vector<std::pair<Rect, Color>> fills;
};

// Where a point of the picture lands under the matrix (before the draw's displacement).
inline PlixVector2 Map(const Plix::Matrix3x3& m, float x, float y)
{
    return m.TransformPoint({x, y});
}

// The developer log switched on for the test's lifetime, written into a scratch data folder.
class LogCapture {
public:
    LogCapture() : saved_(Plix::GetAppDataDir())
    {
        Plix::SetAppDataDir(data_.path() + "/");
        DebugSettings::Get()->Master = true;
    }
    ~LogCapture()
    {
        DebugSettings::Get()->Master = false;
        Plix::SetAppDataDir(saved_);
    }
    std::string Text() const { return testing_support::readWholeFile(data_.file("casual.log")); }
    bool Has(const std::string& line) const { return Text().find(line + "\n") != std::string::npos; }

private:
    testing_support::TempDir data_;
    std::string saved_;
};

class ComixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_ = fakes_.MakeEngine(dir_.path());
        engine_->mActive = true;
        comix_ = std::make_unique<KCComix>(nullptr, engine_.get());
    }
    void TearDown() override
    {
        comix_.reset();
        engine_.reset();
    }

    // The comix element of the text, parsed into the player.
    void Parse(const std::string& comix)
    {
        auto document = enginetest::ParseXml(comix);
        comix_->Parse(XmlSelectNode(document->Node(), "comix"));
    }
    void Write(const std::string& relative, const std::string& text) { dir_.write(relative, text); }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i)
            comix_->Update();
    }
    KCComixObjectPic& Pic(const std::string& name)
    {
        KCComixObjectPic* pic = comix_->FindObject(name) ? comix_->FindObject(name)->AsPic() : nullptr;
        EXPECT_NE(pic, nullptr) << name;
        static KCComixObjectPic none;
        return pic ? *pic : none;
    }
    KCComixActor& Actor(int episode, int index)
    {
        return *comix_->GetEpisode(episode).actors.at(static_cast<std::size_t>(index));
    }

    testing_support::TempDir dir_;
    pak_test::CurrentDir here_{dir_.path()};
    enginetest::EngineOnFakes fakes_;
    std::unique_ptr<KCEngine> engine_;
    std::unique_ptr<KCComix> comix_;
};

}  // namespace comixtest
