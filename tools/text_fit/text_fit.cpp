/*
 * Predicts whether a text shows fully in a field. It measures the wrapped height with a temporary
 * Graphics, places the top as the widgets or cutscene do, finds the widest word, and for captions
 * checks whether wrapping added lines. The first problem found, in a fixed order, becomes the
 * message.
 */
#include "tools/text_fit/text_fit.h"

#include <algorithm>
#include <cstdint>

#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"

namespace {

// Wide enough that nothing wraps but at a line break.
constexpr int kUnwrapped = 1 << 24;

int WrappedHeight(const Plix::Font& font, int width, const std::u16string& text, int lineSpacing, int* widest)
{
    // A fresh Graphics per call, with the font set, measures the wrap. SetFont takes a non-const
    // pointer.
    Plix::Graphics g;
    g.SetFont(const_cast<Plix::Font*>(&font));
    return g.MeasureWrappedText(width, text, lineSpacing, widest);
}

}  // namespace

TextFit MeasureTextFit(const Plix::Font& font, const TextField& field, const std::u16string& text)
{
    TextFit fit;
    fit.textHeight = WrappedHeight(font, field.width, text, field.lineSpacing, nullptr);

    // Where the text and button widgets, or the cutscene's text object, put the top of the layout.
    const int64_t room = int64_t{field.height} - fit.textHeight;
    // For example, with height 100 and textHeight 40, room is 60: valign 0 adds 30, 1 adds 60, and
    // -1 keeps hoffset. 64-bit arithmetic avoids overflow.
    int64_t top = field.hoffset;
    if (field.kind == TextField::kCutscene) {
        // A cutscene ignores valign.
        top += int64_t{font.GetHeight()} - font.GetAscent() + font.GetAscentPadding();
    } else if (field.valign == 0) {
        top += room / 2;
    } else if (field.valign == 1) {
        top += room;
    }
    // The value is clamped back into int range.
    fit.top = static_cast<int>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));

    std::u16string word;
    // Words are split only at spaces and newlines, so tabs and other characters count as part of a
    // word.
    auto endWord = [&] {
        const int w = font.GetStringWidth(word);
        if (w > fit.widestWord) {
            fit.widestWord = w;
            fit.widestWordText = word;
        }
        word.clear();
    };
    for (char16_t c : text) {
        if (c == u' ' || c == u'\n') {
            endWord();
        } else {
            word += c;
        }
    }
    // Flushes the last word, which has no separator after it.
    endWord();

    if (field.kind == TextField::kCaption) {
        // If the height at the field width differs from the height with nothing wrapping, the
        // caption wrapped onto extra lines.
        fit.extraLines = fit.textHeight != WrappedHeight(font, kUnwrapped, text, field.lineSpacing, nullptr);
    }

    const std::string height = std::to_string(field.height);
    // Only one problem is reported, checked in this order: a word too wide, extra caption lines,
    // the top above the field, then the bottom below it.
    if (fit.widestWord > field.width) {
        fit.problem = "has the word \"" + Plix::WStringToString(fit.widestWordText) + "\", " +
                      std::to_string(fit.widestWord) + " px wide, in a field of " + std::to_string(field.width);
    } else if (fit.extraLines) {
        fit.problem = "is wider than its caption's room (" + std::to_string(field.width) + " px)";
    } else if (fit.top < 0) {
        fit.problem = "reaches " + std::to_string(-int64_t{fit.top}) + " px above its field";
    } else if (int64_t{fit.top} + fit.textHeight > field.height) {
        fit.problem = "is " + std::to_string(fit.textHeight) + " px high" +
                      (fit.top > 0 ? " from y " + std::to_string(fit.top) : std::string()) + ", its field " + height;
    }
    fit.fits = fit.problem.empty();
    return fit;
}
