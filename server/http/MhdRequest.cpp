/*
 * The library's C strings are copied into an HttpRequest, which then no longer depends on the
 * library's memory. AddHeader and AddArgument are called back once per entry and append it, so
 * repeated names are kept for the checks that count them.
 */
#include "server/http/MhdRequest.hpp"

namespace vz::heatmap {

namespace {

MHD_Result AddHeader(void* request, MHD_ValueKind, const char* name, const char* value) {
    static_cast<HttpRequest*>(request)->headers.emplace_back(name, value != nullptr ? value : "");
    // MHD_NO would end the walk and lose the remaining headers.
    return MHD_YES;
}

MHD_Result AddArgument(void* request, MHD_ValueKind, const char* name, const char* value) {
    auto& arguments = static_cast<HttpRequest*>(request)->arguments;
    // "?a" is kept as no value, "?a=" as an empty one.
    arguments.emplace_back(name,
                           value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    return MHD_YES;
}

}  // namespace

HttpRequest RequestOf(MHD_Connection* connection, const char* method, const char* path,
                      const char* version, size_t urlBytes) {
    HttpRequest request;
    request.method = method;
    request.path = path;
    request.version = version;
    // Passed in, since path is decoded and lacks the query; nulInTarget is likewise left to the
    // caller.
    request.urlBytes = urlBytes;
    request.headBytes =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE)->header_size;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, AddHeader, &request);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, AddArgument, &request);
    return request;
}

}  // namespace vz::heatmap
