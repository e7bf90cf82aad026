# What `make install PREFIX=...` and the Debian package (`make package`)
# put in place, one set for both:
#   PREFIX/bin                    the programs and every tool, gnvfy beside
#                                 gncheck (a link to it)
#   PREFIX/share/man/man1         a manual page for each (man/*.1, gzipped;
#                                 gnvfy.1.gz a link to gncheck.1.gz)
#   PREFIX/share/doc/gn-trees     the guides, the example configurations,
#                                 copyright and changelog.gz
include(GNUInstallDirs)

set(GN_INSTALLED_PROGRAMS GN_TREES GNMEMOS gnsetup gnbuild gngen gnshow gncheck gnged gnimport gnbook gnpdf)
install(TARGETS ${GN_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# GNMEMOS runs "gnvfy" from the folder of its configuration line 4: the
# checker answers to that name too, a link beside it. (The prefix is read
# when installing, so --prefix and DESTDIR apply, as in the package.)
install(CODE "set(gn_gnvfy \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/gnvfy\")
              execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink gncheck \${gn_gnvfy})
              message(STATUS \"Installing: \${gn_gnvfy} -> gncheck\")")
set(GN_MAN_LINKS gnvfy:gncheck)

# The manual pages: the project's version put in, then gzipped as Debian
# keeps them (-n: no name or time stamp, so the same page gives the same
# bytes).
set(GN_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(gn_man_outputs "")
foreach(program IN LISTS GN_INSTALLED_PROGRAMS)
  configure_file(${CMAKE_SOURCE_DIR}/man/${program}.1 ${GN_MAN_DIR}/${program}.1 @ONLY)
  add_custom_command(
    OUTPUT ${GN_MAN_DIR}/${program}.1.gz
    COMMAND gzip -9nkf ${program}.1
    DEPENDS ${GN_MAN_DIR}/${program}.1
    WORKING_DIRECTORY ${GN_MAN_DIR}
    VERBATIM)
  list(APPEND gn_man_outputs ${GN_MAN_DIR}/${program}.1.gz)
  install(FILES ${GN_MAN_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
foreach(pair IN LISTS GN_MAN_LINKS)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 link)
  list(GET pair 1 page)
  install(CODE "set(gn_page \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/${link}.1.gz\")
                execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ${page}.1.gz \${gn_page})
                message(STATUS \"Installing: \${gn_page} -> ${page}.1.gz\")")
endforeach()

# The guides a user reads (not the developers' own: the layout, the
# benchmarks, the fuzzing), the example configurations, and the Debian
# package's copyright and changelog.
set(GN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/gn-trees)
set(GN_DOCS README.md docs/walkthrough.md docs/gn_trees.md docs/gnmemos.md docs/gnmemos-reference.md
    docs/host-settings.md docs/gncheck.md docs/database-builder.md docs/gedcom.md docs/gnimport.md docs/gnpdf.md
    docs/book.md
    docs/sample-page.png docs/book-page.png tools/db_text_format.md
    docs/GN_TREES.CFG.screen docs/GN_TREES.CFG.escp docs/GN_TREES.CFG.pcl docs/GN_TREES.CFG.example
    docs/GNMEMOS.CFG.example packaging/copyright)
set(GN_INSTALLED_DOCS "")
foreach(doc IN LISTS GN_DOCS)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${doc})
    install(FILES ${CMAKE_SOURCE_DIR}/${doc} DESTINATION ${GN_DOC_DIR})
    get_filename_component(name ${doc} NAME)
    list(APPEND GN_INSTALLED_DOCS ${name})
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog COPYONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
  VERBATIM)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${GN_DOC_DIR})
list(APPEND GN_INSTALLED_DOCS changelog.gz)
add_custom_target(installed_texts ALL DEPENDS ${gn_man_outputs} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
# What is installed, for the package's tests (tests/package/): the
# programs, one a line, then the guides.
string(REPLACE ";" "\n" gn_programs_text "${GN_INSTALLED_PROGRAMS}")
string(REPLACE ";" "\n" gn_docs_text "${GN_INSTALLED_DOCS}")
file(WRITE ${CMAKE_BINARY_DIR}/installed-programs.txt "${gn_programs_text}\n")
file(WRITE ${CMAKE_BINARY_DIR}/installed-docs.txt "${gn_docs_text}\n")
# Everything installed, and nothing else (make install, make package).
add_custom_target(install_set)
add_dependencies(install_set ${GN_INSTALLED_PROGRAMS} installed_texts)

# The Debian package: gn-trees_<version>_<arch>.deb.
set(GN_PACKAGE_MAINTAINER "The gn-trees developers <gn-trees@example.org>"
    CACHE STRING "the Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gn-trees)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "descendants report and notes editor of a family database")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "GN_TREES prints a paginated descendants report of a family database of
four fixed-record files (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT):
family group blocks generation by generation, page references from each
married child to the child's own family, each family's notes and a name
index, on the screen or through gnpdf as a PDF to any print queue.
GNMEMOS edits one individual's notes after another in any editor and
stores them back safely.
The tools: gnsetup writes both configurations, gnshow and gncheck look
into and check a database, gnged exports it as GEDCOM and gnimport makes
one of any GEDCOM file, gnbook prints the book of a GEDCOM file in one
command, gnbuild and gngen make databases from text.")
# The renderer's libraries by dpkg-shlibdeps; its font, and lp for printing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
set(CPACK_STRIP_FILES ON)
include(CPack)
