/*
 * Defines the sixteen ARGB8888 fillers, which composite over the destination's alpha.
 */
#include "rasterizer/filler_instances.h"

QUILLORY_DEFINE_FILLER_GROUP(FillTriangleARGB8888, FormatARGB8888)
