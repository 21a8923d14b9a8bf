# Writes a C++ header that holds a text file as a constexpr string_view:
#   cmake -DINPUT=engine.js -DOUTPUT=engine_js.h -DNAME=EngineJs -P embed.cmake
# The bytes go in as hexadecimal character values, so that no content of the
# file can end the literal. ${NAME}Sha256 is the base64 of the file's SHA-256,
# as a Content-Security-Policy names an inline script or style by its hash.
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " bytes "${bytes}")
file(SHA256 "${INPUT}" digest)
set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
set(base64 "")
# 32 bytes: ten groups of three, then two bytes and one '='.
foreach(at RANGE 0 60 6)
  string(SUBSTRING "${digest}" ${at} 6 group)
  string(LENGTH "${group}" group_length)
  if(group_length EQUAL 4)
    set(group "${group}00")
  endif()
  math(EXPR value "0x${group}")
  foreach(shift 18 12 6 0)
    if(group_length EQUAL 4 AND shift EQUAL 0)
      string(APPEND base64 "=")
    else()
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 letter)
      string(APPEND base64 "${letter}")
    endif()
  endforeach()
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by embed.cmake; do not edit.\n"
  "#pragma once\n"
  "#include <string_view>\n"
  "inline constexpr char ${NAME}Bytes[] = {\n    ${bytes}'\\0'};\n"
  "inline constexpr std::string_view ${NAME}(${NAME}Bytes, ${byte_count});\n"
  "inline constexpr std::string_view ${NAME}Sha256 = \"${base64}\";\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
