# The browser build's libraries, built static by web/build-deps into KEEPUP_WEB_PREFIX. They are given
# the target names the desktop's packages give, so that the source folders link the same way in both.
set(KEEPUP_WEB_PREFIX "" CACHE PATH "The prefix web/build-deps built the browser's libraries into")
if(NOT KEEPUP_WEB_PREFIX)
  message(FATAL_ERROR "Set KEEPUP_WEB_PREFIX to the prefix of web/build-deps")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${KEEPUP_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${KEEPUP_WEB_PREFIX}")

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL2_image reads PNG and JPEG with its built-in stb decoder, yet its installed config still asks for
# libpng and libjpeg; empty targets of those names answer it.
add_library(PNG::PNG INTERFACE IMPORTED)
add_library(JPEG::JPEG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(harfbuzz REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)

function(keepup_web_library name library)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE "${KEEPUP_WEB_PREFIX}/lib/${library}" ${ARGN})
  target_include_directories(${name} INTERFACE "${KEEPUP_WEB_PREFIX}/include")
endfunction()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static
                      SDL2::SDL2-static)
target_include_directories(PkgConfig::SDL2 INTERFACE "${KEEPUP_WEB_PREFIX}/include/SDL2")
keepup_web_library(OpenSSL::Crypto libcrypto.a)
keepup_web_library(PkgConfig::PCRE2 libpcre2-8.a)
target_compile_definitions(PkgConfig::PCRE2 INTERFACE PCRE2_STATIC)
keepup_web_library(SQLite::SQLite3 libsqlite3.a)
keepup_web_library(ZLIB::ZLIB libz.a)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The header-only libraries come from the machine's own packages; only their folders are shared, never
# the rest of the machine's headers.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(header toml++ nlohmann jsmn.h)
  if(NOT EXISTS "${host_headers}/${header}")
    file(CREATE_LINK "/usr/include/${header}" "${host_headers}/${header}" SYMBOLIC)
  endif()
endforeach()
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED GLOBAL)
target_include_directories(tomlplusplus::tomlplusplus INTERFACE "${host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${host_headers}")

# What the browser toolchain's C++ library lacks of C++20 (coroutines by their final names, floating point
# charconv), filled in for every file.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/FloatingCharconv.h"
                    -Wno-deprecated-experimental-coroutine)
# A task that resumes another hands over control by a tail call, which WebAssembly has as a feature.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# C++ exceptions carry errors through the game, as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
