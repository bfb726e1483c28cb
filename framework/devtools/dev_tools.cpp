// Developer tools: screenshots, the image dump, the overlays and the leak report.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "framework/app/app_data_dir.h"
#include "framework/app/display.h"
#include "framework/app/image_factory.h"
#include "framework/app/plix_app_base.h"
#include "framework/devtools/dev_image_tools.h"
#include "framework/devtools/dev_overlays.h"
#include "framework/devtools/dev_tools_text.h"
#include "framework/devtools/leak_table.h"
#include "framework/draw/font_factory.h"
#include "framework/draw/graphics.h"
#include "framework/perf/perf_timer.h"
#include "framework/text/path_util.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_format.h"
#include "framework/widgets/widget_manager.h"
#include "platform/files/file_io.h"
#include "platform/system/clock.h"

namespace Plix {

namespace {

// Set through SetDevImageTools. While it is null, screenshots and the image dump do nothing, and
// overlays are made without preparation or change marks.
DevImageTools* gDevImageTools = nullptr;

// Side of the square thumbnails in the image dump, matching the WIDTH and HEIGHT written into its
// page.
constexpr int kThumbSide = 64;
// Width of each overlay image; its height follows the font, at the font height plus 4.
constexpr int kOverlayWidth = 50;

// The local time in asctime's form, line break included.
std::string AscTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If localtime fails, the zeroed tm is formatted instead; if strftime cannot fit the text,
    // only the line break is returned.
    if (const std::tm* parts = std::localtime(&now)) {
        local = *parts;
    }
    char text[64];
    if (std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) == 0) {
        return "\n";
    }
    return text;
}

std::string Thousands(int64_t value) {
    // Values outside the int range are clamped to its ends before formatting, so a larger byte
    // count prints as the int limit.
    return WStringToString(FormatWithThousands(static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX))));
}

std::string StoreCell(const char* name, int64_t bytes) {
    // A zero byte count leaves the cell blank instead of showing the store's name with 0.
    return bytes == 0 ? "<TD>&nbsp;</TD>" : std::string("<TD>") + name + "<BR>" + Thousands(bytes) + "</TD>";
}

// An unset flag gives a blank cell, which keeps the columns aligned.
std::string FlagCell(const char* name, bool on) { return std::string("<TD>") + (on ? name : "&nbsp;") + "</TD>"; }

}  // namespace

void SetDevImageTools(DevImageTools* tools) { gDevImageTools = tools; }
DevImageTools* GetDevImageTools() { return gDevImageTools; }

int NextScreenshotNumber(const std::string& folder) {
    int highest = 0;
    std::error_code ec;
    // An error opening or walking the folder ends the scan with what was found so far, so a
    // missing folder gives 1.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name shorter than four characters cannot end in the extension, and the check also
        // keeps substr in range.
        if (name.size() < 4) {
            continue;
        }
        int number = 0;
        // Like the scan of "image%d.png": the number after "image" counts whatever follows it.
        if (StringToUpper(name.substr(name.size() - 4)) == ".PNG" &&
            std::sscanf(name.c_str(), "image%d", &number) == 1) {
            highest = std::max(highest, number);
        }
    }
    // Example: image3.png and image12.PNG give 13, and the numbers 4..11 stay unused.
    return highest + 1;
}

std::vector<uint32_t> MakeThumbnail(const uint32_t* pixels, int width, int height) {
    // Returns an empty vector instead of reading through a null or empty source.
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    std::vector<uint32_t> thumb(kThumbSide * kThumbSide);
    for (int y = 0; y < kThumbSide; ++y) {
        // The source row under the centre of target row y, computed in 64 bits so large images do
        // not overflow. For height 128, y 0 maps to row 1 and y 63 to row 127, always within
        // 0..height-1.
        const int64_t sy = static_cast<int64_t>((y + 0.5) * height) / kThumbSide;
        for (int x = 0; x < kThumbSide; ++x) {
            const int64_t sx = static_cast<int64_t>((x + 0.5) * width) / kThumbSide;
            thumb[static_cast<size_t>(y * kThumbSide + x)] = pixels[sy * width + sx];
        }
    }
    return thumb;
}

std::string FormatDemoTime(int64_t ms) {
    // Negative times clamp to zero. Hours do not wrap: 3,725,000 ms gives 01:02:05, and 100 hours
    // shows as 100.
    const long long t = std::max<int64_t>(ms, 0);
    return StrFormat("%02lld:%02lld:%02lld", t / 3600000, t / 60000 % 60, t / 1000 % 60);
}

// Quotes pass through unchanged; the dump uses this for the text of a table cell, not for an
// attribute.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Created on first use with the application's clock, which the frame-rate stopwatch runs on; later
// calls return the same object.
DevOverlayState& PlixAppBase::DevOverlays() {
    if (!mDevOverlays) {
        mDevOverlays = std::make_shared<DevOverlayState>(mClock);
    }
    return *mDevOverlays;
}

// Each call flips profiling. Starting clears the backlog first; stopping shows the results in a
// message box and then clears it.
void PlixAppBase::ToggleProfiling() {
    if (!PerfIsEnabled()) {
        ResetBacklog(false);
        PerfStart();
    } else {
        PerfStop();
        ShowMessageBoxA(PerfGetResults(), "Perf Results", 0);
        ResetBacklog(false);
    }
}

// The restart flag makes the next DrawFpsOverlay redraw at once, showing 0 until a full second has
// been timed.
void PlixAppBase::RestartFpsOverlay() {
    DevOverlayState& state = DevOverlays();
    state.fpsTimer.Start();
    state.fpsFrames = 0;
    state.fpsValue = 0;
    state.fpsRestart = true;
}

void PlixAppBase::TakeScreenshot() {
    DevImageTools* tools = GetDevImageTools();
    Image* screen = mDisplayInterface ? mDisplayInterface->GetScreenImage() : nullptr;
    // Needs both the image tools and a screen image; without either, nothing is written.
    if (tools == nullptr || screen == nullptr) {
        return;
    }
    const std::string folder = GetAppDataDir() + "_screenshots";
    CreateFolderPath(folder);
    // The number is one past the highest existing image number, so no existing shot's name is
    // reused.
    const std::string file = folder + "/image" + std::to_string(NextScreenshotNumber(folder)) + ".png";
    std::vector<uint32_t> pixels;
    // The backlog is reset only when reading the pixels and writing the file both succeed.
    if (tools->ReadPixels(*screen, pixels) && tools->WritePng(file, screen->width, screen->height, pixels.data())) {
        ResetBacklog(false);
    }
}

void PlixAppBase::DumpImageList() {
    DevImageTools* tools = GetDevImageTools();
    if (tools == nullptr) {
        return;
    }
    const std::string dir = GetAppDataDir() + "_dump";
    // The folder is emptied first, so files from an earlier dump with more entries do not linger
    // beside the new list.
    DeleteFolderTree(dir);
    CreateFolderPath(dir);

    struct Entry {
        Image* image;
        ImageMemoryInfo info;
    };
    std::vector<Entry> entries;
    ImageMemoryInfo sums;
    for (Image* image : MemoryImages()) {
        const ImageMemoryInfo info = tools->MemoryInfo(*image);
        // Store sizes are summed before sorting, and the totals row is built from these sums.
        sums.AddStores(info);
        entries.push_back({image, info});
    }
    // Largest total first; the stable sort keeps MemoryImages order among equal totals.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.info.Total() > b.info.Total(); });

    const int64_t grandTotal = sums.Total();
    std::string html = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + AscTimeNow() + "</B></FONT><BR>";
    html += "Total Image Allocation: " + Thousands(grandTotal) + " bytes<BR>";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    int k = 0;
    for (const Entry& entry : entries) {
        Image& image = *entry.image;
        const ImageMemoryInfo& info = entry.info;
        // File names come from the rank k, so img0000.png holds the image with the largest total.
        const std::string img = StrFormat("img%04d.png", k);
        const std::string thumb = StrFormat("thumb%04d.jpg", k);
        ++k;
        html += "<TR>\n";
        html += "<TD><A HREF=" + img + "><IMG SRC=" + thumb + " WIDTH=64 HEIGHT=64></A></TD>\n";
        html += StrFormat("<TD ALIGN=RIGHT>%d x %d<BR>", image.width, image.height) + Thousands(info.Total()) +
                " bytes</TD>\n";
        html += StoreCell("mBits", info.bits) + "\n";
        html += StoreCell("Palletized", info.palettized) + "\n";
        html += StoreCell("DDSurface", info.surface) + "\n";
        // The texture cell is filled only when a texture set exists with a nonzero size.
        if (info.hasTextureSet && info.texture != 0) {
            html += "<TD>Texture<BR>" + info.textureFormat + "<BR>" + Thousands(info.texture) + "</TD>\n";
        } else {
            html += "<TD>&nbsp;</TD>\n";
        }
        html += FlagCell("Volatile", info.isVolatile) + "\n";
        html += FlagCell("Forced", info.forced) + "\n";
        html += FlagCell("HasAlpha", info.hasAlpha) + "\n";
        html += FlagCell("HasTrans", info.hasTrans) + "\n";
        html += StoreCell("NativeAlpha", info.nativeAlpha) + "\n";
        html += StoreCell("RLAlpha", info.rlAlpha) + "\n";
        html += StoreCell("RLAdditive", info.rlAdditive) + "\n";
        html += "<TD>" + (image.filePath.empty() ? std::string("&nbsp;") : HtmlEscape(image.filePath)) + "</TD>\n";
        html += "</TR>\n";

        // An image without readable pixels gets its row but no pictures.
        std::vector<uint32_t> pixels;
        if (tools->ReadPixels(image, pixels)) {
            const std::vector<uint32_t> small = MakeThumbnail(pixels.data(), image.width, image.height);
            tools->WriteJpeg(dir + "/" + thumb, kThumbSide, kThumbSide, small.data());
            tools->WritePng(dir + "/" + img, image.width, image.height, pixels.data());
        }
    }
    // The totals row follows the 14 columns above: label, total, four stores, four blank flag
    // columns, three alpha stores and a blank path.
    html += "<TD>Totals</TD>";
    for (int64_t value : {grandTotal, sums.bits, sums.palettized, sums.surface, sums.texture}) {
        html += "<TD>" + Thousands(value) + "</TD>";
    }
    html += "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>";
    for (int64_t value : {sums.nativeAlpha, sums.rlAlpha, sums.rlAdditive}) {
        html += "<TD>" + Thousands(value) + "</TD>";
    }
    html += "<TD>&nbsp;</TD></TABLE></CENTER></BODY></HTML>";
    // The page is written once every image's files are done.
    plat::writeFileAtomic(dir + "/imagelist.html", html);
}

// Makes an overlay's image and font when missing; false when either cannot be made here.
static bool MakeOverlay(PlixAppBase& app, std::unique_ptr<Image>& image, std::unique_ptr<Font>& font,
                        ImageFactory* images, FontFactory* fonts) {
    // The font is made once per slot. When a factory is missing, the overlay is skipped and tried
    // again on the next call.
    if (!font && fonts) {
        font = fonts->MakeSysFont("Tahoma", 8, 0, false, false, false);
    }
    if (!image && font && images) {
        image = images->NewImage(&app, kOverlayWidth, font->GetHeight() + 4);
        if (image && GetDevImageTools()) {
            GetDevImageTools()->PrepareOverlayImage(*image);
        }
    }
    return image && font;
}

static void RenderOverlay(Image& image, Font& font, const std::string& text) {
    // Fills the whole image with black, then draws white text 2 pixels in, with its baseline one
    // ascent down from the top.
    Graphics g(&image);
    g.SetFont(&font);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, image.width, image.height);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(StringToWString(text), 2, font.GetAscent());
    if (GetDevImageTools()) {
        // Tells the tools that the image's pixels changed.
        GetDevImageTools()->MarkChanged(image);
    }
}

void PlixAppBase::DrawFpsOverlay() {
    DevOverlayState& state = DevOverlays();
    // Counted before the overlay exists, so frames from before its creation count toward the first
    // reading.
    ++state.fpsFrames;
    if (!MakeOverlay(*this, state.overlayImage, state.fpsFont, mServices.images, mServices.fonts)) {
        return;
    }
    const double elapsed = state.fpsTimer.GetDuration();
    // Redraws about once a second at most, unless a restart is pending.
    if (elapsed < 1000.0 && !state.fpsRestart) {
        return;
    }
    state.fpsTimer.Stop();
    if (state.fpsRestart) {
        state.fpsRestart = false;
        state.fpsValue = 0;
    } else {
        // Rounded frames per second over the timed span: 59 frames in 980 ms gives 60.2, shown as
        // 60.
        state.fpsValue = static_cast<int>(state.fpsFrames * 1000.0 / state.fpsTimer.GetDuration() + 0.5);
    }
    state.fpsTimer.Start();
    state.fpsFrames = 0;
    RenderOverlay(*state.overlayImage, *state.fpsFont, "FPS: " + std::to_string(state.fpsValue));
}

void PlixAppBase::DrawMousePosOverlay(int x, int y) {
    DevOverlayState& state = DevOverlays();
    // Shares overlayImage with the frame-rate overlay, since the mode shows only one of them, but
    // keeps its own font.
    if (!MakeOverlay(*this, state.overlayImage, state.mousePosFont, mServices.images, mServices.fonts)) {
        return;
    }
    // Redrawn on every call, unlike the frame-rate text.
    RenderOverlay(*state.overlayImage, *state.mousePosFont, std::to_string(x) + "," + std::to_string(y));
}

void PlixAppBase::DrawDemoTimeOverlay() {
    DevOverlayState& state = DevOverlays();
    if (!MakeOverlay(*this, state.demoTimeImage, state.demoTimeFont, mServices.images, mServices.fonts)) {
        return;
    }
    const uint32_t now = mClock->nowMs();
    // At multiplier 2 the countdown redraws every 500 ms; a zero or negative multiplier uses 1000
    // ms.
    const double interval = mUpdateMultiplier > 0.0 ? 1000.0 / mUpdateMultiplier : 1000.0;
    // The unsigned subtraction keeps the gap correct when the millisecond clock wraps.
    if (static_cast<double>(now - state.demoTimeLastTick) < interval) {
        return;
    }
    state.demoTimeLastTick = now;
    // Remaining updates times mFrameTime, in 64 bits. With 400 of 1000 updates done and mFrameTime
    // 10, this gives 6000 ms, shown as 00:00:06.
    const int64_t left = (int64_t{mDemoLength} - mUpdateCount) * mFrameTime;
    RenderOverlay(*state.demoTimeImage, *state.demoTimeFont, FormatDemoTime(left));
}

void PlixAppBase::RefreshDebugOverlays() {
    if (!mShowDebugOverlay || mDisplayLost) {
        return;
    }
    // Mode 0 shows the frame rate and mode 1 the pointer position. Any other mode draws neither,
    // but the demo time still shows.
    if (mDebugOverlayMode == 0) {
        DrawFpsOverlay();
    } else if (mDebugOverlayMode == 1 && mWidgetManager) {
        DrawMousePosOverlay(mWidgetManager->lastMouseX, mWidgetManager->lastMouseY);
    }
    if (mPlayingDemo) {
        DrawDemoTimeOverlay();
    }
}

void PlixAppBase::DrawDebugOverlays() {
    Image* screen = mDisplayInterface ? mDisplayInterface->GetScreenImage() : nullptr;
    // Draws only overlay images that already exist; before DevOverlays has made the state, there
    // is nothing to draw.
    if (!mShowDebugOverlay || !mDevOverlays || screen == nullptr) {
        return;
    }
    Graphics g(screen);
    const Image* overlay = mDevOverlays->overlayImage.get();
    if (overlay) {
        // Bottom-right corner, 10 pixels from each edge of the application's size.
        g.DrawImage(*mDevOverlays->overlayImage, mWidth - overlay->width - 10, mHeight - overlay->height - 10);
    }
    if (mPlayingDemo && mDevOverlays->demoTimeImage) {
        Image& demo = *mDevOverlays->demoTimeImage;
        // Stacked above the main overlay with a 5-pixel gap, or 15 pixels from the bottom when
        // there is no main overlay.
        g.DrawImage(demo, mWidth - demo.width - 10, mHeight - (overlay ? overlay->height : 0) - demo.height - 15);
    }
}

void PlixAppBase::WriteLeakReport(const std::string& folder) {
    // Written only when reporting is switched on and a table exists.
    if (!LeakTable::sReportEnabled || LeakTable::sTable == nullptr) {
        return;
    }
    const std::string report = LeakTable::sTable->Report(AscTimeNow());
    // Goes into the folder as mem_leaks.txt, and also to standard error after a blank line.
    plat::writeFileAtomic(AddTrailingSlash(folder, false) + "mem_leaks.txt", report);
    std::fputs(("\n" + report).c_str(), stderr);
}

}  // namespace Plix
