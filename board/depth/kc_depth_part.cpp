/*
 * Defines out of line the defaulted virtual destructor of the depth-part interface.
 */
#include "board/depth/kc_depth_part.h"

KCDepthPart::~KCDepthPart() = default;
