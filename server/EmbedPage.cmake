# cmake -DINPUT=page.html -DOUTPUT=PageText.cpp [-DNAME=kPageTemplate -DHEADER=server/Page.hpp]
#   -P EmbedPage.cmake
# Writes a C++ file that holds the page as NAME (declared in HEADER), so the server reads no
# file at run time.
if(NOT NAME)
  set(NAME kPageTemplate)
  set(HEADER server/Page.hpp)
endif()
file(READ "${INPUT}" text)
string(FIND "${text}" ")PAGE\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string's end marker )PAGE\"")
endif()
file(WRITE "${OUTPUT}.tmp" "// Made from ${INPUT} by EmbedPage.cmake.\n"
  "#include \"${HEADER}\"\n\nnamespace vz::heatmap {\nconst char* const ${NAME} = R\"PAGE(${text})PAGE\";\n}  // namespace vz::heatmap\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
