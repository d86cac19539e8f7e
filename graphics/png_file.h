// A frame written to disk as a PNG file, for the README's pictures.
#pragma once

#include <string>

#include "graph.h"

namespace cirvel::graph {

// The frame as an 8-bit RGB PNG file, each index shown in its palette
// colour. Returns false when the file cannot be written.
bool SavePng(const Framebuffer& pixels, const PaletteType& palette, const std::string& path);

}  // namespace cirvel::graph
