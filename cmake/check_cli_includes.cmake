# Fails when a source of the gridtext command (its tests aside), or a header
# it shares with the library, includes a library header that is neither
# installed nor named in the README as one the command shares, so that the
# command builds against the installed headers and those alone.
#   cmake -DSOURCE_DIR=... -DINSTALLED=a.h,b.h -DSHARED=c.h -P check_cli_includes.cmake
string(REPLACE "," ";" INSTALLED "${INSTALLED}")
string(REPLACE "," ";" SHARED "${SHARED}")
cmake_policy(SET CMP0057 NEW)  # IN_LIST
file(READ "${SOURCE_DIR}/README.md" readme)
foreach(header ${SHARED})
  string(FIND "${readme}" "`gridtext/${header}`" at)
  if(at EQUAL -1)
    message(SEND_ERROR "gridtext/${header} is shared with the command but the README does not name it")
  endif()
endforeach()
file(GLOB sources "${SOURCE_DIR}/cli/*.h" "${SOURCE_DIR}/cli/*.cpp")
list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
# A shared header is built with the command too: what it includes counts.
foreach(header ${SHARED})
  list(APPEND sources "${SOURCE_DIR}/gridtext/${header}")
endforeach()
foreach(source ${sources})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]gridtext/")
  foreach(line ${includes})
    string(REGEX REPLACE ".*[\"<]gridtext/([^\">]+)[\">].*" "\\1" header "${line}")
    if(NOT header IN_LIST INSTALLED AND NOT header IN_LIST SHARED)
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
      message(SEND_ERROR "${shown} includes gridtext/${header}, which is not installed")
    endif()
  endforeach()
endforeach()
