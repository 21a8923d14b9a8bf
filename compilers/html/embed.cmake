# Writes a C++ header that holds a text file as a constexpr string_view:
#   cmake -DINPUT=engine.js -DOUTPUT=engine_js.h -DNAME=EngineJs -P embed.cmake
# The bytes go in as hexadecimal character values, so that no content of the
# file can end the literal.
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by embed.cmake; do not edit.\n"
  "#pragma once\n"
  "#include <string_view>\n"
  "inline constexpr char ${NAME}Bytes[] = {\n    ${bytes}'\\0'};\n"
  "inline constexpr std::string_view ${NAME}(${NAME}Bytes, ${byte_count});\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
