# Shared by bench/run and bench/stress: the benchmark databases, built at
# bench time by the project's generator and builder, and the configuration
# files of both programs. Sourced, not run.

# The programs and tools of a build folder, with checks that they exist.
bench_tools() {
  local build=$1
  BIN=$build/bin
  for t in GN_TREES GNMEMOS gncheck gnged gnimport gngen gnbuild bench_floor bench_timer; do
    if [[ ! -x $BIN/$t ]]; then
      echo "bench: $BIN/$t is missing; build first (cmake --build $build)" >&2
      exit 2
    fi
  done
}

# The 200-line note of the import benchmark, in the builder's note form:
# 20 paragraphs of 10 lines, each line 72 characters (the editor's limit is 79).
bench_long_note() {
  awk 'BEGIN {
    words = "the parish clerk wrote that the family kept the mill by the river until the fire of that winter"
    n = split(words, w, " ")
    for (line = 1; line <= 200; ++line) {
      text = sprintf("%03d", line)
      k = line
      while (length(text) < 72) { text = text " " w[k % n + 1]; k += 7 }
      print "| " substr(text, 1, 72)
      if (line % 10 == 0 && line < 200) print "|"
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
      max)
        "$bin/gngen" --preset max --individuals 32766 "$text" 2>"$db/max.summary"
        {
          echo "# The individual whose 200-line note the import benchmark stores back."
          echo 'person 32767 sex=F name="Wilma Tove /Benchmark/"'
          echo "birth 12 MAR 1850 @ Ostby, Kell, Varn, Dellan"
          echo "note:"
          bench_long_note
        } >>"$text"
        ;;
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
