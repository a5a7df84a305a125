# Writes a C++ header that holds the guide page's template, style sheet and
# script as raw string literals, so that they stay files of their own that
# can be read and edited. Run with -DOUTPUT=<header> -DSOURCE_DIR=<folder>.
set(delimiter "page_source")
set(header "// Generated from page.html, page.css and page.js; edit those.\n#pragma once\n\n#include <string_view>\n\nnamespace korvan::inspect::page_sources {\n\n")
foreach(pair "kTemplate;page.html" "kStyle;page.css" "kScript;page.js")
  list(GET pair 0 name)
  list(GET pair 1 file)
  file(READ "${SOURCE_DIR}/${file}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the raw string's end marker")
  endif()
  string(APPEND header "inline constexpr std::string_view ${name} = R\"${delimiter}(${text})${delimiter}\";\n\n")
endforeach()
string(APPEND header "}  // namespace korvan::inspect::page_sources\n")
file(WRITE "${OUTPUT}.new" "${header}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
