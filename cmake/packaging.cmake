# cpack -G DEB in the build folder: a Debian package of what the install rules
# put in place (both programs, the run-time module, the manual pages). make deb
# configures it with SNAIL_DEB, for the layout Debian's tools expect, and with
# SOURCE_DATE_EPOCH, so that two packages of one commit are the same bytes.
set(CPACK_PACKAGE_NAME snail)
set(CPACK_PACKAGE_VENDOR "The snail developers")
set(SNAIL_MAINTAINER "The snail developers <developers@snail.invalid>")
set(CPACK_PACKAGE_CONTACT "${SNAIL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SNAIL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard snail race for a colour text terminal")
set(CPACK_PACKAGE_DESCRIPTION "\
Two snails crawl along two lanes; every tap of your key adds to your snail's
pressure to move. One player races the computer, or two share one keyboard.
The package holds snail, snail-rtm (the same game with its console services
in a run-time module) and their manual page.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of this version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link against, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound library is loaded at run time; without it the game is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libasound2)

if(SNAIL_DEB)
  # The package's changelog, dated by SOURCE_DATE_EPOCH where it is set.
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
  file(WRITE ${PROJECT_BINARY_DIR}/changelog.Debian "\
snail (${version}) unstable; urgency=medium

  * The first release: a race for one player against the computer or for
    two, its menus and commentator; snail and snail-rtm.

 -- ${SNAIL_MAINTAINER}  ${date}
")
  execute_process(COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/changelog.Debian
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME snail)
  # The compiler's notes of its own version, which nothing at run time reads.
  install(CODE "
    foreach(file IN ITEMS ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:snail>
                          ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:snail-rtm>
                          ${SNAIL_MODULE_DIR}/$<TARGET_FILE_NAME:snail_rtm_module>)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")
endif()
include(CPack)
