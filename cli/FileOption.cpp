#include "cli/FileOption.hpp"

namespace vz::heatmap {

CLI::Option* AddFileOption(CLI::App& app, const std::string& names, std::string& target,
                           const std::string& help) {
    auto notEmpty = [](const std::string& path) { return path.empty() ? "wants a file name" : ""; };
    return app.add_option(names, target, help)->type_name("FILE")->check(notEmpty);
}

}  // namespace vz::heatmap
