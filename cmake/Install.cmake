# The installed layout and the Debian package.
#
# Everything the program loads or starts at run time lives in one application directory
# (lib/vornapp/), because it finds them next to its own executable; bin/ gets links to
# the two programs a user starts. `cmake --install` and the package share this one layout.
include(GNUInstallDirs)

set(VORN_APP_DIR lib/vornapp CACHE STRING
  "Application directory, relative to the prefix: the program, its libraries and manuals")
set(VORN_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING
  "Where udev reads packaged rules, relative to the prefix (udev reads /usr/lib and /usr/local/lib)")

if(NOT IS_ABSOLUTE ${VORN_UDEV_RULES_DIR} AND NOT CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
  message(STATUS "udev reads no rules under ${CMAKE_INSTALL_PREFIX}: the pen's rule installs there "
                 "unused (set VORN_UDEV_RULES_DIR to /usr/local/lib/udev/rules.d, or copy it)")
endif()

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(app_id org.vornapp.VornApp)

# Nothing of our own is linked as a shared library: the hook, update and pen libraries are
# loaded by absolute path, so installed binaries need no RPATH at all.
set(vorn_installed_programs vornapp VornDownLoadUpDate vornpen)
set(vorn_installed_libraries KeyBoardHook HookDevice VornNet VornSound vornpen_hid)
set_target_properties(${vorn_installed_programs} ${vorn_installed_libraries} PROPERTIES
  INSTALL_RPATH "" INSTALL_RPATH_USE_LINK_PATH OFF)

install(TARGETS ${vorn_installed_programs} RUNTIME DESTINATION ${VORN_APP_DIR})
install(TARGETS ${vorn_installed_libraries} LIBRARY DESTINATION ${VORN_APP_DIR})
# The manuals the build makes next to the program, by name: whatever else lies in that
# folder (a manual of an earlier build, a file put there by hand) stays out.
get_property(vorn_manuals GLOBAL PROPERTY VORN_MANUALS)
install(FILES ${vorn_manuals} DESTINATION ${VORN_APP_DIR}/plugins/Help)

# bin/vornapp and bin/vornpen are relative links, so the tree can be moved (DESTDIR, the
# package's staging). vornpen finds the library it preloads through /proc/self/exe, which
# resolves the link to the application directory.
set(link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
file(RELATIVE_PATH bin_to_app /${CMAKE_INSTALL_BINDIR} /${VORN_APP_DIR})
foreach(program vornapp vornpen)
  file(CREATE_LINK ${bin_to_app}/${program} ${link_dir}/${program} SYMBOLIC)
  install(FILES ${link_dir}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Desktop integration.
install(FILES ${packaging}/70-vornapp.rules DESTINATION ${VORN_UDEV_RULES_DIR})
install(FILES ${packaging}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/${app_id}-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()
install(FILES ${packaging}/icons/${app_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages and the change log, compressed as Debian ships them (-n: no time stamp, so
# repeatable).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_dir ${CMAKE_BINARY_DIR}/packaging)
foreach(file vornapp.1 vornpen.1 changelog)
  add_custom_command(OUTPUT ${compressed_dir}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${packaging}/${file} > ${compressed_dir}/${file}.gz
    DEPENDS ${packaging}/${file} VERBATIM)
  list(APPEND compressed ${compressed_dir}/${file}.gz)
endforeach()
add_custom_target(vorn_packaging_files ALL DEPENDS ${compressed})
install(FILES ${compressed_dir}/vornapp.1.gz ${compressed_dir}/vornpen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The program embeds a font whose licence travels with it (copyright).
install(FILES ${packaging}/copyright ${compressed_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornapp)

# Debian package: cpack -G DEB in a build directory (the CI's package step does it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornapp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VornApp maintainers")
set(CPACK_PACKAGE_CONTACT "VornApp maintainers <maintainers@users.noreply.c-seed-f4a990a5.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion of a wireless presentation pen")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the first line of the package's description, this its body.
set(CPACK_PACKAGE_DESCRIPTION
"VornApp sits in the system tray and turns the buttons of a page-turning pen,
connected through its USB receiver or over Bluetooth LE, into key strokes and
mouse clicks, and draws presentation effects over the desktop: a laser dot, a
spotlight, a magnifying glass, a blank screen and a freehand annotation layer.

The package gives the logged-in user access to the pen's hidraw nodes (udev
rule) and includes vornpen, a virtual pen to try the program without one.")
# Libraries from dpkg-shlibdeps; what is used without being linked is named here:
# certificates for the update check's verified HTTPS, xdg-open for the manuals, a sound
# server for the alarm; in a Wayland session the desktop portal gives the magnifier its picture
# of the desktop, through the desktop's own backend, and the layer shell's toolkit plug-in
# puts the overlays above every window (the toolkit's private Wayland interface the shell
# router uses comes with its exact version from dpkg-shlibdeps: qtwayland-client-abi-*).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, layer-shell-qt")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils, pulseaudio | pipewire-pulse, libqt5multimedia5-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
  "xcompmgr | picom, xdg-desktop-portal, xdg-desktop-portal-gnome | xdg-desktop-portal-kde | xdg-desktop-portal-wlr")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/debian/postinst ${packaging}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The udev rule read as udev reads it (udevadm of Debian 12 cannot verify a file).
if(VORN_BUILD_TESTS)
  add_test(NAME UdevRules
    COMMAND ${packaging}/check-udev-rules.sh --uaccess ${packaging}/70-vornapp.rules)
  add_test(NAME UdevRulesChecker COMMAND ${packaging}/check-udev-rules.sh --self-test)
  set_tests_properties(UdevRules UdevRulesChecker PROPERTIES LABELS package)
endif()
