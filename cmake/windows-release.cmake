# The Windows release folder, build-windows/release: the two programs, every
# tool (gncheck also as GNVFY.EXE, the name GNMEMOS runs), the example
# configurations (with Windows folders, as README.TXT sets them up),
# README.TXT and the documents it lists (set-up, each program and tool,
# GNMEMOS's reference, the printer, the editor), all text with DOS line
# ends, for a user to copy to a PC as it is. The executables are built
# without debug information and stripped (the top CMakeLists.txt):
# README.TXT names the folder's most size, which scripts/test-windows checks.
set(GN_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(GN_RELEASE_PROGRAMS GN_TREES GNMEMOS gnbuild gngen gnshow gncheck gnged gnimport)
set(GN_RELEASE_TEXTS
  docs/windows-README.txt:README.TXT
  docs/windows-PRINTER.txt:PRINTER.TXT
  docs/windows-EDITOR.txt:EDITOR.TXT
  docs/gn_trees.md:GN_TREES.TXT
  docs/gnmemos.md:GNMEMOS.TXT
  docs/gnmemos-reference.md:GNMEMREF.TXT
  docs/gncheck.md:GNCHECK.TXT
  docs/database-builder.md:BUILDER.TXT
  tools/db_text_format.md:DBTEXT.TXT
  docs/gedcom.md:GNGED.TXT
  docs/gnimport.md:GNIMPORT.TXT
  docs/host-settings.md:SETTINGS.TXT
  docs/GN_TREES.CFG.windows:GN_TREES.CFG.EXAMPLE
  docs/GNMEMOS.CFG.windows:GNMEMOS.CFG.EXAMPLE
)
set(gn_commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${GN_RELEASE_DIR}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${GN_RELEASE_DIR})
foreach(program IN LISTS GN_RELEASE_PROGRAMS)
  list(APPEND gn_commands COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${GN_RELEASE_DIR})
endforeach()
list(APPEND gn_commands COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:gncheck> ${GN_RELEASE_DIR}/GNVFY.EXE)
set(gn_texts "")
foreach(pair IN LISTS GN_RELEASE_TEXTS)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  list(APPEND gn_texts ${CMAKE_SOURCE_DIR}/${from})
  list(APPEND gn_commands COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_SOURCE_DIR}/${from}
                          -DTO=${GN_RELEASE_DIR}/${to} -P ${CMAKE_SOURCE_DIR}/cmake/dos-line-ends.cmake)
endforeach()
add_custom_target(windows_release ALL ${gn_commands}
  DEPENDS ${GN_RELEASE_PROGRAMS} ${gn_texts}
  COMMENT "Laying out the release folder"
  VERBATIM)
