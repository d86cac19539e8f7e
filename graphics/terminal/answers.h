// The terminal's answers to the queries the devices send.
#pragma once

#include <string_view>

namespace cirvel::graphics::terminal {

// True when `bytes` hold a whole control sequence "introducer ... final".
bool EndsSequence(std::string_view bytes, std::string_view introducer, char final);
// Parses a device-attributes answer ("ESC [ ? 62 ; 4 ; ... c"): true when
// it lists 4, sixel graphics.
bool AttributesListSixel(std::string_view answer);
// Parses a text-area size answer ("ESC [ 4 ; height ; width t").
bool ParsePixelSizeAnswer(std::string_view answer, int& width, int& height);
// Parses a cell size answer ("ESC [ 6 ; height ; width t").
bool ParseCellSizeAnswer(std::string_view answer, int& width, int& height);
// Parses the answer to the query of the largest sixel image
// ("ESC [ ? 2 ; 0 ; width ; height S", status 0 for success).
bool ParseSixelLimitAnswer(std::string_view answer, int& width, int& height);

}  // namespace cirvel::graphics::terminal
