/*
 * Keeps one broker connection going on a thread that the constructor starts and Stop joins. Run
 * connects through the relay, drives mosquitto's loop until it fails, then retries after a growing
 * wait, or ends on a stop or a refusal. The callbacks, and the owner's hooks with them, run inside
 * that loop on that thread. Publish goes by the atomics up_ and inFlight_ and does not take
 * mutex_, which guards the first connection's outcome, the loss last told and the stop; changed_
 * wakes whoever waits for these.
 */
#include "mqtt/MqttClient.hpp"

#include <mosquitto.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The waits run 1, 2, 4, 8, 16 and then 30 s, since 32 is cut to the longest.
constexpr std::chrono::seconds kFirstRetry{1}, kLongestRetry{30};
constexpr int kKeepAliveSeconds = 30;
constexpr int kLoopWaitMs = 100;  // publishing wakes the thread at once; this is for the end
constexpr int kQosAvailability = 1;
constexpr auto kGoodbyeTime = 500ms;  // for the goodbye to be written, at the end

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
    relay_ = std::make_unique<BrokerRelay>(RelaySettings{
        settings_.address, TlsFiles{settings_.caFile, settings_.certFile, settings_.keyFile},
        settings_.largestPacket});
    InitialiseLibraryOnce();
    // A null id has the library make one up, which it allows only with a clean session (the true);
    // this comes back to the callbacks as self.
    client_ = mosquitto_new(nullptr, true, this);
    if (client_ == nullptr) {
        throw std::runtime_error(std::string("mosquitto_new failed: ") + std::strerror(errno));
    }
    try {
        Configure(will);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the client is freed here.
        mosquitto_destroy(client_);
        throw;
    }
    // Started last, because Run uses the relay and the configured client at once.
    thread_ = std::thread([this] { Run(); });
}

void MqttClient::Configure(const std::optional<LastWill>& will) {
    // Tells the library that it is called from other threads than the one in its loop, as Publish
    // and Stop do.
    Require(mosquitto_threaded_set(client_, true), "mosquitto_threaded_set");
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_publish_callback_set(client_, OnPublish);
    mosquitto_message_callback_set(client_, OnMessage);
    // The will travels in the connect packet, so it has to be set before the thread starts
    // connecting.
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
}

MqttClient::~MqttClient() {
    Stop(0ms);
    mosquitto_destroy(client_);
}

void MqttClient::Run() {
    std::chrono::seconds delay = kFirstRetry;
    for (;;) {
        int code = ConnectThroughRelay();
        if (code == MOSQ_ERR_SUCCESS) code = LoopWhileUp();
        const std::optional<LinkFault> fault = relay_->TakeFault();
        const std::string reason = fault ? fault->reason : ReasonFor(code);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ || refusal_) return;
            // A broker that breaks the protocol once connected is waited for longer each time.
            if (up_.exchange(false) && !(fault && fault->broker)) delay = kFirstRetry;
            if (!everConnected_ && fault && fault->tls) refusal_ = reason;
            // Set for a failure as well, so that AwaitFirstAnswer returns as soon as an
            // unreachable broker has failed once.
            answered_ = true;
        }
        changed_.notify_all();
        if (refusal_) return;
        NoteLoss(reason);
        if (!WaitToRetry(delay)) return;
        delay = std::min(delay * 2, kLongestRetry);
    }
}

int MqttClient::ConnectThroughRelay() {
    try {
        const std::string path = relay_->Listen();
        // Port 0 makes the library take the host as the path of a Unix socket.
        const int code = mosquitto_connect_async(client_, path.c_str(), 0, kKeepAliveSeconds);
        relay_->Unlisten();
        return code;
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(mutex_);
        lastError_ = e.what();
        return MOSQ_ERR_UNKNOWN;
    }
}

int MqttClient::LoopWhileUp() {
    for (;;) {
        const int code = mosquitto_loop(client_, kLoopWaitMs, 1);
        if (code != MOSQ_ERR_SUCCESS) return code;
        // A goodbye that cannot be written would otherwise hold up the join in Stop. The check
        // follows a loop call, so the end may come about 100 ms after endBy_.
        if (ending_ && Clock::now().time_since_epoch().count() > endBy_) return MOSQ_ERR_NO_CONN;
    }
}

bool MqttClient::WaitToRetry(std::chrono::seconds delay) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, delay, [this] { return stopping_; });
}

std::string MqttClient::ReasonFor(int code) const {
    if (code == MOSQ_ERR_ERRNO) return AsPartOfLine(std::strerror(errno));
    std::lock_guard<std::mutex> lock(mutex_);
    if (code == MOSQ_ERR_UNKNOWN && !lastError_.empty()) return lastError_;
    return AsPartOfLine(mosquitto_strerror(code));
}

// A loss is told once, however many retries fail, unless its reason changes.
void MqttClient::NoteLoss(const std::string& reason) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ten retries that fail alike are told as one; OnConnect clears lossTold_, so the same
        // reason after a new connection is told again.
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
    // CheckRefusal locks the same mutex, so still holding it here would deadlock.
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
        // fetch_add gives the count before this message: the eighth sees 7 and goes out, the ninth
        // sees 8 and its count is taken back.
        inFlight_.fetch_sub(1);
        return false;
    }
    const int code =
        mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), qos, retain);
    // No OnPublish will come for a message the library did not take.
    if (code != MOSQ_ERR_SUCCESS) inFlight_.fetch_sub(1);
    return code == MOSQ_ERR_SUCCESS;
}

bool MqttClient::Subscribe(const std::string& topic) {
    // True means that the request was handed over, not that the broker granted it.
    return mosquitto_subscribe(client_, nullptr, topic.c_str(), 0) == MOSQ_ERR_SUCCESS;
}

// Must not be called from a hook, which runs on the very thread joined here; a second call returns
// at once.
void MqttClient::Stop(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) return;
    const auto until = Clock::now() + limit;
    while (up_ && inFlight_ > 0 && Clock::now() < until)
        std::this_thread::sleep_for(2ms);
    // Stored before ending_, so that a loop that sees ending_ does not still read an endBy_ of 0
    // and cut the goodbye off.
    endBy_ = (Clock::now() + kGoodbyeTime).time_since_epoch().count();
    ending_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before the disconnect, so that Run returns when its loop ends instead of connecting
        // again.
        stopping_ = true;
    }
    changed_.notify_all();
    mosquitto_disconnect(client_);
    thread_.join();
    relay_->Stop();
}

void MqttClient::OnConnect(mosquitto*, void* self, int code) {
    auto& client = *static_cast<MqttClient*>(self);
    {
        std::lock_guard<std::mutex> lock(client.mutex_);
        client.answered_ = true;
        // A refusal after an earlier success sets no refusal_: Run retries it like a loss.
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
    // Stops at 0, as OnConnect may have reset the count meanwhile; a count of -1 would let nine
    // limited messages through instead of eight.
    while (count > 0 && !client.inFlight_.compare_exchange_weak(count, count - 1)) {
    }
}

void MqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto& client = *static_cast<MqttClient*>(self);
    if (!client.hooks_.message) return;
    const size_t size = static_cast<size_t>(message->payloadlen);
    std::optional<std::string> payload;
    if (size <= kLargestPayload) payload.emplace(static_cast<const char*>(message->payload), size);
    client.hooks_.message(message->topic, payload, message->retain);
}

}  // namespace vz::heatmap
