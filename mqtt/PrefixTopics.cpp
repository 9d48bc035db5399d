/*
 * Translates between topic kinds and topic strings, and matches topics against subscription
 * filters. PrefixTopicOf and TopicOf read one table in opposite directions, so what one builds the
 * other recognises under the same prefix. TopicMatches does not use the table: it walks filter and
 * topic side by side, a level at a time, through NextLevel.
 */
#include "mqtt/PrefixTopics.hpp"

namespace vz::heatmap {

namespace {

struct Named {
    PrefixTopic kind;
    const char* name;
};

constexpr Named kTopics[] = {{PrefixTopic::FRAME, "frame"},
                             {PrefixTopic::STATE, "state"},
                             {PrefixTopic::IMAGE, "image"},
                             {PrefixTopic::AVAILABILITY, "availability"}};

// The next level of text from at, and at moved past it and its "/" (npos after the last).
std::string NextLevel(const std::string& text, size_t& at) {
    const size_t slash = text.find('/', at);
    // With no slash left the count is larger than the rest, and substr stops at the end. "a/"
    // gives "a" and then an empty level.
    std::string level = text.substr(at, slash - at);
    at = slash == std::string::npos ? std::string::npos : slash + 1;
    return level;
}

}  // namespace

PrefixTopic PrefixTopicOf(const std::string& prefix, const std::string& topic) {
    // The size test comes first: it keeps topic[prefix.size()] in range.
    if (topic.size() <= prefix.size() + 1 || topic.compare(0, prefix.size(), prefix) != 0 ||
        topic[prefix.size()] != '/') {
        return PrefixTopic::NONE;
    }
    const std::string rest = topic.substr(prefix.size() + 1);
    for (const Named& named : kTopics) {
        if (rest == named.name) return named.kind;
    }
    return PrefixTopic::NONE;
}

std::string TopicOf(const std::string& prefix, PrefixTopic kind) {
    for (const Named& named : kTopics) {
        if (named.kind == kind) return prefix + "/" + named.name;
    }
    return prefix;
}

bool TopicMatches(const std::string& filter, const std::string& topic) {
    // The broker's own topics ($SYS/...) never come through a wildcard at the top.
    if (!topic.empty() && topic[0] == '$' && !filter.empty() &&
        (filter[0] == '+' || filter[0] == '#')) {
        return false;
    }
    size_t inFilter = 0, inTopic = 0;
    while (inFilter != std::string::npos) {
        const std::string wanted = NextLevel(filter, inFilter);
        // Tested before the topic's end, so that "a/#" also matches "a".
        if (wanted == "#" && inFilter == std::string::npos) return true;
        if (inTopic == std::string::npos) return false;
        const std::string level = NextLevel(topic, inTopic);
        if (wanted != "+" && wanted != level) return false;
    }
    // Levels left over mean no match: filter "a" ends while "a/b" still has "b".
    return inTopic == std::string::npos;
}

}  // namespace vz::heatmap
