# The browser build: the same sources as the desktop game, compiled with emscripten against
# the libraries tools/web/deps builds (DEWDROP_WEB_DEPS), into dewdrop.js + dewdrop.wasm +
# dewdrop.data (the content, the sprite atlases and the fonts). Included by CMakeLists.txt
# when the toolchain is emscripten; tools/web/build drives it.
set(DEWDROP_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the web (tools/web/deps)")
set(DEWDROP_WEB_CONTENT "" CACHE PATH "The staged data package: assets, atlas, fonts (tools/web/content.py)")
if(NOT DEWDROP_WEB_DEPS OR NOT DEWDROP_WEB_CONTENT)
  message(FATAL_ERROR "DEWDROP_WEB_DEPS or DEWDROP_WEB_CONTENT is not set: run tools/web/build")
endif()

# Header-only libraries come from the Debian packages the desktop build uses; only their
# folders are seen, not the rest of the host's /usr/include.
set(web_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann CLI fmt)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

file(GLOB_RECURSE DEWDROP_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER DEWDROP_SOURCES EXCLUDE REGEX "src/app/main\\.cpp$")
# The desktop sprite library renders SVGs with librsvg; the browser reads atlases instead.
list(FILTER DEWDROP_SOURCES EXCLUDE REGEX "src/engine/sprite_library\\.cpp$")
# The page starts the game itself (src/web/web_main.cpp): the command line and its check
# command stay on the desktop.
list(FILTER DEWDROP_SOURCES EXCLUDE REGEX "src/app/(cli|check)\\.cpp$")

# Routines hand over to each other with tail calls (symmetric transfer), which WebAssembly
# has as a feature of its own.
set(web_flags -fwasm-exceptions -mtail-call)
add_executable(dewdrop ${DEWDROP_SOURCES})
target_include_directories(dewdrop BEFORE PRIVATE src/web/compat)
target_include_directories(dewdrop PRIVATE src ${DEWDROP_WEB_DEPS}/include
  ${DEWDROP_WEB_DEPS}/include/SDL2)
target_include_directories(dewdrop SYSTEM PRIVATE ${web_headers})
target_compile_options(dewdrop PRIVATE ${web_flags} -include ${CMAKE_SOURCE_DIR}/src/web/compat/web_compat.h
  -Wall -Wextra -Wno-deprecated-declarations)
# The content is packed at /game/assets; the game finds it under its source folder.
target_compile_definitions(dewdrop PRIVATE DEWDROP_SOURCE_DIR="/game" DEWDROP_VERSION="${PROJECT_VERSION}"
  FMT_HEADER_ONLY=1)
target_link_libraries(dewdrop PRIVATE
  ${DEWDROP_WEB_DEPS}/lib/libSDL2_ttf.a ${DEWDROP_WEB_DEPS}/lib/libSDL2_image.a
  ${DEWDROP_WEB_DEPS}/lib/libSDL2_mixer.a ${DEWDROP_WEB_DEPS}/lib/libSDL2.a
  ${DEWDROP_WEB_DEPS}/lib/libfreetype.a ${DEWDROP_WEB_DEPS}/lib/libpng16.a
  ${DEWDROP_WEB_DEPS}/lib/libz.a ${DEWDROP_WEB_DEPS}/lib/libpugixml.a)

set(font_dir /usr/share/fonts/truetype/dejavu)
set(web_link
  ${web_flags}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  # SDL of this version asks for these of the runtime (opening audio fails without them).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library_funcs.json
  -sEXPORTED_FUNCTIONS=_main,_dewdrop_state_json,_dewdrop_moves_json,_dewdrop_targets_json,_dewdrop_start,_dewdrop_save
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sMODULARIZE=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  # The staged content (tools/web/content.py); the fonts where the text engine looks.
  "SHELL:--preload-file ${DEWDROP_WEB_CONTENT}/assets@/game/assets"
  "SHELL:--preload-file ${DEWDROP_WEB_CONTENT}/atlas@/game/atlas"
  "SHELL:--preload-file ${DEWDROP_WEB_CONTENT}/fonts/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${DEWDROP_WEB_CONTENT}/fonts/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
target_link_options(dewdrop PRIVATE ${web_link})
# The data package is made at link time: a change of content links again.
set_target_properties(dewdrop PROPERTIES SUFFIX ".js" LINK_DEPENDS ${DEWDROP_WEB_CONTENT}/.stamp)
