# cmake -DINPUT=page.html -DOUTPUT=PageText.cpp -P EmbedPage.cmake
# Writes a C++ file that holds the page as kPageTemplate, so the server reads no file at run
# time.
file(READ "${INPUT}" text)
string(FIND "${text}" ")PAGE\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string's end marker )PAGE\"")
endif()
file(WRITE "${OUTPUT}.tmp" "// Made from server/page/index.html by EmbedPage.cmake.\n"
  "#include \"server/Page.hpp\"\n\nnamespace vz::heatmap {\nconst char* const kPageTemplate = R\"PAGE(${text})PAGE\";\n}  // namespace vz::heatmap\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
