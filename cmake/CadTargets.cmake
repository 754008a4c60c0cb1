# Installed, the cadimport library and the libraries it loads, ours alone, lie in a folder of their own in the
# library folder (lib/<multiarch>/cadimport), off the loader's path; programs and libraries find them through a
# run path relative to themselves ($ORIGIN), so that an installation works wherever its prefix is.
set(CAD_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/cadimport)

# cad_install_private_library(<target>): installs one of our libraries in the private folder.
function(cad_install_private_library name)
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} LIBRARY DESTINATION ${CAD_PRIVATE_LIBDIR})
endfunction()

# cad_install_program(<target>): installs a program in the programs' folder, with the run path to the libraries.
function(cad_install_program name)
  file(RELATIVE_PATH to_private /${CMAKE_INSTALL_BINDIR} /${CAD_PRIVATE_LIBDIR})
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_private}")
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Our stand-ins for outside libraries are linked into one shared library, cadplatform: each library a program
# loads costs every start its mapping, its relocations and a search along the run path, and one library shared by
# every program and library of the process keeps each process-wide singleton single, as the real frameworks do.
# It loads only the system's libraries, found where the system keeps them: no run path, which the loader would
# search first for each of them.
add_library(cadplatform SHARED)
install(TARGETS cadplatform LIBRARY DESTINATION ${CAD_PRIVATE_LIBDIR})

# cad_platform_library(<name> [OWN] [DEPS <targets...>])
#   A stand-in for one outside library: every .cpp under src/ (globbed) built as the object library
#   <name>_objects, which cadplatform links; public headers under include/. <name> is what others link: the
#   headers, the shared library and the outside libraries the stand-in's headers and callers need. A stand-in
#   named in DEPS must be defined before, so that its objects come first in cadplatform, whose static
#   initialisers run in that order. OWN builds <name> as a shared library of its own instead, for a stand-in
#   that only some programs load and whose outside libraries the others should not load.
function(cad_platform_library name)
  cmake_parse_arguments(ARG "OWN" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(ARG_OWN)
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    cad_install_private_library(${name})
    return()
  endif()
  add_library(${name}_objects OBJECT ${srcs})
  target_include_directories(${name}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set(object_deps "")
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep}_objects)
      list(APPEND object_deps ${dep}_objects)
    else()
      list(APPEND object_deps ${dep})
    endif()
  endforeach()
  target_link_libraries(${name}_objects PUBLIC ${object_deps})
  target_link_libraries(cadplatform PRIVATE ${name}_objects)

  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} INTERFACE cadplatform ${ARG_DEPS})
endfunction()

# cad_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [ENVIRONMENT <VAR=value>])
#   A GoogleTest executable registered with CTest. Label "sanitize" marks tests of readers and kernels that
#   the sanitizer preset runs. ENVIRONMENT is set for each of its tests.
function(cad_test name)
  if(NOT CAD_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "ENVIRONMENT" "SOURCES;LIBS;LABELS" ${ARGN})
  # The sanitizer build runs only the tests of readers and kernels.
  if(CAD_SANITIZE AND NOT "sanitize" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # The code under test is the libraries', built as the build type says; the tests' own code (assertion macros
  # expanded many times over, fixtures, tables) is optimised lightly, which takes about a quarter off compiling it
  # and leaves the tests' run time as it was. Under the sanitizers it is not optimised at all, which halves
  # compiling it there; the libraries it calls keep their -O1.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>
                                         $<$<BOOL:${CAD_SANITIZE}>:-O0>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    CAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CAD_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
  set(properties "")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
  if("sanitize" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY CAD_SANITIZE_TESTS ${name})
  endif()
endfunction()

# cad_fuzz_target(<name> SOURCES <files...> LIBS <targets...>)
#   A libFuzzer target, built by the fuzz preset only; scripts/fuzz-smoke runs every fuzz_<name> briefly,
#   seeded from fuzz/corpus/fuzz_<name>/ when that folder exists. Each target gets the leak suppressions of
#   fuzz/common/LeakSuppressions.cpp.
function(cad_fuzz_target name)
  if(NOT CAD_BUILD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/common/LeakSuppressions.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY CAD_FUZZ_TARGETS fuzz_${name})
endfunction()
