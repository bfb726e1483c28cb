#pragma once

// Rectangles as (x, y, width, height). An empty rectangle is all zeros.
//
// Intersection keeps a zero-width or zero-height overlap: two rectangles that only touch along an edge give a
// rectangle of width (or height) 0 at that edge, not all zeros. Callers that must not draw such a result test
// width > 0 and height > 0 themselves.
class Rect {
public:
    Rect() = default;
    Rect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

    Rect Intersection(const Rect& other) const;

    bool operator==(const Rect& other) const = default;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class DoubleRect {
public:
    DoubleRect() = default;
    DoubleRect(double x_, double y_, double width_, double height_)
        : x(x_), y(y_), width(width_), height(height_) {}

    DoubleRect Intersection(const DoubleRect& other) const;

    bool operator==(const DoubleRect& other) const = default;

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
