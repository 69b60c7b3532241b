# Shared settings for the project's own targets: warnings on, and errors in our code only when
# DEADLANE_WERROR is on (the project's scripts and CI).
function(deadlane_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(DEADLANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 and later at -O3 (the Release type) warn falsely inside libstdc++'s std::string once
  # its members are inlined into ours: -Wrestrict on a copy of a char into a string that it
  # cannot overlap, and -Wmaybe-uninitialized on the string member of a temporary aggregate.
  # Only these two, only for that compiler and type; the other builds keep them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE
      $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release>>:-Wno-restrict;-Wno-maybe-uninitialized>)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Collects the sources of the given folders (relative to the project root), recursively.
function(deadlane_sources out)
  set(files "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Makes `program` export every symbol the loadable `module` takes from it (see
# cmake/ModuleExports.cmake), read from the built module; building the program builds the
# module. Call once per module the program loads: the lists add up.
function(deadlane_exports_for_module program module)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${program}.${module}.exports)
  add_custom_command(OUTPUT ${list}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DMODULE=$<TARGET_FILE:${module}> -DOUTPUT=${list}
      -P ${PROJECT_SOURCE_DIR}/cmake/ModuleExports.cmake
    DEPENDS ${module} ${PROJECT_SOURCE_DIR}/cmake/ModuleExports.cmake
    COMMENT "Listing the symbols ${module} takes from ${program}")
  add_custom_target(${program}_${module}_exports DEPENDS ${list})
  add_dependencies(${program} ${program}_${module}_exports)
  target_link_options(${program} PRIVATE "LINKER:--dynamic-list=${list}")
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${list})
endfunction()

# One subsystem library: the sources of the calling folder (recursively) in deadlane_<name>,
# linking the libraries named after USES (subsystem names, or engine/platform). The USES lists
# are the system's dependency graph; scripts/check-includes.py reads them and holds the
# includes to them.
function(deadlane_subsystem name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "USES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(deadlane_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  deadlane_defaults(deadlane_${name})
  set(libs "")
  foreach(use ${ARG_USES})
    list(APPEND libs deadlane_${use})
  endforeach()
  target_link_libraries(deadlane_${name} PUBLIC ${libs})
  # The link check: every object of the library linked against the declared libraries alone.
  # A call of something defined only above (a hub operation whose definition lives in a
  # subsystem the library does not link, say) is an undefined reference here, where the
  # include check cannot see it.
  add_executable(deadlane_${name}_link_check ${PROJECT_SOURCE_DIR}/cmake/link_check.cpp)
  target_link_libraries(deadlane_${name}_link_check PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,deadlane_${name}>")
endfunction()
