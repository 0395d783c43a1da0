# The workloads need no package, so every native build compiles them. The program around them names its library
# without looking for it: `make bench` installs that, perhaps long after this has run.
sources_in(workload_sources bench/workloads)
add_library(bench_workloads OBJECT ${workload_sources} bench/rig.cpp)
target_include_directories(bench_workloads PUBLIC bench)
target_compile_options(bench_workloads PUBLIC -O2 -g1)
target_link_libraries(bench_workloads PUBLIC zsim)

add_executable(zephrel_bench EXCLUDE_FROM_ALL bench/main.cpp bench/instructions.cpp)
target_link_libraries(zephrel_bench PRIVATE bench_workloads benchmark)
