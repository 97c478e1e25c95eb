# Each layer is one library whose sources are every .cpp/.h under its folders; adding a file
# needs no CMake edit. Tests likewise: one binary per layer from tests/<layer>/**/*_test.cpp.

# The headers nearly every file of a layer parses; precompiled once per target (ORVIK_PCH).
set(ORVIK_PCH_CORE
  <QString> <QStringList> <QByteArray> <QList> <QMap> <QHash> <QSet> <QVariant> <QDateTime> <QObject>
  <QJsonObject> <QJsonArray> <QJsonValue> <QJsonDocument>
  <functional> <optional> <memory> <vector> <map> <chrono> <exception>
  <qcorotask.h>)
set(ORVIK_PCH_WIDGETS <QWidget>)
set(ORVIK_PCH_TESTS <gtest/gtest.h>)

# orvik_precompile(<target> [WIDGETS] [TESTS])
function(orvik_precompile target)
  if(NOT ORVIK_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "WIDGETS;TESTS" "" "" ${ARGN})
  set(headers ${ORVIK_PCH_CORE})
  if(ARG_WIDGETS)
    list(APPEND headers ${ORVIK_PCH_WIDGETS})
  endif()
  if(ARG_TESTS)
    list(APPEND headers ${ORVIK_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(orvik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-missing-field-initializers)
  if(ORVIK_WERROR)
    # g++ 12's maybe-uninitialized misfires on std::optional depending on the optimisation level: kept visible,
    # not fatal
    target_compile_options(${target} PRIVATE -Werror -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# orvik_add_library(<name> DIRS <dir>... [EXCLUDE <regex>] LINKS <targets>... [WIDGETS])
# WIDGETS: the layer uses Qt Widgets (its precompiled header carries QWidget).
function(orvik_add_library name)
  cmake_parse_arguments(ARG "WIDGETS" "EXCLUDE" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.h" "${CMAKE_SOURCE_DIR}/${dir}/*.qrc")
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    # a layer that has no sources yet still carries its include path and links
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  orvik_warnings(${name})
  if(ARG_WIDGETS)
    orvik_precompile(${name} WIDGETS)
  else()
    orvik_precompile(${name})
  endif()
endfunction()

# orvik_add_test(<name> DIRS <dir>... LINKS <targets>...)
function(orvik_add_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*_fixture.h" "${CMAKE_SOURCE_DIR}/${dir}/*.qrc")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE orvik_testsupport ${ARG_LINKS})
  target_link_options(${name} PRIVATE -rdynamic)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  orvik_warnings(${name})
  orvik_precompile(${name} WIDGETS TESTS)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
