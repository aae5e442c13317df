# `cpack -G DEB` in a build tree: the host, the module, the platform library, the demo archive
# and quimbel-pack in /usr/lib/ostrelka (they find each other beside the running program), the
# launcher `ostrelka` on the PATH, quimbel-pack linked onto it, a menu entry and its icon.
include(GNUInstallDirs)
set(_ostrelka_lib lib/ostrelka)

install(TARGETS ostrelka-host quimbel-pack RUNTIME DESTINATION ${_ostrelka_lib})
install(TARGETS kyr_Quimbel platform LIBRARY DESTINATION ${_ostrelka_lib})
if(TARGET demo_archive)
  install(FILES ${CMAKE_BINARY_DIR}/bin/kyr_Quimbel.dat DESTINATION ${_ostrelka_lib})
endif()
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/ostrelka.sh DESTINATION bin RENAME ostrelka)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${_ostrelka_lib}/quimbel-pack \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/quimbel-pack\" SYMBOLIC)")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ostrelka.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ostrelka.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrelka)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Ostrelka developers <ostrelka@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Aphasia therapy: completing Polish sayings, similes and proverbs")
set(CPACK_PACKAGE_DESCRIPTION
    "A speech-and-language therapy program: the host keeps patients, their settings, history and practice plan, and writes reports; the exercise module has a person with aphasia complete Polish sayings, similes and proverbs with missing words. With a demonstration content set and the archive tool quimbel-pack.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries from the binaries themselves; the fonts every text is drawn and measured with,
# and the readers a therapist uses for the reports, by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "espeak-ng, sox")
# gzip, the quickest compressor dpkg reads: most of the package is the demo archive's speech.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
