#!/usr/bin/env bash
# The length check passes on the tree, passes a file of exactly 1,000 lines and fails, naming
# the file and its length, on a planted file of 1,001.
# Usage: check_file_length_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-file-length"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/features/a"
    seq 1000 | sed 's/.*/\/\/ line/' > "$work/src/presentation/features/a/whole.cpp"
    printf 'int a;\n' > "$work/src/presentation/features/a/short.h"
}
expect_base_passes

plant_base
seq 1001 | sed 's/.*/\/\/ line/' > "$work/src/presentation/features/a/long_screen.cpp"
expect_refused "a 1,001-line file" "presentation/features/a/long_screen.cpp: 1001 lines"

plant_base
seq 1200 | sed 's/.*/int x;/' > "$work/src/presentation/features/a/long_header.h"
expect_refused "a long header" "long_header.h: 1200 lines"

exit $failed
