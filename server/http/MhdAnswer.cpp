/*
 * An HttpAnswer becomes a library response that points into the shared body, gets its headers and
 * is queued. QueueResponse also takes a response built elsewhere, and uses up the caller's
 * reference to it whether or not queuing works.
 */
#include "server/http/MhdAnswer.hpp"

#include <algorithm>

namespace vz::heatmap {

namespace {

using Header = std::pair<std::string, std::string>;

const std::vector<Header>& EveryAnswersHeaders() {
    static const std::vector<Header> headers = {{"Cache-Control", "no-store"},
                                                {"Connection", "close"},
                                                {"Referrer-Policy", "no-referrer"},
                                                {"X-Content-Type-Options", "nosniff"}};
    return headers;
}

void FreeBody(void* body) {
    // Deletes the holder made in ResponseOf; the string itself goes only with its last owner.
    delete static_cast<std::shared_ptr<const std::string>*>(body);
}

MHD_Response* ResponseOf(const HttpAnswer& answer) {
    if (!answer.body || answer.body->empty()) {
        // A missing body and an empty one are sent alike, with no holder to free.
        return MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    }
    // The library keeps only a bare pointer to the bytes, so this extra owner keeps them alive
    // until FreeBody runs.
    auto* held = new std::shared_ptr<const std::string>(answer.body);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        answer.body->size(), const_cast<char*>(answer.body->data()), FreeBody, held);
    // Without a response FreeBody is never called, so the holder is freed here.
    if (response == nullptr) delete held;
    return response;
}

}  // namespace

MHD_Result QueueResponse(MHD_Connection* connection, MHD_Response* response, int status,
                         const HttpAnswer& answer) {
    if (response == nullptr) return MHD_NO;  // the library closes the connection
    std::vector<Header> headers = EveryAnswersHeaders();
    headers.insert(headers.end(), answer.headers.begin(), answer.headers.end());
    if (!answer.type.empty()) headers.emplace_back("Content-Type", answer.type);
    // Sorted by name, then value, so the order sent does not depend on who added a header.
    std::sort(headers.begin(), headers.end());
    for (const auto& [name, value] : headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    // One request per connection, whose answer is never chunked: so a stream's body is the
    // events alone, until the connection closes.
    MHD_set_response_options(response, MHD_RF_HTTP_1_0_COMPATIBLE_STRICT, MHD_RO_END);
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(status), response);
    // Gives up this function's reference; a queued response lives on through the connection's own,
    // one that was not queued is freed here.
    MHD_destroy_response(response);
    return queued;
}

MHD_Result QueueAnswer(MHD_Connection* connection, const HttpAnswer& answer) {
    return QueueResponse(connection, ResponseOf(answer), answer.status, answer);
}

}  // namespace vz::heatmap
