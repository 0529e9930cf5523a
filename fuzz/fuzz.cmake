# Included by the top CMakeLists.txt when the tests are built. Every file fuzz/targets/NAME.cpp
# is one fuzz target: with ORV_FUZZ the libFuzzer program fuzz_NAME, otherwise fuzz_NAME runs
# the target once over its corpus (ctest runs it as the test fuzz_NAME). The corpus of NAME is
# generated at build time into fuzz/corpus/NAME below the build directory: seeds made from the
# test fixtures and the demo system (fuzz/seeds), and every input that ever crashed a target,
# kept as hexadecimal text in fuzz/regressions/NAME.
set(FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
set(FUZZ_CORPUS_DIR ${CMAKE_BINARY_DIR}/fuzz/corpus)

add_library(orv_fuzz_support STATIC ${FUZZ_DIR}/support/fuzz_support.cpp ${FUZZ_DIR}/support/fuzz_system.cpp)
target_include_directories(orv_fuzz_support PUBLIC ${FUZZ_DIR})
target_link_libraries(orv_fuzz_support PUBLIC orv_test_support)

file(GLOB FUZZ_SEED_SRC CONFIGURE_DEPENDS ${FUZZ_DIR}/seeds/*.cpp)
add_executable(make_fuzz_corpus ${FUZZ_SEED_SRC})
target_link_libraries(make_fuzz_corpus PRIVATE orv_fuzz_support)
file(GLOB_RECURSE FUZZ_REGRESSIONS CONFIGURE_DEPENDS ${FUZZ_DIR}/regressions/*.hex)
add_custom_command(OUTPUT ${FUZZ_CORPUS_DIR}/.made
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 $<TARGET_FILE:make_fuzz_corpus> ${FUZZ_CORPUS_DIR} ${FUZZ_DIR}/regressions
  COMMAND ${CMAKE_COMMAND} -E touch ${FUZZ_CORPUS_DIR}/.made
  DEPENDS make_fuzz_corpus ${FUZZ_REGRESSIONS}
  COMMENT "Writing the fuzz corpora")
add_custom_target(fuzz_corpus ALL DEPENDS ${FUZZ_CORPUS_DIR}/.made)

add_custom_target(fuzz_targets)
add_dependencies(fuzz_targets fuzz_corpus)
file(GLOB FUZZ_TARGET_SRC CONFIGURE_DEPENDS ${FUZZ_DIR}/targets/*.cpp)
foreach(src ${FUZZ_TARGET_SRC})
  get_filename_component(name ${src} NAME_WE)
  if(ORV_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${src} ${FUZZ_DIR}/replay_main.cpp)
    add_test(NAME fuzz_${name} COMMAND fuzz_${name} ${FUZZ_CORPUS_DIR}/${name})
    set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "TZ=UTC0")
  endif()
  target_link_libraries(fuzz_${name} PRIVATE orv_fuzz_support)
  add_dependencies(fuzz_targets fuzz_${name})
endforeach()
