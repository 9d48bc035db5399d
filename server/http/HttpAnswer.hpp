#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vz::heatmap {

// A whole answer, made before any of it is sent.
struct HttpAnswer {
    int status = 200;
    std::string type;  // Content-Type
    std::shared_ptr<const std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides every answer's own
};

// An answer of type with that body, shared with whoever else holds it.
HttpAnswer AnswerWith(std::shared_ptr<const std::string> body, const std::string& type);

// Status and one line of plain text saying why: "503 no frame yet".
HttpAnswer AnswerWithText(int status, const std::string& why);

}  // namespace vz::heatmap
