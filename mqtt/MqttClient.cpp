#include "mqtt/MqttClient.hpp"

#include <mosquitto.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "mqtt/BrokerHost.hpp"
#include "mqtt/TcpState.hpp"
#include "mqtt/TlsHostName.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::chrono::seconds kFirstRetry{1}, kLongestRetry{30};
constexpr int kKeepAliveSeconds = 30;
constexpr int kLoopWaitMs = 100;  // publishing wakes the thread at once; this is for the end
constexpr int kQosAvailability = 1;
constexpr auto kGoodbyeTime = 500ms;
constexpr const char* kSystemCertificates =
    "/etc/ssl/certs";  // Debian's ca-certificates  // for the goodbye to be written, at the end

void InitialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// "Connection refused" and "The connection was lost." read as "connection refused" and "the
// connection was lost" inside a line.
std::string AsPartOfLine(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == '\n'))
        text.pop_back();
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// "Connection Refused: not authorised" reads as "connection refused: not authorised".
std::string InLowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed" says "certificate
// verify failed"; another library line is kept whole.
std::string OpenSslReason(const std::string& line) {
    if (line.rfind("OpenSSL Error", 0) != 0) return line;
    const size_t colon = line.rfind(':');
    return colon + 1 < line.size() ? line.substr(colon + 1) : line;
}

void Require(int code, const char* call) {
    if (code != MOSQ_ERR_SUCCESS) {
        throw std::runtime_error(std::string(call) +
                                 " failed: " + AsPartOfLine(mosquitto_strerror(code)));
    }
}

}  // namespace

MqttClient::MqttClient(const BrokerSettings& settings, const std::optional<LastWill>& will,
                       ClientHooks hooks)
    : settings_(settings), hooks_(std::move(hooks)) {
    InitialiseLibraryOnce();
    client_ = mosquitto_new(nullptr, true, this);
    if (client_ == nullptr) {
        throw std::runtime_error(std::string("mosquitto_new failed: ") + std::strerror(errno));
    }
    try {
        Configure(will);
    } catch (...) {
        mosquitto_destroy(client_);
        throw;
    }
    thread_ = std::thread([this] { Run(); });
}

void MqttClient::Configure(const std::optional<LastWill>& will) {
    Require(mosquitto_threaded_set(client_, true), "mosquitto_threaded_set");
    // A frame goes out at once, not when the broker has acknowledged the last one's bytes.
    Require(mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1),
            "mosquitto_int_option(MOSQ_OPT_TCP_NODELAY)");
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_publish_callback_set(client_, OnPublish);
    mosquitto_message_callback_set(client_, OnMessage);
    mosquitto_log_callback_set(client_, OnLog);
    if (will) {
        Require(
            mosquitto_will_set(client_, will->topic.c_str(), static_cast<int>(will->payload.size()),
                               will->payload.data(), kQosAvailability, true),
            "mosquitto_will_set");
    }
    if (!settings_.user.empty()) {
        Require(
            mosquitto_username_pw_set(client_, settings_.user.c_str(), settings_.password.c_str()),
            "mosquitto_username_pw_set");
    }
    if (settings_.address.tls) ConfigureTls();
}

void MqttClient::ConfigureTls() {
    const auto orNull = [](const std::string& path) {
        return path.empty() ? nullptr : path.c_str();
    };
    // The library wants a file or a folder of authorities even when told to use the system's.
    const char* systemFolder = nullptr;
    if (settings_.caFile.empty()) {
        Require(mosquitto_int_option(client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1),
                "mosquitto_int_option(MOSQ_OPT_TLS_USE_OS_CERTS)");
        systemFolder = kSystemCertificates;
    }
    Require(mosquitto_tls_set(client_, orNull(settings_.caFile), systemFolder,
                              orNull(settings_.certFile), orNull(settings_.keyFile), nullptr),
            "mosquitto_tls_set");
    if (IsNumericHost(settings_.address.host)) return;
    // Connected to by number (Run), the broker is still checked against its name, and told it.
    const TlsContext context = ContextForHostName(settings_.address.host.c_str());
    Require(mosquitto_void_option(client_, MOSQ_OPT_SSL_CTX, context.get()),
            "mosquitto_void_option(MOSQ_OPT_SSL_CTX)");
    Require(mosquitto_int_option(client_, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 1),
            "mosquitto_int_option(MOSQ_OPT_SSL_CTX_WITH_DEFAULTS)");
}

MqttClient::~MqttClient() {
    Stop(0ms);
    mosquitto_destroy(client_);
}

void MqttClient::Run() {
    std::chrono::seconds delay = kFirstRetry;
    for (;;) {
        const std::string reason = ConnectToEachAddress();
        bool refused = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            if (up_.exchange(false)) delay = kFirstRetry;
            answered_ = true;
            refused = refusal_.has_value();
        }
        changed_.notify_all();
        if (refused) return;
        NoteLoss(reason);
        if (!WaitToRetry(delay)) return;
        delay = std::min(delay * 2, kLongestRetry);
    }
}

// A name's addresses in the resolver's order, as a blocking client would: one that refuses
// leads to the next. Returns why the connection ended, or why none was made: "REASON", or with
// several addresses "REASON (ADDRESS, ...), ..." for each in turn.
std::string MqttClient::ConnectToEachAddress() {
    const ResolvedHost resolved = ResolveBrokerHost(settings_.address.host);
    std::vector<std::pair<std::string, std::string>> failures;  // reason, addresses
    for (const std::string& address : resolved.addresses) {
        int code = mosquitto_connect_async(client_, address.c_str(), settings_.address.port,
                                           kKeepAliveSeconds);
        if (code == MOSQ_ERR_SUCCESS) code = LoopWhileUp();
        const std::string reason = ReasonFor(code);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A TLS failure is the broker's answer, not an address that does not serve.
            if (!everConnected_ && code == MOSQ_ERR_TLS) refusal_ = reason;
            if (up_ || stopping_ || refusal_) return reason;
        }
        if (resolved.addresses.size() == 1) return reason;
        const auto same = std::find_if(failures.begin(), failures.end(), [&](const auto& failure) {
            return failure.first == reason;
        });
        if (same == failures.end()) {
            failures.emplace_back(reason, address);
        } else {
            same->second += ", " + address;
        }
    }
    std::string told = resolved.failure;
    for (const auto& [reason, addresses] : failures)
        told += (told.empty() ? "" : ", ") + reason + " (" + addresses + ")";
    return told;
}

int MqttClient::LoopWhileUp() {
    for (;;) {
        const int code = mosquitto_loop(client_, kLoopWaitMs, 1);
        if (code != MOSQ_ERR_SUCCESS) return code;
        if (settings_.address.tls && !up_) {
            if (auto ended = TcpConnectionEnded(mosquitto_socket(client_))) {
                std::lock_guard<std::mutex> lock(mutex_);
                endedUnderTls_ = std::move(*ended);
                return MOSQ_ERR_CONN_LOST;
            }
        }
        if (ending_ && Clock::now().time_since_epoch().count() > endBy_) return MOSQ_ERR_NO_CONN;
    }
}

bool MqttClient::WaitToRetry(std::chrono::seconds delay) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, delay, [this] { return stopping_; });
}

std::string MqttClient::ReasonFor(int code) {
    if (code == MOSQ_ERR_ERRNO) return AsPartOfLine(std::strerror(errno));
    std::lock_guard<std::mutex> lock(mutex_);
    if (!endedUnderTls_.empty()) return std::exchange(endedUnderTls_, {});
    if (code == MOSQ_ERR_TLS && !lastError_.empty()) return "TLS: " + OpenSslReason(lastError_);
    return AsPartOfLine(mosquitto_strerror(code));
}

void MqttClient::NoteLoss(const std::string& reason) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (lossTold_ == reason) return;
        lossTold_ = reason;
    }
    Tell(reason + "; retrying");
}

void MqttClient::Tell(const std::string& what) {
    if (settings_.status != nullptr) {
        settings_.status->SetConnection("broker " + NameOf(settings_.address) + ": " + what);
    }
}

void MqttClient::AwaitFirstAnswer(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return answered_; });
    lock.unlock();
    CheckRefusal();
}

void MqttClient::CheckRefusal() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (refusal_) throw BrokerRefused("broker " + NameOf(settings_.address) + ": " + *refusal_);
}

bool MqttClient::Publish(const std::string& topic, const std::string& payload, int qos, bool retain,
                         bool limited) {
    if (!up_) return false;
    // Counted before the call, so that the thread's count of one sent never comes first.
    if (inFlight_.fetch_add(1) >= kMaxInFlight && limited) {
        inFlight_.fetch_sub(1);
        return false;
    }
    const int code =
        mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), qos, retain);
    if (code != MOSQ_ERR_SUCCESS) inFlight_.fetch_sub(1);
    return code == MOSQ_ERR_SUCCESS;
}

bool MqttClient::Subscribe(const std::string& topic) {
    return mosquitto_subscribe(client_, nullptr, topic.c_str(), 0) == MOSQ_ERR_SUCCESS;
}

void MqttClient::Stop(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) return;
    const auto until = Clock::now() + limit;
    while (up_ && inFlight_ > 0 && Clock::now() < until)
        std::this_thread::sleep_for(2ms);
    endBy_ = (Clock::now() + kGoodbyeTime).time_since_epoch().count();
    ending_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    mosquitto_disconnect(client_);
    thread_.join();
}

void MqttClient::OnConnect(mosquitto*, void* self, int code) {
    auto& client = *static_cast<MqttClient*>(self);
    {
        std::lock_guard<std::mutex> lock(client.mutex_);
        client.answered_ = true;
        if (code != 0 && !client.everConnected_) {
            client.refusal_ = InLowerCase(AsPartOfLine(mosquitto_connack_string(code)));
        }
        if (code == 0) {
            client.everConnected_ = true;
            client.lossTold_.clear();
            // Up before the first answer is told, so that what is published next goes out.
            client.inFlight_ = 0;  // what was queued for the lost connection is gone with it
            client.up_ = true;
        }
    }
    client.changed_.notify_all();
    if (code != 0) return;
    client.Tell("connected");
    if (client.hooks_.connected) client.hooks_.connected(client);
}

void MqttClient::OnPublish(mosquitto*, void* self, int) {
    auto& client = *static_cast<MqttClient*>(self);
    int count = client.inFlight_.load();
    while (count > 0 && !client.inFlight_.compare_exchange_weak(count, count - 1)) {
    }
}

void MqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto& client = *static_cast<MqttClient*>(self);
    if (!client.hooks_.message) return;
    const size_t size = static_cast<size_t>(message->payloadlen);
    std::optional<std::string> payload;
    if (size <= kLargestPayload) payload.emplace(static_cast<const char*>(message->payload), size);
    client.hooks_.message(message->topic, payload);
}

void MqttClient::OnLog(mosquitto*, void* self, int level, const char* text) {
    if (level != MOSQ_LOG_ERR) return;
    auto& client = *static_cast<MqttClient*>(self);
    std::lock_guard<std::mutex> lock(client.mutex_);
    client.lastError_ = text;
}

}  // namespace vz::heatmap
