# Which target a file belongs to is said here and in the folders' lists, never guessed from its
# name: zelk_sources adds the files of one folder to a list, and a configure-time check fails
# when a .cpp file under Sources/ or Tests/ sits in no list, so a new file cannot silently stay
# out of the build.
function(zelk_sources out folder)
  set(files ${${out}})
  foreach(file IN LISTS ARGN)
    list(APPEND files "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${file}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZELK_LISTED_SOURCES ${files})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Fails the configuration naming every .cpp file under the given folders that no zelk_sources
# call listed.
function(zelk_check_every_source_listed)
  get_property(listed GLOBAL PROPERTY ZELK_LISTED_SOURCES)
  set(unlisted "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    foreach(file IN LISTS found)
      if(NOT file IN_LIST listed)
        file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${file}")
        string(APPEND unlisted "\n  ${shown}")
      endif()
    endforeach()
  endforeach()
  if(unlisted)
    message(FATAL_ERROR "These files belong to no target; add each to its folder's list in "
                        "Sources/CMakeLists.txt or Tests/CMakeLists.txt:${unlisted}")
  endif()
endfunction()

# A static library. PUBLIC_LINKS are the libraries whose headers our headers include;
# PRIVATE_LINKS only the sources use.
# Headers that nearly every file of a target includes, parsed once per target instead of once per
# file: the standard library everywhere, Qt where the target is built on it, GoogleTest in the
# test programs.
option(ZELK_PRECOMPILED_HEADERS "Precompile the headers most files of a target include" ON)
set(ZELK_STD_HEADERS <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(ZELK_QT_HEADERS <QObject> <QString> <QStringList> <QVariant> <QPointer> <QTimer> <QCoreApplication>
  <QGuiApplication> <QQmlEngine> <QQmlComponent> <QQuickItem> <QQuickWindow> <QImage> <QColor>)

function(zelk_precompile target)
  if(ZELK_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(zelk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/Sources")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# A command-line program that starts in about the time of any process: most of a dynamically
# linked C++ program's start-up is the loader binding symbols of libstdc++ and ICU, so those come
# from static archives (see Dependencies.cmake; libcrypto is loaded by the first digest). It is
# linked position-dependent: as a PIE, the relative relocations of ICU's tables would dirty many
# pages at every start, which costs as much again as everything else (the libraries it loads,
# its heap and its stack stay randomized). Sanitizer builds keep the shared runtime, which their
# interceptors need.
function(zelk_fast_start target)
  if(ZELK_SANITIZE OR ZELK_SANITIZE_THREAD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES ZELK_STATIC_RUNTIME ON)
  target_link_options(${target} PRIVATE -no-pie -static-libstdc++ -static-libgcc
                      LINKER:-O1,--hash-style=gnu,--gc-sections)
endfunction()
