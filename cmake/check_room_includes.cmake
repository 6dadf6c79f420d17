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
include(${CMAKE_CURRENT_LIST_DIR}/rooms_included.cmake)
rooms_included(includes ${files})
set(wrong "")
foreach(include ${includes})
  string(REPLACE "|" ";" parts "${include}")
  list(GET parts 1 room)
  if(NOT room IN_LIST reaches)
    list(GET parts 0 file)
    list(GET parts 2 line)
    string(APPEND wrong "\n  ${file}: ${line}")
  endif()
endforeach()
if(wrong)
  string(REPLACE ";" ", " allowed "${reaches}")
  message(FATAL_ERROR "host/${ROOM} may include only host/{${allowed}}; it includes:${wrong}")
endif()
file(TOUCH ${STAMP})
