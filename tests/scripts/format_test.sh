#!/usr/bin/env bash
# The formatter reformats the C++ files it is handed and leaves anything else as it stands: a
# Markdown page handed along (a commit's whole file list) keeps its prose, and a list with no C++
# in it formats nothing rather than the whole tree.
# Usage: format_test.sh <repository root>
set -u
repo=${1:?repository root}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

cat > "$work/page.md" <<'MD'
# House rules

- **Layers point down only**: `app → presentation`; a lambda `[this] { return x; }` stays on its line.
MD
printf 'int  main( ){return 0;}\n' > "$work/code.cpp"
cp "$work/page.md" "$work/page.orig"
cp "$work/code.cpp" "$work/code.orig"

"$repo/scripts/format" "$work/page.md" "$work/code.cpp" 2>"$work/err"
cmp -s "$work/page.md" "$work/page.orig" || { echo "FAIL: the Markdown page was rewritten"; fail=1; }
cmp -s "$work/code.cpp" "$work/code.orig" && { echo "FAIL: the C++ file was not formatted"; fail=1; }
grep -q "page.md" "$work/err" || { echo "FAIL: the page left alone was not named"; fail=1; }

cp "$work/code.orig" "$work/code.cpp"
"$repo/scripts/format" --check "$work/page.md" 2>/dev/null || { echo "FAIL: --check of a page alone failed"; fail=1; }
"$repo/scripts/format" --check "$work/code.cpp" >/dev/null 2>&1 && { echo "FAIL: --check passed an unformatted file"; fail=1; }

exit $fail
