# What `cmake --install` puts under the prefix: the program in bin/ and its data in
# share/topple, where the program looks for it (beside itself, whatever the prefix); the menu
# entry, the icon in every hicolor size, the software-centre metadata, the man page and the
# package's documents. `scripts/package` builds the Debian package from the same rules.
# Debian looks for the copyright and changelog under the package's own name.
set(CMAKE_INSTALL_DOCDIR share/doc/topple)
include(GNUInstallDirs)

set(TOPPLE_APP_ID "org.example.Topple" CACHE STRING "Reverse-DNS id of the desktop entry and the metainfo")
set(TOPPLE_HOMEPAGE "https://topple.example.org/" CACHE STRING "Home page named by the metainfo and the package")
set(TOPPLE_SCREENSHOT_URL "${TOPPLE_HOMEPAGE}docs" CACHE STRING "Where the README's pictures are published")
set(TOPPLE_MAINTAINER "The Topple developers <topple@example.org>" CACHE STRING "The package's maintainer")
set(gen ${PROJECT_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${gen})

# The program finds its data as ../share/topple from its own folder: bin/, or under /usr (the
# Debian package, a system install) games/, where Debian keeps games.
install(TARGETS topple RUNTIME DESTINATION bin)
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(usr "$ENV{DESTDIR}/usr")
    file(MAKE_DIRECTORY "${usr}/games")
    file(RENAME "${usr}/bin/topple" "${usr}/games/topple")
    file(GLOB left "${usr}/bin/*")
    if(NOT left)
      file(REMOVE_RECURSE "${usr}/bin")
    endif()
    message(STATUS "Moved to: ${usr}/games/topple")
  endif()]])
install(DIRECTORY ${PROJECT_SOURCE_DIR}/levels ${PROJECT_SOURCE_DIR}/assets DESTINATION share/topple)

# A build with shared libraries (the test build) installs them beside the program, found
# through a relative run path.
function(topple_shared_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  foreach(d ${subdirs})
    topple_shared_libraries(${d} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
if(BUILD_SHARED_LIBS)
  topple_shared_libraries(${PROJECT_SOURCE_DIR} libs)
  set_target_properties(topple PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/topple")
  set_target_properties(${libs} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${libs} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/topple)
endif()

# The menu entry and the metainfo.
install(FILES ${PROJECT_SOURCE_DIR}/dist/topple.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  RENAME ${TOPPLE_APP_ID}.desktop)
string(TIMESTAMP TOPPLE_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/dist/topple.metainfo.xml.in ${gen}/${TOPPLE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${gen}/${TOPPLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: one drawing, rasterised to each hicolor size.
find_program(RSVG_CONVERT rsvg-convert)
set(icon_sizes 16 22 24 32 48 64 128 256 512)
if(RSVG_CONVERT)
  set(pngs "")
  foreach(size ${icon_sizes})
    set(png ${gen}/icons/${size}x${size}/topple.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/dist/topple.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/dist/topple.svg VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(topple_icons ALL DEPENDS ${pngs})
else()
  message(STATUS "rsvg-convert not found (Debian: librsvg2-bin): the install has no PNG icons")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dist/topple.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The man page, from the program's own --help; and the package's documents, compressed as
# Debian keeps them.
find_program(GZIP gzip REQUIRED)
set(man ${gen}/topple.6)
add_custom_command(OUTPUT ${man}.gz
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:topple> -DOUT=${man} -DVERSION=${PROJECT_VERSION}
    -DSUMMARY=${TOPPLE_DESCRIPTION} -DDATE=${TOPPLE_RELEASE_DATE} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMAND ${GZIP} -9nf ${man}
  DEPENDS topple ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${gen}/changelog "topple (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION} (${TOPPLE_COMMIT}).\n\n -- ${TOPPLE_MAINTAINER}  ${changelog_date}\n")
add_custom_command(OUTPUT ${gen}/changelog.gz
  COMMAND ${GZIP} -9nkf ${gen}/changelog DEPENDS ${gen}/changelog VERBATIM)
add_custom_target(topple_docs ALL DEPENDS ${man}.gz ${gen}/changelog.gz)
install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(cmake/Package.cmake)
