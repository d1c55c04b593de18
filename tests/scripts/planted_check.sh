# What the tests of the repository's source checks share; sourced with the check's script path
# in $script. Each test: the tree itself passes, a tiny tree of allowed forms (plant_base, its
# own) passes, and each planted offence fails with a message naming what it must.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The repository's own tree passes.
expect_tree_passes() {  # expect_tree_passes <source root>
    local out
    out=$("$script" "$1" 2>&1) || { echo "FAIL: the tree itself does not pass:"; echo "$out"; failed=1; }
}

# The tiny tree as plant_base leaves it passes.
expect_base_passes() {
    local out
    plant_base
    out=$("$script" "$work/src" 2>&1) || { echo "FAIL: the clean tiny tree does not pass:"; echo "$out"; failed=1; }
}

# The tree as planted fails, and its message names `expect` (a grep pattern).
expect_refused() {  # expect_refused <what was planted> <expect>
    local out
    if out=$("$script" "$work/src" 2>&1); then
        echo "FAIL: planted $1 passed"
        failed=1
    elif ! grep -q -- "$2" <<<"$out"; then
        echo "FAIL: planted $1: expected '$2' in: $out"
        failed=1
    fi
}

# Each row of standard input, "file|text|what the message must name": the tiny tree, with the
# text (printf escapes) appended to that file of it, fails and names it.
expect_appended_refused() {
    local file text expect
    while IFS='|' read -r file text expect; do
        plant_base
        printf '%b\n' "$text" >> "$work/src/$file"
        expect_refused "'$text' in $file" "$expect"
    done
}
