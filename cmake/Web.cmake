# The WebAssembly build (configured through emcmake; see scripts/web). It provides the
# same targets the desktop build finds through pkg-config and CMake packages, from
# emscripten's own ports (GLFW on a canvas, WebGL 2, OpenAL), Bullet built from source
# (TOPPLE_WEB_BULLET_DIR) and the header-only libraries of the build machine
# (TOPPLE_WEB_HOST_HEADERS: a folder holding only glm/, nlohmann/ and stb/).
# pkg-config must not offer the build machine's own libraries to the wasm link: optional
# ones (stb_vorbis) are simply not found.
set(ENV{PKG_CONFIG_LIBDIR} "${EMSCRIPTEN_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig QUIET)

set(TOPPLE_WEB_BULLET_DIR "" CACHE PATH "Bullet for emscripten: SRC/src headers and BUILD/src/*/lib*.a")
set(TOPPLE_WEB_BULLET_BUILD "" CACHE PATH "Bullet's emscripten build tree")
set(TOPPLE_WEB_HOST_HEADERS "" CACHE PATH "glm/, nlohmann/ and stb/ headers for the web build")
set(TOPPLE_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the release site goes")
foreach(v TOPPLE_WEB_BULLET_DIR TOPPLE_WEB_BULLET_BUILD TOPPLE_WEB_HOST_HEADERS)
  if(NOT IS_DIRECTORY "${${v}}")
    message(FATAL_ERROR "${v} is not a directory: '${${v}}' (build the web target through scripts/web)")
  endif()
endforeach()

# C++ exceptions carry the framework's errors; emscripten turns them off unless asked.
# (This emscripten's WebAssembly exceptions, -fwasm-exceptions, leave the game running
# frames that do nothing; the JavaScript emulation works.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Optimised for size: the game's own per-frame work is small and the download is not
# (an eighth off the compressed program). Bullet keeps its -O3 build.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${TOPPLE_WEB_BULLET_DIR}/src)
# Link order matters for static archives: dependants before what they use.
foreach(lib BulletDynamics BulletCollision LinearMath)
  set(archive ${TOPPLE_WEB_BULLET_BUILD}/src/${lib}/lib${lib}.a)
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "Bullet for emscripten is missing ${archive}")
  endif()
  target_link_libraries(PkgConfig::BULLET INTERFACE ${archive})
endforeach()

add_library(PkgConfig::GLFW INTERFACE IMPORTED)
target_link_options(PkgConfig::GLFW INTERFACE -sUSE_GLFW=3)
# The GL entry points come from the browser's WebGL 2 context (engine/render/gl.h picks
# the GLES 3 headers on this platform).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
# The renderer needs none of WebGL 2's extensions (it asks for the one it can use itself),
# and enabling them all costs the start a good part of making the context.
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
                    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)

add_library(topple_web_host_headers INTERFACE)
target_include_directories(topple_web_host_headers SYSTEM INTERFACE ${TOPPLE_WEB_HOST_HEADERS}
                           ${TOPPLE_WEB_HOST_HEADERS}/stb)
add_library(glm::glm ALIAS topple_web_host_headers)
add_library(nlohmann_json::nlohmann_json ALIAS topple_web_host_headers)
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED)
endif()

# topple_web_program(<target>): links the program as topple.js + topple.wasm + topple.data
# (in TOPPLE_WEB_PROGRAM), with the levels, the settings and fonts preloaded at the paths the
# game reads them from, and builds the release site from it (target web_site, in
# TOPPLE_WEB_SITE: see web/build_site.js). What the first frame does not need, the sounds
# and the fonts' fuller copies, is staged in late/ at the same paths: the site packs it into
# a second download the page fetches after the first frame. The first fonts are cut down to
# the characters of web/glyphs.txt, the fuller ones to those and web/glyphs_late.txt.
function(topple_web_program target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  set(web ${PROJECT_SOURCE_DIR}/web)
  find_program(TOPPLE_PYFTSUBSET pyftsubset REQUIRED)
  find_program(TOPPLE_NODE node REQUIRED)
  set(subset_dir ${CMAKE_BINARY_DIR}/fonts)
  set(late_dir ${CMAKE_BINARY_DIR}/late)
  set(preload_fonts "")
  set(subset_fonts "")
  foreach(f DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS ${fonts}/${f})
      message(FATAL_ERROR "${fonts}/${f} is missing (Debian package fonts-dejavu-core)")
    endif()
    # No hinting: stb_truetype draws outlines only.
    set(cut --no-hinting --desubroutinize --layout-features=kern)
    add_custom_command(OUTPUT ${subset_dir}/${f}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${subset_dir}
      COMMAND ${TOPPLE_PYFTSUBSET} ${fonts}/${f} --unicodes-file=${web}/glyphs.txt
              --output-file=${subset_dir}/${f} ${cut}
      DEPENDS ${fonts}/${f} ${web}/glyphs.txt
      COMMENT "Cutting ${f} down to web/glyphs.txt" VERBATIM)
    add_custom_command(OUTPUT ${late_dir}${fonts}/${f}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${late_dir}${fonts}
      COMMAND ${TOPPLE_PYFTSUBSET} ${fonts}/${f} --unicodes-file=${web}/glyphs.txt
              --unicodes-file=${web}/glyphs_late.txt --output-file=${late_dir}${fonts}/${f} ${cut}
      DEPENDS ${fonts}/${f} ${web}/glyphs.txt ${web}/glyphs_late.txt
      COMMENT "Cutting ${f} down to web/glyphs.txt and web/glyphs_late.txt" VERBATIM)
    list(APPEND subset_fonts ${subset_dir}/${f} ${late_dir}${fonts}/${f})
    list(APPEND preload_fonts "SHELL:--preload-file ${subset_dir}/${f}@${fonts}/${f}")
  endforeach()
  # The sounds wait for the later download. Their staged copies are made afresh at every
  # configure (which a sound added or removed brings about), so a removed one is not packed.
  file(REMOVE_RECURSE ${late_dir}/assets/sounds)
  file(GLOB sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/sounds/*)
  set(late_sounds "")
  foreach(sound ${sounds})
    get_filename_component(name ${sound} NAME)
    add_custom_command(OUTPUT ${late_dir}/assets/sounds/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${sound} ${late_dir}/assets/sounds/${name}
      DEPENDS ${sound} VERBATIM)
    list(APPEND late_sounds ${late_dir}/assets/sounds/${name})
  endforeach()
  add_custom_target(${target}_fonts DEPENDS ${subset_fonts} ${late_sounds})
  add_dependencies(${target} ${target}_fonts)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
    # SHELL: keeps CMake from merging the repeated flags.
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/engine/io/web_platform.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/levels@/levels"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/sounds/*"
    ${preload_fonts})
  # Relink when a preloaded file changes.
  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/levels/* ${PROJECT_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/engine/io/web_platform.js ${data} ${subset_fonts})
  set(program ${CMAKE_BINARY_DIR}/program)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${program})
  set(page index.html topple_page.js sw.js build_site.js icon.js)
  list(TRANSFORM page PREPEND ${web}/)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
    COMMAND ${TOPPLE_NODE} ${web}/build_site.js ${program} ${web} ${TOPPLE_WEB_SITE} ${late_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
    DEPENDS ${target} ${page} ${subset_fonts} ${late_sounds}
    COMMENT "Building the release site in ${TOPPLE_WEB_SITE}" VERBATIM)
  add_custom_target(web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)
endfunction()
