# Every target collects its sources by folder, so adding a file needs no edit here.
function(zelk_collect out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A static library from the given folders; an empty one stays an interface target so that
# its dependents link before its first source exists. PUBLIC_LINKS are the libraries whose
# headers our headers include; PRIVATE_LINKS only the sources use.
function(zelk_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  zelk_collect(sources ${ARG_DIRS})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/Sources")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    target_compile_definitions(${name} PRIVATE ZELK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/Sources")
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LINKS})
  endif()
endfunction()

# A command-line program that starts in about the time of any process: most of a dynamically
# linked C++ program's start-up is the loader binding symbols of libstdc++ and ICU, so those and
# libcrypto come from static archives (see Dependencies.cmake). It is linked position-dependent:
# as a PIE, the ~29 000 relative relocations of ICU's and libcrypto's tables would dirty about
# 120 pages at every start, which costs as much again as everything else (the libraries it loads,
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
