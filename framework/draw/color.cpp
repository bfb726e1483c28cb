/*
 * Defines the shared white and black constants, both fully opaque.
 */
#include "framework/draw/color.h"

const Color Color::White(255, 255, 255, 255);
const Color Color::Black(0, 0, 0, 255);
