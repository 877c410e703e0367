# Shared conventions of every target: warnings, hidden symbols, precompiled Qt headers.

# Shared libraries are linked with every symbol resolved (--no-undefined), except in the clang
# sanitizer build: there each program carries the sanitizers' runtime, and the libraries take its
# symbols from the program they are loaded into.
option(ORVANE_SANITIZER_RUNTIME_IN_PROGRAMS "clang sanitizer build: libraries leave the runtime's symbols to the program" OFF)
if(ORVANE_SANITIZER_RUNTIME_IN_PROGRAMS)
  set(ORVANE_NO_UNDEFINED "")
else()
  set(ORVANE_NO_UNDEFINED -Wl,--no-undefined)
endif()

function(orvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(ORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every library hides its symbols unless it marks them for export, so that App and
# orvane_platform share nothing but what they import from orvane_engine.
function(orvane_hidden target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Precompiled Qt Core headers: every layer includes them, and parsing them dominates
# small translation units.
set(ORVANE_PCH_HEADERS
  <QByteArray> <QString> <QStringList> <QList> <QHash> <QMap> <QObject> <QTimer>
  <QDateTime> <QDir> <QFile> <QFileInfo> <QPointer> <QVariant>
  <functional> <memory> <optional> <string> <variant> <vector>
  <QCoroTask>)

# orvane_precompiled_headers(<target> <name> <header>...): the headers, precompiled, before every
# file of the target. A build configured without precompiled headers (CMAKE_DISABLE_PRECOMPILE_
# HEADERS, as the clang builds of the sanitizer and fuzz runs are: clang's precompiled headers made
# every compile of a clean clone miss the compiler cache) includes the same headers before every
# file instead, from a generated header <name>.h, so that each file compiles alike in both.
function(orvane_precompiled_headers target name)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    set(text "")
    foreach(header IN LISTS ARGN)
      string(APPEND text "#include ${header}\n")
    endforeach()
    set(file ${CMAKE_BINARY_DIR}/forced_includes/${name}.h)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    target_compile_options(${target} PRIVATE "SHELL:-include ${file}")
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(orvane_use_pch target)
  orvane_precompiled_headers(${target} common ${ORVANE_PCH_HEADERS})
endfunction()

# Globbed targets gain files without a CMakeLists change; make moc look again whenever the
# file list changes (otherwise a new Q_OBJECT header of an already-built tree is never moc'ed).
function(orvane_autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(JOIN "\n" content ${sources})
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
    # CMake 3.25's autogen step depends on the headers it saw last time only.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# A static layer of App: every .cpp below <dir>/src (and extra folders) compiled with
# hidden symbols, except files whose path matches an EXCLUDE regular expression (folders that
# form a library of their own). New files are picked up on the next configure.
function(orvane_static_layer target)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  # A layer that has no code yet still builds, so later work only adds files.
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${target}_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// keeps the ${target} layer buildable\n")
  endif()
  add_library(${target} STATIC ${sources} ${anchor})
  target_include_directories(${target} PUBLIC ${ARG_DIRS})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  orvane_warnings(${target})
  orvane_hidden(${target})
  orvane_use_pch(${target})
  orvane_autogen_follows_sources(${target})
endfunction()
