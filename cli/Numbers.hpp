#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "util/StrictNumbers.hpp"

namespace vz::heatmap {

// The number type behind an option's target, which may be an optional one.
template <typename T>
struct Unwrapped {
    using type = T;
};
template <typename T>
struct Unwrapped<std::optional<T>> {
    using type = T;
};

// The one-line complaint about a value outside what the option of names ("-b,--baud") takes.
std::string RangeComplaint(const std::string& names, const std::string& wanted,
                           const std::string& text);

// An option that takes a whole number from min to max into target (an unsigned integer, or an
// optional one that is set only when the option is given).
template <typename Target>
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& names, Target& target, uint64_t min,
                            uint64_t max, const std::string& help) {
    auto store = [&target, names, min, max](const std::string& text) {
        const std::optional<uint64_t> value = ParseWholeNumber(text);
        if (!value || *value < min || *value > max) {
            throw CLI::ValidationError(RangeComplaint(
                names, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                text));
        }
        target = static_cast<typename Unwrapped<Target>::type>(*value);
    };
    return app.add_option_function<std::string>(names, store, help)->type_name("N");
}

// An option that takes a finite decimal number from min to max into target; with zeroAllowed,
// 0 too (for rates where 0 means "at once").
CLI::Option* AddDecimal(CLI::App& app, const std::string& names, double& target, double min,
                        double max, bool zeroAllowed, const std::string& help);

}  // namespace vz::heatmap
