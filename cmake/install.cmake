# SPDX-License-Identifier: GPL-3.0-or-later
# Installing the game like a desktop game: the executable with its desktop entry, icons, AppStream
# metadata, manual page and documentation, all made at build time, and a Debian package through CPack.
# Everything the executable needs is compiled in, so the installed game runs from any prefix or DESTDIR.
include(GNUInstallDirs)

set(VALENCE_RELEASE_DATE "2026-12-24")  # the release of PROJECT_VERSION
set(VALENCE_MAINTAINER "The Valence developers <developers@valence.org>" CACHE STRING
    "maintainer named by the Debian package and its changelog")
# The project has no web site yet: these addresses are placeholders under the reserved .example domain,
# named by the package, the metadata and the copyright file until real ones replace them.
set(VALENCE_HOMEPAGE_URL "https://valence.example/" CACHE STRING "the project's home page (a placeholder)")
set(VALENCE_BUGTRACKER_URL "https://valence.example/issues" CACHE STRING
    "where problems are reported (a placeholder)")
# AppStream takes screenshots only as web addresses: where the pictures of the valence_screenshots
# target are published. The package does not carry them.
set(VALENCE_SCREENSHOT_BASE_URL "https://valence.example/screenshots/${PROJECT_VERSION}" CACHE STRING
    "web address of the folder holding the published screenshots (a placeholder)")
# Debian puts games in /usr/games, under the prefix.
set(VALENCE_INSTALL_GAMESDIR games CACHE STRING "where the executable is installed, under the prefix")

file(GLOB PACKAGING_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/packaging/*.cpp)
list(FILTER PACKAGING_SOURCES EXCLUDE REGEX "/(.*_main|icon)\\.cpp$")
add_library(valence_packaging STATIC ${PACKAGING_SOURCES})
target_link_libraries(valence_packaging PUBLIC valence_app valence_icon valence_warnings PRIVATE PkgConfig::DEPS)
add_executable(valence_package_files ${CMAKE_SOURCE_DIR}/src/packaging/package_files_main.cpp)
target_link_libraries(valence_package_files PRIVATE valence_packaging valence_warnings)
if(TARGET valence_tests)
  target_link_libraries(valence_tests PRIVATE valence_packaging)
endif()

set(PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
set(TOOL $<TARGET_FILE:valence_package_files>)
set(made)

foreach(size 16 24 32 48 64 128 256 512)
  set(png ${PACKAGE_FILES}/icons/${size}x${size}/apps/${VALENCE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES}/icons/${size}x${size}/apps
    COMMAND ${TOOL} icon ${size} ${png}
    DEPENDS valence_package_files VERBATIM)
  list(APPEND made ${png})
endforeach()
set(svg ${PACKAGE_FILES}/icons/scalable/apps/${VALENCE_APP_ID}.svg)
add_custom_command(OUTPUT ${svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES}/icons/scalable/apps
  COMMAND ${TOOL} icon-svg ${svg}
  DEPENDS valence_package_files VERBATIM)
set(symbolic ${PACKAGE_FILES}/icons/symbolic/apps/${VALENCE_APP_ID}-symbolic.svg)
add_custom_command(OUTPUT ${symbolic}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES}/icons/symbolic/apps
  COMMAND ${TOOL} icon-symbolic ${symbolic}
  DEPENDS valence_package_files VERBATIM)

# The menu starts the game by its full path: /usr/games is on users' paths, but not on every session's.
set(desktop ${PACKAGE_FILES}/${VALENCE_APP_ID}.desktop)
add_custom_command(OUTPUT ${desktop}
  COMMAND ${TOOL} desktop ${VALENCE_APP_ID} ${CMAKE_INSTALL_PREFIX}/${VALENCE_INSTALL_GAMESDIR}/valence ${desktop}
  DEPENDS valence_package_files VERBATIM)

# Debian wants manual pages and changelogs compressed, without a time stamp.
set(manual ${PACKAGE_FILES}/valence.6)
add_custom_command(OUTPUT ${manual}.gz
  COMMAND ${TOOL} manual ${PROJECT_VERSION} ${VALENCE_RELEASE_DATE} ${manual}
  COMMAND gzip -9nf ${manual}
  DEPENDS valence_package_files VERBATIM)
set(changelog ${PACKAGE_FILES}/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${TOOL} changelog ${PROJECT_VERSION} ${VALENCE_RELEASE_DATE} ${VALENCE_MAINTAINER} ${changelog}
  COMMAND gzip -9nf ${changelog}
  DEPENDS valence_package_files VERBATIM)

# The store pictures are published, not installed: `cmake --build build --target valence_screenshots`.
set(SCREENSHOT_NAMES Screenshot_1.png Screenshot_2.png Screenshot_3.png Screenshot_4.png Screenshot_5.png
    Screenshot_6.png)
list(TRANSFORM SCREENSHOT_NAMES PREPEND ${PACKAGE_FILES}/screenshots/ OUTPUT_VARIABLE screenshots)
add_custom_command(OUTPUT ${screenshots}
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:valence> -DWORK=${PACKAGE_FILES}/screenshot-run
          -DOUT=${PACKAGE_FILES}/screenshots "-DNAMES=${SCREENSHOT_NAMES}" -P ${CMAKE_SOURCE_DIR}/cmake/screenshots.cmake
  DEPENDS valence ${CMAKE_SOURCE_DIR}/cmake/screenshots.cmake
  COMMENT "Making the store screenshots with the game's autoplay" VERBATIM)
add_custom_target(valence_screenshots DEPENDS ${screenshots})

set(metainfo ${PACKAGE_FILES}/${VALENCE_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/metainfo.xml.in ${PACKAGE_FILES}/metainfo-untranslated.xml @ONLY)
add_custom_command(OUTPUT ${metainfo}
  COMMAND ${TOOL} metainfo ${PACKAGE_FILES}/metainfo-untranslated.xml ${metainfo}
  DEPENDS valence_package_files ${PACKAGE_FILES}/metainfo-untranslated.xml VERBATIM)

add_custom_target(valence_package_data ALL
  DEPENDS ${made} ${svg} ${symbolic} ${desktop} ${metainfo} ${manual}.gz ${changelog}.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS valence RUNTIME DESTINATION ${VALENCE_INSTALL_GAMESDIR})
install(FILES ${desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PACKAGE_FILES}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: scripts/package.sh configures a build for it and runs cpack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME valence)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VALENCE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "periodic table quiz game")
# Debian wants the lines of the description under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Valence is a quiz game about the chemical elements. Pick an answer format"
  "(find the element on the table, choose one of six options, or type the"
  "answer), one of six question types and a level, from the first ten elements"
  "to all 118. The game keeps the best score of every combination and the last"
  "answers for every element, in fourteen languages.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VALENCE_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws its text with the Noto fonts; shlibdeps adds the libraries. Without the CJK collection
# Chinese, Japanese and Korean text is set in whichever CJK face fontconfig has, and a line on stderr
# says when there is none: the other eleven languages need no part of its 91 MB.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# The menu entry names the executable under the install prefix: scripts/package.sh sets it to /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)

# The install test stages the install target from this build.
if(TARGET valence_tests)
  target_compile_definitions(valence_tests PRIVATE VALENCE_CMAKE="${CMAKE_COMMAND}"
    VALENCE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VALENCE_BUILD_DIR="${CMAKE_BINARY_DIR}"
    VALENCE_INSTALL_GAMESDIR="${VALENCE_INSTALL_GAMESDIR}")
  add_dependencies(valence_tests valence_package_data)
endif()
