# Writes the catalogue text file INPUT as a C++ array of lines into OUTPUT.
file(STRINGS ${INPUT} lines ENCODING UTF-8)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  string(APPEND body "    \"${line}\",\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
  "// Generated from levels/catalogue.txt by the build; edit the text file instead.\n"
  "#include \"puzzle/model/CatalogueData.h\"\n\n"
  "const char* const kCatalogueLines[] = {\n${body}    nullptr};\n"
  "const std::size_t kCatalogueLineCount = ${count};\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
