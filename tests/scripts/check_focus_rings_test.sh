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
# button sheet spelled out in a comment; a helper's sheet whose caller adds the ring by the
# helper's id and one that carries it, a ring by the very id it must win over, a ring held in a
# local, a ring whose selectors are not spelled here, a sub-control's border, a label named in a
# selector or given bare declarations; a rule that outranks the ring only under the pointer, a
# disabled button's rule, a plainer rule after the ring, a clear fill for every widget of a card,
# a card's fill for every widget with the theme's rings, a card's rule excused with a reason, and
# a bare fill on a widget the file does not name (a list's element) beside a screen's own layout.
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

QString chipRing(const QColor& c, const QColor& surround) {
    return focusRingRule(QStringLiteral("QPushButton#chip"), surround, c);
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
    m_chip->setStyleSheet(chipSheet(fill) + chipRing(fill, surround));
    m_ok->setStyleSheet(filledSheet(fill, surround));
    m_save->setStyleSheet(QStringLiteral("QPushButton#save { border: none; }") +
                          focusRingRule(QStringLiteral("QPushButton#save"), surround));
    const QString ring = focusRingRule(QStringLiteral("#card QPushButton"), surround);
    m_card->setStyleSheet(QStringLiteral("#card QPushButton:hover { background: %1; }").arg(c) + ring);
    m_t->setStyleSheet(QStringLiteral("QToolButton { border: none; }") + focusRingRule(selectors, surround));
    m_t->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { border: none; }"));
    m_title->setStyleSheet(QStringLiteral("background: #eee; border: 1px solid red;"));
    setStyleSheet(QStringLiteral("#title { background: #eee; }"));
}

void AScreen::states() {
    m_chip->setStyleSheet(QStringLiteral("QPushButton[checkable=\"true\"]:checked:hover { border-color: red; }") +
                          focusRingRule(QStringLiteral("QPushButton[checkable=\"true\"]"), surround));
    m_ok->setStyleSheet(QStringLiteral("QPushButton:disabled { background: #ccc; border: none; }"));
    m_ok->setStyleSheet(focusRingRule(QStringLiteral("QPushButton"), surround) + QStringLiteral("QPushButton { border: none; }"));
    auto* column = new QVBoxLayout(m_card);
    column->addWidget(new QLineEdit(m_card));
    m_card->setStyleSheet(QStringLiteral("background: transparent;"));
    m_card->setStyleSheet(QStringLiteral("* { background: #123456; }") +
                          themeOf(this).focusRingSheet(QStringLiteral("#card"), QColor(0x123456)));
    // focus-rings: the card holds only its caption and its value, both labels
    m_card->setStyleSheet(QStringLiteral("border: 1px solid #ccc;"));
}

void AScreen::bars() {
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QPushButton(this));
    m_bars[0]->setStyleSheet(QStringLiteral("background: #1976D2;"));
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
void AScreen::blanket() {\n    auto* row = new QHBoxLayout(m_card);\n    row->addWidget(new QPushButton(m_card));\n    m_card->setStyleSheet(QStringLiteral("QWidget { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::star() {\n    auto* row = new QHBoxLayout(m_card);\n    m_card->setStyleSheet(QStringLiteral("* { background: #123456; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::bareCard() {\n    m_card->setLayout(new QHBoxLayout);\n    m_card->setStyleSheet(QStringLiteral("border: 1px solid red;"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::edits() {\n    auto* row = new QHBoxLayout(m_card);\n    row->addWidget(new QLineEdit(m_card));\n    m_card->setStyleSheet(QStringLiteral("QWidget { border: 1px solid grey; }") + focusRingRule(QStringLiteral("QAbstractButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QLineEdit)
void AScreen::combos() {\n    auto* row = new QHBoxLayout(m_card);\n    row->addWidget(new QComboBox(m_card));\n    m_card->setStyleSheet(QStringLiteral("* { border: none; }") + focusRingRule(QStringLiteral("QAbstractButton, QLineEdit"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QComboBox)
void AScreen::spins() {\n    auto* row = new QHBoxLayout(m_card);\n    row->addWidget(new QDoubleSpinBox(m_card));\n    m_card->setStyleSheet(QStringLiteral("QWidget { border: none; }") + focusRingRule(QStringLiteral("QAbstractButton, QSpinBox"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QDoubleSpinBox)
void AScreen::checks() {\n    auto* row = new QHBoxLayout(m_card);\n    row->addWidget(new QCheckBox(m_card));\n    m_card->setStyleSheet(QStringLiteral("QWidget { border: 1px solid grey; }") + focusRingRule(QStringLiteral("QPushButton, QToolButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QCheckBox)
void AScreen::tools() {\n    auto* row = new QHBoxLayout(m_card);\n    m_card->setStyleSheet(QStringLiteral("QWidget { background: #123456; }") + focusRingRule(QStringLiteral("QPushButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::framed() {\n    auto* row = new QHBoxLayout(m_card);\n    row->addWidget(new QPlainTextEdit(m_card));\n    m_card->setStyleSheet(QStringLiteral("QFrame { border: 1px solid grey; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QPlainTextEdit)
void AScreen::under() {\n    auto* row = new QHBoxLayout(m_card);\n    m_card->setStyleSheet(QStringLiteral("#card QWidget { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
AScreen::AScreen() {\n    auto* column = new QVBoxLayout(this);\n    column->addWidget(new QComboBox(this));\n    setStyleSheet(QStringLiteral("QWidget { border: none; }") + focusRingRule(QStringLiteral("QAbstractButton, QLineEdit"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QComboBox)
void AScreen::flatOnes() {\n    m_card->setStyleSheet(QStringLiteral("[flat=\\"true\\"] { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::exactClass() {\n    m_card->setStyleSheet(QStringLiteral(".QPushButton { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::roles() {\n    m_ok->setProperty("role", QStringLiteral("primary"));\n    m_card->setStyleSheet(QStringLiteral("*[role=\\"primary\\"] { background: red; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::chips() {\n    m_chip->setProperty("vkKind", QStringLiteral("chip"));\n    m_card->setStyleSheet(QStringLiteral("QWidget[vkKind=\\"chip\\"] { border: 1px solid red; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::fieldName() {\n    auto* field = new QLineEdit(this);\n    field->setObjectName(QStringLiteral("valor"));\n    m_card->setStyleSheet(QStringLiteral("#valor { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QLineEdit)
void AScreen::ownField() {\n    auto* field = new QLineEdit(this);\n    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid grey; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a control (QLineEdit)
void AScreen::idWins() {\n    m_save->setStyleSheet(QStringLiteral("QPushButton#save { border: none; }") + focusRingRule(QStringLiteral("QPushButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a button without a focus rule that wins
void AScreen::abstractLoses() {\n    m_save->setStyleSheet(QStringLiteral("QPushButton#save { border: none; }") + focusRingRule(QStringLiteral("QAbstractButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a button without a focus rule that wins
void AScreen::focusAfter() {\n    m_save->setStyleSheet(QStringLiteral("QPushButton { border: none; }") + focusRingRule(QStringLiteral("QPushButton"), s) + QStringLiteral("QPushButton#save:focus { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button without a focus rule that wins
void AScreen::checkedWins() {\n    m_chip->setStyleSheet(QStringLiteral("QPushButton[checkable=\\"true\\"]:checked { border: 1px solid red; }") + focusRingRule(QStringLiteral("QPushButton"), s));\n}|a_screen.cpp:[0-9]*: a sheet styles a button without a focus rule that wins
void AScreen::ownRingLoses() {\n    m_save->setStyleSheet(QStringLiteral("QPushButton:focus { border: 2px solid black; } QPushButton#save { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button without a focus rule that wins
void AScreen::laterTie() {\n    m_ok->setStyleSheet(focusRingRule(QStringLiteral("QPushButton"), s) + QStringLiteral("QPushButton:checked { border: none; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button without a focus rule that wins
void AScreen::noneOnFocus() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton { border: none; } QPushButton:focus { border: none; background: #eee; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::tintOnly() {\n    m_ok->setStyleSheet(QStringLiteral("QPushButton { border: none; } QPushButton:focus { background: #eee; }"));\n}|a_screen.cpp:[0-9]*: a sheet styles a button
void AScreen::silentMarker() {\n    // focus-rings:\n    m_card->setStyleSheet(QStringLiteral("QAbstractButton { border: none; }"));\n}|a_screen.cpp:[0-9]*: a focus-rings marker without its reason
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
