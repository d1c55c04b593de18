#!/usr/bin/env bash
# The check of button sheets without a focus ring passes on the tree, passes a small tree of
# allowed forms and fails, naming file and line, on each planted sheet of a button without one.
# Usage: check_focus_rings_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-focus-rings"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

# Allowed: a button sheet ended by focusRingRule, one with the theme's focusRingSheet, one with
# a ring of its own, a button rule that only sets the text colour, a label's border, and a
# button sheet spelled out in a comment.
plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/a"
    cat > "$work/src/presentation/a/a_screen.cpp" <<'C'
namespace vk {
namespace a_screen_detail {
const QString kLabel = QStringLiteral("QLabel#title { border: 1px solid red; }");
}  // namespace a_screen_detail

void AScreen::style() {
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: #1976D2; border: none; }") +
                          focusRingRule(QStringLiteral("QPushButton"), surround, fill));
    // QPushButton { border: 1px solid red; } in a comment styles nothing
}

void AScreen::card() {
    setStyleSheet(QStringLiteral("QToolButton#x { border: 1px solid %1; }").arg(c) +
                  themeOf(this).focusRingSheet(QStringLiteral("#card"), fill));
}

void AScreen::own() {
    m_b->setStyleSheet(QStringLiteral("QPushButton { border: none; } QPushButton:focus { border: 2px solid black; }"));
    m_nav->setStyleSheet(QStringLiteral("#bar QToolButton { color: %1; }").arg(ink));
}
}  // namespace vk
C
}

expect_base_passes

# text appended to the screen's file | what the message must name
while IFS='|' read -r text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/presentation/a/a_screen.cpp"
    expect_refused "'$text'" "$expect"
done <<'ROWS'
void AScreen::plain() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; }").arg(c));\n}|a_screen.cpp:[0-9]*: a sheet styles a button without a focus rule
void AScreen::tool() {\n    m_t->setStyleSheet(QStringLiteral("QToolButton#notes { background: %1; }").arg(c));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::kept() {\n    const QString sheet = QStringLiteral("#bar QPushButton:checked {")\n        + QStringLiteral(" border-color: red; }");\n    m_chip->setStyleSheet(sheet);\n}|a_screen.cpp:[0-9]*: a sheet styles a button
const QString kButtons = QStringLiteral("QPushButton[kind=\\\\"primary\\\\"] { border: 2px solid blue; }");|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::raw() {\n    m_ok->setStyleSheet(QStringLiteral(R"(QPushButton { border-width: 1px; })"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
auto styled = [](QPushButton* b) {\n    b->setStyleSheet(QStringLiteral("QPushButton { background: red; }"));\n};|a_screen.cpp:[0-9]*: a sheet styles a button
ROWS

exit $failed
