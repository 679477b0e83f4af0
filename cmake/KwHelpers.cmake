# Shared build settings for every Kestrelwood target.

set(KW_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
if(KW_WERROR)
  list(APPEND KW_WARNINGS -Werror)
endif()

add_library(kw_options INTERFACE)
target_compile_options(kw_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${KW_WARNINGS}>)
target_include_directories(kw_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(kw_options INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
if(KW_SANITIZE)
  target_compile_options(kw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(kw_options INTERFACE -fsanitize=address,undefined)
endif()

# kw_add_module(NAME SOURCES... [DEPS ...]): one library per module. Components register
# themselves from static initialisers, so the modules are object libraries: an archive would let
# the linker drop every registration that nobody calls by name.
function(kw_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC kw_options ${ARG_DEPS})
endfunction()

# Links every module into a program; object libraries pass their objects only to direct users.
function(kw_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

set(KW_ALL_LIBS kw_game kw_app kw_audio kw_ui kw_render kw_input kw_anim kw_nav kw_physics kw_platform
    kw_data kw_core)

# kw_add_test(NAME SOURCES...): a GoogleTest executable linked against every library.
function(kw_add_test name)
  add_executable(${name} ${ARGN})
  kw_link_whole(${name} ${KW_ALL_LIBS})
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
