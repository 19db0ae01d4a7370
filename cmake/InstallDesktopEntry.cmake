# Run by `cmake --install`: writes the app's desktop entry with the absolute path of the
# installed program, so the entry starts it from any prefix (also one outside PATH). Expects
# ZELK_DESKTOP_TEMPLATE, ZELK_DESKTOP_STAGING and ZELK_DESKTOP_ENTRY (the file name).
set(program "${CMAKE_INSTALL_PREFIX}/bin/Zelkora")
set(control_characters "")
foreach(code RANGE 1 31)
  string(ASCII ${code} character)
  string(APPEND control_characters "${character}")
endforeach()
string(ASCII 127 character)
if(program MATCHES "[${control_characters}${character}]")
  message(FATAL_ERROR "The install prefix ${CMAKE_INSTALL_PREFIX} holds control characters: "
                      "a desktop entry cannot name a program there")
endif()
# The Exec value's quoting: a path with a reserved character goes in double quotes, with the
# characters special inside them escaped; the value's own string escaping then doubles every
# backslash, and "%" would start a field code.
set(exec "${program}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(ZELK_DESKTOP_EXEC "${exec}")
configure_file("${ZELK_DESKTOP_TEMPLATE}" "${ZELK_DESKTOP_STAGING}/${ZELK_DESKTOP_ENTRY}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${ZELK_DESKTOP_STAGING}/${ZELK_DESKTOP_ENTRY}")
