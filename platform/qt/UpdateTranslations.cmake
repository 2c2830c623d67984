# SPDX-License-Identifier: MIT
# cmake -DLUPDATE=... -DSOURCES=folder -DTS_FILES=a.ts;b.ts -P UpdateTranslations.cmake
# Brings the texts of the sources into the .ts files with lupdate, which rewrites each file
# without its licence line: the line is put back after the XML declaration.
execute_process(COMMAND ${LUPDATE} -silent -extensions cpp,h -locations none -no-obsolete
    -tr-function-alias tr+=Tr ${SOURCES} -ts ${TS_FILES}
  COMMAND_ERROR_IS_FATAL ANY)
foreach(ts IN LISTS TS_FILES)
  file(READ ${ts} text)
  if(NOT text MATCHES "SPDX-License-Identifier")
    string(REGEX REPLACE "^(<\\?xml[^\n]*\n)" "\\1<!-- SPDX-License-Identifier: MIT -->\n"
      text "${text}")
    file(WRITE ${ts} "${text}")
  endif()
endforeach()
