#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vz::heatmap {

// An option without a value that sets target when given. A value behind it ("--live=no") is
// refused like a bad number: "--live wants no value, not 'no'".
CLI::Option* AddSwitch(CLI::App& app, const std::string& names, bool& target,
                       const std::string& help);

}  // namespace vz::heatmap
