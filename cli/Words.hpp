#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/Numbers.hpp"

namespace vz::heatmap {

// An option that takes one of a few words (parse says which, wanted names them for the
// complaint about another), stored by store.
template <typename Value, typename Store>
CLI::Option* AddWord(CLI::App& app, const std::string& name,
                     std::optional<Value> (*parse)(const std::string&), const char* wanted,
                     Store store, const std::string& help) {
    auto take = [name, parse, wanted, store](const std::string& text) {
        const std::optional<Value> value = parse(text);
        if (!value) throw CLI::ValidationError(RangeComplaint(name, wanted, text));
        store(*value);
    };
    return app.add_option_function<std::string>(name, take, help);
}

}  // namespace vz::heatmap
