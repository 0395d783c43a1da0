# The fuzzer's runs, which the tests replay, and under clang the libFuzzer target around them.
file(GLOB fuzz_sources CONFIGURE_DEPENDS fuzz/*.cpp)
add_library(fuzz_runs STATIC ${fuzz_sources})
target_compile_options(fuzz_runs PRIVATE -O1 -g1)
target_link_libraries(fuzz_runs PUBLIC zsim)

if(ZEPHREL_FUZZER)
  # Only the driver's coverage guides it. The machine keeps ASan, for it reads and writes the driver's memory.
  target_compile_options(driver PRIVATE -O2 -fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp,indirect-calls)
  target_compile_options(zsim PRIVATE -O2 -fno-sanitize=undefined)
  target_compile_options(fuzz_runs PRIVATE -O2 -fno-sanitize=all)
  add_executable(zephrel_fuzz fuzz/libfuzzer/target.cpp)
  target_link_libraries(zephrel_fuzz PRIVATE fuzz_runs -fsanitize=fuzzer)
endif()
