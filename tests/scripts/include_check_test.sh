#!/usr/bin/env bash
# The include check passes on the tree, passes a tiny tree whose files include what they use and
# fails, naming the file and the header, on a planted file that uses a project class or a
# namespace's function only through what another file of its batch would have brought in.
# Usage: include_check_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/include-check"
source "$(dirname "$0")/planted_check.sh"
out=$("$script" 2>&1) || { echo "FAIL: the tree itself does not pass:"; echo "$out"; failed=1; }

check_tiny() { "$script" --root "$work" "$@"; }
refused() {  # refused <what was planted> <expect>
    local out
    if out=$(check_tiny 2>&1); then
        echo "FAIL: planted $1 passed"
        failed=1
    elif ! grep -q -- "$2" <<<"$out"; then
        echo "FAIL: planted $1: expected '$2' in: $out"
        failed=1
    fi
}

plant_base() {
    rm -rf "$work/src" "$work/tests"
    mkdir -p "$work/src/core/json" "$work/tests/support" "$work/tests/a"
    : > "$work/src/pch_core.h"
    : > "$work/tests/support/pch_tests.h"
    cat > "$work/src/core/json/json_object.h" <<'H'
#pragma once
namespace vk {
class JsonObject {
public:
    static JsonObject parse(const char* text);
};
}  // namespace vk
H
    printf '#pragma once\nnamespace vk {\nclass JsonObject;\nvoid keep(const JsonObject& o);\n}\n' \
        > "$work/src/core/json/json_fwd.h"
    cat > "$work/tests/support/ui_driver.h" <<'H'
#pragma once
#include <functional>
namespace vk::test {
bool waitFor(const std::function<bool()>& reached);
}  // namespace vk::test
H
    cat > "$work/tests/a/test_sync.cpp" <<'C'
#include "core/json/json_fwd.h"
#include "core/json/json_object.h"
#include "support/ui_driver.h"
namespace vk {
void sync(const JsonObject& seen) {
    const JsonObject body = JsonObject::parse("{}");
    keep(body);
    keep(seen);
    test::waitFor([] { return true; });
}
}  // namespace vk
C
}
plant_base
out=$(check_tiny 2>&1) || { echo "FAIL: the clean tiny tree does not pass:"; echo "$out"; failed=1; }

plant_base
sed -i '/support\/ui_driver.h/d' "$work/tests/a/test_sync.cpp"
refused "a namespace's function without its header" \
    'tests/a/test_sync.cpp: uses test::waitFor without including "tests/support/ui_driver.h"'

plant_base
sed -i '/json_object.h/d' "$work/tests/a/test_sync.cpp"
refused "a class used whole behind a forward declaration" \
    'tests/a/test_sync.cpp: uses JsonObject without including "src/core/json/json_object.h"'

plant_base
sed -i '/json_object.h/d; /json_fwd.h/d; /keep(/d' "$work/tests/a/test_sync.cpp"
refused "a class named with nothing that declares it" 'uses JsonObject without including'

# A reference needs no more than the forward declaration.
plant_base
sed -i '/json_object.h/d; /body/d' "$work/tests/a/test_sync.cpp"
out=$(check_tiny 2>&1) || { echo "FAIL: a reference through a forward declaration was refused:"; echo "$out"; failed=1; }

exit $failed
