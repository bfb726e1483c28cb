/*
 * Turns drawing and widget activity into strings, so that tests can compare logs of what happened
 * instead of pixels. RecordingImage logs each drawing call it receives into its own calls list.
 * When shared is set, it also logs the call, prefixed with its name, into a log that widgets write
 * to as well. FixedFont gives fixed text metrics and logs draws in target coordinates. FakeHost
 * logs host calls and answers from two settable flags. RecordingWidget appends "name:Event"
 * entries to a Log it holds by reference, so that Log must outlive the widget.
 */
#pragma once

// Recording fakes shared by the drawing and widget tests.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "framework/draw/image.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "framework/widgets/widget_manager_host.h"

namespace widget_test {

using Log = std::vector<std::string>;

// Formats a rect as "x,y,width,height", the form every log entry below uses; for example, Rect(1,
// 2, 3, 4) gives "1,2,3,4".
inline std::string R(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// An image that logs every drawing operation it receives, with the arguments that matter to the caller.
class RecordingImage : public Plix::Image {
public:
    // Width and height are inherited fields set directly. The name tags shared-log entries, and
    // Src prints it when this image is the source of another image's draw.
    RecordingImage(int w, int h, std::string name = "dest") : mName(std::move(name)) {
        width = w;
        height = h;
    }

    // Logs only the vertex count and clip, then reports false to the caller; nothing is drawn.
    bool FillPolygon(const int*, int count, const Rect& clip, const Color&, int, int, int) override {
        Add("FillPolygon " + std::to_string(count) + " clip " + R(clip));
        return false;
    }
    // Only the alpha and the mode are logged, so tests can tell blended fills apart; the colour
    // channels are not recorded.
    void FillRect(const Rect& r, const Color& c, int mode) override {
        Add("FillRect " + R(r) + " a" + std::to_string(c.alpha) + " m" + std::to_string(mode));
    }
    void DrawRect(const Rect& r, const Color&, int) override { Add("DrawRect " + R(r)); }
    void ClearRect(const Rect& r) override { Add("ClearRect " + R(r)); }
    // Each coordinate goes through N, so 3.0 logs as "3" and 2.5 as "2.5".
    void DrawLine(double x1, double y1, double x2, double y2, const Color&, int) override {
        Add("DrawLine " + N(x1) + "," + N(y1) + "-" + N(x2) + "," + N(y2));
    }
    void DrawLineSmooth(double, double, double, double, const Color&, int) override { Add("DrawLineSmooth"); }
    void FillSpans(const Plix::Span*, int count, const Color&, int) override {
        Add("FillSpans " + std::to_string(count));
    }
    void FillSpansCoverage(const Plix::Span*, int, const Color&, int, const uint8_t*, int, int, int, int) override {
        Add("FillSpansCoverage");
    }
    // The source prints by name, and " tinted" is appended only for a non-white tint.
    void DrawImage(Image& src, int x, int y, const Rect& s, const Color& tint, int) override {
        Add("DrawImage " + Src(src) + " at " + std::to_string(x) + "," + std::to_string(y) + " src " + R(s) +
            Tint(tint));
    }
    void DrawImageF(Image& src, float, float, const Rect&, const Rect&, const Color&, int) override {
        Add("DrawImageF " + Src(src));
    }
    void DrawImageRotated(Image& src, float, float, const Rect&, const Rect&, const Color&, int, double, float,
                          float) override {
        Add("DrawImageRotated " + Src(src));
    }
    // " fast" is appended only when fast is true, so entries for the default path stay short.
    void DrawImageStretched(Image& src, const Rect& d, const Rect& s, const Rect& clip, const Color& tint, int,
                            bool fast) override {
        Add("DrawImageStretched " + Src(src) + " dest " + R(d) + " src " + R(s) + " clip " + R(clip) +
            Tint(tint) + (fast ? " fast" : ""));
    }
    // " linear" and " masked" are appended only when set; the two matrices and the mask rects are
    // not logged.
    void DrawImageMatrix(Image& src, float x, float y, const Plix::Matrix3x3&, const Rect& clip, const Color&,
                         int, const Rect& s, bool linear, Image* mask, const Rect&, const Rect&,
                         const Plix::Matrix3x3&) override {
        Add("DrawImageMatrix " + Src(src) + " at " + N(x) + "," + N(y) + " src " + R(s) + " clip " + R(clip) +
            (linear ? " linear" : "") + (mask ? " masked" : ""));
    }
    void DrawTexturedTriangles(Image& src, const RasterVertex*, int count, const Rect&, const Color&, int, float,
                               float, bool) override {
        Add("DrawTexturedTriangles " + Src(src) + " " + std::to_string(count));
    }
    void DrawImageMirrored(Image& src, int, int, const Rect&, const Color&, int) override {
        Add("DrawImageMirrored " + Src(src));
    }
    void DrawImageStretchedMirrored(Image& src, const Rect& d, const Rect& s, const Rect&, const Color&, int,
                                    bool) override {
        Add("DrawImageStretchedMirrored " + Src(src) + " dest " + R(d) + " src " + R(s));
    }

    // Entries in call order, without the name prefix that the shared log gets.
    Log calls;
    Log* shared = nullptr;  // also appended to, to interleave with widget events

private:
    // std::to_string prints six decimals, so 2.5 becomes "2.500000" and trailing zeros are cut to
    // "2.5". A whole number like 3.0 goes "3.000000" to "3." and then loses the dot. Zero still
    // ends as "0", because the cut stops at the dot.
    static std::string N(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') {
            s.pop_back();
        }
        return s;
    }
    // Only another RecordingImage can be named; any other image logs as "?".
    static std::string Src(const Image& src) {
        auto* recording = dynamic_cast<const RecordingImage*>(&src);
        return recording ? recording->mName : "?";
    }
    static std::string Tint(const Color& tint) { return tint == Color::White ? "" : " tinted"; }
    // The shared copy is built before entry is moved into calls; doing the move first would leave
    // the shared entry with an empty text.
    void Add(std::string entry) {
        if (shared) {
            shared->push_back(mName + ":" + entry);
        }
        calls.push_back(std::move(entry));
    }

    std::string mName;
};

// Every character is 10 pixels wide, except 'W' (20); ascent 8, height 10. Draws log the text and position.
class FixedFont : public Plix::Font {
public:
    // Ascent and height are inherited fields; with a null log, draws are silent.
    explicit FixedFont(Log* log = nullptr) : mLog(log) {
        mAscent = 8;
        mHeight = 10;
    }
    // Sums per-character widths: "Hi" is 20 and "Wo" is 30.
    int GetStringWidth(const std::u16string& text) const override {
        int w = 0;
        for (char16_t c : text) {
            w += c == u'W' ? 20 : 10;
        }
        return w;
    }
    void DrawString(Plix::Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                    const Rect&) override {
        if (mLog) {
            // Each char16_t is cast to char, so the logged text reads right only for characters
            // that fit in a char.
            std::string narrow(text.begin(), text.end());
            // The graphics translation is added, so the position is in target coordinates: x 5
            // under mTransX 10 logs as 15. Alpha is not logged.
            mLog->push_back("text '" + narrow + "' at " + std::to_string(x + static_cast<int>(g.mTransX)) + "," +
                            std::to_string(y + static_cast<int>(g.mTransY)) + " rgb " + std::to_string(color.red) +
                            "," + std::to_string(color.green) + "," + std::to_string(color.blue));
        }
    }
    // The copy keeps the same log pointer, so a clone logs into the same Log as the original.
    std::unique_ptr<Plix::Font> Clone() const override { return std::make_unique<FixedFont>(*this); }

private:
    Log* mLog;
};

// Records cursor, overlay and lock calls in log. accelerated and lockSucceeds choose the answers,
// which default to not accelerated and a lock that succeeds.
class FakeHost : public Plix::WidgetManagerHost {
public:
    void SetCursor(int id) override { log.push_back("cursor " + std::to_string(id)); }
    bool Is3DAccelerated() const override { return accelerated; }
    void DrawOverlay(Plix::Graphics& g) override {
        log.push_back("overlay at " + std::to_string(static_cast<int>(g.mTransX)) + "," +
                      std::to_string(static_cast<int>(g.mTransY)));
    }
    // "lock" is logged whether or not the lock succeeds, so tests can see attempts that were
    // refused.
    bool LockDrawImage(Plix::Image&) override {
        log.push_back("lock");
        return lockSucceeds;
    }
    void UnlockDrawImage(Plix::Image&) override { log.push_back("unlock"); }

    Log log;
    bool accelerated = false;
    bool lockSucceeds = true;
};

// A widget that logs its events as "name:Event args" into a shared log.
class RecordingWidget : public Plix::Widget {
public:
    // Geometry and zPriority are inherited fields set directly. The log is held by reference and
    // must outlive the widget.
    RecordingWidget(Log& log, std::string name, int x_ = 0, int y_ = 0, int w = 0, int h = 0, int z = 0)
        : mLog(log), mName(std::move(name)) {
        x = x_;
        y = y_;
        width = w;
        height = h;
        zPriority = z;
    }

    const std::string& Name() const { return mName; }

    // The base Update runs first and "Update" is logged before onUpdate, so anything the callback
    // logs comes after it.
    void Update() override {
        Plix::Widget::Update();
        Add("Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    bool UpdateIsIdle() const override { return idle; }
    bool UpdateCoasts() const override { return coasts; }
    // Calls the base Widget::Update rather than this class's Update, so "Update" is not logged and
    // onUpdate does not fire; only "Coast" appears.
    void CoastUpdate() override {
        Plix::Widget::Update();
        Add("Coast");
    }
    bool CoastDefers() const override { return defers; }
    void PayCoastSteps(uint32_t steps, int frameMs) override {
        Add("Pay " + std::to_string(steps) + " at " + std::to_string(frameMs));
    }
    void UpdatePartial(float) override { Add("UpdatePartial"); }
    // Logs the translation, the clip and the fast and linear flags as the manager set them, then
    // lets onDraw draw into the same graphics.
    void Draw(Plix::Graphics& g) override {
        Add("Draw at " + std::to_string(static_cast<int>(g.mTransX)) + "," +
            std::to_string(static_cast<int>(g.mTransY)) + " clip " + R(g.mClipRect) +
            (g.GetFastStretch() ? " fast" : "") + (g.GetLinearBlend() ? " linear" : ""));
        if (onDraw) {
            onDraw(g);
        }
    }
    void DrawOverlay(Plix::Graphics& g) override {
        Add("DrawOverlay at " + std::to_string(static_cast<int>(g.mTransX)) + "," +
            std::to_string(static_cast<int>(g.mTransY)));
    }
    void OnOrderChanged() override { Add("OrderChanged"); }
    void OnFocusGained() override {
        // The base handler runs before the entry is logged.
        Plix::Widget::OnFocusGained();
        Add("FocusGained");
    }
    void OnFocusLost() override {
        Plix::Widget::OnFocusLost();
        Add("FocusLost");
    }
    void OnChar(char16_t ch) override { Add("Char " + std::to_string(static_cast<int>(ch))); }
    // Unlike the focus handlers, this one logs before the base handler runs.
    void OnKeyDown(int key) override {
        Add("KeyDown " + std::to_string(key));
        Plix::Widget::OnKeyDown(key);
    }
    void OnKeyUp(int key) override { Add("KeyUp " + std::to_string(key)); }
    void OnMouseEnter() override { Add("Enter"); }
    void OnMouseLeave() override { Add("Leave"); }
    void OnMouseMove(int mx, int my) override { Add("Move " + P(mx, my)); }
    void OnMouseButtonDown(int mx, int my, int button, int count) override {
        Add("ButtonDown " + P(mx, my) + " b" + std::to_string(button) + " n" + std::to_string(count));
    }
    void OnMouseButtonUp(int mx, int my, int button, int count) override {
        Add("ButtonUp " + P(mx, my) + " b" + std::to_string(button) + " n" + std::to_string(count));
    }
    void OnMouseRelease(int mx, int my) override { Add("Release " + P(mx, my)); }
    void OnMouseDrag(int mx, int my) override { Add("Drag " + P(mx, my)); }
    void OnMouseWheel(int delta) override { Add("Wheel " + std::to_string(delta)); }
    // Each call is counted, even when the answer is false.
    bool AcceptsPoint(int, int) override {
        ++asked;
        return accepts;
    }
    void OnRemovedFromManager(Plix::WidgetManager* m) override {
        Plix::Widget::OnRemovedFromManager(m);
        Add("Removed");
    }

    bool accepts = true;
    int asked = 0;  // how often a hit test asked AcceptsPoint
    std::function<void()> onUpdate;
    bool idle = false;  // what UpdateIsIdle answers
    bool coasts = false;  // what UpdateCoasts answers
    bool defers = false;  // what CoastDefers answers
    std::function<void(Plix::Graphics&)> onDraw;

private:
    static std::string P(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
    // Every entry is written as "name:what" into the shared log.
    void Add(const std::string& what) { mLog.push_back(mName + ":" + what); }

    Log& mLog;
    std::string mName;
};

// Names of a container's children, back to front.
inline std::vector<std::string> Order(const Plix::WidgetContainer& container) {
    std::vector<std::string> names;
    for (const Plix::Widget* child : container.children) {
        // The cast is unchecked, so every child must be a RecordingWidget.
        names.push_back(static_cast<const RecordingWidget*>(child)->Name());
    }
    return names;
}

}  // namespace widget_test
