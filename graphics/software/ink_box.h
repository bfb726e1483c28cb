#pragma once

#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"

namespace Plix {

class MemoryImage;

// The smallest rectangle of the image holding every pixel a draw with its alpha can change: the pixels that are
// not wholly clear. An image drawn without its alpha (no clear or translucent pixel in it) is ink throughout;
// one wholly clear has none (an empty rectangle).
Rect InkBox(MemoryImage& image);

// The destination pixels a draw of the image through matrix (DrawImageMatrix at 0, 0, the whole image its
// source) can change when ink is its ink box: the box's corners as the draw places them, widened by a texel and a
// pixel each way. Every pixel outside it samples clear texels and keeps its value, so the draw can be cut to it
// (Graphics::DrawImageMatrixWithin). Empty for an empty ink box; a box that cuts nothing for corners placed
// beyond reason.
Rect InkClip(const Matrix3x3& matrix, const Rect& ink);

}  // namespace Plix
