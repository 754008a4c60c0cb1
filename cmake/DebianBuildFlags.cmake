# The hardening Debian builds its packages with, as dpkg-buildflags gives it (all of its hardening features):
# stack protector, checked libc calls (_FORTIFY_SOURCE), format checks, and relocations made read-only and bound
# at start. Optimisation and debug information stay the build type's (the package is stripped), and file paths
# stay as they are, so that the compiler cache shares objects between checkouts.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
  set(debian_${kind} ${flags})
endforeach()
message(STATUS "Debian's hardening: ${debian_CPPFLAGS} ${debian_CXXFLAGS} ${debian_LDFLAGS}")
add_compile_options(${debian_CPPFLAGS} ${debian_CXXFLAGS})
add_link_options(${debian_LDFLAGS})
