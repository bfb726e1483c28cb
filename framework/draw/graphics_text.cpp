// Text layout of the drawing context: runs with colour tags, and word-wrapped paragraphs.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/draw/font.h"
#include "framework/draw/graphics.h"

namespace Plix {

namespace {

// A colour tag is always eight characters: '^', six characters, and one more that is skipped.
constexpr int kTagLength = 8;

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return 0;
}

// The packed RGB a tag at text[at] selects: "oldclr" gives the start colour, any other word starting with
// 'o' black, otherwise six hex digits (a non-digit counts as 0).
uint32_t TagColor(const std::u16string& text, size_t at, int startColor) {
    if (text[at + 1] == u'o') {
        return text.compare(at + 1, 6, u"oldclr") == 0 ? static_cast<uint32_t>(startColor) & 0xFFFFFF : 0;
    }
    uint32_t rgb = 0;
    for (size_t k = 1; k <= 6; ++k) {
        rgb = rgb << 4 | static_cast<uint32_t>(HexValue(text[at + k]));
    }
    return rgb;
}

// Positions, widths and line spacings come from description files (and fonts from font files): sums of them are
// worked out in 64 bits and held to the int range where they are handed on.
int TextHeldInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

int Graphics::DrawTaggedString(const std::u16string& text, int x, int y, int boxWidth, int justification,
                               bool draw, int start, int length, int startColor) {
    if (!mFont) {
        return 0;
    }
    if (startColor == -1) {
        startColor = static_cast<int>(mColor.ToArgb());
    }
    if (draw && (justification == 0 || justification == 1)) {
        const int w = DrawTaggedString(text, x, y, boxWidth, -1, false, start, length, startColor);
        const int64_t room = int64_t{boxWidth} - w;
        x = TextHeldInt(x + (justification == 0 ? room / 2 : room));
    }
    const int size = static_cast<int>(text.size());
    if (start < 0) {
        start = 0;
    }
    int end = size;
    if (length >= 0 && int64_t{start} + length < size) {
        end = start + length;
    }

    std::u16string segment;
    int64_t emitted = 0;
    int i = start;
    while (i < end) {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == u'^' && mWriteColoredString) {
            if (i + 1 < end && text[static_cast<size_t>(i) + 1] == u'^') {
                segment += u'^';
                i += 2;
                continue;
            }
            if (i > end - kTagLength) {
                break;  // an incomplete tag ends the run
            }
            const uint32_t rgb = TagColor(text, static_cast<size_t>(i), startColor);
            if (draw) {
                DrawString(segment, TextHeldInt(x + emitted), y);
                mColor = Color(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                               static_cast<int>(rgb & 0xFF), mColor.alpha);
            }
            emitted += mFont->GetStringWidth(segment);
            segment.clear();
            i += kTagLength;
            continue;
        }
        segment += c;
        ++i;
    }
    if (draw) {
        DrawString(segment, TextHeldInt(x + emitted), y);
    }
    return TextHeldInt(emitted + mFont->GetStringWidth(segment));
}

int Graphics::DrawWrappedText(const Rect& layout, const std::u16string& text, int lineSpacing, int justification,
                              int* maxWidth, int lengthLimit, int* lastLineWidth) {
    if (!mFont) {
        return 0;
    }
    const Color savedColor = mColor;
    uint32_t packed = mColor.ToArgb();
    if ((packed >> 24) == 0xFF) {
        packed &= 0x00FFFFFF;  // opaque white would pack to -1, which a tagged run reads as "current colour"
    }
    const int startColor = static_cast<int>(packed);
    const int size = static_cast<int>(text.size());
    if (lengthLimit < 0) {
        lengthLimit = size;
    }
    if (lineSpacing == -1) {
        lineSpacing = mFont->GetLineSpacing();
    }
    int64_t baseline = int64_t{mFont->GetAscent()} - mFont->GetAscentPadding();

    int lineStart = 0;
    int64_t lineWidth = 0;
    char16_t previous = 0;
    int lastBreak = -1;
    int64_t maximum = 0;
    int firstOffset = 0;
    if (lastLineWidth) {
        firstOffset = *lastLineWidth;
        lineWidth = *lastLineWidth;
    }

    // Draws [s, e) as one line; -1 when the length limit leaves nothing of it.
    auto drawLine = [&](int s, int e) {
        int count = e - s;
        if (s + count > lengthLimit) {
            count = lengthLimit - s;
            if (count <= 0) {
                return -1;
            }
        }
        return DrawTaggedString(text, TextHeldInt(int64_t{layout.x} + firstOffset), TextHeldInt(layout.y + baseline),
                                layout.width, justification, true, s, count, startColor);
    };

    char16_t lastExamined = 0;
    int i = 0;
    while (i < size) {
        char16_t c = text[static_cast<size_t>(i)];
        if (c == u'^' && mWriteColoredString && i + 1 < size) {
            if (text[static_cast<size_t>(i) + 1] == u'^') {
                ++i;
                c = text[static_cast<size_t>(i)];
            } else {
                lastExamined = c;
                i += kTagLength;  // a tag has no width
                continue;
            }
        }
        lastExamined = c;
        if (c == u' ') {
            lastBreak = i;
        } else if (c == u'\n') {
            lastBreak = i;
            lineWidth = int64_t{layout.width} + 1;
            ++i;
        }
        lineWidth += mFont->GetCharWidthKerned(c, previous);
        previous = c;
        if (lineWidth <= layout.width) {
            ++i;
            continue;
        }

        int64_t value = 0;
        int nextStart = 0;
        if (lastBreak == -1) {
            if (i == lineStart) {
                ++i;  // a line holds at least one character
            }
            const int w = drawLine(lineStart, i);
            if (w < 0) {
                break;
            }
            if (maxWidth && w > *maxWidth) {
                *maxWidth = w;
            }
            if (lastLineWidth) {
                *lastLineWidth = w;
            }
            value = w;
            nextStart = i;  // the character that did not fit starts the next line
        } else {
            const int top = TransY(TextHeldInt(layout.y + baseline));
            if (mClipRect.y <= top && top < int64_t{mClipRect.y} + mClipRect.height + lineSpacing) {
                drawLine(lineStart, lastBreak);
            }
            value = firstOffset + lineWidth;
            if (value < 0) {
                break;
            }
            nextStart = lastBreak + 1;
            if (c != u'\n') {
                while (nextStart < size && text[static_cast<size_t>(nextStart)] == u' ') {
                    ++nextStart;
                }
            }
        }
        if (value > maximum) {
            maximum = value;
        }
        lineWidth = 0;
        previous = 0;
        firstOffset = 0;
        baseline += lineSpacing;
        lastBreak = -1;
        lineStart = nextStart;
        i = nextStart;
    }

    if (lineStart < size) {
        const int w = drawLine(lineStart, size);
        if (w >= 0) {
            if (w > maximum) {
                maximum = w;
            }
            if (maxWidth && w > *maxWidth) {
                *maxWidth = w;
            }
            if (lastLineWidth) {
                *lastLineWidth = w;
            }
            baseline += lineSpacing;
        }
    } else if (lastExamined == u'\n') {
        baseline += lineSpacing;
        if (lastLineWidth) {
            *lastLineWidth = 0;
        }
    }

    mColor = savedColor;
    if (maxWidth) {
        *maxWidth = TextHeldInt(maximum);
    }
    return TextHeldInt(mFont->GetDescent() + baseline - lineSpacing);
}

int Graphics::DrawWrappedTextAt(const std::u16string& text, int x, int y, int width, int lineSpacing,
                                int justification, int* maxWidth) {
    if (!mFont) {
        return 0;
    }
    const int top = TextHeldInt(int64_t{y} - mFont->GetAscent() + mFont->GetAscentPadding());
    return DrawWrappedText(Rect(x, top, width, 0), text, lineSpacing, justification, maxWidth);
}

int Graphics::MeasureWrappedText(int width, const std::u16string& text, int lineSpacing, int* maxWidth) const {
    // A scratch context on the placeholder image draws nothing; it has its own default flags.
    Graphics scratch(nullptr);
    scratch.SetFont(mFont);
    return scratch.DrawWrappedText(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth);
}

}  // namespace Plix
