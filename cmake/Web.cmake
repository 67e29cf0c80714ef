# The page's libraries, under the same target names as the desktop's packages, so that the
# layers link alike. scripts/web-deps builds each for the web and scripts/web passes their
# prefixes: ARENA_WEB_SDL2, ARENA_WEB_MIXER, ARENA_WEB_BULLET, ARENA_WEB_RECAST, ARENA_WEB_SQLITE.
# The header-only libraries are Debian's, taken folder by folder so that no other system header
# can shadow the toolchain's own.

# The game reports content errors with exceptions, also in the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-include)

set(ARENA_WEB_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${ARENA_WEB_HEADERS})
foreach(dir nlohmann spdlog fmt CLI stb fontconfig recastnavigation)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} not found: run scripts/setup first (SETUP_ONLY=1 is enough)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${ARENA_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

function(arena_web_prefix var)
  if(NOT ${var} OR NOT EXISTS ${${var}}/lib)
    message(FATAL_ERROR "${var} is not a built library prefix: configure the page through scripts/web")
  endif()
endfunction()

function(arena_web_library target prefix include)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${prefix}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

foreach(var ARENA_WEB_SDL2 ARENA_WEB_MIXER ARENA_WEB_BULLET ARENA_WEB_SQLITE)
  arena_web_prefix(${var})
endforeach()

arena_web_library(PkgConfig::BULLET ${ARENA_WEB_BULLET} ${ARENA_WEB_BULLET}/include/bullet
                  BulletDynamics BulletCollision LinearMath)
arena_web_library(SQLite::SQLite3 ${ARENA_WEB_SQLITE} ${ARENA_WEB_SQLITE}/include sqlite3)
arena_web_library(SDL2::SDL2 ${ARENA_WEB_SDL2} ${ARENA_WEB_SDL2}/include/SDL2 SDL2)
arena_web_library(SDL2_mixer::SDL2_mixer ${ARENA_WEB_MIXER} ${ARENA_WEB_MIXER}/include/SDL2 SDL2_mixer)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${ARENA_WEB_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 INTERFACE ${ARENA_WEB_HEADERS})
# Debian's spdlog is a compiled library over the external fmt; in the page both are header-only.
add_library(spdlog::spdlog INTERFACE IMPORTED GLOBAL)
target_include_directories(spdlog::spdlog INTERFACE ${ARENA_WEB_HEADERS})
target_compile_definitions(spdlog::spdlog INTERFACE FMT_HEADER_ONLY=1)
# Only the font lookup uses fontconfig; the page names its packed font (FontconfigAbsent.cpp).
add_library(Fontconfig::Fontconfig INTERFACE IMPORTED GLOBAL)
target_include_directories(Fontconfig::Fontconfig INTERFACE ${ARENA_WEB_HEADERS})

# WebGL 2 comes with the toolchain's own GL library.
set(GLESV2_LIB "")
set(RECAST_INCLUDE ${ARENA_WEB_HEADERS}/recastnavigation)
if(ARENA_WEB_RECAST AND EXISTS ${ARENA_WEB_RECAST}/lib)
  set(RECAST_LIB ${ARENA_WEB_RECAST}/lib/libRecast.a)
  set(DETOUR_LIB ${ARENA_WEB_RECAST}/lib/libDetour.a)
  set(DETOUR_CROWD_LIB ${ARENA_WEB_RECAST}/lib/libDetourCrowd.a)
else()
  message(FATAL_ERROR "ARENA_WEB_RECAST is not a built library prefix: scripts/web-deps could not build "
                      "Recast/Detour for the web")
endif()
