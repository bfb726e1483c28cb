// Decode speed of the image readers, each next to the format's reference decoder doing the same decode in the
// same process on the same file: libpng's simplified reader, TurboJPEG, giflib, OpenJPEG, and for TGA a plain
// read and copy of the pixel bytes (the floor). Bytes are the file's size, items are decoded pixels.
//
// The files are made at start-up with ImageMagick's convert from one seeded synthetic 1024 x 768 picture
// (plasma plus noise) into a temporary folder, which is removed at exit. The game-png row decodes the game's own
// 24 largest PNG pictures out of the archive of this build tree (shell/data.pak), as the game reads them; the
// game-lzp row its 24 largest sprite pages (.lzp), against libpng's simplified reader on the same pages as PNG
// (encoded at start-up, decoded from memory; a page in the packed form is read back as its ARGB pixels). The
// road/game-lzp row takes the same pages into the form the 2-D road holds a sprite page in, as its loader does: a
// page in the packed form straight into place, one in the dense form premultiplied in place, its run table made
// beside it and packed.
//
//   image_decode_bench                                  everything (about 15 s), then the summary table
//   image_decode_bench --benchmark_filter=jpeg          one format, ours and the peer
//   image_decode_bench --benchmark_min_time=2           steadier figures

#include <gif_lib.h>
#include <openjpeg.h>
#include <png.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/pak/pak_file.h"
#include "framework/pak/pak_interface.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/packed_page.h"
#include "graphics/software/memory_image.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// One decoded picture as the peers hand it back, in our word layout (OpenJPEG's peer keeps its component planes
// and leaves it empty).
using Pixels = std::vector<uint32_t>;

// ---- Test files --------------------------------------------------------------------------------------------

struct Case {
    const char* name;      // row of the table and benchmark name
    const char* file;      // in the temporary folder
    const char* convert;   // convert arguments between the source picture and the output path
    const char* peerName;  // what the peer column stands for
};

// The source carries an alpha gradient so the PNG and TGA have a real alpha channel to decode.
const Case kCases[] = {
    {"png", "img.png", "-strip PNG32:", "libpng simplified"},
    {"jpeg", "img.jpg", "-alpha off -quality 80 JPEG:", "TurboJPEG"},
    {"gif", "img.gif", "-alpha off -colors 256 GIF:", "giflib + palette"},
    {"j2k-lossless", "img_lossless.j2k", "-alpha off -quality 100 J2K:", "OpenJPEG decode"},
    {"j2k-lossy", "img_lossy.j2k", "-alpha off -quality 40 J2K:", "OpenJPEG decode"},
    {"tga", "img.tga", "-compress None -orient TopLeft TGA:", "fread + copy"},
};

constexpr const char* kSourceFile = "source.png";

// Every path in the folder, fixed before any signal handler is installed, so that an interrupted run (Ctrl-C, or
// a pipe into head) can still remove them with unlink and rmdir, which are safe to call from a handler.
std::vector<std::string> gCleanupPaths;  // the files, then the folder

void RemoveTempFiles() {
    for (const std::string& path : gCleanupPaths) {
        if (unlink(path.c_str()) != 0) rmdir(path.c_str());
    }
}

void OnFatalSignal(int signal) {
    RemoveTempFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The temporary folder and its files; everything in it goes when the program ends, normally or by a signal.
class TempFiles {
public:
    TempFiles() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/image_decode_bench.XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        gCleanupPaths.push_back(Path(kSourceFile));
        for (const Case& c : kCases) gCleanupPaths.push_back(Path(c.file));
        gCleanupPaths.push_back(dir_.string());
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, OnFatalSignal);
    }
    ~TempFiles() {
        if (dir_.empty()) return;
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    bool Ok() const { return !dir_.empty(); }
    std::string Path(const char* file) const { return (dir_ / file).string(); }

private:
    fs::path dir_;
};

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool Run(const std::string& command) {
    if (std::system(command.c_str()) == 0) return true;
    std::fprintf(stderr, "image_decode_bench: failed: %s\n", command.c_str());
    return false;
}

bool MakeFiles(const TempFiles& temp) {
    const std::string source = temp.Path(kSourceFile);
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    if (!Run("convert -seed 1 -size " + size + " plasma:fractal -attenuate 0.5 +noise Gaussian \\( -size " + size +
             " gradient:white-gray25 \\) -alpha off -compose CopyOpacity -composite -depth 8 PNG32:" + Quoted(source) +
             " 2>/dev/null"))
        return false;
    for (const Case& c : kCases) {
        if (!Run("convert " + Quoted(source) + " -depth 8 " + c.convert + Quoted(temp.Path(c.file)) + " 2>/dev/null"))
            return false;
    }
    return true;
}

int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// ---- Peers -------------------------------------------------------------------------------------------------

bool PeerPng(const std::string& path, Pixels& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;  // the same byte order as our words
    out.resize(size_t{image.width} * image.height);
    const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = length > 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(length));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// TurboJPEG works on a memory buffer, so the peer reads the whole file first: the same work our reader does
// through its source manager.
bool PeerJpeg(const std::string& path, Pixels& out) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    bool ok = tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                                  &subsampling, &colourspace) == 0;
    if (ok) {
        out.resize(size_t(width) * size_t(height));
        ok = tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
                           reinterpret_cast<unsigned char*>(out.data()), width, 0, height, TJPF_BGRA, 0) == 0;
    }
    tjDestroy(handle);
    return ok;
}

// The first image, expanded through its palette (local, else global) with the transparent index honoured.
bool PeerGif(const std::string& path, Pixels& out) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (ok) {
        const SavedImage& frame = gif->SavedImages[0];
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock control;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &control);
        ok = map != nullptr;
        if (ok) {
            uint32_t palette[256] = {};
            for (int i = 0; i < map->ColorCount && i < 256; ++i) {
                const GifColorType& c = map->Colors[i];
                palette[i] = 0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
            }
            if (control.TransparentColor >= 0 && control.TransparentColor < 256) palette[control.TransparentColor] = 0;
            const int width = gif->SWidth, height = gif->SHeight;
            const GifImageDesc& d = frame.ImageDesc;
            out.assign(size_t(width) * size_t(height), 0);
            for (int y = 0; y < d.Height; ++y) {
                const int row = d.Top + y;
                if (row < 0 || row >= height) continue;
                const GifByteType* src = frame.RasterBits + size_t(y) * size_t(d.Width);
                uint32_t* dst = out.data() + size_t(row) * size_t(width);
                for (int x = 0; x < d.Width; ++x) {
                    const int column = d.Left + x;
                    if (column >= 0 && column < width) dst[column] = palette[src[x]];
                }
            }
        }
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// A plain decode to OpenJPEG's component planes, without turning them into words.
bool PeerJ2k(const std::string& path, Pixels&) {
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    if (!stream) return false;
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    const bool ok = codec && opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
                    opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    opj_stream_destroy(stream);
    return ok;
}

// The least any TGA reader must do: read the file and copy the pixel bytes into place.
bool PeerTga(const std::string& path, Pixels& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char header[18];
    bool ok = std::fread(header, 1, sizeof header, file) == sizeof header;
    if (ok) {
        const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
        const size_t count = size_t(width) * size_t(height);
        std::vector<unsigned char> bytes(count * 4);
        ok = std::fseek(file, header[0], SEEK_CUR) == 0 && std::fread(bytes.data(), 4, count, file) == count;
        if (ok) {
            out.resize(count);
            std::memcpy(out.data(), bytes.data(), bytes.size());
        }
    }
    std::fclose(file);
    return ok;
}

using Ours = std::unique_ptr<ImageLib::Image> (*)(std::string_view);
using Peer = bool (*)(const std::string&, Pixels&);

struct Decoders {
    Ours ours;
    Peer peer;
};

const Decoders kDecoders[] = {
    {ReadPngImage, PeerPng},      {ReadJpegImage, PeerJpeg},    {ReadGifImage, PeerGif},
    {ReadJpeg2000Image, PeerJ2k}, {ReadJpeg2000Image, PeerJ2k}, {ReadTgaImage, PeerTga},
};
static_assert(std::size(kDecoders) == std::size(kCases));

// Makes sure both sides decode the picture, and says where their pixels differ, so a figure never stands for a
// refused file or a different decode. OpenJPEG's planes are not words and are not compared.
bool CheckDecoders(const std::string& path, const Case& c, const Decoders& d) {
    const std::unique_ptr<ImageLib::Image> ours = d.ours(path);
    Pixels peer;
    if (!ours || ours->GetWidth() != kWidth || ours->GetHeight() != kHeight) {
        std::fprintf(stderr, "image_decode_bench: our reader refused %s\n", path.c_str());
        return false;
    }
    if (!d.peer(path, peer)) {
        std::fprintf(stderr, "image_decode_bench: the peer refused %s\n", path.c_str());
        return false;
    }
    if (peer.size() != size_t{kWidth} * kHeight) return true;
    size_t differing = 0;
    int largest = 0;
    for (size_t i = 0; i < peer.size(); ++i) {
        const uint32_t a = ours->GetBits()[i], b = peer[i];
        if (a == b) continue;
        ++differing;
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    }
    if (differing > 0)
        std::printf("note: %s: ours and the peer differ in %zu pixels, by up to %d\n", c.name, differing, largest);
    return true;
}

// ---- Benchmarks --------------------------------------------------------------------------------------------

void SetCounters(benchmark::State& state, int64_t fileBytes) {
    state.SetBytesProcessed(state.iterations() * fileBytes);
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void RunOurs(benchmark::State& state, Ours decode, const std::string& path, int64_t fileBytes) {
    for (auto _ : state) {
        std::unique_ptr<ImageLib::Image> image = decode(path);
        if (!image || image->GetWidth() != kWidth || image->GetHeight() != kHeight) {
            state.SkipWithError("our reader refused the file");
            return;
        }
        benchmark::DoNotOptimize(image->GetBits());
    }
    SetCounters(state, fileBytes);
}

void RunPeer(benchmark::State& state, Peer decode, const std::string& path, int64_t fileBytes) {
    Pixels pixels;
    for (auto _ : state) {
        if (!decode(path, pixels)) {
            state.SkipWithError("the peer refused the file");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, fileBytes);
}

// ---- The game's own pictures -----------------------------------------------------------------------------------

// The largest pictures of a format (".PNG" or ".LZP") in the game's archive (data.pak beside the program of this
// build tree), as the game reads them: out of the mounted archive. Ours reads them through the archive layer as
// the game does; the peer decodes PNG from memory: each PNG entry's bytes read through the same layer, or each
// page encoded as PNG at start-up.
class GamePictures {
public:
    static constexpr size_t kPictures = 24;

    explicit GamePictures(const char* extension) : lzp_(std::strcmp(extension, ".LZP") == 0) {
        std::error_code error;
        const fs::path exe = fs::read_symlink("/proc/self/exe", error);
        const fs::path pack = exe.parent_path().parent_path() / "shell" / "data.pak";
        if (error || !fs::is_regular_file(pack) || !pak_.AddPakFile(pack.string())) return;
        // The largest pictures: the sheets of the guests, the heroine and the cooks.
        std::vector<std::pair<uint64_t, std::string>> sized;
        for (const auto& [key, entry] : pak_.Entries()) {
            const bool picture = key.size() > 8 && key.compare(key.size() - 4, 4, extension) == 0;
            if (picture && (key.rfind("TEX\\", 0) == 0 || key.rfind("TEX/", 0) == 0)) sized.emplace_back(entry.size, entry.name);
        }
        std::sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (size_t i = 0; i < sized.size() && i < kPictures; ++i) names_.push_back(sized[i].second);
        for (const std::string& name : names_) {
            std::unique_ptr<ImageLib::Image> image = Decode(name);
            std::vector<unsigned char> bytes;
            if (!image || !Read(name, bytes) || (lzp_ && !EncodePng(*image))) {
                names_.clear();
                return;
            }
            pixels_ += int64_t{image->GetWidth()} * image->GetHeight();
            bytes_ += static_cast<int64_t>(bytes.size());
        }
    }
    bool Ok() const { return !names_.empty(); }
    const std::vector<std::string>& Names() const { return names_; }
    // Ours: the game's reader of the format.
    std::unique_ptr<ImageLib::Image> Decode(const std::string& name) const {
        return lzp_ ? ReadLzpImage(name) : ReadPngImage(name);
    }
    // The peer's PNG bytes of the n-th picture.
    bool PngBytes(size_t n, std::vector<unsigned char>& bytes) const {
        if (!lzp_) return Read(names_[n], bytes);
        bytes = pngs_[n];
        return true;
    }
    int64_t Bytes() const { return bytes_; }
    int64_t Pixels() const { return pixels_; }

    static bool Read(const std::string& name, std::vector<unsigned char>& bytes) {
        PakFileHandle* file = PakFileOpen(name, "rb");
        if (!file) return false;
        bytes.clear();
        unsigned char chunk[65536];
        size_t got;
        while ((got = PakFileRead(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        PakFileClose(file);
        return !bytes.empty();
    }

private:
    bool EncodePng(const ImageLib::Image& image) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.GetWidth());
        png.height = static_cast<png_uint_32>(image.GetHeight());
        png.format = PNG_FORMAT_BGRA;
        png_alloc_size_t size = 0;
        if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.GetBits(), 0, nullptr)) return false;
        std::vector<unsigned char> bytes(size);
        if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.GetBits(), 0, nullptr)) return false;
        bytes.resize(size);
        pngs_.push_back(std::move(bytes));
        return true;
    }

    bool lzp_;
    PakInterface pak_;
    std::vector<std::string> names_;
    std::vector<std::vector<unsigned char>> pngs_;
    int64_t bytes_ = 0;
    int64_t pixels_ = 0;
};

// The pages taken into the form of a sprite page on the 2-D road, as its loader takes them. runsMB: what the pages' run tables hold (a byte a pixel would be pixels / 1e6); wordsMB: what their
// premultiplied words hold (a word a pixel would be 4 pixels / 1e6).
void RunGamePagesOnTheRoad(benchmark::State& state, const GamePictures& pictures) {
    double runBytes = 0, wordBytes = 0;
    for (auto _ : state) {
        runBytes = 0;
        wordBytes = 0;
        for (const std::string& name : pictures.Names()) {
            Plix::MemoryImage page(nullptr);
            // A page in the packed form goes into place as it is; one in the dense form is made so.
            if (std::unique_ptr<ImageLib::PackedPage> packed = ImageLib::ReadPackedPage(name)) {
                page.AdoptPackedPage(std::move(*packed));
            } else {
                std::unique_ptr<ImageLib::Image> decoded = pictures.Decode(name);
                if (!decoded) {
                    state.SkipWithError("our reader refused a picture");
                    return;
                }
                const int width = decoded->GetWidth(), height = decoded->GetHeight();
                page.AdoptBits(decoded->TakeBits(), width, height, true);
                page.ConvertToNativeAlpha();
                page.BuildRLAlpha();
                page.PackNativeAlpha();
            }
            const Plix::RunTable* runs = page.RLAlpha;
            benchmark::DoNotOptimize(runs);
            runBytes += static_cast<double>(runs->Bytes());
            wordBytes += 4.0 * static_cast<double>(page.NativeAlphaWords());
        }
    }
    state.counters["runsMB"] = runBytes / 1e6;
    state.counters["wordsMB"] = wordBytes / 1e6;
    state.counters["pixelsM"] = static_cast<double>(pictures.Pixels()) / 1e6;
    state.SetBytesProcessed(state.iterations() * pictures.Bytes());
    state.SetItemsProcessed(state.iterations() * pictures.Pixels());
}

void RunGamePictures(benchmark::State& state, const GamePictures& pictures, bool ours) {
    std::vector<unsigned char> bytes;
    Pixels pixels;
    for (auto _ : state) {
        for (size_t n = 0; n < pictures.Names().size(); ++n) {
            if (ours) {
                std::unique_ptr<ImageLib::Image> image = pictures.Decode(pictures.Names()[n]);
                if (!image) {
                    state.SkipWithError("our reader refused a picture");
                    return;
                }
                benchmark::DoNotOptimize(image->GetBits());
                continue;
            }
            png_image image;
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            if (!pictures.PngBytes(n, bytes) || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
                state.SkipWithError("the peer refused a picture");
                return;
            }
            image.format = PNG_FORMAT_BGRA;
            pixels.resize(size_t{image.width} * image.height);
            const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
            png_image_free(&image);
            if (!ok) {
                state.SkipWithError("the peer refused a picture");
                return;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * pictures.Bytes());
    state.SetItemsProcessed(state.iterations() * pictures.Pixels());
}

// ---- Report ------------------------------------------------------------------------------------------------

// The console output, then one table: per format, both rates of ours and of the peer, and ours / peer.
class Reporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    struct Row {
        std::string format;
        std::string peerName;
    };
    void AddRow(Row row) { rows_.push_back(std::move(row)); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate;
            if (median && run.aggregate_name != "median") continue;
            Rates& rates = results_[run.run_name.function_name];
            if (rates.median && !median) continue;  // with repetitions, the median stands for the name
            rates.bytes = Counter(run, "bytes_per_second");
            rates.items = Counter(run, "items_per_second");
            rates.median = median;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        char line[200];
        std::snprintf(line, sizeof line, "\n%-13s %9s %9s   %9s %9s   %6s   %s\n", "format", "ours MB/s", "Mpx/s",
                      "peer MB/s", "Mpx/s", "ratio", "peer");
        out << line;
        for (const Row& row : rows_) {
            const Rates* ours = Find("ours/" + row.format);
            const Rates* peer = Find("peer/" + row.format);
            if (!ours && !peer) continue;
            const std::string ratio = ours && peer && peer->items > 0 ? Figure(ours->items / peer->items, 2) : "-";
            std::snprintf(line, sizeof line, "%-13s %9s %9s   %9s %9s   %6s   %s\n", row.format.c_str(),
                          ours ? Figure(ours->bytes / 1e6, 1).c_str() : "-",
                          ours ? Figure(ours->items / 1e6, 1).c_str() : "-",
                          peer ? Figure(peer->bytes / 1e6, 1).c_str() : "-",
                          peer ? Figure(peer->items / 1e6, 1).c_str() : "-", ratio.c_str(), row.peerName.c_str());
            out << line;
        }
        out << "(MB = 10^6 bytes of file in, Mpx = 10^6 pixels out; ratio = ours / peer; TGA's peer is the floor)\n";
        out.flush();
    }

private:
    struct Rates {
        double bytes = 0;
        double items = 0;
        bool median = false;
    };

    static double Counter(const Run& run, const char* name) {
        const auto it = run.counters.find(name);
        return it == run.counters.end() ? 0 : it->second.value;
    }
    static std::string Figure(double value, int decimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    const Rates* Find(const std::string& name) const {
        const auto it = results_.find(name);
        return it == results_.end() ? nullptr : &it->second;
    }

    std::vector<Row> rows_;
    std::map<std::string, Rates> results_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::TempFiles temp;
    if (!temp.Ok()) {
        std::fprintf(stderr, "image_decode_bench: cannot create a temporary folder\n");
        return 1;
    }
    if (!bench::MakeFiles(temp)) return 1;

    bench::Reporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    for (size_t i = 0; i < std::size(bench::kCases); ++i) {
        const bench::Case& c = bench::kCases[i];
        const bench::Decoders& d = bench::kDecoders[i];
        const std::string path = temp.Path(c.file);
        const int64_t bytes = bench::FileSize(path);
        if (bytes <= 0) {
            std::fprintf(stderr, "image_decode_bench: %s was not written\n", path.c_str());
            return 1;
        }
        if (!bench::CheckDecoders(path, c, d)) return 1;
        benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(),
                                     [d, path, bytes](benchmark::State& s) { bench::RunOurs(s, d.ours, path, bytes); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("peer/") + c.name).c_str(),
                                     [d, path, bytes](benchmark::State& s) { bench::RunPeer(s, d.peer, path, bytes); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        reporter.AddRow({c.name, c.peerName});
    }

    // The game's pictures, when this tree has its archive.
    const bench::GamePictures pngs(".PNG");
    const bench::GamePictures pages(".LZP");
    for (const auto& [format, pictures] : {std::pair{"game-png", &pngs}, std::pair{"game-lzp", &pages}}) {
        if (!pictures->Ok()) continue;
        for (const bool ours : {true, false}) {
            benchmark::RegisterBenchmark((std::string(ours ? "ours/" : "peer/") + format).c_str(),
                                         [pictures = pictures, ours](benchmark::State& s) {
                                             bench::RunGamePictures(s, *pictures, ours);
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        reporter.AddRow({format, "libpng simplified"});
    }
    if (pages.Ok()) {
        benchmark::RegisterBenchmark("road/game-lzp",
                                     [&pages](benchmark::State& s) { bench::RunGamePagesOnTheRoad(s, pages); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
