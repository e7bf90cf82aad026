#!/usr/bin/env bash
# check_writers.sh SOURCE_DIR: no file of the programs or tools opens a path
# for writing except through the host layer's one writer (platform/
# file_writer.cc over writer_*.cc and the open of file_*.cc). Looked for:
# fopen or an fstream for writing, open with O_CREAT, CreateFileW for
# writing, and host.open with a mode that makes a file. The database
# layer's own record files are opened for reading and writing, which is
# theirs, and the journal is made through the writer's host_open_own;
# temporary files and a started program's output files are made new, never
# over a file there (platform/stream_files_*.cc); the
# null device opened for a closed standard stream is no file. Tests, test
# support, benchmarks and fuzz harnesses are not programs. Comments aside.
# Prints each line that breaks the rule.
set -uo pipefail
cd "${1:?usage: check_writers.sh SOURCE_DIR}" || exit 2
status=0
allowed='^platform/(file_writer|writer_posix|writer_win32|file_posix|file_win32|stream_files_posix|stream_files_win32|standard_descriptors_win32)\.cc:'
pattern='fopen\(.*"[wa]|ofstream|O_CREAT|CreateFileW\([^;]*GENERIC_WRITE|kOpenCreate|CREATE_ALWAYS|CREATE_NEW'
while IFS= read -r hit; do
  [[ $hit =~ $allowed ]] && continue
  [[ $hit =~ ^[^:]*:[0-9]+:[[:space:]]*// ]] && continue
  [[ $hit == *host_open_own\(* ]] && continue
  echo "$hit: writes outside the one writer"
  status=1
done < <(grep -rnE "$pattern" platform dbase report noteedit print tools \
           --include='*.cc' --include='*.h' | grep -v '_test\.cc:' | grep -vE '^platform/host(_fake)?\.h:|^platform/(host_fake|term_probe)\.cc:')
exit $status
