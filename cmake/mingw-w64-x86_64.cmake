# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads).
#
#   cmake -S . -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
#
# The -posix compilers are named on purpose: the plain ones use win32
# threads, which have no std::thread, std::mutex or std::condition_variable.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KIT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KIT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KIT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KIT_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${KIT_MINGW_TRIPLE}-dlltool)
set(CMAKE_ASM_COMPILER ${KIT_MINGW_TRIPLE}-gcc-posix)

# Libraries, headers and packages come from the cross root, and from
# KIT_WINDOWS_PREFIX: the prefix that the libraries cross-built for the
# project (gtest) are installed into; programs from the build machine.
# Debian's header-only stb has no cross package and needs none: a root of
# its own in the build folder holds a link to it, so that the build
# machine's other headers stay out of sight.
set(KIT_STB_ROOT ${CMAKE_BINARY_DIR}/kit-header-only)
if(NOT EXISTS ${KIT_STB_ROOT}/include/stb AND EXISTS /usr/include/stb)
  file(MAKE_DIRECTORY ${KIT_STB_ROOT}/include)
  file(CREATE_LINK /usr/include/stb ${KIT_STB_ROOT}/include/stb SYMBOLIC)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${KIT_MINGW_TRIPLE} ${KIT_STB_ROOT})
if(KIT_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KIT_WINDOWS_PREFIX})
endif()
# try_compile projects run this file again and must see the same roots.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIT_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config would otherwise hand the build machine's Linux libraries over.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KIT_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The C and C++ runtimes and winpthreads go inside every program and module,
# so that a module imports nothing but the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine, at build time too (test discovery).
find_program(KIT_WINE wine)
if(KIT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KIT_WINE})
endif()
