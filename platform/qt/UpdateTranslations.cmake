# SPDX-License-Identifier: MIT
# cmake -DLUPDATE=... -DSOURCES=folder -DTS_FILES=a.ts;b.ts [-DCHECK_IN=folder] -P UpdateTranslations.cmake
# Brings the texts of the sources into the .ts files with lupdate, which rewrites each file
# without its licence line: the line is put back after the XML declaration. With CHECK_IN, the
# files are left alone: copies in that folder are brought up to date instead, and it fails when
# a text of the sources has no translation there, or a translation no text.
set(files ${TS_FILES})
if(CHECK_IN)
  file(REMOVE_RECURSE ${CHECK_IN})
  file(COPY ${TS_FILES} DESTINATION ${CHECK_IN})
  list(TRANSFORM files REPLACE ".*/" "${CHECK_IN}/")
  set(obsolete)
else()
  set(obsolete -no-obsolete)
endif()
execute_process(COMMAND ${LUPDATE} -silent -extensions cpp,h -locations none ${obsolete}
    -tr-function-alias tr+=Tr ${SOURCES} -ts ${files}
  COMMAND_ERROR_IS_FATAL ANY)
foreach(ts IN LISTS files)
  file(READ ${ts} text)
  if(CHECK_IN)
    string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"(unfinished|vanished|obsolete)\""
      missing "${text}")
    get_filename_component(name ${ts} NAME)
    foreach(entry IN LISTS missing)
      string(REGEX REPLACE "<source>([^<]*)</source>[ \n]*<translation type=\"([a-z]+)\"" "\\2: \\1"
        entry "${entry}")
      # unfinished: a text without its translation; vanished: a translation of a text now gone.
      message(SEND_ERROR "${name}: ${entry}")
    endforeach()
  elseif(NOT text MATCHES "SPDX-License-Identifier")
    string(REGEX REPLACE "^(<\\?xml[^\n]*\n)" "\\1<!-- SPDX-License-Identifier: MIT -->\n"
      text "${text}")
    file(WRITE ${ts} "${text}")
  endif()
endforeach()
