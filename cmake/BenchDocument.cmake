# SPDX-License-Identifier: MIT
# The press benches' own document: text of exactly the size of the collection's largest document,
# so that the figures hold for the worst press whatever the stand-in collection holds. Writes it
# into folder (once) and names it in the variable out.
function(qorvane_bench_document folder out)
  set(size 3161088)
  set(document ${folder}/bench-3m.doc)
  if(NOT EXISTS ${document})
    # 62 characters and a line feed; 50,176 lines make the size.
    string(REPEAT "Press benchmark document: every line of it says the same, 0-9.\n" 50176 content)
    file(WRITE ${document} "${content}")
  endif()
  file(SIZE ${document} written)
  if(NOT written EQUAL size)
    message(FATAL_ERROR "${document} has ${written} bytes, not ${size}")
  endif()
  set(${out} ${document} PARENT_SCOPE)
endfunction()
