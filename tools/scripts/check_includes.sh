#!/usr/bin/env bash
# Checks every quoted #include of the source tree against the table of
# allowed include directions (include_floors.txt beside this script): a file
# under one top folder may include a header under another only where the
# table has a line "from -> to" for them, "to" being the folder, one header
# in it (the folder's named headers then are all it may include), or "*".
# Its own folder and include/ are always allowed.
#
#   check_includes.sh [--table FILE] [ROOT]
#
# ROOT is the tree to check (this checkout by default). An include is
# resolved as the compiler would find it: beside the including file, from
# ROOT, from include/, from the including file's own top folder; one that
# resolves nowhere (a generated or system header) is not checked. Each
# include the table does not allow is printed as "file:line: ..." and the
# status is 1.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
table=$here/include_floors.txt
if [ "${1:-}" = "--table" ]; then
  table=$2
  shift 2
fi
root=${1:-$(cd "$here/../.." && pwd)}
cd "$root"

declare -A allowed=() named=()
while read -r from arrow to rest; do
  case "$from" in '' | '#'*) continue ;; esac
  if [ "$arrow" != "->" ] || [ -z "$to" ] || [ -n "$rest" ]; then
    echo "$table: not a line \"from -> to\": $from $arrow $to $rest" >&2
    exit 2
  fi
  allowed["$from>$to"]=1
  # A folder whose headers the table names one by one.
  case "$to" in */*) named["$from>${to%%/*}"]=1 ;; esac
done <"$table"

# The path of the header an include names, as the compiler finds it, or
# nothing when it resolves nowhere.
resolve() {
  local file=$1 inc=$2 top=$3 path
  path=${file%/*}/$inc
  if [ -f "$path" ]; then
    case "$inc" in *..*) path=$(realpath -m --relative-to=. "$path") ;; esac
  elif [ -f "$inc" ]; then
    path=$inc
  elif [ -f "include/$inc" ]; then
    path=include/$inc
  elif [ -f "$top/$inc" ]; then
    path=$top/$inc
  else
    path=
  fi
  target=$path
}

status=0
pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
  [[ $hit =~ $pattern ]] || continue
  file=${BASH_REMATCH[1]}
  line=${BASH_REMATCH[2]}
  inc=${BASH_REMATCH[3]}
  from=${file%%/*}
  resolve "$file" "$inc" "$from"
  [ -n "$target" ] || continue
  to=${target%%/*}
  if [ "$to" = "$from" ] || [ "$to" = include ] || [ -n "${allowed["$from>*"]:-}" ] ||
     [ -n "${allowed["$from>$to"]:-}" ] || [ -n "${allowed["$from>$target"]:-}" ]; then
    continue
  fi
  if [ -n "${named["$from>$to"]:-}" ]; then
    echo "$file:$line: $from/ may not include $target (the table names the headers of $to/ it may include)"
  else
    echo "$file:$line: $from/ may not include $target (the table has no \"$from -> $to\")"
  fi
  status=1
done < <(find . -path ./build -prune -o -path ./.git -prune -o -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.cc' -o -name '*.hpp' \) -print |
         sed 's|^\./||' | grep / | sort |
         xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)
exit $status
