#!/bin/sh
# Starts ostrelka-host from a program folder of the user's own. The module reads its archive
# and keeps its logs beside the running program, and the installed folder is not writable: so
# the host is copied into $XDG_DATA_HOME/ostrelka/program (a link would run from the installed
# folder), the module, the platform library and quimbel-pack are linked, and the demo archive
# is linked until an author puts an archive of their own in its place. Only what differs from
# the installed files is written, so a prepared folder on a read-only HOME still starts.
set -eu

fail() {
  printf 'ostrelka: nie można przygotować folderu programu %s: %s\n' "$program" "$1" >&2
  printf 'ostrelka: cannot prepare the program folder %s: %s\n' "$program" "$2" >&2
  exit 2
}

here=$(dirname "$(readlink -f "$0")")
lib=$(readlink -f "$here/../lib/ostrelka")
case "${XDG_DATA_HOME:-}" in
/*) data=$XDG_DATA_HOME ;;
*)
  if [ -z "${HOME:-}" ]; then
    printf '%s\n' 'ostrelka: zmienna HOME nie jest ustawiona' 'ostrelka: HOME is not set' >&2
    exit 2
  fi
  data=$HOME/.local/share
  ;;
esac
program=$data/ostrelka/program

if [ ! -d "$program" ]; then
  for folder in "$data" "$data/ostrelka"; do
    if [ -e "$folder" ] && [ ! -d "$folder" ]; then
      fail "$folder nie jest folderem" "$folder is not a folder"
    fi
  done
  mkdir -p "$program" 2>/dev/null || fail "nie można go utworzyć (brak miejsca lub prawa zapisu?)" \
    "it cannot be created (no space, or no permission to write?)"
fi

if ! cmp -s "$lib/ostrelka-host" "$program/ostrelka-host"; then
  # Beside, then renamed: a host that is running keeps its file.
  { cp "$lib/ostrelka-host" "$program/.ostrelka-host.new" &&
    mv -f "$program/.ostrelka-host.new" "$program/ostrelka-host"; } 2>/dev/null ||
    fail "nie można zapisać w nim programu" "the program cannot be written into it"
fi
link() {
  if [ "$(readlink "$program/$1" 2>/dev/null || true)" != "$lib/$1" ]; then
    ln -sfn "$lib/$1" "$program/$1" 2>/dev/null || fail "nie można w nim utworzyć dowiązania $1" \
      "the link $1 cannot be made in it"
  fi
}
for name in kyr_Quimbel.so libplatform.so quimbel-pack; do
  link "$name"
done
if [ ! -e "$program/kyr_Quimbel.dat" ] || [ -L "$program/kyr_Quimbel.dat" ]; then
  link kyr_Quimbel.dat
fi

exec "$program/ostrelka-host" "$@"
