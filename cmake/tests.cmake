# One program holds all the tests of a build. CTest runs it in shards, since starting it is not free under qemu.
enable_testing()

# These see the machine but not the inside of the driver, so they can also run against the DLL.
sources_in(public_sources tests/scenes tests/sim tests/support)
list(APPEND public_sources ${PROJECT_SOURCE_DIR}/tests/main.cpp)
add_library(public_tests OBJECT ${public_sources})
target_include_directories(public_tests PUBLIC sim tests)
target_link_libraries(public_tests PUBLIC zsim fuzz_runs)

add_executable(zephrel_tests)
target_link_libraries(zephrel_tests PRIVATE public_tests)

function(add_shards name count)
  math(EXPR last "${count} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${ARGN} $<TARGET_FILE:zephrel_tests> --gtest_brief=1)
    set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT 600
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

if(build STREQUAL native)
  find_package(GTest REQUIRED)
  target_link_libraries(public_tests PUBLIC GTest::gtest)
  target_compile_options(public_tests PUBLIC -O0 -g1)

  sources_in(white_box_sources tests)
  list(REMOVE_ITEM white_box_sources ${public_sources})
  target_sources(zephrel_tests PRIVATE ${white_box_sources})
  target_include_directories(zephrel_tests PRIVATE src)
  target_link_options(zephrel_tests PRIVATE -fuse-ld=gold)
  add_shards(native 8)
else()
  set(googletest /usr/src/googletest/googletest)
  add_library(gtest STATIC ${googletest}/src/gtest-all.cc)
  target_include_directories(gtest SYSTEM PUBLIC ${googletest}/include PRIVATE ${googletest})
  target_compile_options(gtest PRIVATE -w PUBLIC -O1)
  target_link_libraries(public_tests PUBLIC gtest)

  add_shards(sse 4 qemu-i386 -cpu pentium3)
  add_shards(3dnow 4 qemu-i386 -cpu athlon)
  add_shards(cmov 4 qemu-i386 -cpu pentium2)
  add_shards(x87 4 qemu-i386 -cpu pentium2,vendor=AuthenticAMD)
endif()
