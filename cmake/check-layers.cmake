# Checks the layers of src/ from the #include lines of its sources (run: cmake -DSOURCE_DIR=src -P
# cmake/check-layers.cmake). Each folder of the core and the platform layer may include only its own
# headers and those of the floors below it:
#
#   util, platform     the ground: text helpers; the operating system's services
#   jww                the drawing model, its reader and writer
#   expand             the part-figure expansion
#   app, render        the run, the settings and the windows' session; drawings as display lists
#
# and the core (every folder above but platform) includes, of the headers in angle brackets, only
# the C and C++ standard libraries': the system's and the toolkits' headers are for the platform
# layer and the faces. The libraries vendored in third_party/ compile with the core; util may
# include them by name. On top stand the faces (the command line, the windows, the page), which may
# include anything of these and the painters' headers but never another face's, and the painters
# (Qt, GDI+), which include no face. A folder that is none of these is a fault.
cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<the project's src folder> -P check-layers.cmake")
endif()

set(may_include_util util)
set(may_include_platform platform)
set(may_include_jww jww util platform)
set(may_include_expand expand jww util platform)
set(may_include_app app expand jww util platform)
set(may_include_render render expand jww util platform)
set(core util jww expand app render)
# On top: the faces (the command line, the windows, the page), side by side, and the painters the
# faces draw with.
set(faces cli gui win32 web)
set(painters render_qt render_gdiplus)

set(standard_headers
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
  climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
  filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream print
  queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stacktrace stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits
  typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
  # the C library's, for the C sources of the core
  math.h stdint.h string.h)
# The vendored libraries' headers, found through their own include folders.
set(third_party_headers sleefinline_purec_scalar.h)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp"
     "${SOURCE_DIR}/*.cc" "${SOURCE_DIR}/*.c")
set(faults "")
set(checked 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(folder IN_LIST faces OR folder IN_LIST painters)
    # A face stands on the core, the platform layer and the painters, never on another face; a
    # painter stands on the core and the platform layer alone.
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/")
        set(header_folder "${CMAKE_MATCH_1}")
        if(header_folder IN_LIST faces AND NOT header_folder STREQUAL folder)
          list(APPEND faults "src/${source}: ${folder} includes a header of ${header_folder}, another face")
        endif()
      endif()
    endforeach()
    continue()
  endif()
  if(NOT DEFINED may_include_${folder})
    if(source MATCHES "/")
      list(APPEND faults "src/${source}: src/${folder} is not a known layer (a floor of the core, the platform layer, a face or a painter)")
    endif()
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      if(folder STREQUAL "util" AND header IN_LIST third_party_headers)
        continue()
      endif()
      if(header MATCHES "^[^/]+\\.inc$")
        continue()  # a table the build generates for this very source
      endif()
      string(REGEX MATCH "^[^/]+/" header_folder "${header}")
      string(REGEX REPLACE "/$" "" header_folder "${header_folder}")
      if(NOT header_folder IN_LIST may_include_${folder})
        list(APPEND faults "src/${source}: ${folder} includes \"${header}\", which is not below it")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
      set(header "${CMAKE_MATCH_1}")
      if(folder IN_LIST core AND NOT header IN_LIST standard_headers)
        list(APPEND faults "src/${source}: the core includes <${header}>, a header of the system or a toolkit")
      endif()
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source of the core or the platform layer under ${SOURCE_DIR}")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes across the layers of src/:\n  ${text}")
endif()
message(STATUS "${checked} sources of the core and the platform layer include only what stands below them; no face includes another")
