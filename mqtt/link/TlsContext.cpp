/*
 * Builds one OpenSSL client context from the TLS files and makes sessions from it, each tied to a
 * socket and to the host its certificate must match. The constructor tests the files for reading
 * first, then loads them, and turns a failure into an exception whose text TlsReason draws from
 * OpenSSL's error queue. Session reports failure with nullptr instead and leaves the handshake to
 * its caller.
 */
#include "mqtt/link/TlsContext.hpp"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vz::heatmap {

namespace {

// A file OpenSSL would only call unreadable in its own words: the system's reason first.
void RequireReadable(const std::string& path, const char* what) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        throw std::runtime_error(std::string("cannot read ") + what + " \"" + path +
                                 "\": " + std::strerror(errno));
    }
    std::fclose(file);
}

// The OpenSSL call passed as ok has already run, so its error is in the queue when TlsReason reads
// it. Only 1 counts as success.
void Require(int ok, const std::string& path, const char* what) {
    if (ok == 1) return;
    throw std::runtime_error(std::string("no ") + what + " in \"" + path +
                             "\": " + TlsReason(nullptr));
}

bool IsIpAddress(const std::string& host) {
    // Sized for IPv6, the larger of the two forms; the parsed bytes are not used, only whether
    // parsing worked.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

std::string TlsReason(SSL* session) {
    std::string reason;
    // Reads the queue until it is empty, so that no old error turns up in a later reason; the last
    // entry with a text wins.
    while (const unsigned long code = ERR_get_error()) {
        if (const char* text = ERR_reason_error_string(code)) reason = text;
    }
    if (reason.empty()) reason = "the TLS connection failed";
    if (session != nullptr) {
        const long verified = SSL_get_verify_result(session);
        if (verified != X509_V_OK) {
            reason += std::string(" (") + X509_verify_cert_error_string(verified) + ")";
        }
    }
    return reason;
}

TlsContext::TlsContext(const TlsFiles& files) {
    // These checks come before the context exists, so a throw here leaves nothing to free.
    if (!files.caFile.empty()) RequireReadable(files.caFile, "the certificate authorities");
    if (!files.certFile.empty()) RequireReadable(files.certFile, "the client certificate");
    if (!files.keyFile.empty()) RequireReadable(files.keyFile, "the client certificate's key");
    context_ = SSL_CTX_new(TLS_client_method());
    if (context_ == nullptr) throw std::runtime_error("SSL_CTX_new failed: " + TlsReason(nullptr));
    try {
        SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
        SSL_CTX_set_verify(context_, files.verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
        // Lets SSL_write return once part of the data is out, so a caller must go on from the
        // count it returns.
        SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE);
        // A broker that drops the connection without TLS's goodbye has closed it, no more.
        SSL_CTX_set_options(context_, SSL_OP_IGNORE_UNEXPECTED_EOF);
        if (files.caFile.empty()) {
            Require(SSL_CTX_set_default_verify_paths(context_), "/etc/ssl/certs",
                    "certificate authorities");
        } else {
            Require(SSL_CTX_load_verify_locations(context_, files.caFile.c_str(), nullptr),
                    files.caFile, "certificate authority");
        }
        if (!files.certFile.empty()) {
            Require(SSL_CTX_use_certificate_chain_file(context_, files.certFile.c_str()),
                    files.certFile, "client certificate");
            // The certificate must be loaded first: OpenSSL then checks the key against it and
            // refuses one that does not belong to it.
            Require(SSL_CTX_use_PrivateKey_file(context_, files.keyFile.c_str(), SSL_FILETYPE_PEM),
                    files.keyFile, "private key for the client certificate");
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the context is freed here.
        SSL_CTX_free(context_);
        throw;
    }
}

TlsContext::~TlsContext() {
    SSL_CTX_free(context_);
}

// The caller owns the session and frees it with SSL_free. The descriptor stays the caller's too,
// as SSL_set_fd does not make OpenSSL close it.
SSL* TlsContext::Session(int fd, const std::string& host) const {
    SSL* session = SSL_new(context_);
    if (session == nullptr) return nullptr;
    bool ok = SSL_set_fd(session, fd) == 1;
    // An address is matched against the certificate's IP entries and sent without SNI, which only
    // carries names; a name is both sent as SNI and checked against the certificate.
    if (IsIpAddress(host)) {
        ok = ok && X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), host.c_str()) == 1;
    } else {
        ok = ok && SSL_set_tlsext_host_name(session, host.c_str()) == 1 &&
             SSL_set1_host(session, host.c_str()) == 1;
    }
    if (!ok) {
        SSL_free(session);
        return nullptr;
    }
    SSL_set_connect_state(session);
    return session;
}

}  // namespace vz::heatmap
