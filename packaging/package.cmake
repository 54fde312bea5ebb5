# The Debian package: the register, the back-office tool and its SQL, the kiosk unit,
# the manual pages and the technician's page. scripts/package.sh builds it.
include(GNUInstallDirs)
set(docdir share/doc/pos-terminal)

install(TARGETS pos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS packaging/pos-backoffice DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS packaging/pos-kiosk-session DESTINATION lib/pos-terminal)
install(FILES sql/server/registry.sql sql/server/accountset.sql DESTINATION share/pos-terminal/sql/server)
install(FILES sql/demo/registry_data.sql sql/demo/accountset_data.sql DESTINATION share/pos-terminal/sql/demo)
# Debian 12 keeps units under /lib.
install(FILES packaging/pos-kiosk.service DESTINATION /lib/systemd/system)
install(FILES docs/install.md packaging/debian/copyright DESTINATION ${docdir})

# Debian keeps manual pages and the changelog compressed, without time stamps.
find_program(GZIP gzip REQUIRED)
set(generated ${PROJECT_BINARY_DIR}/package)
foreach(source IN ITEMS packaging/pos.1 packaging/pos-backoffice.1 packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${generated}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${generated}/${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  list(APPEND compressed ${generated}/${name}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${compressed})
install(FILES ${generated}/pos.1.gz ${generated}/pos-backoffice.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Upstream and packager are one: a native package, whose changelog is changelog.gz.
install(FILES ${generated}/changelog.gz DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pos-terminal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Point-of-sale maintainers <maintainers@pos-terminal.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-counter point-of-sale register")
# The body under the summary; CPack indents it and marks the empty line as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The program on every checkout of a shop: the cashier works it from the
keyboard and the scanner, each sale becomes a bill in the back office's
PostgreSQL database, a receipt, an amount on the pole display and a pulse
to the cash drawer. Without a network it sells from a local encrypted copy
and uploads later.

The package also brings pos-backoffice, which sets up the back office on a
PostgreSQL server, and a kiosk unit that starts the register full screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pos-terminal.example/")
# Libraries the program links are found by dpkg-shlibdeps; these are used otherwise:
# adduser by the maintainer scripts, psql by pos-backoffice, the window system's
# plugins and the Chinese font at run time, the kiosk compositor by the unit.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, postgresql-client, qt6-qpa-plugins, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cage, xwayland, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
