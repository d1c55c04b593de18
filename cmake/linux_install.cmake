# What `cmake --install` puts on a Linux desk: the program, its modules and its updater side by
# side in <libdir>/varkendal (the program opens its modules and starts its updater from its own
# folder), a link to the program in <bindir>, the desktop entry that puts it in the menu and
# hands it the program's order links (the varkendal: scheme), and its icon in the usual sizes.
# Components: "program" (the three kinds of files and the link), "libraries" (the program's own
# shared libraries, only in a build that makes them) and "desktop" (entry and icons).
include(GNUInstallDirs)
set(VARKENDAL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/varkendal)

get_property(_vk_install_modules GLOBAL PROPERTY VARKENDAL_PROGRAM_MODULES)
# Found beside the program, whatever prefix it lands in.
set_target_properties(varkendal varkendal_updater ${_vk_install_modules} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS varkendal varkendal_updater RUNTIME DESTINATION ${VARKENDAL_INSTALL_DIR} COMPONENT program)
install(TARGETS ${_vk_install_modules} LIBRARY DESTINATION ${VARKENDAL_INSTALL_DIR} COMPONENT program)
if(VARKENDAL_SHARED_LIBS)
  set_target_properties(varkendal_core varkendal_ui varkendal_app PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS varkendal_core varkendal_ui varkendal_app
          LIBRARY DESTINATION ${VARKENDAL_INSTALL_DIR} COMPONENT libraries)
endif()

# The link and the entry's Exec line take the prefix of the install itself (`cmake --install
# --prefix` included), not the one the build was configured with.
set(VK_BINDIR ${CMAKE_INSTALL_BINDIR})
set(VK_DATADIR ${CMAKE_INSTALL_DATADIR})
set(VK_INSTALL_DIR ${VARKENDAL_INSTALL_DIR})
set(VK_SOURCE_DIR ${CMAKE_SOURCE_DIR})
string(CONFIGURE [[
  set(_vk_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${_vk_root}/@VK_BINDIR@")
  file(CREATE_LINK "../@VK_INSTALL_DIR@/varkendal" "${_vk_root}/@VK_BINDIR@/varkendal" SYMBOLIC)
  message(STATUS "Installing: ${_vk_root}/@VK_BINDIR@/varkendal")
]] _vk_link_code @ONLY)
install(CODE "${_vk_link_code}" COMPONENT program)

string(CONFIGURE [[
  set(_vk_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(VARKENDAL_EXEC "${CMAKE_INSTALL_PREFIX}/@VK_BINDIR@/varkendal")
  configure_file("@VK_SOURCE_DIR@/packaging/linux/varkendal.desktop.in"
                 "${_vk_root}/@VK_DATADIR@/applications/varkendal.desktop" @ONLY)
  message(STATUS "Installing: ${_vk_root}/@VK_DATADIR@/applications/varkendal.desktop")
]] _vk_entry_code @ONLY)
install(CODE "${_vk_entry_code}" COMPONENT desktop)
foreach(_vk_size 16 32 48 64 128 256)
  install(FILES packaging/linux/icons/${_vk_size}x${_vk_size}/varkendal.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_vk_size}x${_vk_size}/apps COMPONENT desktop)
endforeach()
