# Shared by bench/run, bench/profile, bench/compare, bench/stress and
# bench/outputs: the benchmark databases, built at bench time by the
# project's generator and builder, the configuration files of both programs,
# and the benchmark cases with the three ways of running one (under
# callgrind, under strace for its syncs, timed). Sourced, not run.

# The programs and tools of a build folder, with checks that they exist.
bench_tools() {
  local build=$1
  BIN=$build/bin
  for t in GN_TREES GNMEMOS gncheck gnged gnimport gnshow gngen gnbuild bench_floor bench_timer; do
    if [[ ! -x $BIN/$t ]]; then
      echo "bench: $BIN/$t is missing; build first (cmake --build $build)" >&2
      exit 2
    fi
  done
}

# bench_long_note [LINES]: the note of the import benchmark (default 200
# lines), in the builder's note form: paragraphs of 10 lines, each line 72
# characters (the editor's limit is 79), each starting with its number.
bench_long_note() {
  awk -v lines="${1:-200}" 'BEGIN {
    words = "the parish clerk wrote that the family kept the mill by the river until the fire of that winter"
    n = split(words, w, " ")
    digits = length(lines "") < 3 ? 3 : length(lines "")
    for (line = 1; line <= lines; ++line) {
      text = sprintf("%0" digits "d", line)
      k = line
      while (length(text) < 72) { text = text " " w[k % n + 1]; k += 7 }
      print "| " substr(text, 1, 72)
      if (line % 10 == 0 && line < lines) print "|"
    }
  }'
}

# bench_databases BIN DB_DIR [NAMES...]: builds the databases into
# DB_DIR/<name>/ (default: all four). "max" is the generator's preset with
# its last individual (Rin 32767) given the 200-line note; "chained" (only
# when named) is max with every next_sibling set to the next Rin.
bench_databases() {
  local bin=$1 db=$2
  shift 2
  local names=("$@")
  [[ ${#names[@]} -gt 0 ]] || names=(max wide deep damaged)
  mkdir -p "$db"
  for name in "${names[@]}"; do
    local text=$db/$name.txt
    case $name in
      max|note-*)
        local lines=200
        [[ $name == max ]] || lines=${name#note-}
        "$bin/gngen" --preset max --individuals 32766 "$text" 2>"$db/$name.summary"
        {
          echo "# The individual whose $lines-line note the import benchmark stores back."
          echo 'person 32767 sex=F name="Wilma Tove /Benchmark/"'
          echo "birth 12 MAR 1850 @ Ostby, Kell, Varn, Dellan"
          echo "note:"
          bench_long_note "$lines"
        } >>"$text"
        ;;
      part-*)
        local people=${name#part-}
        "$bin/gngen" --preset max --individuals "$people" --families $((people * 11000 / 32767)) \
          "$text" 2>"$db/$name.summary" ;;
      tree-*)
        "$bin/gngen" --preset max --individuals 32766 --tree-people "${name#tree-}" \
          "$text" 2>"$db/$name.summary" ;;
      chained)
        # The max database with every next_sibling pointing at the next Rin:
        # each family's child chain runs on into the rest of INDIV2.DAT.
        [[ -f $db/max.txt ]] || bench_databases "$bin" "$db" max
        {
          cat "$db/max.txt"
          awk 'BEGIN { for (rin = 1; rin < 32767; ++rin) printf "raw indiv %d next_sibling u16=%d\n", rin, rin + 1 }'
        } >"$text"
        ;;
      wide|deep)
        "$bin/gngen" --preset "$name" "$text" 2>"$db/$name.summary" ;;
      damaged)
        cp "$BENCH_DIR/../testing/damaged.txt" "$text" ;;
      damaged-notes)
        # The same with a sound reuse chain, so that edits of the broken
        # chains get as far as the import instead of being refused for it.
        sed -e 's/^reuse 11,12,10$/reuse 13,14/' -e '/^note_record 10 next=11$/d' \
          "$BENCH_DIR/../testing/damaged.txt" >"$text" ;;
      *)
        echo "bench: no database named $name" >&2
        return 2 ;;
    esac
    rm -rf "${db:?}/$name"
    "$bin/gnbuild" "$text" "$db/$name"
  done
}

# Total size in bytes of a database's four files.
bench_db_bytes() {
  local dir=$1 total=0 f
  for f in INDIV2.DAT MARR2.DAT NAME2.DAT NOTES2.DAT; do
    total=$((total + $(stat -c %s "$dir/$f")))
  done
  echo "$total"
}

# bench_trees_program DIR DATA_DIR PAGE_DIR: a copy of GN_TREES in DIR with
# its GN_TREES.CFG beside it (the configuration is read beside the
# executable). Empty printer strings, notes on, output to the printer;
# the runs switch p_n and t_p on the command line.
bench_trees_program() {
  local dir=$1 data=$2 pages=$3
  mkdir -p "$dir" "$pages"
  cp "$BIN/GN_TREES" "$dir/GN_TREES"
  printf '%s\r\n' "Printer init 1:" "Printer init 2:" "Printer init 3:" "Printer init 4:" \
    "Normal mode:" "Normal mode 2:" "Notes mode:" "Notes mode 2:" "Printer reset:" \
    "Form setup: N" "Two-sided: N" "Skip blanks: N" "Print notes: Y" \
    "Printer or screen: P" "Data directory: $data" "Page directory: $pages" \
    "End:" >"$dir/GN_TREES.CFG"
}

# bench_memos_program DIR DATA_DIR EDIT_DIR CHECK(Y|N) COMMAND: a copy of
# GNMEMOS in DIR with its GNMEMOS.CFG. No set-up swap (the word processor
# is a plain command) and no GNVFY run.
bench_memos_program() {
  local dir=$1 data=$2 edit=$3 check=$4 command=$5
  mkdir -p "$dir" "$edit"
  cp "$BIN/GNMEMOS" "$dir/GNMEMOS"
  printf '%s\r\n' "WP name: EDIT" "Data: $data" "-:" "GNVFY: $dir" "-:" "Edit: $edit" \
    "-:" "Options:" "Check: $check" "GNVFY run: N" "Command: $command" >"$dir/GNMEMOS.CFG"
}

# bench_screen_program DIR DATA_DIR PAGE_DIR: a copy of GN_TREES with the
# screen configuration of docs/GN_TREES.CFG.screen (empty printer strings,
# empty lines skipped, notes on), its folders set; t_p=1 sends it to the
# printer.
bench_screen_program() {
  local dir=$1 data=$2 pages=$3
  mkdir -p "$dir" "$pages"
  cp "$BIN/GN_TREES" "$dir/GN_TREES"
  sed -e "s|@HOME@/family|$data|" -e "s|@HOME@/gn/pages|$pages|" \
    "$BENCH_DIR/../docs/GN_TREES.CFG.screen" >"$dir/GN_TREES.CFG"
}

# ---- the cases ----
#
# Each case is one whole process on the generator's max preset (or one of
# its growth series), run from copies of the programs beside their own
# configuration files, with a fixed date and a 1 GiB memory budget (every
# file is copied to memory). bench_prepare makes everything the cases need
# in a work folder; bench_case NAME describes one case. The counted runs
# (bench_count) run the cases side by side: each case has its own folder,
# page folder and, where a program may write or lock, its own copy of its
# database.

# The growth series: the sizes below and the case of the whole max database.
BENCH_NOTE_LINES=(400 800 1600 3200 6400 12800)   # import-N
BENCH_TREE_PEOPLE=(238 475 950)                   # trees-tree-N, gnpdf-tree-N; then 1900
BENCH_PART_PEOPLE=(4096 8192 16384)               # gnged-, gncheck-, check-, gnimport-, gnshow-find-part-N; then 32767

# The cases that bench/run times and checks, in the order of its tables.
BENCH_MAIN_CASES=(trees-file trees-console trees-console-utf8 trees-file-nonotes trees-console-nonotes
  trees-screen check import import-12800 import-12800-utf8 gnged gncheck gnimport gnshow-find gnpdf
  texttopdf texttopdf-courier)

# bench_series NAME: the cases of a growth series, smallest first.
bench_series() {
  local n
  case $1 in
    import) for n in "${BENCH_NOTE_LINES[@]}"; do echo "import-$n"; done ;;
    trees) for n in "${BENCH_TREE_PEOPLE[@]}"; do echo "trees-tree-$n"; done; echo trees-file ;;
    gnpdf) for n in "${BENCH_TREE_PEOPLE[@]}"; do echo "gnpdf-tree-$n"; done; echo gnpdf ;;
    gnged | gncheck | check | gnimport | gnshow-find)
      for n in "${BENCH_PART_PEOPLE[@]}"; do echo "$1-part-$n"; done; echo "$1" ;;
  esac
}
BENCH_SERIES=(import trees gnpdf gnged gncheck check gnimport gnshow-find)

# Every counted case: the main cases and the growth series.
bench_all_cases() {
  local s
  printf '%s\n' "${BENCH_MAIN_CASES[@]}"
  for s in "${BENCH_SERIES[@]}"; do bench_series "$s"; done | grep -v -x -F "$(printf '%s\n' "${BENCH_MAIN_CASES[@]}")"
}

# CUPS's text filter, run by hand as the scheduler runs it for a text job
# on a PDF queue (its debug log shows the arguments and environment):
# job, user, title, copies, options, file. The Generic PDF Printer driver
# gives it the paper; 18 points at the top and the bottom let a page hold
# the report's 66 lines at 6 lines per inch on A4, so it makes as many pages.
BENCH_TEXTTOPDF=/usr/lib/cups/filter/texttopdf
BENCH_PDF_PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
BENCH_TEXTTOPDF_OPTIONS="PageSize=A4 page-top=18 page-bottom=18"

# bench_case NAME: sets, for case NAME in the work folder $BENCH_WORK,
#   C_LABEL   what the tables call it
#   C_DIR     its own folder
#   C_CMD     the command (an array), C_ENV its settings (VAR=VALUE...)
#   C_IN      standard input; C_OUT, C_ERR standard output and error of a
#             counted or checked run; C_WALL_OUT standard output of a timed one
#   C_RESET   a command run before each run (gnimport needs a new folder)
#   C_WRITES  what it writes, the bytes of "per byte": file:PATH, twice:PATH
#             (NOTES.TXT and as many bytes again of note records) or dat:DIR
#   C_SIZE    its size in its growth series (people, lines, bytes)
#   C_FLOOR_IN, C_FLOOR_DEST, C_FLOOR_SYNC  the floor's input ("" for the
#             database files of C_DB), destination ("-": standard output)
#             and the file its syncs go to
bench_case() {
  local name=$1 w=$BENCH_WORK word short=""
  # The folder's name is short: the configuration lines that name the
  # folders are at most 83 characters long.
  for word in ${name//-/ }; do
    case $word in
      trees) word=t ;; file) word=f ;; console) word=c ;; nonotes) word=n ;; utf8) word=u ;;
      screen) word=s ;; tree) word=t ;; check) word=k ;; import) word=i ;; gnged) word=g ;;
      gncheck) word=x ;; gnimport) word=m ;; gnpdf) word=p ;; texttopdf) word=tp ;;
      courier) word=c ;; part) word=p ;; gnshow) word=w ;; find) word=fd ;;
    esac
    short+=${short:+-}$word
  done
  C_DIR=$w/c/$short
  C_ENV=(GN_CHARSET=cp437)
  C_IN=/dev/null C_OUT=$C_DIR/stdout C_ERR=$C_DIR/stderr C_WALL_OUT=/dev/null C_RESET=:
  C_DB=$w/db/max C_FLOOR_IN="" C_SIZE=0
  local notes=1 to=1 db=max
  case $name in
    trees-*)
      case $name in
        *-nonotes) notes=0 ;;
        trees-tree-*) db=tree-${name#trees-tree-}; C_SIZE=${name#trees-tree-} ;;
        trees-file) C_SIZE=1900 ;;
      esac
      [[ $name == trees-console* ]] && to=0
      C_DB=$w/db/$db
      C_IN=$w/trees.keys
      C_CMD=("$C_DIR/GN_TREES" "p_n=$notes" "t_p=$to")
      if ((to)); then
        C_ENV+=("GN_PRN=$C_DIR/printer.prn")
        C_WRITES=file:$C_DIR/printer.prn C_FLOOR_DEST=$C_DIR/floor.prn C_FLOOR_SYNC=$C_DIR/floor.prn
      else
        C_WRITES=file:$C_DIR/stdout C_FLOOR_DEST=- C_FLOOR_SYNC=$C_DIR/pages/FLOOR.TMP
      fi
      [[ $name == *-utf8 ]] && C_ENV=(GN_CHARSET=utf-8)
      local what=$([[ $notes == 1 ]] && echo "with notes" || echo "without notes")
      case $name in
        trees-screen) C_LABEL="GN_TREES, the screen configuration, to a file"; C_CMD=("$C_DIR/GN_TREES" t_p=1) ;;
        trees-tree-*) C_LABEL="GN_TREES, a tree of ${name#trees-tree-} people, to a file" ;;
        trees-console-utf8) C_LABEL="GN_TREES with notes, to a UTF-8 console" ;;
        trees-console*) C_LABEL="GN_TREES $what, to the console (cp437)" ;;
        *) C_LABEL="GN_TREES $what, to a file" ;;
      esac
      ;;
    check | check-part-*)
      C_LABEL="GNMEMOS pointer check, twice"
      [[ $name == check-part-* ]] && { db=part-${name#check-part-}; C_LABEL+=", ${name#check-part-} people"; }
      C_SIZE=$(bench_db_bytes "$w/db/$db" 2>/dev/null || echo 0)
      C_DB=$C_DIR/db C_IN=$w/check.keys
      C_CMD=("$C_DIR/GNMEMOS")
      C_WRITES=file:$C_DIR/stdout C_FLOOR_DEST=- C_FLOOR_SYNC=$C_DIR/FLOOR.TMP
      ;;
    import | import-*)
      local lines=200
      [[ $name == import ]] || { lines=${name#import-}; lines=${lines%-utf8}; db=note-$lines; }
      C_LABEL="GNMEMOS import of a $lines-line note"
      [[ $name == *-utf8 ]] && { C_ENV=(GN_CHARSET=utf-8); C_LABEL+=", UTF-8 NOTES.TXT"; }
      C_SIZE=$lines C_DB=$C_DIR/db C_IN=$w/edit.keys
      C_CMD=("$C_DIR/GNMEMOS")
      C_WRITES=twice:$C_DIR/edit/NOTES.TXT C_FLOOR_DEST=$C_DIR/edit/FLOOR.TXT C_FLOOR_SYNC=$C_DIR/edit/FLOOR.TXT
      ;;
    gnged | gnged-part-*)
      C_LABEL="gnged, the whole database as GEDCOM"
      [[ $name == gnged ]] || { db=part-${name#gnged-part-}; C_LABEL+=", ${name#gnged-part-} people"; }
      C_DB=$w/db/$db C_SIZE=$(bench_db_bytes "$C_DB" 2>/dev/null || echo 0)
      C_CMD=("$BIN/gnged" "$C_DB" -o "$C_DIR/export.ged")
      C_WRITES=file:$C_DIR/export.ged C_FLOOR_DEST=$C_DIR/floor.ged C_FLOOR_SYNC=$C_DIR/floor.ged
      ;;
    gncheck | gncheck-part-*)
      C_LABEL="gncheck, the whole database"
      [[ $name == gncheck ]] || { db=part-${name#gncheck-part-}; C_LABEL+=", ${name#gncheck-part-} people"; }
      C_DB=$w/db/$db C_SIZE=$(bench_db_bytes "$C_DB" 2>/dev/null || echo 0)
      C_CMD=("$BIN/gncheck" "$C_DB")
      C_WRITES=file:$C_DIR/stdout C_FLOOR_DEST=- C_FLOOR_SYNC=$C_DIR/FLOOR.TMP
      ;;
    gnshow-find | gnshow-find-part-*)
      # The last individual's whole name (given names and surname): found
      # after every name is read and compared.
      C_LABEL="gnshow find, the whole database"
      [[ $name == gnshow-find ]] || { db=part-${name#gnshow-find-part-}; C_LABEL+=", ${name#gnshow-find-part-} people"; }
      C_DB=$w/db/$db C_SIZE=$(bench_db_bytes "$C_DB" 2>/dev/null || echo 0)
      local last
      last=$(awk '/^person / { p = $0 } END { sub(/.*name="/, "", p); sub(/".*/, "", p); gsub(/\//, "", p); sub(/ +$/, "", p); print p }' \
        "$w/db/$db.txt" 2>/dev/null || true)
      C_CMD=("$BIN/gnshow" "$C_DB" find "$last")
      C_WRITES=file:$C_DIR/stdout C_FLOOR_DEST=- C_FLOOR_SYNC=$C_DIR/FLOOR.TMP
      ;;
    gnimport | gnimport-part-*)
      C_LABEL="gnimport, the max database's GEDCOM"
      [[ $name == gnimport ]] || { db=part-${name#gnimport-part-}; C_LABEL="gnimport, the GEDCOM of ${name#gnimport-part-} people"; }
      C_FLOOR_IN=$w/db/$db.ged C_SIZE=$(stat -c %s "$w/db/$db.ged" 2>/dev/null || echo 0)
      C_CMD=("$BIN/gnimport" "$w/db/$db.ged" "$C_DIR/imported")
      C_RESET="rm -rf '$C_DIR/imported'"
      C_WRITES=dat:$C_DIR/imported C_FLOOR_DEST=$C_DIR/floor/FLOOR.DAT C_FLOOR_SYNC=$C_DIR/floor/FLOOR.DAT
      ;;
    gnpdf | gnpdf-tree-*)
      local stream=$w/db/screen.prn
      C_LABEL="gnpdf, the screen configuration's report on A4"
      [[ $name == gnpdf ]] || { stream=$w/db/screen-tree-${name#gnpdf-tree-}.prn; C_LABEL="gnpdf, the report of a tree of ${name#gnpdf-tree-} people"; }
      C_FLOOR_IN=$stream C_SIZE=$(stat -c %s "$stream" 2>/dev/null || echo 0)
      C_CMD=("$BIN/gnpdf" --paper a4 "$stream" -o "$C_DIR/report.pdf")
      C_WRITES=file:$C_DIR/report.pdf C_FLOOR_DEST=$C_DIR/floor.pdf C_FLOOR_SYNC=$C_DIR/floor.pdf
      ;;
    texttopdf | texttopdf-courier)
      # CHARSET=utf-8 is what the scheduler sets: the filter then embeds a
      # TrueType font (fontconfig's monospace), as gnpdf embeds its own.
      # Without it (the courier case) the filter names Courier, unembedded.
      C_LABEL="texttopdf (CUPS) on the same pages, A4"
      C_ENV=(-u LC_ALL LANG=en.UTF-8 "PPD=$BENCH_PDF_PPD" CONTENT_TYPE=text/plain
        FINAL_CONTENT_TYPE=application/vnd.cups-pdf CUPS_DATADIR=/usr/share/cups CUPS_SERVERBIN=/usr/lib/cups)
      if [[ $name == texttopdf ]]; then C_ENV+=(CHARSET=utf-8)
      else C_LABEL="texttopdf with no CHARSET (Courier, not embedded)"; fi
      C_FLOOR_IN=$w/db/screen.txt
      C_CMD=("$BENCH_TEXTTOPDF" 1 bench report 1 "$BENCH_TEXTTOPDF_OPTIONS" "$w/db/screen.txt")
      C_OUT=$C_DIR/report.pdf C_WALL_OUT=$C_DIR/report.pdf
      C_WRITES=file:$C_DIR/report.pdf C_FLOOR_DEST=$C_DIR/floor.pdf C_FLOOR_SYNC=$C_DIR/floor.pdf
      ;;
    *)
      echo "bench: no case $name" >&2
      return 2 ;;
  esac
  case $name in
    import-12800) C_LABEL="GNMEMOS import of a 12,800-line note" ;;
    import-12800-utf8) C_LABEL="GNMEMOS import of a 12,800-line note, UTF-8 NOTES.TXT" ;;
  esac
  BENCH_CASE_DB=$db
}

# bench_setup_case NAME: the case's folder, its program copies and
# configuration, its own copy of a database it may write.
bench_setup_case() {
  bench_case "$1"
  rm -rf "$C_DIR"
  mkdir -p "$C_DIR/pages" "$C_DIR/floor"
  case $1 in
    trees-screen) bench_screen_program "$C_DIR" "$C_DB" "$C_DIR/pages" ;;
    trees-*) bench_trees_program "$C_DIR" "$C_DB" "$C_DIR/pages" ;;
    check*)
      cp -r "$BENCH_WORK/db/$BENCH_CASE_DB" "$C_DB"
      bench_memos_program "$C_DIR" "$C_DB" "$C_DIR/edit" Y true ;;
    import*)
      cp -r "$BENCH_WORK/db/$BENCH_CASE_DB" "$C_DB"
      bench_memos_program "$C_DIR" "$C_DB" "$C_DIR/edit" N true ;;
  esac
}

# bench_screen_stream DB_DIR OUT: the screen configuration's printer stream
# of the report from family 1 over every generation with notes.
bench_screen_stream() {
  local db=$1 out=$2 dir
  dir=$(mktemp -d "$BENCH_WORK/screen.XXXXXX")
  bench_screen_program "$dir" "$db" "$dir/pages"
  GN_PRN=$out "$dir/GN_TREES" t_p=1 <"$BENCH_WORK/trees.keys" >/dev/null 2>&1
  rm -rf "$dir"
}

# bench_prepare BIN WORK: the inputs of the cases (bench_prepare_inputs) and
# every case's folder (bench_prepare_cases), in WORK, made anew.
bench_prepare() {
  bench_prepare_inputs "$1" "$2"
  bench_prepare_cases
}

# bench_prepare_inputs BIN WORK: the databases, the keys, the streams and
# GEDCOM files the cases read, made by BIN's tools in WORK (made anew).
# Scripted keyboards: the report from family 1 over every generation; the
# pointer check before and after (a key after each) with a quit between;
# one editing cycle of Rin 32767 and a quit.
bench_prepare_inputs() {
  local bin=$1 n name
  BENCH_WORK=$2
  rm -rf "$BENCH_WORK"
  mkdir -p "$BENCH_WORK/db" "$BENCH_WORK/counts"
  printf 'M1\n32767\n' >"$BENCH_WORK/trees.keys"
  printf 'kQ\nk' >"$BENCH_WORK/check.keys"
  printf '32767\nQ\n' >"$BENCH_WORK/edit.keys"
  local dbs=(max)
  for n in "${BENCH_NOTE_LINES[@]}"; do dbs+=("note-$n"); done
  for n in "${BENCH_PART_PEOPLE[@]}"; do dbs+=("part-$n"); done
  for n in "${BENCH_TREE_PEOPLE[@]}"; do dbs+=("tree-$n"); done
  for name in "${dbs[@]}"; do
    bench_databases "$bin" "$BENCH_WORK/db" "$name" >/dev/null &
  done
  wait
  for name in "${dbs[@]}"; do
    [[ -s $BENCH_WORK/db/$name/INDIV2.DAT ]] || { echo "bench: the $name database was not built" >&2; return 1; }
  done
  # What gnpdf, texttopdf and gnimport read: the screen configuration's
  # stream (for texttopdf as text: UTF-8, LF line ends, form feeds kept)
  # and gnged's export of each database.
  local BIN=$bin
  bench_screen_stream "$BENCH_WORK/db/max" "$BENCH_WORK/db/screen.prn"
  tr -d '\r' <"$BENCH_WORK/db/screen.prn" | iconv -f CP437 -t UTF-8 >"$BENCH_WORK/db/screen.txt"
  for n in "${BENCH_TREE_PEOPLE[@]}"; do
    bench_screen_stream "$BENCH_WORK/db/tree-$n" "$BENCH_WORK/db/screen-tree-$n.prn"
  done
  for name in max "${BENCH_PART_PEOPLE[@]/#/part-}"; do
    "$bin/gnged" "$BENCH_WORK/db/$name" -o "$BENCH_WORK/db/$name.ged" 2>/dev/null
  done
}

# bench_prepare_cases: every case's folder in $BENCH_WORK, with copies of
# $BIN's programs.
bench_prepare_cases() {
  local name
  rm -rf "$BENCH_WORK/c"
  mkdir -p "$BENCH_WORK/counts"
  while read -r name; do bench_setup_case "$name"; done < <(bench_all_cases)
}

# bench_bytes: the bytes the case just described (bench_case) wrote.
bench_bytes() {
  local what=${C_WRITES#*:}
  case $C_WRITES in
    file:*) stat -c %s "$what" ;;
    twice:*) echo $((2 * $(stat -c %s "$what"))) ;;
    dat:*) cat "$what"/*.DAT | wc -c ;;
  esac
}

# bench_count NAME: one run of the case under callgrind, which counts every
# instruction of the process from its first (the dynamic loader's) to its
# last; the processes it starts (GNMEMOS's editor) are not followed. Writes
# counts/NAME: "instructions bytes status".
bench_count() {
  local name=$1 status=0 refs bytes
  bench_case "$name"
  eval "$C_RESET"
  env "${C_ENV[@]}" valgrind --tool=callgrind --log-file="$BENCH_WORK/counts/$name.log" \
    --callgrind-out-file="$BENCH_WORK/counts/$name.callgrind" "${C_CMD[@]}" \
    <"$C_IN" >"$C_OUT" 2>"$C_ERR" || status=$?
  refs=$(sed -n 's/.*refs: *\([0-9,]*\).*/\1/p' "$BENCH_WORK/counts/$name.log" | tr -d ,)
  bytes=$(bench_bytes 2>/dev/null || echo 0)
  echo "${refs:-0} ${bytes:-0} $status" >"$BENCH_WORK/counts/$name"
}

# bench_count_all JOBS NAME...: bench_count of each case, JOBS at a time
# (the counts do not depend on what else the machine runs).
bench_count_all() {
  local jobs=$1 name
  shift
  for name in "$@"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    bench_count "$name" &
  done
  wait
}

# bench_system_calls NAME CALL...: how many of the system calls CALL... one
# run of the case makes (strace -c, following the processes it starts).
bench_system_calls() {
  local name=$1 log calls
  shift
  calls=$(IFS=,; echo "$*")
  bench_case "$name"
  log=$C_DIR/calls.strace
  eval "$C_RESET"
  env "${C_ENV[@]}" strace -f -c -o "$log" -e trace="$calls" \
    "${C_CMD[@]}" <"$C_IN" >"$C_OUT" 2>"$C_ERR" || true
  awk -v calls="$calls" 'BEGIN { split(calls, c, ","); for (i in c) want[c[i]] = 1 }
    $NF in want { n += $4 } END { print n + 0 }' "$log"
}

# bench_syncs NAME: how many syncs one run of the case makes; the floor
# makes as many.
bench_syncs() { bench_system_calls "$1" fsync fdatasync sync_file_range syncfs sync; }

# bench_file_queries NAME: how many times one run of the case asks a
# file's status (its length among it), the dynamic loader's few included.
bench_file_queries() { bench_system_calls "$1" fstat stat lstat newfstatat statx; }

# bench_time NAME: one timed run of the case: "seconds rss_kib end".
bench_time() {
  bench_case "$1"
  eval "$C_RESET"
  env "${C_ENV[@]}" "$BIN/bench_timer" --in "$C_IN" --out "$C_WALL_OUT" --err /dev/null --timeout 120 -- "${C_CMD[@]}"
}

# bench_time_floor NAME BYTES SYNCS: one timed run of the case's floor.
bench_time_floor() {
  bench_case "$1"
  local sync=()
  (($3 > 0)) && sync=(--syncs "$3" "$C_FLOOR_SYNC")
  "$BIN/bench_timer" --out /dev/null --err /dev/null -- "$BIN/bench_floor" "${sync[@]}" \
    "$C_DB" "$2" "$C_FLOOR_DEST" ${C_FLOOR_IN:+"$C_FLOOR_IN"}
}
