/*
 * Defines the sixteen XRGB888 fillers, whose blends ignore the destination's top byte.
 */
#include "rasterizer/filler_instances.h"

QUILLORY_DEFINE_FILLER_GROUP(FillTriangleXRGB888, FormatXRGB888)
