# Installing Carvelin as a desktop program: manual pages, the documents a
# Debian package carries, and the Debian package itself (CPack's DEB
# generator over the ordinary install rules; `make package`).

# carvelin_install_manpage(<source.in> <section>)
# Fills in the version and installs the page gzip-compressed, as man reads it
# and as Debian wants it. -n keeps the time stamp out, so builds repeat.
function(carvelin_install_manpage source section)
  get_filename_component(page ${source} NAME_WE)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/${page}.${section})
  configure_file(${source} ${plain} @ONLY)
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND gzip -9n -c ${plain} > ${plain}.gz
    DEPENDS ${plain}
    VERBATIM)
  add_custom_target(${page}-manpage ALL DEPENDS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

set(CARVELIN_MAINTAINER "The Carvelin authors <${CARVELIN_CONTACT}>")

# The copyright file in Debian's machine-readable format, with the licence
# text taken from LICENSE so that the two never differ. Debian names this
# licence "Expat"; its text begins after the copyright line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Carvelin
Upstream-Contact: ${CARVELIN_MAINTAINER}
Source: ${CARVELIN_HOMEPAGE}

Files: *
Copyright: 2026 The Carvelin authors
License: Expat
 ${licence}
")

add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
          > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(carvelin-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright
              ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The web page (make web builds it into build-web/site), for use offline:
# /usr/share/carvelin/web/index.html opened in a browser. Its _headers file
# is for static hosts only.
set(CARVELIN_WEB_SITE "" CACHE PATH
    "The web page's folder (build-web/site) that the package carries; empty: none")
if(CARVELIN_WEB_SITE)
  install(DIRECTORY ${CARVELIN_WEB_SITE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/carvelin/web
          PATTERN _headers EXCLUDE)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME carvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Carvelin authors")
set(CPACK_PACKAGE_CONTACT "${CARVELIN_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CARVELIN_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converter of SAMI and SubRip subtitles into clean UTF-8 SubRip files")
set(CPACK_PACKAGE_DESCRIPTION
"Carvelin turns each SAMI file (.smi) into one SubRip file (.srt) per
language class that it names, and rewrites each SubRip file as a clean copy
whose cues are numbered from one. Inputs may be UTF-16, UTF-8 or CP949, the
Korean code page; every output is UTF-8 with a byte-order mark.

The package holds the window, which converts the files dropped on it, the
carvelin-cli command, which does the same from the command line, and the
web page, which converts inside a browser when opened from
/usr/share/carvelin/web/index.html.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_CARVELIN_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CarvelinStripPackage.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CARVELIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's Korean texts need a Korean font; it falls back to NanumGothic.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-nanum)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
