#!/usr/bin/env bash
# Every example of the README and of the pages in docs/ that it links to
# runs as written, typed in the clone's folder after ./run.sh. The examples
# are the lines of each indented block under a `<!-- commands -->` line and
# the inline code that runs build/release/fvn or build/release/fvntool with
# arguments; the block under a `<!-- file NAME -->` line is written to NAME
# for the examples after it. They run in the README's order, then each
# linked page's in the order of the links, in a copy of the source folder
# whose build/release holds this build's game, data tool and sample set,
# without FVN_DATA (an example sets what it needs). Those that open the
# game's window or take minutes are left out: skip_reason names them. A
# failure names the page, its line and the command.
. "$(dirname "$0")/e2e_lib.sh"
unset FVN_DATA
export HOME="$work/home"
mkdir -p "$HOME"

# extract PATH DIR PAGE: the examples of the page PATH (named PAGE in
# messages) in its order as DIR/NNNN.kind (cmd or file), .line, .name (a
# file's) and .text, and PAGE in DIR/page. Fails on a marker without its
# block.
extract() {
  mkdir -p "$2"
  echo "$3" >"$2/page"
  awk -v dir="$2" '
    function emit(kind, name, line, text,   f) {
      f = sprintf("%s/%04d", dir, ++n)
      print kind > (f ".kind"); close(f ".kind")
      print line > (f ".line"); close(f ".line")
      print name > (f ".name"); close(f ".name")
      printf "%s", text > (f ".text"); close(f ".text")
    }
    # Inline code that runs the game or the tool with arguments; a paragraph
    # is joined first, so code wrapped over two lines counts too.
    function flush(   text, span, offset, k) {
      text = para
      offset = 0
      while (match(text, /`[^`]+`/)) {
        span = substr(text, RSTART + 1, RLENGTH - 2)
        offset += RSTART
        for (k = 1; k < parts && partStart[k + 1] <= offset; k++) {}
        text = substr(text, RSTART + RLENGTH)
        offset += RLENGTH - 1
        if (span ~ /^([A-Za-z_][A-Za-z0-9_]*=[^ ]* )*build\/release\/fvn(tool)? /) emit("cmd", "", partLine[k], span)
      }
      para = ""
      parts = 0
    }
    function indentOf(s) { match(s, /^ */); return RLENGTH }
    function endBlock(   i, command, first) {
      while (count > 0 && body[count] ~ /^ *$/) count--
      if (kind == "file") {
        command = ""
        for (i = 1; i <= count; i++) command = command body[i] "\n"
        emit("file", name, markerLine, command)
      } else {
        command = ""
        for (i = 1; i <= count; i++) {
          if (body[i] ~ /^ *$/) continue
          if (command == "") first = lines[i]
          command = command body[i]
          if (command ~ /\\$/) { command = substr(command, 1, length(command) - 1); continue }
          emit("cmd", "", first, command)
          command = ""
        }
      }
      state = 0
    }
    {
      if (state == 1) {
        if ($0 ~ /^ *$/) next
        if (indentOf($0) < need) { printf "%s:%d: no indented block under the marker\n", page, markerLine > "/dev/stderr"; bad = 1; exit 1 }
        state = 2
        count = 0
      }
      if (state == 2) {
        if ($0 ~ /^ *$/ || indentOf($0) >= need) {
          body[++count] = substr($0, need + 1)
          lines[count] = NR
          next
        }
        endBlock()
      }
      if ($0 ~ /^ *<!-- (commands|file [^ ]+) -->$/) {
        flush()
        need = indentOf($0) + 4
        kind = ($0 ~ /<!-- commands/) ? "cmd" : "file"
        name = $0
        sub(/^ *<!-- (commands|file ?)/, "", name)
        sub(/ ?-->$/, "", name)
        markerLine = NR
        state = 1
        next
      }
      if ($0 ~ /^ *$/) { flush(); next }
      line = $0
      sub(/^ +/, "", line)
      if (para != "") para = para " "
      partStart[++parts] = length(para) + 1
      partLine[parts] = NR
      para = para line
    }
    END {
      if (bad) exit 1
      if (state == 1) { printf "%s:%d: no indented block under the marker\n", page, markerLine > "/dev/stderr"; exit 1 }
      if (state == 2) endBlock()
      flush()
    }' page="$3" "$1"
}

# skip_reason COMMAND: why an example is left out, or nothing.
skip_reason() {
  local words=$1
  while [[ $words =~ ^[A-Za-z_][A-Za-z0-9_]*=[^\ ]*\ (.*)$ ]]; do words=${BASH_REMATCH[1]}; done
  case $words in
    ./run.sh*) echo "builds the game and opens its window" ;;
    ./test.sh*) echo "the whole test run" ;;
    "build/release/fvn --version" | "build/release/fvn --help") ;;
    "build/release/fvn" | "build/release/fvn "*) echo "opens the game's window" ;;
    cmake*build/bench* | taskset*build/bench/*) echo "builds or runs the benchmarks: minutes" ;;
    *bench/economy_bench.script*) echo "six game years of a 256 x 256 map: minutes under the sanitizers" ;;
  esac
}

# build_folder CLONE: CLONE/build/release as ./run.sh leaves it, from this build.
build_folder() {
  mkdir -p "$1/build/release"
  ln -s "$FVN_BIN" "$1/build/release/fvn"
  ln -s "$FVNTOOL_BIN" "$1/build/release/fvntool"
  ln -s "$(dirname "$FVN_BIN")/sample" "$1/build/release/sample"
}

# run_examples README CLONE: runs the examples of README and of the pages
# of docs/ it links to in CLONE; prints the first failure and returns 1.
run_examples() {
  local records ran=0 f base kind line text reason log page pages=("${1##*/}") index=0
  records=$(mktemp -d "$work/records.XXXX")
  mapfile -t -O 1 pages < <(grep -o '](docs/[A-Za-z0-9_-]*\.md)' "$1" | sed 's/^](//; s/)$//' | awk '!seen[$0]++')
  for page in "${pages[@]}"; do
    index=$((index + 1))
    [ -f "$2/$page" ] || { echo "FAIL: ${1##*/} links to $page, which is not there"; return 1; }
    extract "$2/$page" "$records/$(printf %02d $index)" "$page" || return 1
  done
  log="$records/log"
  for f in "$records"/*/*.kind; do
    [ -e "$f" ] || break
    base=${f%.kind}
    kind=$(cat "$f")
    line=$(cat "$base.line")
    text=$(cat "$base.text")
    if [ "$kind" = file ]; then
      printf '%s\n' "$text" >"$2/$(cat "$base.name")"
      continue
    fi
    reason=$(skip_reason "$text")
    if [ -n "$reason" ]; then
      echo "left out ($reason): $text"
      continue
    fi
    page=$(cat "$(dirname "$base")/page")
    echo "$page:$line: $text"
    local status=0
    (cd "$2" && bash -c "set -euo pipefail; $text") >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      tail -n 20 "$log"
      echo "FAIL: $page:$line: '$text' gave status $status"
      return 1
    fi
    ran=$((ran + 1))
  done
  [ "$ran" -gt 0 ] || { echo "FAIL: no example found to run"; return 1; }
  echo "$ran examples ran"
}

# The check itself, on a small README: a file block and a wrapped inline
# command run, a failing one is named with its line, a marker without its
# block is refused.
mkdir fixture
build_folder fixture
cat >fixture/README.md <<'EOF'
# A fixture

<!-- file tiny.script -->

    new 8 8

Run it: `build/release/fvntool world run
tiny.script`, then `build/release/fvntool world run missing.script`.
EOF
set +e
run_examples fixture/README.md fixture >fixture.out 2>&1
status=$?
set -e
[ "$status" -ne 0 ] || { cat fixture.out; fail "a failing example passed"; }
grep -q "^README.md:7: build/release/fvntool world run tiny.script$" fixture.out || { cat fixture.out; fail "the wrapped example did not run"; }
grep -q "^FAIL: README.md:8: 'build/release/fvntool world run missing.script' gave status 1$" fixture.out ||
  { cat fixture.out; fail "the failing example was not named"; }
printf '<!-- commands -->\n\nno block\n' >fixture/bad.md
set +e
run_examples fixture/bad.md fixture >bad.out 2>&1
status=$?
set -e
if [ "$status" -eq 0 ] || ! grep -q "bad.md:1: no indented block" bad.out; then
  cat bad.out
  fail "a marker without its block passed"
fi

# A linked page's examples run after the README's, named by their page.
mkdir -p linked/docs
build_folder linked
printf '# Linked\n\nSee [more](docs/more.md), [again](docs/more.md) and [the last](docs/fail.md).\n' >linked/README.md
printf '# More\n\n<!-- commands -->\n\n    build/release/fvn --version\n' >linked/docs/more.md
printf '# Fail\n\n<!-- commands -->\n\n    build/release/fvntool world run missing.script\n' >linked/docs/fail.md
set +e
run_examples linked/README.md linked >linked.out 2>&1
status=$?
set -e
[ "$status" -ne 0 ] && grep -q "^FAIL: docs/fail.md:5: 'build/release/fvntool world run missing.script' gave status 1$" linked.out ||
  { cat linked.out; fail "the linked page's failing example was not named"; }
[ "$(grep -c '^docs/more.md:5: build/release/fvn --version$' linked.out)" = 1 ] ||
  { cat linked.out; fail "a page linked twice did not run once"; }

# The README's own examples, in a copy of the source folder without its builds.
mkdir clone
excludes=(--exclude=./.git --exclude=./build)
bin_dir=$(cd "$(dirname "$FVN_BIN")" && pwd)
source_dir=$(cd "$FVN_SOURCE_DIR" && pwd)
case $bin_dir in "$source_dir"/*) excludes+=("--exclude=./${bin_dir#"$source_dir"/}") ;; esac
tar -C "$source_dir" "${excludes[@]}" -cf - . | tar -C clone -xf -
build_folder clone
run_examples clone/README.md clone || fail "a README example does not run as written"
echo "PASS"
