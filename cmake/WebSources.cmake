# The page's build (web/) compiles the very sources the program is built from: this
# writes them, with their include folders, into web-sources.cmake in the build
# folder, taken from the program's target and the object libraries it links, so
# that a unit added to or moved between those libraries reaches the page as well.
# It also builds web/tools/FontData.cpp, which gives the page freeglut's glyphs.

set(_web_sources)
set(_web_includes)
get_target_property(_web_libraries vierfall LINK_LIBRARIES)
foreach(_web_target vierfall ${_web_libraries})
  if(NOT TARGET ${_web_target})
    continue()
  endif()
  get_target_property(_web_type ${_web_target} TYPE)
  if(NOT _web_target STREQUAL vierfall AND NOT _web_type STREQUAL OBJECT_LIBRARY)
    continue()  # GLUT and GL: the page has its own
  endif()
  get_target_property(_web_dir ${_web_target} SOURCE_DIR)
  get_target_property(_web_list ${_web_target} SOURCES)
  foreach(_web_source ${_web_list})
    if(NOT IS_ABSOLUTE ${_web_source})
      set(_web_source ${_web_dir}/${_web_source})
    endif()
    list(APPEND _web_sources ${_web_source})
  endforeach()
  get_target_property(_web_list ${_web_target} INCLUDE_DIRECTORIES)
  if(_web_list)
    list(APPEND _web_includes ${_web_list})
  endif()
endforeach()
list(REMOVE_DUPLICATES _web_sources)
list(REMOVE_DUPLICATES _web_includes)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/web-sources.cmake CONTENT
  "# Written by cmake/WebSources.cmake: the program's sources and include folders.\nset(VIERFALL_SOURCES ${_web_sources})\nset(VIERFALL_INCLUDES ${_web_includes})\n")

add_executable(vierfall-fontdata EXCLUDE_FROM_ALL web/tools/FontData.cpp)
vierfall_warnings(vierfall-fontdata)
target_link_libraries(vierfall-fontdata PRIVATE GLUT::GLUT OpenGL::GL)
