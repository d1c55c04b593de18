#!/usr/bin/env bash
# The owned-coroutine check passes on the tree, passes a small tree of allowed forms and fails,
# naming file, line and method, on each planted screen coroutine that waits in a plain task.
# Usage: check_owned_coroutines_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-owned-coroutines"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/features/x/view" "$work/src/services"
    # Allowed: an owned member coroutine, a plain task that never waits, a static member, a
    # waiting coroutine of a class that is no QObject, and one outside the presentation layer.
    cat > "$work/src/presentation/features/x/view/x_view.h" <<'H'
#pragma once
#include <QWidget>
class XView : public QWidget {
    Q_OBJECT
  public:
    vk::OwnedTask<void> load();
    QCoro::Task<int> ready() { co_return 1; }
    static QCoro::Task<void> helper() { co_await other(); }
};
struct Plain {
    QCoro::Task<void> run() { co_await other(); }
};
H
    cat > "$work/src/presentation/features/x/view/x_view.cpp" <<'C'
#include "x_view.h"
vk::OwnedTask<void> XView::load() {
    // QCoro::Task<void> XView::fake() { co_await x; } in a comment is not code
    co_await other();
}
C
    cat > "$work/src/services/s.h" <<'H'
#pragma once
class S : public QObject {
    Q_OBJECT
    QCoro::Task<void> fetch() { co_await other(); }
};
H
}

expect_base_passes

# file | text appended | what the message must name
while IFS='|' read -r file text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/$file"
    expect_refused "'$text' in $file" "$expect"
done <<'ROWS'
presentation/features/x/view/x_view.cpp|QCoro::Task<void> XView::save() {\n    co_await other();\n}|x_view.cpp:6: XView::save
presentation/features/x/view/x_view.h|class YDialog : public XView {\n    QCoro::Task<bool> ask() { co_await other(); co_return true; }\n};|x_view.h:14: YDialog::ask
presentation/features/x/view/x_view.h|class ZController : public QObject {\n    Q_OBJECT\n    QCoro::Task<> go() {\n        co_await other();\n    }\n};|ZController::go
ROWS

exit $failed
