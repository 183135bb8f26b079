# Fails when a source of the gridtext command (its tests aside) includes a
# library header that is not one of the public ones, or an installed header
# includes one that is not installed, so that the command builds against an
# install (cmake/test_consumer.sh builds it so).
#   cmake -DSOURCE_DIR=... -DPUBLIC=a.h,b.h -DDETAIL=c.h -P check_cli_includes.cmake
string(REPLACE "," ";" PUBLIC "${PUBLIC}")
string(REPLACE "," ";" DETAIL "${DETAIL}")
cmake_policy(SET CMP0057 NEW)  # IN_LIST
set(installed ${PUBLIC} ${DETAIL})
# Checks that `source` includes, of gridtext's headers, only those in the
# list named `allowed`.
function(check source allowed what)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]gridtext/")
  foreach(line ${includes})
    string(REGEX REPLACE ".*[\"<]gridtext/([^\">]+)[\">].*" "\\1" header "${line}")
    if(NOT header IN_LIST ${allowed})
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
      message(SEND_ERROR "${shown} includes gridtext/${header}, which is not ${what}")
    endif()
  endforeach()
endfunction()
file(GLOB sources "${SOURCE_DIR}/cli/*.h" "${SOURCE_DIR}/cli/*.cpp")
list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
foreach(source ${sources})
  check("${source}" PUBLIC "a public header")
endforeach()
foreach(header ${installed})
  check("${SOURCE_DIR}/gridtext/${header}" installed "installed")
endforeach()
