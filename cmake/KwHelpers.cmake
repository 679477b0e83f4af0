# Shared build settings for every Kestrelwood target.

set(KW_WARNINGS -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KW_WARNINGS -Wshadow=local)  # clang (the fuzz build) has no such option
endif()
list(APPEND KW_WARNINGS -Wno-missing-field-initializers)
if(KW_WERROR)
  list(APPEND KW_WARNINGS -Werror)
endif()

add_library(kw_options INTERFACE)
target_compile_options(kw_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${KW_WARNINGS}>)
target_include_directories(kw_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(kw_options INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
if(NOT KW_SIMD)
  target_compile_definitions(kw_options INTERFACE KW_SIMD=0)
endif()
if(KW_SANITIZE)
  target_compile_options(kw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(kw_options INTERFACE -fsanitize=address,undefined)
endif()
if(KW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KW_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  # Coverage for libFuzzer in every library; only the fuzz programs link its driver.
  target_compile_options(kw_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(kw_options INTERFACE -fsanitize=address,undefined)
endif()

# The modules can go into one shared library that the game, the tests, the tools and the
# benchmarks load: each program's link is then small. Release builds keep one static program so
# the game and the benchmarks run the code as it ships.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(KW_SHARED_DEFAULT OFF)
else()
  set(KW_SHARED_DEFAULT ON)
endif()
option(KW_SHARED_MODULES "Link every module into one shared library (else into each program)" ${KW_SHARED_DEFAULT})
if(KW_SHARED_MODULES)
  # Programs are position independent too, so that they share the precompiled header below.
  target_compile_options(kw_options INTERFACE -fPIC)
endif()

# The library headers that nearly every source file reads through the field registry
# (engine/core/Reflect.h) are parsed once per build. The test programs add the test framework.
option(KW_PCH "Precompile the library headers every source file reads" ON)
set(KW_PCH_HEADERS <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    ${CMAKE_SOURCE_DIR}/engine/core/Json.h)
if(KW_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  # ccache caches sources built with a precompiled header only with this sloppiness; it still
  # hashes the header itself, so a changed header misses the cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# kw_use_pch(TARGET [TEST]): the target reads the precompiled header of the first target that
# asked for one (one for the libraries and programs, one for the tests).
function(kw_use_pch target)
  if(NOT KW_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "TEST")
    set(key KW_PCH_TEST_HOST)
  else()
    set(key KW_PCH_HOST)
  endif()
  get_property(host GLOBAL PROPERTY ${key})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    set_property(GLOBAL PROPERTY ${key} ${target})
    if(ARGV1 STREQUAL "TEST")
      target_precompile_headers(${target} PRIVATE ${KW_PCH_HEADERS} <gtest/gtest.h>)
    else()
      target_precompile_headers(${target} PRIVATE ${KW_PCH_HEADERS})
    endif()
  endif()
endfunction()

# kw_add_module(NAME SOURCES... [DEPS ...]): one library per module. Components register
# themselves from static initialisers, so the modules are object libraries: an archive would let
# the linker drop every registration that nobody calls by name (a shared library keeps them all).
function(kw_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC kw_options ${ARG_DEPS})
  kw_use_pch(${name})
endfunction()

# kw_add_module_library(): the shared library of every module (with KW_SHARED_MODULES), made
# once all modules exist.
function(kw_add_module_library)
  if(KW_SHARED_MODULES)
    # The engine's modules make a library of their own, so that engine tests load no game code.
    add_library(kw_engine SHARED)
    target_link_libraries(kw_engine PUBLIC ${KW_ENGINE_LIBS})
    add_library(kw_modules SHARED)
    target_link_libraries(kw_modules PUBLIC kw_game kw_app kw_engine)
  endif()
endfunction()

# Links every module into a program; object libraries pass their objects only to direct users.
function(kw_link_whole target)
  if(KW_SHARED_MODULES)
    target_link_libraries(${target} PRIVATE kw_modules)
  else()
    target_link_libraries(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# Links the engine's modules alone into a program.
function(kw_link_engine target)
  if(KW_SHARED_MODULES)
    target_link_libraries(${target} PRIVATE kw_engine)
  else()
    target_link_libraries(${target} PRIVATE ${KW_ENGINE_LIBS})
  endif()
endfunction()

set(KW_ENGINE_LIBS kw_audio kw_ui kw_render kw_input kw_anim kw_nav kw_physics kw_platform kw_data kw_core)
set(KW_ALL_LIBS kw_game kw_app ${KW_ENGINE_LIBS})

# kw_add_test(NAME [ENGINE] SOURCES...): a GoogleTest executable linked against every library, or
# with ENGINE against the engine's modules alone.
function(kw_add_test name)
  cmake_parse_arguments(ARG "ENGINE" "" "" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_ENGINE)
    kw_link_engine(${name})
  else()
    kw_link_whole(${name} ${KW_ALL_LIBS})
  endif()
  kw_use_pch(${name} TEST)
  target_link_libraries(${name} PRIVATE kw_options GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KW_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(env "KW_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  if(KW_TEST_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${env}")
  else()
    # A sanitized program takes a while to start and set up its window and fonts: the full run
    # starts each program once and lets it run all of its cases.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()
