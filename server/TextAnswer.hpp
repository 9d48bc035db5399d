#pragma once

#include <httplib.h>

#include <string>

namespace vz::heatmap {

// Answers with status and one line of plain text saying why: "503 no frame yet".
void AnswerWithText(httplib::Response& response, int status, const std::string& why);

}  // namespace vz::heatmap
