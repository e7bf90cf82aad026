#!/usr/bin/env bash
# check_includes.sh SOURCE_DIR: each folder includes only the folders below it
# (docs/architecture.md). The programs' folders and the layers under them
# never include the tools or the test support, except their *_test.cc files;
# the host layer includes nothing of the project above it; the database
# layer and the programs' console nothing but the host layer; no tool
# includes a program's folder; and no code but the host layer's includes a
# header of POSIX or Windows (the test support and the tests, which start
# and signal the programs as processes, aside).
# Prints each file that breaks a rule.
set -uo pipefail
cd "${1:?usage: check_includes.sh SOURCE_DIR}" || exit 2
status=0
# breaks FOLDER PATTERN WHY: the files of FOLDER (tests aside) whose project
# includes match PATTERN.
breaks() {
  local folder=$1 pattern=$2 why=$3 f
  for f in $(grep -rlE "^#include \"($pattern)/" "$folder" --include='*.cc' --include='*.h' | grep -v '_test\.cc$'); do
    echo "$f: $why: $(grep -hE "^#include \"($pattern)/" "$f" | head -1)"
    status=1
  done
}
for folder in report noteedit dbase console platform; do
  breaks "$folder" "tools|testing" "includes the tools or the test support"
done
breaks platform "dbase|console|report|noteedit|print|tools|testing" "the host layer includes a folder above it"
breaks dbase "console|report|noteedit|print|tools|testing" "the database layer includes a folder above it"
breaks console "dbase|report|noteedit|print|tools|testing" "the programs' console includes a folder beside or above it"
breaks report "noteedit|print" "GN_TREES includes another program"
breaks noteedit "report|print" "GNMEMOS includes another program"
breaks tools "report|noteedit|print" "a tool includes a program's folder"
# The system's own headers (POSIX's beyond the C library, Windows').
system_headers='unistd|fcntl|signal|csignal|spawn|dirent|termios|pwd|grp|poll|dlfcn|pthread|semaphore|strings|syslog|glob|fnmatch|libgen|sys/[a-z_/]+|netinet/[a-z_]+|arpa/[a-z_]+|windows|io|direct|process|shellapi|winsock2'
for f in $(grep -rlE "^#include <($system_headers)(\.h)?>" dbase console report noteedit print tools \
             --include='*.cc' --include='*.h' | grep -v '_test\.cc$'); do
  echo "$f: only the host layer knows the system: $(grep -hE "^#include <($system_headers)(\.h)?>" "$f" | head -1)"
  status=1
done
exit $status
