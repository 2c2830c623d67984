# SPDX-License-Identifier: MIT
# Read by cpack before it makes a package. The binary links GLib, for which dpkg-shlibdeps would
# add its own, older, libglib2.0-0 to the one CPACK_DEBIAN_PACKAGE_DEPENDS names: it leaves that
# package out, so that Depends names it once.
if(NOT DEFINED SHLIBDEPS_EXECUTABLE)
  find_program(qorvane_dpkg_shlibdeps dpkg-shlibdeps)
  if(qorvane_dpkg_shlibdeps)
    set(SHLIBDEPS_EXECUTABLE ${qorvane_dpkg_shlibdeps} -xlibglib2.0-0)
  endif()
endif()
