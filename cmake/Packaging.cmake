# `make package`: a Debian package made by CPack from the installation, into /usr. Its runtime
# dependencies come from the shared libraries the programs link (dpkg-shlibdeps); its
# maintainer scripts refresh the MIME, desktop and icon caches.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlex-inkvault)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorlex)
set(CPACK_PACKAGE_CONTACT "Quorlex <inkvault@quorlex.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for sealed e-mail messages")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped: lintian counts unstripped binaries as errors. What it still reports is
# informational only (no BIND_NOW, no _FORTIFY_SOURCE, a .comment section): those follow from
# the project's compiler flags, not from the packaging.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorlex.example/inkvault/)
# The synopsis is the summary above; CPack indents these lines and writes " ." for the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorlex Inkvault Light Reader opens sealed e-mail messages (.qlxivl files):
it decrypts a file for one of its recipients with that recipient's
passphrase, decodes the message inside and shows it with its header, body,
inline images and attachments.

The package holds the desktop reader inkvault-reader, the command-line
companion inkvault, and a MAPI provider that saves messages into Maildir
folders any mail program reads.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Forward hands the message to the user's mail program through xdg-email.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(maintainer_dir ${PROJECT_BINARY_DIR}/debian)
set(PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
foreach(script postinst postrm)
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/${script} ${maintainer_dir}/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${maintainer_dir}/postinst ${maintainer_dir}/postrm)
if(TARGET qlx_maildir_provider)
  # The administrator's edits to the registry file (or its removal) survive upgrades.
  file(WRITE ${maintainer_dir}/conffiles "${QLX_XDG_CONFIG_DIR}/quorlex-inkvault/registry.reg\n")
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${maintainer_dir}/conffiles)
endif()
include(CPack)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing every file of the last installation"
  VERBATIM)
