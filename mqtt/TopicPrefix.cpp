/*
 * Builds and checks the topic prefix that messages go under. Characters outside ASCII letters,
 * digits, _ and - become _ within a level, while the slashes between levels are kept.
 */
#include "mqtt/TopicPrefix.hpp"

namespace vz::heatmap {

namespace {

bool IsLevelCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

std::string LastPathPart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NamedLevel(const std::string& name) {
    // Covers an empty host and a path ending in /, either of which would otherwise leave an empty
    // level.
    return name.empty() ? "unknown" : SanitisedLevel(name);
}

}  // namespace

std::string SanitisedLevel(const std::string& name) {
    std::string level = name;
    for (char& c : level) {
        // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores.
        if (!IsLevelCharacter(c)) c = '_';
    }
    return level;
}

std::string DefaultTopicPrefix(const std::string& host, const std::string& devicePath) {
    // Host "pi.local" and path "/dev/ttyUSB0" give a prefix ending in "/pi_local/ttyUSB0".
    return "tavrel/" + NamedLevel(host) + "/" + NamedLevel(LastPathPart(devicePath));
}

std::optional<std::string> TopicPrefixComplaint(const std::string& prefix) {
    if (prefix.find_first_of("+#") != std::string::npos) {
        return "the wildcards + and # cannot stand in a topic to publish to";
    }
    // empty() has to be tested first, as front() and back() are undefined on an empty string.
    if (prefix.empty() || prefix.front() == '/' || prefix.back() == '/' ||
        prefix.find("//") != std::string::npos) {
        return "every level of a topic needs a name (no empty level, no leading or trailing /)";
    }
    return std::nullopt;
}

std::string SanitisedTopicPrefix(const std::string& prefix) {
    std::string sanitised;
    size_t start = 0;
    for (;;) {
        const size_t slash = prefix.find('/', start);
        // For the last level slash is npos, and substr cuts the huge count to what is left.
        // "home/my room" becomes "home/my_room"; "a//b" keeps its empty level, which
        // TopicPrefixComplaint reports.
        sanitised += SanitisedLevel(prefix.substr(start, slash - start));
        if (slash == std::string::npos) return sanitised;
        sanitised += '/';
        start = slash + 1;
    }
}

}  // namespace vz::heatmap
