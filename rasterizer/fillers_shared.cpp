#include "rasterizer/filler_instances.h"

// The frame's set-up with no pixel work: entries with neither texture nor vertex colours.
QUILLORY_DEFINE_FILLER(FillTriangleNone, FormatARGB8888, 0)

// The opaque texel writes are the same for both 32-bit formats (the top byte becomes 0xFF either way).
QUILLORY_DEFINE_FILLER(FillTriangleRGB32_T, FormatARGB8888, QUILLORY_T)
QUILLORY_DEFINE_FILLER(FillTriangleRGB32_TF, FormatARGB8888, QUILLORY_T | QUILLORY_F)
