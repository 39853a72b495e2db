# The Debian package, built by CPack from the install rules above (scripts/package). Its
# dependencies come from the libraries the program links (dpkg-shlibdeps), plus what it opens
# at run time: the fonts, and the OpenGL that GLFW and epoxy load.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME topple)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Topple developers")
set(CPACK_PACKAGE_CONTACT ${TOPPLE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TOPPLE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOPPLE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TOPPLE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# The synopsis is the summary above; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Hold a finger, the mouse button, a key or a gamepad button and the runner
follows its track carrying a stack of dominoes, laying one behind itself as
it goes. Doors add, subtract, multiply, divide or recolour the stack; moving
obstacles knock dominoes off. At the finish one tap topples the whole line.")
include(CPack)
