#!/bin/sh
# Starts ostrelka-host from a program folder of the user's own. The module reads its archive
# and keeps its logs beside the running program, and the installed folder is not writable: so
# the host is copied into $XDG_DATA_HOME/ostrelka/program (a link would run from the installed
# folder), the module, the platform library and quimbel-pack are linked, and the demo archive
# is linked until an author puts an archive of their own in its place.
set -eu

here=$(dirname "$(readlink -f "$0")")
lib=$(readlink -f "$here/../lib/ostrelka")
case "${XDG_DATA_HOME:-}" in
/*) data=$XDG_DATA_HOME ;;
*) data=${HOME:?ostrelka: HOME is not set}/.local/share ;;
esac
program=$data/ostrelka/program
mkdir -p "$program"

if ! cmp -s "$lib/ostrelka-host" "$program/ostrelka-host"; then
  # Beside, then renamed: a host that is running keeps its file.
  cp "$lib/ostrelka-host" "$program/.ostrelka-host.new"
  mv -f "$program/.ostrelka-host.new" "$program/ostrelka-host"
fi
for name in kyr_Quimbel.so libplatform.so quimbel-pack; do
  ln -sfn "$lib/$name" "$program/$name"
done
if [ ! -e "$program/kyr_Quimbel.dat" ] || [ -L "$program/kyr_Quimbel.dat" ]; then
  ln -sfn "$lib/kyr_Quimbel.dat" "$program/kyr_Quimbel.dat"
fi

exec "$program/ostrelka-host" "$@"
