# Installs quorvale.desktop with its Exec line naming the installed program by its full
# path, quoted the way desktop entries want it when the path needs it.
# Runs inside cmake --install; quorvale_desktop_entry names the source entry.

set(program "${CMAKE_INSTALL_PREFIX}/bin/quorvale")
if(program MATCHES "[\n\r\t]")
  message(FATAL_ERROR "The install prefix holds a line break or a tab: ${CMAKE_INSTALL_PREFIX}")
endif()

string(REPLACE "%" "%%" exec "${program}")
if(NOT exec MATCHES "^[A-Za-z0-9_./+,:@=-]+$")
  # Inside quotes, \ " ` $ take a backslash; the entry's string escapes then double
  # every backslash again.
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()

file(READ "${quorvale_desktop_entry}" entry)
string(FIND "${entry}" "\nExec=quorvale\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${quorvale_desktop_entry} has no line Exec=quorvale")
endif()
string(REPLACE "\nExec=quorvale\n" "\nExec=${exec}\n" entry "${entry}")

set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/quorvale.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
