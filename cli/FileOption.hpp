#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vz::heatmap {

// An option that takes a file's name into target; an empty one is refused ("--record: wants a
// file name").
CLI::Option* AddFileOption(CLI::App& app, const std::string& names, std::string& target,
                           const std::string& help);

}  // namespace vz::heatmap
