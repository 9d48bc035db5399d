#pragma once

#include <string>

#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// The page's source, compiled in from server/page/index.html (see EmbedPage.cmake).
extern const char* const kPageTemplate;

// The page, starting with the range (fixed, or following each frame) and smoothing of the
// program's pictures.
std::string PageFor(const PictureSettings& start);

// The pages' range: "auto", or "MIN:MAX" of the fixed one.
std::string RangeText(const PictureSettings& start);
// Puts value in place of the first marker in text.
void ReplaceOnce(std::string& text, const std::string& marker, const std::string& value);

}  // namespace vz::heatmap
