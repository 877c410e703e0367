# Runs inside `cmake --install`: writes the desktop entry with the installed program's path and
# installs it. Set by the caller: ORVANE_DESKTOP_TEMPLATE, ORVANE_DESKTOP_STAGING (a folder of the
# build), ORVANE_BUNDLE_IDENTIFIER.
set(program "${CMAKE_INSTALL_PREFIX}/bin/Orvane")
# The Exec key takes a quoted argument where the path holds anything beyond the plain characters;
# inside the quotes ", `, $ and \ are escaped, and % is doubled everywhere.
if(program MATCHES "[^A-Za-z0-9/._+-]")
  string(REPLACE "\\" "\\\\\\\\" program "${program}")
  string(REPLACE "\"" "\\\\\"" program "${program}")
  string(REPLACE "`" "\\\\`" program "${program}")
  string(REPLACE "$" "\\\\$" program "${program}")
  string(REPLACE "%" "%%" program "${program}")
  set(program "\"${program}\"")
endif()
set(ORVANE_INSTALLED_PROGRAM "${program}")
# Each prefix has its own staged copy: installs of one build into several prefixes at once (as
# the install tests do) must not take each other's entry.
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(staged "${ORVANE_DESKTOP_STAGING}/${prefix_key}/${ORVANE_BUNDLE_IDENTIFIER}.desktop")
configure_file("${ORVANE_DESKTOP_TEMPLATE}" "${staged}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${staged}")
file(REMOVE_RECURSE "${ORVANE_DESKTOP_STAGING}/${prefix_key}")
