#!/usr/bin/env bash
# The dialog-owner check passes on the tree, passes a small tree of allowed forms and fails,
# naming file and line, on each planted widget placed on a window without being tied to the
# screen that placed it.
# Usage: check_dialog_owners_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-dialog-owners"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/x" "$work/src/core/ui"
    # Allowed: a dialog on the window tied to its context, a constructor that ties itself, a
    # widget on the screen itself, the window's size read for a layout, and the form in a
    # comment or a text; outside src/presentation nothing is looked at.
    cat > "$work/src/presentation/x/x.cpp" <<'C'
OwnedTask<void> showX(QWidget* context) {
    QPointer<XDialog> dialog = new XDialog(context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->open();
}
XDialog::XDialog(QWidget* parent) : QDialog(parent ? parent->window() : nullptr), m_rows{1, 2} {
    closeWithOwner(this, parent);
}
void XScreen::build() {
    auto* label = new QLabel(this);
    const int width = window()->width();
    auto* preview = new Preview(text, window()->size());
    // new QDialog(window()) would stay open
    log(QStringLiteral("new QDialog(window())"));
}
namespace {
struct Row {
    int x = 0;
};
}  // namespace
C
    # Allowed too: two widgets on the window, each tied by its name (one held by a struct's
    # member), and a member given the window whose dialog is tied where it is built.
    cat > "$work/src/presentation/x/y.cpp" <<'C'
OwnedTask<void> both(QWidget* context) {
    Overlay overlay;
    overlay.dialog = new BusyOverlay(context->window());
    closeWithOwner(overlay.dialog, context);
    QPointer<XDialog> second(new XDialog(context->window()));
    closeWithOwner(second.data(), context);
}
void YScreen::remember() {
    m_host = window();
}
void YScreen::build() {
    auto* d = new QDialog(m_host);
    closeWithOwner(d, this);
}
C
    cat > "$work/src/core/ui/host.cpp" <<'C'
QWidget* hostOf(QWidget* w) {
    return new QDialog(w->window());
}
C
}

expect_base_passes

# text appended to presentation/x/x.cpp | what the message must name
while IFS='|' read -r text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/presentation/x/x.cpp"
    expect_refused "'$text'" "$expect"
done <<'ROWS'
OwnedTask<void> a(QWidget* context) {\n    auto* d = new QDialog(context->window());\n    d->open();\n}|x.cpp:22: a widget placed on a window
A::A(QWidget* parent) : QDialog(parent ? parent->window() : nullptr) {\n    setObjectName(QStringLiteral("a"));\n}|x.cpp:21: a widget placed on a window
A::A(QWidget* p, int n)\n    : QDialog(p->window()), m_n{n}, m_rows{} {\n    build();\n}|x.cpp:22: .*closeWithOwner
OwnedTask<void> b(QWidget* from) {\n    QWidget* host = from ? from->window() : nullptr;\n    auto* d = new QDialog(host);\n}|x.cpp:23: a widget placed on a window
void A::c() {\n    QWidget* host(window());\n    QPointer<Big> d = new Big(m_data, host);\n}|x.cpp:23: a widget placed on a window
void A::d() {\n    QPointer<XDialog> d = new XDialog(m_data,\n                                      window());\n}|x.cpp:22: a widget placed on a window
void A::e() {\n    auto* d = new QDialog{window()};\n}|x.cpp:22: a widget placed on a window
void A::f() {\n    m_preview = new Preview(m_loader, QApplication::activeWindow());\n}|x.cpp:22: a widget placed on a window
void A::g() {\n    auto* d = new QDialog(topLevelWidget());\n}|x.cpp:22: a widget placed on a window
void A::h() {\n    auto d = std::make_unique<QDialog>(window());\n}|x.cpp:22: a widget placed on a window
void A::i(QWidget* panel) {\n    panel->setParent(m_field->window(), Qt::Dialog);\n}|x.cpp:22: a widget placed on a window
auto A::j() -> OwnedTask<void> {\n    spawn(this, [](A* self) -> OwnedTask<void> {\n        auto* d = new QDialog(self->window());\n        co_return;\n    }(this));\n}|x.cpp:23: a widget placed on a window
OwnedTask<void> two(QWidget* context) {\n    auto* a = new QDialog(context->window());\n    closeWithOwner(a, context);\n    auto* b = new QDialog(context->window());\n}|x.cpp:24: a widget placed on a window (b)
void A::k() {\n    m_host = window();\n}\nvoid A::l() {\n    auto* d = new QDialog(m_host);\n}|x.cpp:25: a widget placed on a window (d)
void A::m() {\n    auto* d = new QDialog(QApplication::topLevelWidgets().first());\n}|x.cpp:22: a widget placed on a window (d)
void A::n() {\n    auto* d = new QDialog(nativeParentWidget());\n}|x.cpp:22: a widget placed on a window (d)
A::A(QWidget* parent) : QDialog(parent->window()) {\n    m_child = new QDialog(this);\n    closeWithOwner(m_child, parent);\n}|x.cpp:21: a widget placed on a window stays open
ROWS

exit $failed
