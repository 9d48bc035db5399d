#pragma once

#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

namespace vz::heatmap {

struct FreeTlsContext {
    void operator()(SSL_CTX* context) const;
};
using TlsContext = std::unique_ptr<SSL_CTX, FreeTlsContext>;

// The client connects to a host name's addresses one by one, by number; this context keeps the
// name for TLS: the broker's certificate must be made for it, and it is the server name the
// hello carries. host must outlive the context.
TlsContext ContextForHostName(const char* host);

}  // namespace vz::heatmap
