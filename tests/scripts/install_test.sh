#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the program, its updater and modules, the link in
# bin/, the desktop entry (accepted by desktop-file-validate, handling the varkendal: scheme)
# and the icon in the usual sizes. The program's own shared libraries of a test build are left
# out: they are large, and only copied.
# Usage: install_test.sh <build dir>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
for component in program desktop; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
fail() { echo "install_test: $*" >&2; exit 1; }
dir="$prefix/lib/varkendal"
[[ -d $dir ]] || dir=$(dirname "$(find "$prefix" -type f -name varkendal -path '*/varkendal/*' | head -1)")
[[ -x $dir/varkendal ]] || fail "no program in $dir"
[[ -x $dir/varkendal_updater ]] || fail "no updater in $dir"
ls "$dir"/libvarkendal_print.so >/dev/null || fail "no print module in $dir"
[[ -L $prefix/bin/varkendal && -x $prefix/bin/varkendal ]] || fail "no working link in bin/"
[[ $(readlink -f "$prefix/bin/varkendal") == $(readlink -f "$dir/varkendal") ]] || fail "bin/varkendal points elsewhere"
entry="$prefix/share/applications/varkendal.desktop"
[[ -f $entry ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
grep -qx 'MimeType=x-scheme-handler/varkendal;' "$entry" || fail "the entry does not handle varkendal: links"
grep -qx "Exec=$prefix/bin/varkendal %u" "$entry" || fail "the entry does not start the installed program"
grep -qx 'Icon=varkendal' "$entry" || fail "the entry names no icon"
for size in 16 32 48 64 128 256; do
  [[ -f $prefix/share/icons/hicolor/${size}x${size}/apps/varkendal.png ]] || fail "no ${size}px icon"
done
echo "install_test: ok"
