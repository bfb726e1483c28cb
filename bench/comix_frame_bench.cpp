// A cutscene frame on the 2-D road at 1024 x 768 in 32 bits: the player's update step and its draw into the
// display's screen image, for a cutscene of 20 pictures (ten from an atlas pack made by the atlas tool's packer,
// ten of their own files, flat colours) animated by 40 looping actors: moves, fades, turns and scales, in one
// episode that lasts as long as a cutscene may.
// The pictures are display images, as the game makes them; nothing is presented.
//
// Rows, in microseconds:
//   Comix/Update    one 10 ms step of the player (every actor of the running episode applied)
//   Comix/Draw      the draw: the clear to black and the 20 pictures through the matrix blit
//   Comix/Frame     both
// The goal is a frame within 2 ms. No peer on this machine plays these cutscenes, so there is no outside row.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/frame_bench_engine.h"
#include "cafe/comix/kc_comix.h"
#include "engine/app/kc_engine.h"
#include "framework/draw/graphics.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "platform/display/display_device.h"
#include "platform/files/file_io.h"
#include "tests/support/fakes/recording_sound_backend.h"
#include "tools/atlas/atlas_packer.h"

namespace bench {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kPictures = 20;
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;


AtlasTool::AtlasImage Flat(int index)
{
    AtlasTool::AtlasImage image;
    image.width = kPictureWidth;
    image.height = kPictureHeight;
    const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(40 + index * 9) << 16 |
                                 static_cast<std::uint32_t>(200 - index * 7) << 8 | 90u;
    image.pixels.assign(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, colour);
    // A transparent border, as drawn pictures have, for the packer to trim.
    for (int x = 0; x < kPictureWidth; ++x)
        for (int y : {0, 1, kPictureHeight - 2, kPictureHeight - 1})
            image.pixels[static_cast<std::size_t>(y) * kPictureWidth + x] = 0;
    return image;
}

bool WritePng(const std::string& path, const AtlasTool::AtlasImage& source)
{
    ImageLib::Image image;
    if (!image.Allocate(source.width, source.height))
        return false;
    std::copy(source.pixels.begin(), source.pixels.end(), image.GetBits());
    return WritePngImage(path, image);
}

// Ten pictures packed, ten loose, and the cutscene that moves them all.
bool WriteContent(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/cfg");
    std::filesystem::create_directories(folder + "/comix/bench");
    AtlasTool::AtlasDescription description;
    std::vector<AtlasTool::AtlasImage> packed;
    for (int i = 0; i < kPictures / 2; ++i) {
        description.pictures.push_back({"comix/bench/p" + std::to_string(i) + ".png", ""});
        packed.push_back(Flat(i));
    }
    AtlasTool::AtlasPack pack;
    if (!AtlasTool::PackPictures(description, packed, &pack))
        return false;
    for (std::size_t page = 0; page < pack.pages.size(); ++page) {
        if (!WritePng(AtlasTool::PagePath(folder + "/comix/bench", static_cast<int>(page)), pack.pages[page]))
            return false;
    }
    if (!plat::writeFileAtomic(folder + "/comix/bench_atlaspack.xml", AtlasTool::FormatPackXml(pack)))
        return false;
    for (int i = kPictures / 2; i < kPictures; ++i) {
        if (!WritePng(folder + "/comix/bench/p" + std::to_string(i) + ".png", Flat(i)))
            return false;
    }
    std::string objects;
    std::string actors;
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "p" + std::to_string(i);
        const int x = (i % 5) * 200;
        const int y = (i / 5) * 180;
        objects += "<object type=\"pic\" name=\"" + name + "\" file=\"comix/bench/" + name + ".png\" pos=\"" +
                   std::to_string(x) + ";" + std::to_string(y) + "\"/>";
        actors += "<actor action=\"change_pos_x\" object=\"" + name + "\" val1=\"" + std::to_string(x) +
                  "\" val2=\"" + std::to_string(x + 40) + "\" t1=\"0\" t2=\"3\" loop=\"1\" rule=\"sin\"/>";
        if (i % 4 == 0)
            actors += "<actor action=\"change_angle\" object=\"" + name +
                      "\" val1=\"0\" val2=\"360\" t1=\"0\" t2=\"4\" loop=\"1\"/>";
        else if (i % 4 == 1)
            actors += "<actor action=\"change_scale\" object=\"" + name +
                      "\" val1=\"0.8\" val2=\"1.2\" t1=\"0\" t2=\"2\" loop=\"1\" rule=\"roof\"/>";
        else
            actors += "<actor action=\"change_alpha\" object=\"" + name +
                      "\" val1=\"0.4\" val2=\"1\" t1=\"0\" t2=\"2\" loop=\"1\" rule=\"roof\"/>";
    }
    const std::string xml = "<comixes><comix name=\"bench\" atlaspack=\"comix/bench\" zclearBack=\"1\"><objects>" +
                            objects + "</objects><episodes><episode finish_delay=\"1000000\">" + actors +
                            "</episode></episodes></comix></comixes>";
    return plat::writeFileAtomic(folder + "/cfg/comix.xml", xml);
}

class Scene {
public:
    Scene()
    {
        char folder[] = "/tmp/comix_frame_bench.XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        previous_ = std::filesystem::current_path();
        if (!WriteContent(folder_))
            return;
        Plix::AppServices services;
        services.images = &images_;
        engine_ = std::make_unique<FrameBenchEngine>(std::move(services), folder_, &sound_);
        window_ = SDL_CreateWindow("bench", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
        if (!window_ || !engine_->AttachDisplay(SDL_GetWindowID(window_), 32))
            return;
        comix_ = std::make_unique<KCComix>(nullptr, engine_.get());
        if (!comix_->Load("bench") || comix_->GetObjects().size() != kPictures)
            return;
        comix_->SetVisible(true);
        // Every picture drawn once: a first draw builds the picture's caches for the screen.
        Plix::Graphics g(Screen());
        comix_->Draw(g);
        ready_ = true;
    }
    ~Scene()
    {
        comix_.reset();
        engine_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        if (!previous_.empty())
            std::filesystem::current_path(previous_);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    bool Ready() const { return ready_; }
    KCComix& Comix() { return *comix_; }
    Plix::Image* Screen() { return engine_->GetDisplay()->GetScreenImage(); }

private:
    std::string folder_;
    std::filesystem::path previous_;
    plat::RecordingSoundBackend sound_;
    Plix::DDImageFactory images_;
    std::unique_ptr<FrameBenchEngine> engine_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<KCComix> comix_;
    bool ready_ = false;
};

std::unique_ptr<Scene> gScene;

void Run(benchmark::State& state, bool update, bool draw)
{
    if (!gScene)
        gScene = std::make_unique<Scene>();
    if (!gScene->Ready()) {
        state.SkipWithError("the cutscene did not load");
        return;
    }
    KCComix& comix = gScene->Comix();
    for (auto _ : state) {
        if (update)
            comix.Update();
        if (draw) {
            Plix::Graphics g(gScene->Screen());
            comix.Draw(g);
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv)
{
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven))
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    const auto add = [&](const char* name, bool update, bool draw) {
        auto* b = benchmark::RegisterBenchmark(name, [update, draw](benchmark::State& s) { bench::Run(s, update, draw); });
        b->Unit(benchmark::kMicrosecond);
        if (!minTimeGiven)
            b->MinTime(0.2);
    };
    add("Comix/Update", true, false);
    add("Comix/Draw", false, true);
    add("Comix/Frame", true, true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::gScene.reset();
    SDL_Quit();
    return 0;
}
