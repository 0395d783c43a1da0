# The workloads need no package, so every native and 32-bit build compiles them. The program around them names its
# library without looking for it: `make bench` installs that, perhaps long after this has run.
sources_in(workload_sources bench/workloads)
add_library(bench_workloads OBJECT ${workload_sources} bench/rig.cpp)
target_include_directories(bench_workloads PUBLIC bench)
target_compile_options(bench_workloads PUBLIC -O2 -g1)
target_link_libraries(bench_workloads PUBLIC zsim)

if(build STREQUAL host32)
  # What `make bench-dll` runs under qemu-i386, against the DLL.
  add_executable(zephrel_bench_guest EXCLUDE_FROM_ALL bench/dll/guest.cpp)
  target_link_libraries(zephrel_bench_guest PRIVATE bench_workloads)
  return()
endif()

add_executable(zephrel_bench EXCLUDE_FROM_ALL bench/main.cpp bench/instructions.cpp)
target_link_libraries(zephrel_bench PRIVATE bench_workloads benchmark)

# What counts the guest's instructions, and what runs the guest and prints the table.
add_library(counting_plugin MODULE EXCLUDE_FROM_ALL bench/dll/counting_plugin.cpp)
target_compile_options(counting_plugin PRIVATE -O2 -fvisibility=hidden)
set_target_properties(counting_plugin PROPERTIES PREFIX "")
add_executable(zephrel_bench_dll EXCLUDE_FROM_ALL bench/dll/main.cpp)
target_link_libraries(zephrel_bench_dll PRIVATE bench_workloads)
