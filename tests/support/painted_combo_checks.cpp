/*
 * Finds cut labels in choice boxes that draw their own text, by recording two paintings of the
 * same box and comparing them. One is the box's real paint event, the other what its style alone
 * would draw from the same option. When both give the same texts in the same places the box is
 * left to other checks; otherwise each text it painted is judged against the box, its clip and its
 * arrow, then for an ellipsis.
 */
#include "support/painted_combo_checks.h"

#include "support/painted_text_checks.h"
#include "support/screen_checks.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QRectF>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cmath>

namespace vk::test {

namespace painted_combo_checks_detail {

// The box's own way of filling its option, reached as its paint event reaches it (a subclass
// that overrides it is read through its override).
struct ComboOption : QComboBox {
    // initStyleOption is protected, so the pointer to it must be named through a derived class.
    // Its type is still a member of QComboBox, so it applies to any box without a cast, and the
    // call stays virtual; no ComboOption object is ever made.
    static QStyleOptionComboBox of(const QComboBox* combo) {
        QStyleOptionComboBox option;
        (combo->*(&ComboOption::initStyleOption))(&option);
        return option;
    }
};

// What the box's style paints for it, as a box that paints nothing of its own is painted: the
// frame and arrow, then the label (its placeholder while nothing is chosen).
QList<PaintedText> styleTexts(QComboBox* combo) {
    // The same recording device serves here as for the real paint event, so fonts resolve alike
    // and the two lists can be compared.
    return recordedTexts(combo, [combo](QPainter* painter) {
        painter->setPen(combo->palette().color(QPalette::Text));
        QStyleOptionComboBox option = ComboOption::of(combo);
        combo->style()->drawComplexControl(QStyle::CC_ComboBox, &option, painter, combo);
        if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty()) {
            option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
            option.currentText = combo->placeholderText();
        }
        combo->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, painter, combo);
    });
}

// Order counts: the texts are compared pair by pair, and each edge of the ink may differ by up to
// half a pixel, so rounding alone does not make a box look self-painted.
bool sameTexts(const QList<PaintedText>& a, const QList<PaintedText>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).text != b.at(i).text) return false;
        const QRectF& x = a.at(i).ink;
        const QRectF& y = b.at(i).ink;
        if (std::abs(x.left() - y.left()) > 0.5 || std::abs(x.right() - y.right()) > 0.5 ||
            std::abs(x.top() - y.top()) > 0.5 || std::abs(x.bottom() - y.bottom()) > 0.5)
            return false;
    }
    return true;
}

const QChar kEllipsis(0x2026);

// Looks at the two ends only; an ellipsis in the middle of a text does not count.
bool elided(const QString& text) {
    const QString t = text.trimmed();
    return t.endsWith(kEllipsis) || t.startsWith(kEllipsis) || t.endsWith(QStringLiteral("...")) ||
           t.startsWith(QStringLiteral("..."));
}

// Whether the box has an item (or its placeholder) that reads so, ellipsis and all.
bool readsSo(const QComboBox* combo, const QString& text) {
    // Runs of white space are folded on both sides, so spacing alone cannot make an item look cut.
    const QString shown = text.simplified();
    if (combo->placeholderText().simplified() == shown) return true;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).simplified() == shown) return true;
    return false;
}

// The text that is left once the ellipses are taken out, in either spelling: "Long na..." gives
// "Long na".
QString shownPart(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("..."), QString(kEllipsis));
    return t.split(kEllipsis, Qt::SkipEmptyParts).join(QLatin1Char(' ')).simplified();
}

// Rounds the corner down and the size up for messages: a box at 1.4,2.6 sized 10.2x5 reads "1,2
// 11x5".
QString box(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(std::floor(r.x()))
        .arg(std::floor(r.y()))
        .arg(std::ceil(r.width()))
        .arg(std::ceil(r.height()));
}

// Names the box by class, then by object name or, failing that, accessible name, with at most 60
// characters of the text.
QString describe(const QComboBox* combo, const QString& text) {
    QString name = QString::fromLatin1(combo->metaObject()->className());
    if (!combo->objectName().isEmpty())
        name += QLatin1Char('#') + combo->objectName();
    else if (!combo->accessibleName().isEmpty())
        name += QStringLiteral(" (") + combo->accessibleName() + QLatin1Char(')');
    return name + QStringLiteral(" \"") + text.simplified().left(60) +
           QStringLiteral("\" (painted by itself)");
}

}  // namespace painted_combo_checks_detail

// No value means the check does not apply (no box, an editable one, or one painted as its style
// does); an empty list means it was judged and nothing is cut. Each text gets at most one fault,
// since the first that fits ends its turn.
std::optional<QStringList> ownPaintedComboLabel(QComboBox* combo, const QString& whole, bool wholeElsewhere) {
    namespace d = painted_combo_checks_detail;
    if (!combo || combo->isEditable()) return std::nullopt;
    const QList<PaintedText> painted = paintedWidgetTexts(combo);
    if (d::sameTexts(painted, d::styleTexts(combo))) return std::nullopt;
    QStringList faults;
    const QRectF area(combo->rect());
    // Taken from the box's own option, so the arrow lies where the style puts it for this box's
    // present state.
    const QStyleOptionComboBox option = d::ComboOption::of(combo);
    const QRectF arrow(
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo));
    for (const PaintedText& t : painted) {
        // A pixel of antialiasing past an edge hides nothing.
        const QRectF ink = t.ink.adjusted(1, 1, -1, -1);
        const QString name = d::describe(combo, t.text);
        if (!t.clip.isNull() && !t.clip.contains(ink)) {
            faults << name + QStringLiteral(": cut by the clip it is painted under (ink %1, clip %2)")
                                 .arg(d::box(t.ink), d::box(t.clip));
            continue;
        }
        if (!area.contains(ink)) {
            faults << name + QStringLiteral(": painted past its box (ink %1 in %2): cut")
                                 .arg(d::box(t.ink), d::box(area));
            continue;
        }
        // Uses the ink already shrunk by a pixel and needs more than 2 pixels of overlap both
        // ways: a strip 2 wide and 12 high passes, one 3 wide and 12 high is a fault.
        const QRectF overArrow = arrow.intersected(ink);
        if (overArrow.width() > 2 && overArrow.height() > 2) {
            faults << name + QStringLiteral(": painted over its arrow (ink %1, arrow %2)")
                                 .arg(d::box(t.ink), d::box(arrow));
            continue;
        }
        if (!d::elided(t.text) || d::readsSo(combo, t.text)) continue;
        const QString shown = d::shownPart(t.text);
        // The whole text decides between value and name when it is given, since the part left
        // showing may not tell. A value is a fault even with a tooltip; wholeElsewhere excuses
        // names only.
        if (isValueText(whole.isEmpty() ? shown : whole))
            faults << name + QStringLiteral(": a value cut short, whole \"%1\"")
                                 .arg(whole.isEmpty() ? shown : whole);
        else if (!wholeElsewhere)
            faults << name + QStringLiteral(
                                 ": a name cut short, and neither a tooltip nor the popup shows \"%1\"")
                                 .arg(whole);
    }
    return faults;
}

}  // namespace vk::test
