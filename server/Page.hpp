#pragma once

#include <string>

#include "Palette.hpp"

// The page's source, compiled in from server/page/index.html (see EmbedPage.cmake).
extern const char* const kPageTemplate;

// How the page starts: the range (fixed, or following each frame) and smoothing.
struct PageStart {
    Range range;
    bool rangeAuto = false;
    bool smooth = false;
};

// The page with its starting settings filled in.
std::string PageFor(const PageStart& start);
