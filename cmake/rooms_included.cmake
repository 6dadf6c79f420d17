# rooms_included(<variable> <files>...)
# Sets <variable> to every `#include "host/ROOM/..."` of the files, as
# "file|room|line" entries in the files' order: what a room of host/ uses.
function(rooms_included variable)
  set(found "")
  foreach(file ${ARGN})
    file(STRINGS ${file} lines REGEX "^#include \"host/")
    foreach(line ${lines})
      string(REGEX MATCH "^#include \"host/([a-z_]+)/" _ "${line}")
      list(APPEND found "${file}|${CMAKE_MATCH_1}|${line}")
    endforeach()
  endforeach()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()
