#include "support/field_mark_checks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace vk::test {

namespace field_mark_checks_detail {

bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// A small picture of its own inside the field: a button showing an icon and no words (an action's
// button names its action but shows only the icon), or a label showing a picture.
bool isMark(const QWidget* w) {
    if (!w->isVisible() || w->width() > 48 || w->height() > 48 || w->width() < 4 || w->height() < 4)
        return false;
    if (auto* tool = qobject_cast<const QToolButton*>(w))
        return !tool->icon().isNull() &&
               (tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->text().trimmed().isEmpty());
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return !button->icon().isNull() && button->text().trimmed().isEmpty();
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->pixmap().isNull() && label->text().isEmpty();
    return false;
}

// What the mark draws, cut to the box of its ink (the pixels unlike its background: transparent,
// or its corner's colour where it paints one; all of it when it covers its whole box): a picture
// on a label and the same icon on an action's wider button then compare alike.
QImage ink(QWidget* mark) {
    const QImage drawn = mark->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (drawn.isNull()) return drawn;
    const QRgb corner = drawn.pixel(0, 0);
    QRect box;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (const QRgb p = drawn.pixel(x, y); qAlpha(p) > 0 && p != corner) box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? drawn : drawn.copy(box);
}

// Whether two marks draw the same picture: of one size, and alike but for the edges an icon
// blends with what it is drawn on.
bool alike(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) return false;
    int unlike = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                48)
                ++unlike;
        }
    return unlike * 10 <= a.width() * a.height();
}

QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    if (!w->accessibleName().isEmpty())
        name += QStringLiteral(" \"") + w->accessibleName() + QLatin1Char('"');
    return name;
}

}  // namespace field_mark_checks_detail

QStringList repeatedFieldMarks(QWidget* root) {
    namespace d = field_mark_checks_detail;
    QStringList faults;
    if (!root) return faults;
    QList<QWidget*> fields = root->findChildren<QWidget*>();
    fields.prepend(root);
    for (QWidget* field : fields) {
        if (!d::isField(field) || !field->isVisible()) continue;
        // A choice box's own text field is read with the box.
        bool inner = false;
        for (QWidget* up = field->parentWidget(); up && up != root->parentWidget() && !inner;
             up = up->parentWidget())
            inner = d::isField(up);
        if (inner) continue;
        QList<QWidget*> marks;
        for (QWidget* child : field->findChildren<QWidget*>())
            if (d::isMark(child) &&
                field->rect().intersects(QRect(child->mapTo(field, QPoint(0, 0)), child->size())))
                marks << child;
        QList<QImage> drawn;
        for (QWidget* mark : marks) drawn << d::ink(mark);
        for (qsizetype i = 0; i < marks.size(); ++i)
            for (qsizetype j = i + 1; j < marks.size(); ++j)
                if (d::alike(drawn.at(i), drawn.at(j))) {
                    const int left = marks.at(i)->mapTo(field, QPoint(0, 0)).x();
                    const int right = marks.at(j)->mapTo(field, QPoint(0, 0)).x();
                    faults << d::describe(field) +
                                  QStringLiteral(": shows the same mark twice (at x %1 and %2)")
                                      .arg(std::min(left, right))
                                      .arg(std::max(left, right));
                }
    }
    return faults;
}

}  // namespace vk::test
