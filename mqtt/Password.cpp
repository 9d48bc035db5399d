/*
 * Finds the broker password in a named file or else in the environment. BrokerPassword picks the
 * source, and PasswordFromFile cuts the first line out of what SmallFileText has read. Failures go
 * through Refuse as exceptions, so a named file that cannot be used never falls back to
 * MQTT_PASSWORD.
 */
#include "mqtt/Password.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw std::runtime_error("the password file \"" + path + "\" " + why);
}

// The file's bytes, all of them: it is a regular file of at most kLargestPasswordFile.
std::string SmallFileText(const std::string& path) {
    // Not blocking, so that a FIFO without a writer is refused rather than waited on.
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
    struct stat info {};
    // Asked of the open descriptor, not the path, so the checks and the reads concern the same
    // file.
    if (fstat(file.get(), &info) != 0)
        Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) Refuse(path, "is not a regular file");
    if (info.st_size > static_cast<off_t>(kLargestPasswordFile)) Refuse(path, "is over 4 KiB");
    // One byte above the limit, so growth after fstat shows as got == 4097 instead of being cut
    // unnoticed at 4096.
    std::string text(kLargestPasswordFile + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(file.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > kLargestPasswordFile) Refuse(path, "is over 4 KiB");  // it grew meanwhile
    text.resize(got);
    return text;
}

}  // namespace

std::string PasswordFromFile(const std::string& path) {
    std::string line = SmallFileText(path);
    // Without a line feed, min turns npos into size(), which erases nothing; erase(npos) would
    // throw. "abc\r\n" is cut at 4, then loses its "\r".
    line.erase(std::min(line.find('\n'), line.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> BrokerPassword(const std::string& passwordFile) {
    if (!passwordFile.empty()) return PasswordFromFile(passwordFile);
    // A variable set to an empty string gives an empty password, not nullopt.
    if (const char* fromEnvironment = std::getenv("MQTT_PASSWORD")) return fromEnvironment;
    return std::nullopt;
}

}  // namespace vz::heatmap
