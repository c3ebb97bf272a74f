# Native tree: the portable core, its tests and benchmarks.
find_package(GTest REQUIRED)

# The POSIX file access under the portable core.
target_sources(kavrin_core PRIVATE posix/PosixFile.cpp engine/PosixFileAccess.cpp)
include(GoogleTest)

add_executable(kavrin_core_tests ${KAVRIN_CORE_TESTS}
  tests/engine/FolderWalkPosix_ut.cpp
  tests/posix/PosixTestSupport.cpp
)
target_include_directories(kavrin_core_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kavrin_core_tests PRIVATE kavrin_core GTest::gtest GTest::gtest_main)
target_include_directories(kavrin_core_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
gtest_discover_tests(kavrin_core_tests DISCOVERY_MODE PRE_TEST)

# The environment every script gives Wine (scripts/wine-env.sh).
add_test(NAME Scripts.WineEnvironment COMMAND sh ${CMAKE_SOURCE_DIR}/tests/scripts/wine-env_ut.sh ${CMAKE_SOURCE_DIR})

# Kernel throughput (bench/kernels.sh); zlib's crc32() joins as the reference when present.
find_package(benchmark QUIET)
find_package(ZLIB QUIET)
if(benchmark_FOUND)
  add_executable(kavrin_bench bench/Crc32_bench.cpp)
  target_link_libraries(kavrin_bench PRIVATE kavrin_core benchmark::benchmark)
  if(ZLIB_FOUND)
    target_compile_definitions(kavrin_bench PRIVATE KAVRIN_BENCH_ZLIB)
    target_link_libraries(kavrin_bench PRIVATE ZLIB::ZLIB)
  endif()
endif()

# libFuzzer targets, built with their own instrumented copies of the sources they test. Only
# clang has libFuzzer: the "fuzz" preset builds them (scripts/fuzz.sh runs them).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  get_target_property(KAVRIN_CORE_SOURCES kavrin_core SOURCES)
  function(kavrin_fuzz_target name source)
    add_executable(${name} ${source} ${KAVRIN_CORE_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/fuzz)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endfunction()
  kavrin_fuzz_target(kavrin_crc_fuzz fuzz/CrcPaths_fuzz.cpp)
  kavrin_fuzz_target(kavrin_sfv_reader_fuzz fuzz/SfvReader_fuzz.cpp)
  kavrin_fuzz_target(kavrin_sfv_append_fuzz fuzz/SfvAppend_fuzz.cpp)
  kavrin_fuzz_target(kavrin_sfv_paths_fuzz fuzz/SfvPaths_fuzz.cpp)
  kavrin_fuzz_target(kavrin_size_text_fuzz fuzz/SizeText_fuzz.cpp)
  kavrin_fuzz_target(kavrin_version_file_fuzz fuzz/VersionFile_fuzz.cpp)
endif()

# kavrin-cli, the command-line twin, native.
add_library(kavrin_cli_lib STATIC
  cli/Cli.cpp cli/Verify.cpp cli/Create.cpp cli/ParallelHash.cpp cli/ProgressLine.cpp cli/JsonText.cpp
  cli/UntrustedName.cpp cli/NameResolverPosix.cpp cli/ListPathFormPosix.cpp cli/PlatformPosix.cpp)
target_link_libraries(kavrin_cli_lib PUBLIC kavrin_core)
find_package(Threads REQUIRED)
target_link_libraries(kavrin_cli_lib PUBLIC Threads::Threads)
add_executable(kavrin-cli cli/Main.cpp)
target_link_libraries(kavrin-cli PRIVATE kavrin_cli_lib)

# kavrin-cli's tests: the real program run over real files, and its parts in-process.
set(KAVRIN_CORPUS_DIR "" CACHE PATH "The real-world SFV corpus (a folder holding expected.json)")
if(NOT KAVRIN_CORPUS_DIR)
  foreach(candidate ${CMAKE_SOURCE_DIR}/third_party/sfv-corpus ${CMAKE_SOURCE_DIR}/../shared/corpus)
    if(EXISTS ${candidate}/expected.json AND NOT KAVRIN_CORPUS_DIR)
      set(KAVRIN_CORPUS_DIR ${candidate})
    endif()
  endforeach()
endif()
add_executable(kavrin_cli_tests
  tests/cli/Cli_ut.cpp
  tests/cli/CliCorpus_ut.cpp
  tests/cli/ProgressLine_ut.cpp
  tests/cli/CliProcess.cpp
  tests/JsonValue.cpp
  tests/posix/PosixTestSupport.cpp
)
target_include_directories(kavrin_cli_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kavrin_cli_tests PRIVATE kavrin_cli_lib GTest::gtest GTest::gtest_main)
target_compile_definitions(kavrin_cli_tests PRIVATE KAVRIN_CLI_PATH="$<TARGET_FILE:kavrin-cli>"
                                                    KAVRIN_CORPUS_DIR="${KAVRIN_CORPUS_DIR}")
add_dependencies(kavrin_cli_tests kavrin-cli)
gtest_discover_tests(kavrin_cli_tests DISCOVERY_MODE PRE_TEST)

# Each folder includes only its own layer and those below it.
add_test(NAME IncludeLayers COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
