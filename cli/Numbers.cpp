#include "cli/Numbers.hpp"

#include <cmath>
#include <sstream>

namespace vz::heatmap {

// For "-b,--baud" the comma is at 2, so the name is "--baud"; without a comma, npos + 1 wraps to 0
// and keeps the whole text.
std::string RangeComplaint(const std::string& names, const std::string& wanted,
                           const std::string& text) {
    // The long name is the last of the names.
    const std::string name = names.substr(names.rfind(',') + 1);
    return name + " wants " + wanted + ", not '" + text + "'";
}

namespace {

std::string Shortest(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

CLI::Option* AddDecimal(CLI::App& app, const std::string& names, double& target, double min,
                        double max, bool zeroAllowed, const std::string& help) {
    // The target is held by reference and must outlive the parsing; the names are copied.
    auto store = [&target, names, min, max, zeroAllowed](const std::string& text) {
        const std::optional<double> value = ParseDecimal(text);
        // Zero skips the range: with min 0.1, 0 passes but 0.05 is refused.
        const bool zero = zeroAllowed && value && *value == 0;
        if (!value || (!zero && (*value < min || *value > max))) {
            throw CLI::ValidationError(RangeComplaint(names,
                                                      std::string(zeroAllowed ? "0 or " : "") +
                                                          "a number from " + Shortest(min) +
                                                          " to " + Shortest(max),
                                                      text));
        }
        target = *value;
    };
    return app.add_option_function<std::string>(names, store, help)->type_name("X");
}

}  // namespace vz::heatmap
