# Runs inside `cmake --install`: writes the desktop entry with the installed program's path and
# installs it. Set by the caller: ORVANE_DESKTOP_TEMPLATE, ORVANE_DESKTOP_STAGED,
# ORVANE_BUNDLE_IDENTIFIER.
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
configure_file("${ORVANE_DESKTOP_TEMPLATE}" "${ORVANE_DESKTOP_STAGED}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${ORVANE_DESKTOP_STAGED}")
