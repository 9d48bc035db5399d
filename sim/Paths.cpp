/*
 * Loads recorded positions of people from JSON and turns them from picture coordinates into grid
 * cells. ReadPathsSequence works out which part of its text names the file, has ReadPaths load all
 * of it, and picks one sequence.
 */
#include "sim/Paths.hpp"

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vz::heatmap {

namespace {

using nlohmann::json;

std::vector<std::pair<double, double>> PeopleOf(const json& frame) {
    std::vector<std::pair<double, double>> people;
    for (const json& person : frame) {
        const double x = person.at(0).get<double>(), y = person.at(1).get<double>();
        // Row comes first, so x and y swap places. Taking off half a pixel puts a pixel's centre
        // on a whole number: x 10.5, y 3.5 becomes row 3, column 10.
        people.emplace_back(y - 0.5, x - 0.5);
    }
    return people;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<PathsSequence> ReadPaths(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the paths " + file);
    std::vector<PathsSequence> sequences;
    try {
        const json paths = json::parse(in);
        const double frameSeconds = paths.at("frame_seconds").get<double>();
        // Thrown inside the try so that the catch below adds the file's name.
        if (!(frameSeconds > 0)) throw std::runtime_error("frame_seconds is not above 0");
        for (const auto& [name, frames] : paths.at("sequences").items()) {
            PathsSequence sequence{name, frameSeconds, {}};
            for (const json& frame : frames)
                sequence.frames.push_back(PeopleOf(frame));
            sequences.push_back(std::move(sequence));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error("the paths " + file + " are not as expected: " + e.what());
    }
    if (sequences.empty()) throw std::runtime_error("the paths " + file + " hold no sequence");
    return sequences;
}

PathsSequence ReadPathsSequence(const std::string& fileAndSequence) {
    const size_t colon = fileAndSequence.rfind(':');
    // A regular file whose own name has a colon wins over the split. front() has an element to
    // give, since ReadPaths throws when there is no sequence.
    if (IsFile(fileAndSequence) || colon == std::string::npos)
        return ReadPaths(fileAndSequence).front();
    const std::string file = fileAndSequence.substr(0, colon);
    const std::string name = fileAndSequence.substr(colon + 1);
    std::string names;
    for (PathsSequence& sequence : ReadPaths(file)) {
        // The loop keeps the returned vector alive, so the match can be moved out of it. The names
        // gathered so far matter only if nothing matches.
        if (sequence.name == name) return std::move(sequence);
        names += (names.empty() ? "" : ", ") + sequence.name;
    }
    throw std::runtime_error("the paths " + file + " hold no sequence " + name + " (they hold " +
                             names + ")");
}

}  // namespace vz::heatmap
