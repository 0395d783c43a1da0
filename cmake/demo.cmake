# The demo is an ordinary application: it sees the machine's public face and nothing else.
sources_in(demo_sources demo)
add_executable(zephrel_demo EXCLUDE_FROM_ALL ${demo_sources})
target_include_directories(zephrel_demo PRIVATE demo)
target_compile_options(zephrel_demo PRIVATE -O1 -g1)
target_link_libraries(zephrel_demo PRIVATE zsim)
