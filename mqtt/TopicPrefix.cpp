/*
 * Turns names and prefixes into topic levels of ASCII letters, digits, _ and -. A prefix is split
 * at its slashes, and each level, like a host or device name, goes through the same replacement,
 * one UTF-8 character at a time. The complaint check is separate and must see the raw prefix:
 * sanitising turns a wildcard into _ and keeps empty levels.
 */
#include "mqtt/TopicPrefix.hpp"

namespace vz::heatmap {

namespace {

// Plain ASCII ranges do not depend on the locale, and no byte from 0x80 up falls within them,
// whether char is signed or not.
bool IsLevelCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

std::string LastPathPart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bytes of the character of UTF-8 that starts at text[at]: those of a well-formed
// sequence, else the byte alone.
size_t CharacterBytes(const std::string& text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const size_t length = byte >= 0xf0 && byte <= 0xf4   ? 4
                          : byte >= 0xe0 && byte <= 0xef ? 3
                          : byte >= 0xc2 && byte <= 0xdf ? 2
                                                         : 1;
    // A sequence cut off by the end of the text counts byte by byte; this also keeps the loop
    // below inside the string.
    if (at + length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 1;
    }
    return length;
}

std::string NamedLevel(const std::string& name) {
    return name.empty() ? "unknown" : SanitisedLevel(name);
}

}  // namespace

std::string SanitisedLevel(const std::string& name) {
    std::string level;
    // The step is at least 1, so the loop ends. In "Küche" it visits 0, 1, 3, 4 and 5: the two
    // bytes of ü give one _.
    for (size_t at = 0; at < name.size(); at += CharacterBytes(name, at)) {
        level += IsLevelCharacter(name[at]) ? name[at] : '_';
    }
    return level;
}

std::string DefaultTopicPrefix(const std::string& host, const std::string& devicePath,
                               const std::string& serialNumber) {
    const std::string device = serialNumber.empty() ? LastPathPart(devicePath) : serialNumber;
    return "tavrel/" + NamedLevel(host) + "/" + NamedLevel(device);
}

std::optional<std::string> TopicPrefixComplaint(const std::string& prefix) {
    if (prefix.find_first_of("+#") != std::string::npos) {
        return "the wildcards + and # cannot stand in a topic to publish to";
    }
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
        // Without a further slash the count is npos - start, which substr cuts to the end of the
        // text.
        sanitised += SanitisedLevel(prefix.substr(start, slash - start));
        if (slash == std::string::npos) return sanitised;
        sanitised += '/';
        start = slash + 1;
    }
}

}  // namespace vz::heatmap
