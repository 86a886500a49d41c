# cpack -G DEB in the build folder: a Debian package of what the install rules
# put in place (both programs, the run-time module, the manual pages).
set(CPACK_PACKAGE_NAME snail)
set(CPACK_PACKAGE_VENDOR "The snail developers")
set(CPACK_PACKAGE_CONTACT "The snail developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard snail race for a colour text terminal")
set(CPACK_PACKAGE_DESCRIPTION "\
Two snails crawl along two lanes; every tap of your key adds to your snail's
pressure to move. One player races the computer, or two share one keyboard.
The package holds snail, snail-rtm (the same game with its console services
in a run-time module) and their manual page.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link against, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound library is loaded at run time; without it the game is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libasound2)
include(CPack)
