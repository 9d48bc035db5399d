#pragma once

#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace vz::heatmap {

// What TLS with a broker trusts and shows: authorities (empty: the system's) and a client
// certificate with its key (both empty: none).
struct TlsFiles {
    std::string caFile, certFile, keyFile;
    bool verify = true;  // false only to learn whether a port speaks TLS at all
};

// OpenSSL's error queue as one reason, "certificate verify failed" rather than its codes; the
// verification's own reason is added when it failed ("... (hostname mismatch)"). Empties the
// queue.
std::string TlsReason(SSL* session);

// The TLS settings of every connection to one broker, made once. The broker's certificate
// must be signed by a trusted authority and made for the host connected to.
class TlsContext {
public:
    // Throws std::runtime_error naming a file that cannot be read, with the system's reason,
    // or one that holds no certificate or key, with OpenSSL's.
    explicit TlsContext(const TlsFiles& files);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // A client session on the connected socket fd to host (a name or an IP address), not yet
    // shaken hands; nullptr when OpenSSL cannot make one.
    SSL* Session(int fd, const std::string& host) const;

private:
    SSL_CTX* context_ = nullptr;
};

}  // namespace vz::heatmap
