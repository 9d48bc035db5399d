/*
 * Builds a CLI11 option that can only turn its target on: a value other than "true" raises a
 * ValidationError first, so a refused switch leaves the target as it was.
 */
#include "cli/Switch.hpp"

#include "cli/Numbers.hpp"

namespace vz::heatmap {

CLI::Option* AddSwitch(CLI::App& app, const std::string& names, bool& target,
                       const std::string& help) {
    // CLI11 hands a switch given without a value the text "true".
    const CLI::callback_t store = [&target, names](const CLI::results_t& values) {
        for (const std::string& value : values) {
            if (value != "true")
                throw CLI::ValidationError(RangeComplaint(names, "no value", value));
        }
        target = true;
        return true;
    };
    // The target is held by reference, so it must outlive the parsing.
    return app.add_option(names, store, help)
        ->expected(0)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace vz::heatmap
