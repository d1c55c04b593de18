#include "support/checked_look_checks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace vk::test {

namespace checked_look_checks_detail {

QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    return name;
}

bool aChoice(const QAbstractButton* b) {
    if (!b->isVisible() || !b->isCheckable() || qobject_cast<const QCheckBox*>(b) ||
        qobject_cast<const QRadioButton*>(b))
        return false;
    // A tool button with an arrow heads something it opens: its arrow says whether it is open.
    if (const auto* tool = qobject_cast<const QToolButton*>(b)) return tool->arrowType() == Qt::NoArrow;
    return qobject_cast<const QPushButton*>(b) != nullptr;
}

// One of the row is the chosen one (a set of headers, several open or none, is no such row), or
// the row is a group that keeps one chosen.
bool oneChosen(const QObject* key, const QList<QAbstractButton*>& row) {
    if (const auto* group = qobject_cast<const QButtonGroup*>(key); group && group->exclusive()) return true;
    return std::count_if(row.cbegin(), row.cend(), [](const QAbstractButton* b) { return b->isChecked(); }) ==
           1;
}

// The button as drawn with its state turned, then put back as it was.
QImage drawnTurned(QAbstractButton* button) {
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    const QSignalBlocker holdButton(button);
    const QSignalBlocker holdGroup(group);
    if (exclusive) group->setExclusive(false);
    const bool was = button->isChecked();
    button->setChecked(!was);
    const QImage turned = button->grab().toImage();
    button->setChecked(was);
    if (exclusive) group->setExclusive(true);
    return turned;
}

// What tells a button from its neighbours at a glance: its commonest colour (its fill) and its
// icon as shown in its state.
struct Face {
    QRgb fill = 0;
    QImage icon;
    bool operator==(const Face& o) const { return fill == o.fill && icon == o.icon; }
};

Face faceOf(QAbstractButton* button) {
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    Face face;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            face.fill = it.key();
        }
    if (!button->icon().isNull())
        face.icon =
            button->icon()
                .pixmap(button->iconSize(), QIcon::Normal, button->isChecked() ? QIcon::On : QIcon::Off)
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
    return face;
}

// The program marks the chosen one itself when it chooses (a fill or an icon set anew at each
// render): the chosen one's face is unlike every other's.
bool markedByHand(const QList<QAbstractButton*>& row) {
    const auto chosen =
        std::find_if(row.cbegin(), row.cend(), [](const QAbstractButton* b) { return b->isChecked(); });
    if (chosen == row.cend()) return false;
    const Face mark = faceOf(*chosen);
    return std::none_of(row.cbegin(), row.cend(),
                        [&](QAbstractButton* b) { return b != *chosen && faceOf(b) == mark; });
}

}  // namespace checked_look_checks_detail

QStringList checkedButtonsThatLookUnchecked(QWidget* root) {
    namespace d = checked_look_checks_detail;
    QStringList faults;
    if (!root || !root->isVisible()) return faults;
    // The rows of choices: the checkable buttons of one parent, and those of one group.
    QHash<const QObject*, QList<QAbstractButton*>> rows;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!d::aChoice(button)) continue;
        rows[button->parentWidget()].append(button);
        if (button->group()) rows[button->group()].append(button);
    }
    QSet<QAbstractButton*> judged;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it.value().size() < 2 || !d::oneChosen(it.key(), it.value()) || d::markedByHand(it.value()))
            continue;
        for (QAbstractButton* button : it.value()) {
            if (judged.contains(button)) continue;
            judged.insert(button);
            const QImage asItStands = button->grab().toImage();
            if (asItStands != d::drawnTurned(button)) continue;
            faults << QStringLiteral(
                          "%1 \"%2\": drawn the same chosen and not chosen, one of %3 choices side by "
                          "side (now %4)")
                          .arg(d::describe(button), button->text())
                          .arg(it.value().size())
                          .arg(button->isChecked() ? QStringLiteral("chosen") : QStringLiteral("not chosen"));
        }
    }
    return faults;
}

}  // namespace vk::test
