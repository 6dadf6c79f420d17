# Run by the build (cmake -P) for one room of host/: every `#include "host/ROOM/..."`
# in the room's files must name the room itself or a room it reaches through
# its links. Any other fails the build with the file, the line and what the
# room may use.
#   ROOM     the room's folder name
#   REACHES  the rooms it may include, separated by "|"
#   FILES    its sources and headers, separated by "|"
#   STAMP    the file written when all is well
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" reaches "${REACHES}")
string(REPLACE "|" ";" files "${FILES}")
set(wrong "")
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^#include \"host/")
  foreach(line ${lines})
    string(REGEX MATCH "^#include \"host/([a-z_]+)/" _ "${line}")
    if(NOT CMAKE_MATCH_1 IN_LIST reaches)
      string(APPEND wrong "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(wrong)
  string(REPLACE ";" ", " allowed "${reaches}")
  message(FATAL_ERROR "host/${ROOM} may include only host/{${allowed}}; it includes:${wrong}")
endif()
file(TOUCH ${STAMP})
