#include "support/keyboard_checks.h"

#include "core/theme/contrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace vk::test {

namespace keyboard_checks_detail {

QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (auto* field = qobject_cast<const QLineEdit*>(w)) text = field->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) text = combo->currentText();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.simplified().left(40) + QLatin1Char('"');
    return name;
}

// The stop's box in its window, the part of it in view.
QRect boxInWindow(const QWidget* w) {
    // A graphics effect (a drop shadow) widens the region Qt reports past the widget itself.
    const QRect visible = w->visibleRegion().boundingRect().intersected(w->rect());
    if (visible.isEmpty()) return {};
    return QRect(w->mapTo(w->window(), visible.topLeft()), visible.size());
}

constexpr int kMargin = 3;

// Where the control shows its focus, in its window: a tab bar shows it on its current tab.
QRect focusArea(const QWidget* w) {
    QRect area = boxInWindow(w);
    if (auto* bar = qobject_cast<const QTabBar*>(w); bar && bar->currentIndex() >= 0) {
        const QRect tab = bar->tabRect(bar->currentIndex());
        area = QRect(bar->mapTo(bar->window(), tab.topLeft()), tab.size()).intersected(area);
    }
    return area;
}

// The control's focus area with kMargin pixels around it, as its window shows them. Where the
// window's edge cuts the margin off (a list's last row flush with the window's bottom), the pixels
// along that edge stand in for the missing ones, so that the box keeps its place in the picture
// and what lies on the window's edge is still read as the control's edge.
QImage grabAround(QWidget* w) {
    QWidget* window = w->window();
    const QRect wanted = focusArea(w).adjusted(-kMargin, -kMargin, kMargin, kMargin);
    const QRect area = wanted.intersected(window->rect());
    const QImage shot = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    if (area == wanted || shot.isNull()) return shot;
    QImage whole(wanted.size(), QImage::Format_RGB32);
    for (int y = 0; y < whole.height(); ++y) {
        const int from = std::clamp(wanted.top() + y, area.top(), area.bottom()) - area.top();
        const auto* in = reinterpret_cast<const QRgb*>(shot.constScanLine(std::min(from, shot.height() - 1)));
        auto* out = reinterpret_cast<QRgb*>(whole.scanLine(y));
        for (int x = 0; x < whole.width(); ++x) {
            const int column = std::clamp(wanted.left() + x, area.left(), area.right()) - area.left();
            out[x] = in[std::min(column, shot.width() - 1)];
        }
    }
    return whole;
}

QRgb commonest(const QHash<QRgb, int>& counts) {
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The stop's whole box in its window as the page is scrolled now: two stops are compared in the
// same scroll, since Tab scrolls a page to the stop it reaches.
QRect laidOutBox(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Whether `next` comes after `previous` as a person reads: further down, or on the same line
// (their heights overlap) and further right.
bool readsAfter(const QRect& previous, const QRect& next) {
    const bool sameLine = next.top() < previous.bottom() && previous.top() < next.bottom();
    if (sameLine) return next.left() >= previous.left();
    return next.top() >= previous.top();
}

// Where a region lies as a person reads it, outermost first: the box of the outermost scroll
// area holding it, in its window, then the box of each scroll area inside in the content of the
// one around it, and last its own box in the content of the innermost. Two regions are compared
// at the first place they differ: content scrolled out of view is read where its list puts it,
// and all of it before what follows the list.
QList<QRect> placeInReading(const QWidget* w) {
    QList<const QWidget*> levels{w};
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<const QScrollArea*>(p);
            area && area->widget() && area->widget()->isAncestorOf(levels.first()))
            levels.prepend(area);
    QList<QRect> place;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const QWidget* level = levels.at(i);
        const QWidget* frame =
            i == 0 ? level->window() : qobject_cast<const QScrollArea*>(levels.at(i - 1))->widget();
        place << QRect(level->mapTo(frame, QPoint(0, 0)), level->size());
    }
    return place;
}

// The words a person knows a row's button by: its text, its accessible name, its tip.
QStringList buttonNames(const QAbstractButton* button) {
    QStringList names;
    for (QString name : {button->text(), button->accessibleName(), button->toolTip()}) {
        name = name.remove(QLatin1Char('&')).simplified();
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

// A menu's entries as read, without their mnemonic marks and the key shown after a tab; those of
// its submenus too.
void collectEntries(const QMenu* menu, QStringList& entries) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (action->menu()) collectEntries(action->menu(), entries);
        QString text = action->text();
        text = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).simplified();
        if (!text.isEmpty()) entries << text;
    }
}

// The entries of the popup menu that `press` opens, closed again after reading. A menu run with
// exec() is read from inside its own loop; one shown with popup() once the key is handled.
QStringList entriesOfMenuOpenedBy(const std::function<void()>& press) {
    QStringList entries;
    bool read = false;
    const auto readOpen = [&] {
        if (read) return;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            read = true;
            collectEntries(menu, entries);
            menu->close();
        }
    };
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, readOpen);
    probe.start();
    press();
    for (int i = 0; i < 10 && !read; ++i) {
        QCoreApplication::processEvents();
        readOpen();
    }
    return entries;
}

// Whether `key` on the view's current row clicks the button. A modal window or a menu the key
// opens is closed at once, so that the check never waits on a question of the screen's.
bool keyClicks(QAbstractItemView* view, QAbstractButton* button, Qt::Key key) {
    QPointer<QAbstractButton> watched(button);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
    QTimer guard;
    guard.setInterval(0);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != modalBefore) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    guard.start();
    QTest::keyClick(view, key);
    for (int i = 0; i < 10 && clicked.isEmpty(); ++i) QCoreApplication::processEvents();
    return watched && !clicked.isEmpty();
}

}  // namespace keyboard_checks_detail

double focusRingContrast(const QImage& focused, const QImage& unfocused, int margin, QString* detail) {
    if (focused.size() != unfocused.size() || focused.isNull()) return 0;
    const QRect box = focused.rect().adjusted(margin, margin, -margin, -margin);
    const QRect inner = box.adjusted(3, 3, -3, -3);
    QHash<QRgb, int> ring;
    QHash<QRgb, int> before;
    QHash<QRgb, int> surround;
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y) {
        const auto* f = reinterpret_cast<const QRgb*>(focused.constScanLine(y));
        const auto* u = reinterpret_cast<const QRgb*>(unfocused.constScanLine(y));
        for (int x = 0; x < focused.width(); ++x) {
            const QPoint p(x, y);
            const bool differs = contrastRatio(QColor(f[x]), QColor(u[x])) >= 1.1;
            if (box.contains(p)) {
                // The band along the edge, where a ring is drawn: not the text or the cursor.
                if (inner.contains(p) || !differs) continue;
                ++ring[f[x] | 0xFF000000u];
                ++before[u[x] | 0xFF000000u];
                ++changed;
            } else if (!differs) {
                ++surround[f[x] | 0xFF000000u];
            }
        }
    }
    // A ring runs along the whole edge; a few changed pixels are a corner or a shadow.
    const int half = box.width() + box.height();
    if (changed < half || surround.isEmpty()) {
        if (detail) *detail = QStringLiteral("%1 changed pixels along the edge").arg(changed);
        return 0;
    }
    const QColor ink(keyboard_checks_detail::commonest(ring));
    const QColor around(keyboard_checks_detail::commonest(surround));
    const QColor under(keyboard_checks_detail::commonest(before));
    // A ring on the control's edge stands on what surrounds it; one drawn inside the control's
    // own fill (a light band in a dark drum) stands on that fill, which it replaces.
    const bool onSurround = contrastRatio(ink, around) >= contrastRatio(ink, under);
    const QColor base = onSurround ? around : under;
    if (detail) *detail = QStringLiteral("%1 on %2, %3 pixels").arg(ink.name(), base.name()).arg(changed);
    return contrastRatio(ink, base);
}

QStringList tabChainFaults(QWidget* root, const QList<QWidget*>& regions, QWidget* first,
                           double minimumRing) {
    namespace d = keyboard_checks_detail;
    const QList<QWidget*> areas = regions.isEmpty() ? QList<QWidget*>{root} : regions;
    const auto regionOf = [&areas](const QWidget* w) {
        for (int i = 0; i < areas.size(); ++i)
            if (areas.at(i) == w || areas.at(i)->isAncestorOf(w)) return static_cast<int>(i);
        return -1;
    };
    if (!first) {
        for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
            if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                w->isEnabled()) {
                first = w;
                break;
            }
    }
    if (!first) return {QStringLiteral("no Tab stop under ") + d::describe(root)};
    first->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QStringList faults;
    QList<QWidget*> met;
    int region = -1;
    QPointer<QWidget> previous;
    QWidget* stop = QApplication::focusWidget();
    for (int step = 0; step < 300 && stop && root->isAncestorOf(stop) && !met.contains(stop); ++step) {
        met << stop;
        const QString name = d::describe(stop);
        const QRect box = d::boxInWindow(stop);
        if (!stop->isVisible() || box.width() < 4 || box.height() < 4) {
            faults << name + QStringLiteral(": a stop that shows nothing");
        } else if (box.size() != stop->size()) {
            faults << name + QStringLiteral(": only %1x%2 of its %3x%4 in view when it has the focus")
                                 .arg(box.width())
                                 .arg(box.height())
                                 .arg(stop->width())
                                 .arg(stop->height());
        }
        const int here = regionOf(stop);
        if (here >= 0) {
            if (here < region)
                faults << name + QStringLiteral(": Tab goes back from region %1 to region %2")
                                     .arg(region)
                                     .arg(here);
            else if (here == region && previous && !box.isEmpty() &&
                     !d::readsAfter(d::laidOutBox(previous), d::laidOutBox(stop)))
                faults << name + QStringLiteral(": comes before the stop ahead of it in reading order");
            region = std::max(region, here);
        }
        if (!box.isEmpty()) previous = stop;
        if (!box.isEmpty()) {
            // The same box without the focus, before Tab scrolls anything.
            const QImage focused = d::grabAround(stop);
            stop->clearFocus();
            QCoreApplication::processEvents();
            const QImage unfocused = d::grabAround(stop);
            stop->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QString detail;
            const double ring = focusRingContrast(focused, unfocused, d::kMargin, &detail);
            if (ring < minimumRing)
                faults << name + QStringLiteral(": focus ring %1:1 (%2)").arg(ring, 0, 'f', 2).arg(detail);
        }
        QTest::keyClick(stop, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* next = QApplication::focusWidget();
        if (next == stop) {
            // The window's only stop takes Tab back, as it should; so does the only stop of a
            // bottom sheet, which keeps Tab among its own while it is open. Any other holds it.
            QWidget* scope = stop->window();
            for (QWidget* up = stop->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
                if (up->inherits("vk::BottomSheet")) scope = up;
            bool alone = true;
            for (QWidget* w = stop->nextInFocusChain(); w && w != stop && alone; w = w->nextInFocusChain())
                alone = !((w == scope || scope->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) &&
                          w->isVisible() && w->isEnabled());
            if (!alone) faults << name + QStringLiteral(": keeps the Tab key, the focus cannot leave it");
            break;
        }
        stop = next;
    }
    return faults;
}

double focusRingOf(QWidget* control, QString* detail) {
    namespace d = keyboard_checks_detail;
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!control->hasFocus()) return -1.0;
    const QImage focused = d::grabAround(control);
    control->clearFocus();
    QCoreApplication::processEvents();
    const QImage unfocused = d::grabAround(control);
    return focusRingContrast(focused, unfocused, d::kMargin, detail);
}

QList<QWidget*> readingRegions(QWidget* root) {
    namespace d = keyboard_checks_detail;
    QList<QWidget*> marked;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->property("vkReadingRegion").toBool() && w->isVisible()) marked << w;
    std::stable_sort(marked.begin(), marked.end(), [](const QWidget* a, const QWidget* b) {
        const QList<QRect> ka = d::placeInReading(a);
        const QList<QRect> kb = d::placeInReading(b);
        for (qsizetype i = 0; i < std::min(ka.size(), kb.size()); ++i) {
            if (ka.at(i) == kb.at(i)) continue;
            const bool sameBand = ka.at(i).top() < kb.at(i).bottom() && kb.at(i).top() < ka.at(i).bottom();
            return sameBand ? ka.at(i).left() < kb.at(i).left() : ka.at(i).top() < kb.at(i).top();
        }
        return ka.size() < kb.size();
    });
    return marked << root;
}

QString escapeFault(QDialog* dialog, QAbstractButton* wayOut) {
    if (!dialog || !wayOut) return QStringLiteral("no dialog or no way out to answer");
    QSignalSpy clicked(wayOut, &QAbstractButton::clicked);
    QList<QAbstractButton*> others = dialog->findChildren<QAbstractButton*>();
    others.removeAll(wayOut);
    int otherClicks = 0;
    QList<QMetaObject::Connection> connections;
    for (QAbstractButton* other : others)
        connections << QObject::connect(other, &QAbstractButton::clicked, [&otherClicks] { ++otherClicks; });
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key_Escape);
    for (const auto& c : connections) QObject::disconnect(c);
    if (clicked.count() == 1 && otherClicks == 0) return {};
    return QStringLiteral("Escape on \"%1\": \"%2\" clicked %3 times, other buttons %4 times")
        .arg(dialog->windowTitle(), wayOut->text())
        .arg(clicked.count())
        .arg(otherClicks);
}

QString enterFault(QDialog* dialog, QAbstractButton* primary) {
    if (!dialog || !primary) return QStringLiteral("no dialog or no primary action to press");
    QStringList faults;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->window() != dialog) continue;
        if (button->isDefault() && button != primary)
            faults << QStringLiteral("the default button is \"%1\", not \"%2\"")
                          .arg(button->text(), primary->text());
    }
    auto* primaryPush = qobject_cast<QPushButton*>(primary);
    if (primaryPush && !primaryPush->isDefault())
        faults << QStringLiteral("\"%1\" is not the dialog's default button").arg(primary->text());
    primary->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!primary->hasFocus()) faults << QStringLiteral("\"%1\" does not take the focus").arg(primary->text());
    QSignalSpy clicked(primary, &QAbstractButton::clicked);
    int otherClicks = 0;
    QList<QMetaObject::Connection> connections;
    for (QAbstractButton* other : dialog->findChildren<QAbstractButton*>())
        if (other != primary)
            connections << QObject::connect(other, &QAbstractButton::clicked,
                                            [&otherClicks] { ++otherClicks; });
    QTest::keyClick(primary, Qt::Key_Return);
    for (const auto& c : connections) QObject::disconnect(c);
    if (clicked.count() != 1 || otherClicks != 0)
        faults << QStringLiteral("Enter on \"%1\": clicked %2 times, other buttons %3 times")
                      .arg(primary->text())
                      .arg(clicked.count())
                      .arg(otherClicks);
    return faults.join(QStringLiteral("; "));
}

QStringList unnamedControls(QWidget* root) {
    namespace d = keyboard_checks_detail;
    QStringList faults;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible()) continue;
        auto* button = qobject_cast<QAbstractButton*>(w);
        auto* combo = qobject_cast<QComboBox*>(w);
        auto* field = qobject_cast<QLineEdit*>(w);
        if (field && (qobject_cast<QComboBox*>(field->parentWidget()) ||
                      qobject_cast<QAbstractSpinBox*>(field->parentWidget())))
            continue;  // the combo's or the spin box's own
        const bool iconOnly = button && button->text().trimmed().isEmpty() && !button->icon().isNull();
        // Any other stop the keys reach (a table, a list, a text area, a spin box, a control that
        // paints itself) is named too; a tab bar is read by its tabs' texts, and a widget that
        // hands its focus on (a tab widget to its bar) is no stop of its own.
        const bool otherStop = !button && !combo && !field && (w->focusPolicy() & Qt::TabFocus) &&
                               w->isEnabled() && !w->focusProxy() && !qobject_cast<QTabBar*>(w);
        if (!iconOnly && !combo && !field && !otherStop && !(button && !button->text().trimmed().isEmpty()))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty()) {
            faults << d::describe(w) + QStringLiteral(": no name to read aloud");
            continue;
        }
        // A stop of no kind of its own reads as a filler: it says neither what it is nor how to
        // work it.
        if (otherStop && face->role() == QAccessible::Client)
            faults << d::describe(w) + QStringLiteral(": no role (read as a filler)");
        if (combo && name == combo->currentText().trimmed() && w->accessibleName().isEmpty())
            faults << d::describe(w) + QStringLiteral(": named by the value it shows");
        // A choice box with a name of its own is read by it and its value ("-" for none) after;
        // here Qt gives the value as its name and the name through its label.
        const QString spoken =
            combo && !w->accessibleName().trimmed().isEmpty() ? w->accessibleName().trimmed() : name;
        if (!spoken.front().isLetterOrNumber())
            faults << d::describe(w) + QStringLiteral(": the name \"%1\" starts with a symbol").arg(spoken);
    }
    return faults;
}

namespace keyboard_checks_detail {

// How many listen to an action's `triggered`: only a QObject may ask, so this one asks for it.
struct TriggeredListeners : QObject {
    static int of(const QAction* action) {
        return (action->*(&TriggeredListeners::receivers))(SIGNAL(triggered(bool)));
    }
};

// The listeners Qt itself gives an action shown inside a field (its icon button's own), which
// do nothing the field's developer asked for: counted on a field of its own.
int listenersOfAShownMark() {
    static const int count = [] {
        QLineEdit probe;
        return TriggeredListeners::of(probe.addAction(QIcon(), QLineEdit::TrailingPosition));
    }();
    return count;
}

// Whether the action shows inside the field, as the button Qt draws for it there.
bool shownInside(const QAction* action, const QLineEdit* field) {
    const QList<QObject*> shown = action->associatedObjects();
    return std::any_of(shown.cbegin(), shown.cend(), [field](const QObject* o) {
        auto* w = qobject_cast<const QWidget*>(o);
        return w && w != field && w->parentWidget() == field && w->isVisible();
    });
}

// The words a person sees for the action: its tooltip, else its text.
QString actionWords(const QAction* action) {
    const QString words = action->toolTip().trimmed();
    return words.isEmpty() ? action->text().trimmed() : words;
}

}  // namespace keyboard_checks_detail

QStringList mouseOnlyControls(QWidget* root) {
    namespace d = keyboard_checks_detail;
    QStringList faults;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible()) continue;
        if (auto* field = qobject_cast<QLineEdit*>(w)) {
            for (QAction* action : field->actions()) {
                if (!action->isVisible() || !action->isEnabled() || !d::shownInside(action, field)) continue;
                if (action->objectName() == QStringLiteral("_q_qlineeditclearaction")) continue;
                // A mark that only shows what the field is for does nothing when clicked.
                if (d::TriggeredListeners::of(action) <= d::listenersOfAShownMark()) continue;
                if (!action->shortcut().isEmpty()) continue;
                faults << d::describe(w) + QStringLiteral(": \"%1\" opens only from the mouse")
                                               .arg(d::actionWords(action));
            }
            continue;
        }
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->text().contains(QStringLiteral("<a "), Qt::CaseInsensitive)) continue;
        if (label->textFormat() == Qt::PlainText) continue;
        if (!(label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard))
            faults << d::describe(w) + QStringLiteral(": the link in \"%1\" opens only from the mouse")
                                           .arg(label->text().simplified().left(40));
    }
    return faults;
}

QStringList unreachableRowButtons(QWidget* root) {
    using namespace keyboard_checks_detail;
    QStringList faults;
    const QList<QAbstractItemView*> views = root->findChildren<QAbstractItemView*>();
    for (const QPointer<QAbstractItemView> view : views) {
        if (!view || !view->isVisible()) continue;
        QWidget* viewport = view->viewport();
        QSet<QString> judged;
        const QList<QAbstractButton*> buttons = viewport->findChildren<QAbstractButton*>();
        for (const QPointer<QAbstractButton> button : buttons) {
            if (!view || !button || !button->isVisible() || !button->isEnabled()) continue;
            if (button->focusPolicy() & Qt::TabFocus) continue;
            // Its row: where the cell that holds it lies in the viewport.
            QWidget* cell = button;
            while (cell->parentWidget() && cell->parentWidget() != viewport) cell = cell->parentWidget();
            if (cell->parentWidget() != viewport) continue;
            const QModelIndex index = view->indexAt(cell->geometry().center());
            if (!index.isValid()) continue;
            const QStringList names = buttonNames(button);
            const QString shown = names.value(0, describe(button));
            if (judged.contains(shown)) continue;
            judged.insert(shown);
            const QString where =
                describe(view) + QStringLiteral(": the row's \"") + shown + QLatin1Char('"');
            if (!(view->focusPolicy() & Qt::TabFocus)) {
                faults << where + QStringLiteral(" is reached by no key (the list is no Tab stop)");
                continue;
            }
            QPointer<QWidget> focusBefore = QApplication::focusWidget();
            QPointer<QWidget> window = view->window();
            const bool wasActive = window->isActiveWindow();
            const QPersistentModelIndex currentBefore(view->currentIndex());
            const QItemSelection selectedBefore =
                view->selectionModel() ? view->selectionModel()->selection() : QItemSelection();
            view->setCurrentIndex(index);
            view->setFocus(Qt::TabFocusReason);
            QStringList entries = entriesOfMenuOpenedBy([&] { QTest::keyClick(view, Qt::Key_Menu); });
            if (entries.isEmpty() && view)
                entries =
                    entriesOfMenuOpenedBy([&] { QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier); });
            bool reached = std::any_of(names.cbegin(), names.cend(),
                                       [&](const QString& name) { return entries.contains(name); });
            // A row whose own key is Enter or Space (as a tap on it) may do the button's work.
            if (!reached && view && button) {
                view->setCurrentIndex(index);
                reached = keyClicks(view, button, Qt::Key_Return);
            }
            if (!reached && view && button) {
                view->setCurrentIndex(index);
                reached = keyClicks(view, button, Qt::Key_Space);
            }
            if (!reached)
                faults << where + QStringLiteral(
                                      " is reached by no key (no Tab stop, not in the row's menu, "
                                      "not Enter's or Space's)");
            if (view && view->selectionModel()) {
                view->selectionModel()->select(selectedBefore, QItemSelectionModel::ClearAndSelect);
                view->selectionModel()->setCurrentIndex(currentBefore, QItemSelectionModel::NoUpdate);
            }
            // A closed menu hands the activation back to the window a moment later.
            if (wasActive && window) {
                (void)QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); });
                if (!window->isActiveWindow()) window->activateWindow();
                (void)QTest::qWaitForWindowActive(window);
            }
            if (focusBefore) {
                focusBefore->setFocus(Qt::OtherFocusReason);
                if (wasActive)
                    (void)QTest::qWaitFor(
                        [&] { return !focusBefore || QApplication::focusWidget() == focusBefore; });
            }
        }
    }
    return faults;
}

}  // namespace vk::test
