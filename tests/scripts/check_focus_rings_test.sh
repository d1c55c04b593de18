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
# button sheet spelled out in a comment; a helper's sheet whose caller adds the ring and one that
# carries it, a ring for every push button over one named, a ring for QAbstractButton, a ring
# held in a local, a ring whose selectors are not spelled here, a sub-control's border, a label
# named in a selector or given bare declarations.
plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/a"
    cat > "$work/src/presentation/a/a_screen.h" <<'C'
namespace vk {
class ChipButton : public QPushButton {};
class AScreen : public QWidget {
    QPushButton* m_save = nullptr;
    QPushButton* m_ok = nullptr;
    QToolButton* m_t = nullptr;
    ChipButton* m_chip = nullptr;
    QLabel* m_title = nullptr;
    QFrame* m_card = nullptr;
    QString m_sheet;
};
}  // namespace vk
C
    cat > "$work/src/presentation/a/a_sheets.cpp" <<'C'
namespace vk {
QString chipSheet(const QColor& c) {
    return QStringLiteral("QPushButton#chip { background-color: %1; border: none; }").arg(c.name());
}

QString filledSheet(const QColor& c, const QColor& surround) {
    const QString base = QStringLiteral("QPushButton { background: %1; }").arg(c.name());
    return base + focusRingRule(QStringLiteral("QPushButton"), surround, c);
}
}  // namespace vk
C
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

void AScreen::helpers() {
    m_save->setObjectName(QStringLiteral("save"));
    m_title->setObjectName(QStringLiteral("title"));
    m_chip->setStyleSheet(chipSheet(fill) + focusRingRule(QStringLiteral("QPushButton"), surround, fill));
    m_ok->setStyleSheet(filledSheet(fill, surround));
    m_save->setStyleSheet(QStringLiteral("QPushButton#save { border: none; }") +
                          focusRingRule(QStringLiteral("QAbstractButton"), surround));
    const QString ring = focusRingRule(QStringLiteral("#card QPushButton"), surround);
    m_card->setStyleSheet(QStringLiteral("#card QPushButton:hover { background: %1; }").arg(c) + ring);
    m_t->setStyleSheet(QStringLiteral("QToolButton { border: none; }") + focusRingRule(selectors, surround));
    m_t->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { border: none; }"));
    m_title->setStyleSheet(QStringLiteral("background: #eee; border: 1px solid red;"));
    setStyleSheet(QStringLiteral("#title { background: #eee; }"));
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
const QString kButtons = QStringLiteral("QPushButton[kind=\\"primary\\"] { border: 2px solid blue; }");|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::raw() {\n    m_ok->setStyleSheet(QStringLiteral(R"(QPushButton { border-width: 1px; })"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
auto styled = [](QPushButton* b) {\n    b->setStyleSheet(QStringLiteral("QPushButton { background: red; }"));\n};|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::pair() {\n    m_a->setStyleSheet(QStringLiteral("QPushButton { border: none; }") + focusRingRule(QStringLiteral("QPushButton"), s));\n    m_b->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::joined() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton {") + QLatin1String(" background: ") + QStringLiteral("%1; }").arg(c));\n    m_title->setStyleSheet(focusRingRule(QStringLiteral("QPushButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::helped() {\n    m_chip->setStyleSheet(chipSheet(fill));\n}|a_sheets.cpp:[0-9]*: a sheet styles a button.*set at .*a_screen.cpp
QString AScreen::sheetOf(const QColor& c) {\n    return QStringLiteral("QToolButton { border: 1px solid %1; }").arg(c.name());\n}\nvoid AScreen::handed() {\n    applyTo(m_t, sheetOf(fill));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::named() {\n    m_save->setStyleSheet(QStringLiteral("QPushButton#save { background: red; }") + focusRingRule(QStringLiteral("QPushButton#cancel"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::byName() {\n    setStyleSheet(QStringLiteral("#save { background: red; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::abstract() {\n    m_card->setStyleSheet(QStringLiteral("QAbstractButton { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::derived() {\n    m_card->setStyleSheet(QStringLiteral("QFrame#card > ChipButton:checked { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::parent() {\n    m_card->setStyleSheet(QStringLiteral("#card QPushButton { border: 1px solid %1; }").arg(c) + focusRingRule(QStringLiteral("#other QPushButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::bare() {\n    m_ok->setStyleSheet(QStringLiteral("background: #1976D2; color: white;"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::bareDerived() {\n    m_chip->setStyleSheet(QStringLiteral("border: none;"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::fillColour() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton { background-color: #1976D2; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::edgeStyle() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton { border-style: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::edgeColour() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton { color: red; border-color: red; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::edgeSide() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton { border-bottom: 2px solid red; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::otherFocus() {\n    m_card->setStyleSheet(QStringLiteral("QLineEdit:focus { border: 2px solid blue; } QPushButton { background: red; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::member() {\n    m_sheet = QStringLiteral("QToolButton { background: %1; }").arg(c);\n}\nvoid AScreen::later() {\n    m_t->setStyleSheet(m_sheet);\n}|a_screen.cpp:[0-9]*: a sheet styles a button
ROWS

# Each sheet is judged on its own, at the line of its button rule.
plant_base
printf '%s\n' 'void AScreen::pair() {' \
    '    m_a->setStyleSheet(QStringLiteral("QPushButton { border: none; }") + focusRingRule(QStringLiteral("QPushButton"), s));' \
    '    m_b->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));' '}' >> "$work/src/presentation/a/a_screen.cpp"
line=$(grep -n 'm_b->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));' "$work/src/presentation/a/a_screen.cpp" | cut -d: -f1)
expect_refused "a second sheet without the ring beside one with it" "a_screen.cpp:$line: a sheet styles a button"
if out=$("$script" "$work/src" 2>&1) || grep -q "a_screen.cpp:$((line - 1)):" <<<"$out"; then
    echo "FAIL: the sheet with the ring was refused too: $out"
    failed=1
fi

exit $failed
