/*
 * Fills a response with the status and its reason; the status code leads the body too.
 */
#include "server/TextAnswer.hpp"

namespace vz::heatmap {

void AnswerWithText(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(std::to_string(status) + " " + why + "\n", "text/plain; charset=utf-8");
}

}  // namespace vz::heatmap
