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

# A header's inline code and a .cpp's calls that use a class whole behind its forward
# declaration: each planted form is refused, and its clean form (the class's header included, or
# a use a forward declaration allows) passes.
plant_inline() {
    rm -rf "$work/src" "$work/tests"
    mkdir -p "$work/src/ui" "$work/tests/support" "$work/tests/ui"
    : > "$work/src/pch_core.h"
    : > "$work/src/pch_ui.h"
    : > "$work/tests/support/pch_tests.h"
    cat > "$work/src/ui/panel.h" <<'H'
#pragma once
#include <QWidget>
namespace vk {
class Panel : public QWidget {
public:
    int count() const;
};
}  // namespace vk
H
    cat > "$work/src/ui/holder.h" <<'H'
#pragma once
#include <QPointer>
#include <QWidget>
class QHBoxLayout;
class QLineEdit;
namespace vk {
class Panel;
class Holder : public QWidget {
public:
    Panel* panel() const;
    Panel& panelRef() const { return *m_panel; }
    bool hasField() const { return !m_field.isNull(); }
    bool hasPanel() const { return m_panel != nullptr; }
    void forget() { m_field.clear(); }
private:
    Panel* m_panel = nullptr;
    QPointer<QLineEdit> m_field;
    QHBoxLayout* m_row = nullptr;
};
}  // namespace vk
H
    cat > "$work/src/ui/holder.cpp" <<'C'
#include "ui/holder.h"
#include "ui/panel.h"
namespace vk {
Panel* Holder::panel() const { return m_panel; }
}  // namespace vk
C
    cat > "$work/tests/ui/test_holder.cpp" <<'C'
#include "ui/holder.h"
namespace vk {
bool seen(const Holder& holder) { return holder.panel() != nullptr; }
}  // namespace vk
C
}
inline_refused() {  # inline_refused <what> <file> <sed script> <expect>
    plant_inline
    sed -i "$3" "$work/$2"
    refused "$1" "$4"
}
inline_passes() {  # inline_passes <what> <file> <sed script>
    local out
    plant_inline
    sed -i "$3" "$work/$2"
    out=$(check_tiny 2>&1) || { echo "FAIL: $1 was refused:"; echo "$out"; failed=1; }
}
plant_inline
out=$(check_tiny 2>&1) || { echo "FAIL: the clean tree of inline uses does not pass:"; echo "$out"; failed=1; }

getter='/bool hasPanel/a\    QLineEdit* field() const { return m_field; }'
inline_refused "a QPointer read inline behind a forward declaration" src/ui/holder.h "$getter" \
    'src/ui/holder.h:14: QPointer<QLineEdit> m_field read or assigned needs the whole QLineEdit: include <QLineEdit>'
inline_passes "a QPointer read inline with its class included" src/ui/holder.h \
    "$getter
s|#include <QPointer>|#include <QLineEdit>\n#include <QPointer>|"
inline_refused "a QPointer assigned inline behind a forward declaration" src/ui/holder.h \
    '/bool hasPanel/a\    void attach(QLineEdit* field) { m_field = field; }' \
    'QPointer<QLineEdit> m_field read or assigned needs the whole QLineEdit'
inline_refused "a member reached inline through a pointer" src/ui/holder.h \
    '/bool hasPanel/a\    int rows() const { return m_panel->count(); }' \
    'src/ui/holder.h:14: m_panel-> needs the whole Panel: include "src/ui/panel.h"'
inline_passes "a member reached inline with its class included" src/ui/holder.h \
    '/bool hasPanel/a\    int rows() const { return m_panel->count(); }
s|#include <QPointer>|#include "ui/panel.h"\n#include <QPointer>|'
inline_refused "a member reached through a reference" src/ui/holder.h \
    '/bool hasPanel/a\    static int rowsOf(const Panel\& shown) { return shown.count(); }' 'shown. needs the whole Panel'
inline_refused "a member reached through a range-for's pointer" src/ui/holder.h \
    '/bool hasPanel/a\    static int sum(const QList<Panel*>\& all) { int n = 0; for (Panel* one : all) n += one->count(); return n; }' \
    'one-> needs the whole Panel'
inline_refused "a pointer returned as its base" src/ui/holder.h \
    '/bool hasPanel/a\    QWidget* panelWidget() const { return m_panel; }' \
    'm_panel returned as QWidget\* needs the whole Panel'
inline_refused "a pointer assigned to its base" src/ui/holder.h \
    '/bool hasPanel/a\    void show() { QWidget* shown = m_panel; shown->show(); }' \
    'm_panel converted to QWidget\* needs the whole Panel'
inline_refused "a pointer handed to a Qt call taking its base" src/ui/holder.h \
    '/bool hasPanel/a\    void place(QLayout* row) { row->addWidget(m_panel); }' \
    'm_panel handed to addWidget() needs the whole Panel'
inline_refused "a pointer handed to a Qt constructor as its parent" src/ui/holder.h \
    '/bool hasPanel/a\    void frame() { m_row = new QHBoxLayout(m_panel); }' \
    'needs the whole QHBoxLayout: include <QHBoxLayout>'
inline_refused "a name inside the class" src/ui/holder.h \
    '/bool hasPanel/a\    int none() const { return QLineEdit::Normal; }' 'QLineEdit:: needs the whole QLineEdit'
inline_refused "a search by the class" src/ui/holder.h \
    '/bool hasPanel/a\    Panel* found() const { return findChild<Panel*>(); }' 'findChild<Panel> needs the whole Panel'
inline_refused "a member reached through a call's result" tests/ui/test_holder.cpp \
    's|return holder.panel() != nullptr|return holder.panel()->count() > 0|' \
    'tests/ui/test_holder.cpp:3: panel()-> needs the whole Panel: include "src/ui/panel.h"'
inline_passes "a member reached through a call's result with its class included" tests/ui/test_holder.cpp \
    's|return holder.panel() != nullptr|return holder.panel()->count() > 0|; 1a#include "ui/panel.h"'

exit $failed
