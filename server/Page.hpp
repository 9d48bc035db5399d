#pragma once

#include <string>

#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// The page's source, compiled in from server/page/index.html (see EmbedPage.cmake).
extern const char* const kPageTemplate;

// The page, starting with the range (fixed, or following each frame) and smoothing of the
// program's pictures.
std::string PageFor(const PictureSettings& start);

}  // namespace vz::heatmap
