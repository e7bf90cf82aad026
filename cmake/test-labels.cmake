# The labels of the tests, so that a kind can be run on its own
# (`ctest -L unit`) while `make test` runs them all:
#   unit      a layer's functions over the fake host or small files, in
#             one process (the host layer's own tests start children too)
#   process   the programs and tools run as processes, through /bin/sh
#   terminal  a program driven in a real terminal (tmux): ours, vim,
#             LifeLines
#   gramps    the tests that need Gramps: they run it, or read the files
#             it ships
#   wine      the Windows build's tests, run under Wine (make test-windows)
#   slow      beside the kind, every test that takes over 5 s in a run of
#             the whole suite (JOBS=6 make test); the list below is kept
#             from ctest's own timings, with a margin of a second
#
# This file is read twice: by cmake, for gn_discover_tests() and
# gn_label_tests(), and by ctest, which labels each executable's cases once
# it has listed them (the cases are known only then).

# The cases of a unit executable that run processes all the same.
set(gn_process_cases "^(ToolOutputs|ToolArgs|ToolMessages|GnshowTest)\\.")
# The cases of the process executables of another kind.
set(gn_terminal_cases "^GnTreesTerminal\\." "^GnmemosProcess\\..*InATerminal" "LifeLines")
set(gn_gramps_cases "Gramps")
set(gn_slow_tests
  GrampsImport.TheLargestDatabase
  GrampsImport.TheDamagedDatabase
  GedcomImporters.GrampsImportsEveryExportWithoutAnError
  GedcomImporters.LifeLinesReadsEveryExportWithNoError
  GedcomImporters.TheGedcomPerlModuleValidatesEveryExportWithIts551Grammar
  GedcomFromOthers.GrampsExampleDataReadsBackFieldByField
  GnbookEnds.ASignalRemovesTheTemporaryFolder
  GnbookGramps.TheExampleDataBecomesABook
  GnimportRoundTrip.TheBuildersSoundDatabasesComeBackWhole
  GnpdfProcess.TwoSidedIntoOnePdfIsTheReportInItsOrder
  GnpdfProcess.WrappedParentsLinesOfTheMaxDatabase
  GnTreesProcess.AHungPrintCommandIsEndedWithTheReportBySignals
  OutputsAsRecorded
  PackageIsMade
  Package.LintianFindsNoError)

# Labels tests by name: `kind` (unit, process or terminal), another kind
# where a case's name says so, and slow where it is listed.
function(gn_label_tests kind)
  foreach(test ${ARGN})
    set(labels ${kind})
    if(kind STREQUAL "unit")
      foreach(pattern ${gn_process_cases})
        if(test MATCHES "${pattern}")
          set(labels process)
        endif()
      endforeach()
    elseif(kind STREQUAL "process")
      foreach(other terminal gramps)
        foreach(pattern ${gn_${other}_cases})
          if(test MATCHES "${pattern}")
            set(labels ${other})
          endif()
        endforeach()
      endforeach()
    endif()
    if(GN_LABEL_WINE)
      list(APPEND labels wine)
    endif()
    list(FIND gn_slow_tests "${test}" at)
    if(NOT at EQUAL -1)
      list(APPEND labels slow)
    endif()
    set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
  endforeach()
endfunction()

# gtest_discover_tests() of `target` (its other arguments after the kind),
# each case labelled once ctest has listed them.
if(COMMAND gtest_discover_tests)
  function(gn_discover_tests target kind)
    gtest_discover_tests(${target} ${ARGN} TEST_LIST ${target}_TESTS)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
    set(wine OFF)
    if(WIN32)
      set(wine ON)  # every test of the Windows build runs under Wine
    endif()
    file(WRITE ${script}
         "set(GN_LABEL_WINE ${wine})\n"
         "include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/test-labels.cmake\")\n"
         "gn_label_tests(${kind} \${${target}_TESTS})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endfunction()
endif()
