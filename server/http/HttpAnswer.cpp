/*
 * Both functions fill an HttpAnswer, whose status stays 200 until AnswerWithText sets it; its body
 * is new and ends in a newline, as in "503 no frame yet\n".
 */
#include "server/http/HttpAnswer.hpp"

namespace vz::heatmap {

HttpAnswer AnswerWith(std::shared_ptr<const std::string> body, const std::string& type) {
    HttpAnswer answer;
    answer.type = type;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer AnswerWithText(int status, const std::string& why) {
    HttpAnswer answer =
        AnswerWith(std::make_shared<const std::string>(std::to_string(status) + " " + why + "\n"),
                   "text/plain; charset=utf-8");
    answer.status = status;
    return answer;
}

}  // namespace vz::heatmap
