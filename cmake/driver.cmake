# The driver: objects for the native archive, or the DLL.
sources_in(driver_sources src)
add_library(driver OBJECT ${driver_sources})
target_include_directories(driver PRIVATE src)
target_compile_options(driver PRIVATE ${optimise} -fno-exceptions -fno-rtti -fno-strict-aliasing)

if(build STREQUAL native)
  target_include_directories(driver PRIVATE sim/include)
  target_compile_options(driver PRIVATE -g1 -ftls-model=initial-exec)
  return()
endif()

# Any Pentium must run it, and Windows keeps the stack aligned to four bytes only.
target_compile_options(driver PRIVATE -march=i586 -mtune=pentium3 -mpreferred-stack-boundary=2
                                      -mincoming-stack-boundary=2 -fno-asynchronous-unwind-tables)

# No C library: an early Windows 95 has none. src/base/runtime.cpp stands in for it.
add_library(zephrel SHARED $<TARGET_OBJECTS:driver> src/zephrel.def)
set_target_properties(zephrel PROPERTIES PREFIX "")
target_link_options(zephrel PRIVATE -nostdlib
  LINKER:-e,_DllMain@12,--subsystem,windows,--enable-stdcall-fixup,--disable-auto-import,--no-insert-timestamp)
set(CMAKE_CXX_STANDARD_LIBRARIES "-lgcc -lkernel32 -luser32 -lgdi32 -ladvapi32 -lddraw")
