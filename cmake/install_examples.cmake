# Run at install time (cmake --install, make install, CPack): fills the installed path of the
# programs into the example crontab and systemd units, so that they name the programs where
# this installation put them (/usr/bin in the package, $PREFIX/bin otherwise).
set(ORV_BINDIR "${CMAKE_INSTALL_PREFIX}/${ORV_INSTALL_BINDIR}")
foreach(template ${ORV_EXAMPLE_TEMPLATES})
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${template}" "${ORV_EXAMPLES_STAGING}/${name}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${ORV_EXAMPLES_DIR}" TYPE FILE
       FILES "${ORV_EXAMPLES_STAGING}/${name}")
endforeach()
