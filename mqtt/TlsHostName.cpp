#include "mqtt/TlsHostName.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <string>

namespace vz::heatmap {

namespace {

std::string LastTlsError() {
    char text[256] = "unknown error";
    if (const unsigned long code = ERR_get_error(); code != 0)
        ERR_error_string_n(code, text, sizeof text);
    return text;
}

// OpenSSL's verdict, which holds the check of the name.
int KeepVerdict(int verified, X509_STORE_CTX*) {
    return verified;
}

// At the start of the handshake, before the hello is written and the certificate checked: the
// connection made by number names the host, and the check the client library set on it, which
// compares the certificate with the number, gives way to OpenSSL's own.
void NameTheServer(const SSL* constConnection, int where, int) {
    if ((where & SSL_CB_HANDSHAKE_START) == 0) return;
    SSL* connection = const_cast<SSL*>(constConnection);
    const auto* host = static_cast<const char*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(connection)));
    SSL_set_tlsext_host_name(connection, host);
    SSL_set_verify(connection, SSL_VERIFY_PEER, KeepVerdict);
}

}  // namespace

void FreeTlsContext::operator()(SSL_CTX* context) const {
    SSL_CTX_free(context);
}

TlsContext ContextForHostName(const char* host) {
    TlsContext context(SSL_CTX_new(TLS_client_method()));
    if (!context) throw std::runtime_error("SSL_CTX_new failed: " + LastTlsError());
    if (X509_VERIFY_PARAM_set1_host(SSL_CTX_get0_param(context.get()), host, 0) != 1) {
        throw std::runtime_error("X509_VERIFY_PARAM_set1_host failed: " + LastTlsError());
    }
    SSL_CTX_set_app_data(context.get(), const_cast<char*>(host));
    SSL_CTX_set_info_callback(context.get(), NameTheServer);
    return context;
}

}  // namespace vz::heatmap
