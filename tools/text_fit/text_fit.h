#pragma once

#include <string>

namespace Plix {
class Font;
}

// A box a text is laid out in: size, line spacing (-1: the font's), vertical alignment (-1 top, 0 middle,
// 1 bottom) and vertical offset; the justification moves lines within the width only. The kind tells who lays it
// out: a text widget, a button (each paragraph of its caption belongs on one line), or a cutscene's text object
// (its first baseline lies the font's height plus the offset below the top, whatever the alignment).
struct TextField {
    enum Kind : int { kText = 0, kCaption = 1, kCutscene = 2 };
    int width = 0;
    int height = 0;
    int lineSpacing = -1;
    int valign = -1;
    int hoffset = 0;
    Kind kind = kText;
};

// How a text lies in its field when the text and button widgets lay it out: the height of the wrapped text,
// where its top falls in the field, and its widest word (a word wider than the field is broken between two
// characters). Lines are wrapped to the field's width, so nothing else of a line reaches past it.
struct TextFit {
    int textHeight = 0;
    int top = 0;
    int widestWord = 0;
    std::u16string widestWordText;
    bool extraLines = false;  // a caption wraps onto more lines than it has paragraphs
    bool fits = true;
    std::string problem;  // what does not fit, when something does not
};

// Lays the text out in the field with the font, as the widgets draw it, and tells whether all of it shows.
TextFit MeasureTextFit(const Plix::Font& font, const TextField& field, const std::u16string& text);
