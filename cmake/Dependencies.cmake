# The optional parts' dependencies, looked for once. A part that is on (the default) and misses
# one stops the configuration naming the Debian packages, never builds silently without it.
if(QLX_GUI)
  find_package(Qt6 6.4 QUIET COMPONENTS Widgets WebEngineWidgets PrintSupport DBus)
  if(NOT Qt6_FOUND)
    message(FATAL_ERROR "inkvault-reader needs Qt 6 (6.4 or later) with WebEngine: install the "
                        "Debian packages qt6-base-dev and qt6-webengine-dev, or configure with "
                        "-DQLX_GUI=OFF to build without the desktop reader")
  endif()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(GIO QUIET IMPORTED_TARGET GLOBAL gio-unix-2.0)
  endif()
  if(NOT GIO_FOUND)
    message(FATAL_ERROR "inkvault-reader needs GIO: install the Debian packages libglib2.0-dev "
                        "and pkg-config, or configure with -DQLX_GUI=OFF to build without the "
                        "desktop reader")
  endif()
else()
  message(STATUS "QLX_GUI=OFF: inkvault-reader is not built")
endif()

if(QLX_PROVIDER)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(GMIME QUIET IMPORTED_TARGET GLOBAL gmime-3.0)
  endif()
  if(NOT GMIME_FOUND)
    message(FATAL_ERROR "The Maildir MAPI provider needs GMime 3: install the Debian packages "
                        "libgmime-3.0-dev and pkg-config, or configure with -DQLX_PROVIDER=OFF "
                        "to build without it")
  endif()
else()
  message(STATUS "QLX_PROVIDER=OFF: the Maildir MAPI provider is not built")
endif()
