#include "support/dialog_table_checks.h"

#include "core/io/pending_io.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/app_look.h"
#include "support/checked_look_checks.h"
#include "support/cut_combo_checks.h"
#include "support/drop_down_checks.h"
#include "support/elided_title_checks.h"
#include "support/field_mark_checks.h"
#include "support/focus_frame_checks.h"
#include "support/framed_button_checks.h"
#include "support/keyboard_checks.h"
#include "support/row_click_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/scroll_fill_checks.h"
#include "support/scroll_height_checks.h"
#include "support/sibling_title_checks.h"
#include "support/spread_label_checks.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace vk::test {

RowVerdict rowVerdict(const QStringList& faults, const KnownFault& known, const QString& look, int scale) {
    if (!known.covers(look, scale)) return faults.isEmpty() ? RowVerdict::passes : RowVerdict::fails;
    return faults.isEmpty() ? RowVerdict::nowPasses : RowVerdict::failsAsKnown;
}

QAbstractButton* buttonTitled(QWidget* dialog, const QString& text) {
    if (!dialog || text.isEmpty()) return nullptr;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

QDialog* shownDialogTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == title) return d;
    if (VarkenDialog* d = openVarkenDialog(title)) return d;
    return nullptr;
}

QDialog* shownDialogNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) return d;
    return nullptr;
}

QDialog* waitForDialogNamed(const QString& name) {
    QDialog* found = nullptr;
    (void)waitFor([&] { return (found = shownDialogNamed(name)); });
    return found;
}

Opened waitForDialog(const QString& title, const QString& primary, const QString& wayOut,
                     bool escapeRejects) {
    Opened o;
    (void)waitFor([&] { return (o.dialog = shownDialogTitled(title)); });
    o.primary = buttonTitled(o.dialog, primary);
    o.wayOut = buttonTitled(o.dialog, wayOut);
    o.escapeRejects = escapeRejects;
    return o;
}

namespace {

QStringList defaultButtonFaults(QDialog* dialog, QAbstractButton* primary, bool enterTakesNothing) {
    QStringList faults;
    if (enterTakesNothing)
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && button->isDefault())
                faults
                    << QStringLiteral("Enter would take \"%1\", and nothing guards it").arg(button->text());
    if (!primary) return faults;
    // The default button is the primary action; Enter on it is its own click.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible() && button->isDefault() && button != primary)
            faults << QStringLiteral("the default button is \"%1\", not \"%2\"")
                          .arg(button->text(), primary->text());
    if (auto* push = qobject_cast<QPushButton*>(primary); push && !push->isDefault())
        faults << QStringLiteral("\"%1\" is not the dialog's default button").arg(push->text());
    return faults;
}

QStringList escapeFaults(const Opened& opened) {
    QDialog* dialog = opened.dialog;
    if (opened.escapeKeepsIt) {
        QStringList faults;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible())
                faults << QStringLiteral("a notice only its work closes shows \"%1\"").arg(button->text());
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        if (!opened.dialog || !opened.dialog->isVisible())
            faults << QStringLiteral("Escape closes it while its work runs");
        return faults;
    }
    if (opened.escapeRejects) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        if (opened.dialog && (opened.dialog->isVisible() || opened.dialog->result() != QDialog::Rejected))
            return {QStringLiteral("Escape does not answer as \"Cancelar\" does")};
    } else if (opened.wayOut) {
        if (const QString fault = escapeFault(dialog, opened.wayOut); !fault.isEmpty()) return {fault};
    } else {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        if (opened.dialog && opened.dialog->isVisible()) return {QStringLiteral("Escape does not close it")};
    }
    return {};
}

// A row's faults against its table's list of known ones.
void verifyRowFaults(const QString& name, const QString& look, int scale, const QStringList& faults,
                     const KnownFault& known) {
    switch (rowVerdict(faults, known, look, scale)) {
        case RowVerdict::nowPasses:
            QFAIL(qPrintable(QStringLiteral("%1 now passes in the %2 look at %3 %: take it off the list of "
                                            "known faults (or narrow its entry)")
                                 .arg(name, look)
                                 .arg(scale)));
            return;
        case RowVerdict::failsAsKnown:
            qInfo("%s", qPrintable(faults.join(QLatin1Char('\n'))));
            QEXPECT_FAIL("", qPrintable(QStringLiteral("not mended yet: ") + known.why), Abort);
            break;
        case RowVerdict::passes:
        case RowVerdict::fails:
            break;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QStringList menuEntryFaults(QMenu* menu) {
    QStringList faults;
    const QFontMetrics metrics(menu->font());
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString text = QString(action->text()).remove(QLatin1Char('&')).trimmed();
        if (text.isEmpty()) {
            faults << QStringLiteral("an entry without a name (\"%1\")").arg(action->objectName());
            continue;
        }
        if (!text.front().isLetterOrNumber())
            faults << QStringLiteral("\"%1\" starts with a symbol read before its words").arg(text);
        if (metrics.horizontalAdvance(text) > menu->actionGeometry(action).width())
            faults << QStringLiteral("\"%1\" is cut: %2 px in an entry of %3")
                          .arg(text)
                          .arg(metrics.horizontalAdvance(text))
                          .arg(menu->actionGeometry(action).width());
    }
    return faults;
}

// Walks the menu with the down arrow once round: every entry that can be chosen is met.
QStringList menuKeyFaults(QMenu* menu) {
    QStringList faults;
    QSet<QAction*> chosen;
    QList<QAction*> wanted;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible() && action->isEnabled()) wanted << action;
    for (qsizetype i = 0; i <= wanted.size(); ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
        if (QAction* active = menu->activeAction()) chosen.insert(active);
    }
    for (QAction* action : std::as_const(wanted))
        if (!chosen.contains(action))
            faults << QStringLiteral("\"%1\" is not reached with the arrows").arg(action->text());
    QTest::keyClick(menu, Qt::Key_Escape);
    if (menu->isVisible()) faults << QStringLiteral("Escape does not close the menu");
    return faults;
}

}  // namespace

namespace {

// Under VK_JUDGED_DIALOGS (a folder; scripts/test sets it for the whole suite), each row writes
// what it judged: the classes, titles and names of the dialog, menu or sheet it opened and every
// text shown in it. scripts/check-dialog-rows --judged reads these lines after the suite and
// refuses a dialog of the program no row opened; a row that merely names a dialog's title in
// its code, or a title two questions share, no longer passes for the other.
void addTexts(const QWidget* root, QSet<QString>& texts) {
    auto add = [&](const QString& text) {
        if (!text.trimmed().isEmpty()) texts.insert(text);
    };
    for (const QLabel* label : root->findChildren<QLabel*>()) add(label->text());
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) add(button->text());
    for (const QGroupBox* box : root->findChildren<QGroupBox*>()) add(box->title());
    for (const QLineEdit* edit : root->findChildren<QLineEdit*>()) add(edit->placeholderText());
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        add(w->objectName());
        add(w->accessibleName());
        add(w->toolTip());
    }
    std::function<void(const QMenu*)> menuTexts = [&](const QMenu* menu) {
        add(menu->title());
        for (const QAction* action : menu->actions()) {
            add(action->text());
            if (action->menu()) menuTexts(action->menu());
        }
    };
    if (const auto* menu = qobject_cast<const QMenu*>(root)) menuTexts(menu);
}

void recordJudged(const char* kind, const QWidget* surface, const QWidget* host) {
    const QString folder = qEnvironmentVariable("VK_JUDGED_DIALOGS");
    if (folder.isEmpty() || !surface) return;
    QJsonObject row;
    row[QStringLiteral("kind")] = QString::fromLatin1(kind);
    row[QStringLiteral("test")] = QStringLiteral("%1 %2").arg(
        QString::fromLatin1(QTest::currentTestFunction()), QString::fromLatin1(QTest::currentDataTag()));
    QSet<QString> classes, names, texts;
    // The surface and what holds it up to the row's window (a sheet's own class may be the
    // panel's parent); a dialog or a menu is a window of its own, and what it was given as its
    // parent is no part of it.
    for (const QWidget* w = surface; w && w != host; w = w->isWindow() ? nullptr : w->parentWidget()) {
        for (const QMetaObject* mo = w->metaObject(); mo && mo != &QObject::staticMetaObject;
             mo = mo->superClass()) {
            const QString name = QString::fromLatin1(mo->className());
            classes.insert(name.mid(name.lastIndexOf(QLatin1Char(':')) + 1));
        }
        for (const QString& name : {w->windowTitle(), w->objectName(), w->accessibleName()})
            if (!name.isEmpty()) names.insert(name);
        if (const auto* house = qobject_cast<const VarkenDialog*>(w); house && house->titleLabel())
            names.insert(house->titleLabel()->text());
    }
    addTexts(surface, texts);
    auto array = [](const QSet<QString>& set) {
        QStringList list(set.begin(), set.end());
        list.sort();
        return QJsonArray::fromStringList(list);
    };
    row[QStringLiteral("classes")] = array(classes);
    row[QStringLiteral("names")] = array(names);
    row[QStringLiteral("texts")] = array(texts);
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("%1-%2.jsonl")
                                         .arg(QCoreApplication::applicationName())
                                         .arg(QCoreApplication::applicationPid())));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(row).toJson(QJsonDocument::Compact) + '\n');
}

}  // namespace

void verifyMenuRow(const QString& name, const std::function<QMenu*(QWidget*)>& open, const QString& look,
                   int scale, const KnownFault& knownFault) {
    ScopedAppLook restore;
    applyLook(look);
    const QSize screen = windowAtScale(scale);
    QWidget host;
    host.resize(screen);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    const QPointer<QMenu> menu = open(&host);
    QVERIFY2(menu, qPrintable(name + QStringLiteral(" did not open")));
    QVERIFY(waitFor([&] { return menu && menu->isVisible(); }));
    recordJudged("menu", menu, &host);
    QStringList faults;
    const QSize size = menu->sizeHint();
    if (size.width() > screen.width() || size.height() > screen.height())
        faults << QStringLiteral("needs %1x%2, the screen has %3x%4")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(screen.width())
                      .arg(screen.height());
    grabAtScale(menu, QStringLiteral("menu_%1_%2_%3").arg(name, look).arg(scale), scale);
    faults += menuEntryFaults(menu);
    faults += menuKeyFaults(menu);
    verifyRowFaults(name, look, scale, faults, knownFault);
}

void verifyDialogRow(const QString& name, const std::function<Opened(QWidget*)>& open, const QString& look,
                     int scale, const KnownFault& knownFault) {
    ScopedAppLook restore;
    applyLook(look);
    const QSize screen = windowAtScale(scale);
    QWidget host;
    host.resize(screen);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    Opened opened = open(&host);
    QVERIFY2(opened.dialog, qPrintable(name + QStringLiteral(" did not open")));
    QDialog* dialog = opened.dialog;
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    recordJudged("dialog", dialog, &host);
    QStringList faults;
    // On the screen of that scale: the dialog takes at most its area, and must fit in it.
    const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
    if (least.width() > screen.width() || least.height() > screen.height())
        faults << QStringLiteral("needs at least %1x%2, the screen has %3x%4")
                      .arg(least.width())
                      .arg(least.height())
                      .arg(screen.width())
                      .arg(screen.height());
    dialog->resize(dialog->size().boundedTo(screen));
    dialog->move(0, 0);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    settleLayouts(dialog);
    grabAtScale(dialog, QStringLiteral("dialogo_%1_%2_%3").arg(name, look).arg(scale), scale);
    // What it opens to say shows as it opens, before the Tab walk moves the focus.
    faults += openingTextsOutOfView(dialog);
    faults += misplacedControls(dialog) + sidewaysScrolledLists(dialog) + textsRunTogether(dialog) +
              cutLabels(dialog) + elidedFigures(dialog) + unnamedControls(dialog) + mouseOnlyControls(dialog);
    faults += repeatedFieldMarks(dialog);
    faults += scrollBodiesOfAnotherColour(dialog);
    faults += unevenSiblingTitles(dialog) + buttonsShortOfTheirBox(dialog) + linesDownDropDowns(dialog) +
              checkedButtonsThatLookUnchecked(dialog);
    faults += doubleFocusFrames(dialog);
    faults += cutComboTexts(dialog) + elidedTextsWithRoom(dialog);
    faults += spreadWrappedLabels(dialog) + scrollAreasTallerThanTheirContent(dialog);
    // A dialog in two columns reads each column in turn: its marked regions, one after the other.
    // A notice only its work closes has no control, so no Tab chain to walk.
    if (!opened.escapeKeepsIt) faults += tabChainFaults(dialog, readingRegions(dialog));
    faults += unreachableRowButtons(dialog);
    faults += mouseOnlyRows(dialog);
    faults += defaultButtonFaults(dialog, opened.primary, opened.enterTakesNothing);
    faults += escapeFaults(opened);
    verifyRowFaults(name, look, scale, faults, knownFault);
}

namespace {

// What a kind of sheet's row checks beyond what every sheet's row does.
struct SheetRowExtras {
    // The window is a column the screen that opens the sheet is placed in.
    bool column = false;
    // Checks on the sheet as it opened, before the Tab walk moves the focus.
    std::function<QStringList(QWidget* host, QWidget* surface)> asOpened;
    // Checks after the Tab walk, while the sheet is up.
    std::function<QStringList(QWidget* surface)> afterWalk;
    // Whether Escape let the sheet go; without it, once the surface no longer shows.
    std::function<bool(QWidget* host)> closed;
    // Checks once Escape closed it.
    std::function<QStringList()> afterClose;
};

// The body of every sheet's row: over a window of a 1366 x 768 screen at `scale` % in `look`,
// `open` opens the sheet and answers the surface checked (failing the row itself when it cannot).
// The window with the sheet is grabbed as "folha_<name>_<look>_<scale>"; no control of the
// surface is cut or under another, no label cut, every control named, every Tab stop shows its
// ring in reading order, and Escape from the focus in it (or from the surface) closes it; `extras`
// adds its own checks at each step.
void verifySheetBody(const QString& name, const std::function<void(QWidget*, QPointer<QWidget>&)>& open,
                     const QString& look, int scale, const KnownFault& knownFault,
                     const SheetRowExtras& extras) {
    ScopedAppLook restore;
    applyLook(look);
    QWidget host;
    if (extras.column) (new QVBoxLayout(&host))->setContentsMargins(0, 0, 0, 0);
    host.resize(windowAtScale(scale));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QPointer<QWidget> surface;
    open(&host, surface);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(surface, qPrintable(name + QStringLiteral(" did not open")));
    settleLayouts(&host);
    recordJudged("sheet", surface, &host);
    QStringList faults;
    if (extras.asOpened) faults += extras.asOpened(&host, surface);
    grabAtScale(&host, QStringLiteral("folha_%1_%2_%3").arg(name, look).arg(scale), scale);
    faults += misplacedControls(surface) + sidewaysScrolledLists(surface) + textsRunTogether(surface) +
              cutLabels(surface) + elidedFigures(surface) + unnamedControls(surface) +
              mouseOnlyControls(surface);
    faults += repeatedFieldMarks(surface);
    faults += scrollBodiesOfAnotherColour(surface);
    faults += unevenSiblingTitles(surface) + buttonsShortOfTheirBox(surface) + linesDownDropDowns(surface) +
              checkedButtonsThatLookUnchecked(surface);
    faults += doubleFocusFrames(surface);
    faults += cutComboTexts(surface) + elidedTextsWithRoom(surface);
    faults += spreadWrappedLabels(surface) + scrollAreasTallerThanTheirContent(surface);
    faults += tabChainFaults(surface, readingRegions(surface));
    if (surface) faults += unreachableRowButtons(surface);
    if (surface) faults += mouseOnlyRows(surface);
    if (extras.afterWalk && surface) faults += extras.afterWalk(surface);
    if (surface) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && surface->isAncestorOf(focus) ? focus : surface.data(), Qt::Key_Escape);
        const bool closed = extras.closed ? waitFor([&] { return extras.closed(&host); })
                                          : !(surface && surface->isVisible());
        if (!closed)
            faults << QStringLiteral("Escape does not close the sheet");
        else if (extras.afterClose)
            faults += extras.afterClose();
    }
    verifyRowFaults(name, look, scale, faults, knownFault);
}

QString controlName(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    const QString name = !w->accessibleName().isEmpty() ? w->accessibleName() : w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// Tab and Shift+Tab from where the walk ended and from the first stop: the focus stays in the
// sheet, on something that shows.
QStringList focusTrapFaults(QWidget* surface) {
    QStringList faults;
    for (const bool back : {false, true}) {
        QWidget* from = QApplication::focusWidget();
        if (!from || !surface->isAncestorOf(from)) break;
        QTest::keyClick(from, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        if (!now || !surface->isAncestorOf(now))
            faults << QStringLiteral("%1 leaves the open sheet for %2")
                          .arg(back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"), controlName(now));
    }
    return faults;
}

}  // namespace

void verifySheetRow(const QString& name, const std::function<QWidget*(QWidget*)>& open, const QString& look,
                    int scale, const KnownFault& knownFault) {
    verifySheetBody(name,
                    [&](QWidget* host, QPointer<QWidget>& sheet) {
                        sheet = open(host);
                        QVERIFY2(sheet, qPrintable(name + QStringLiteral(" did not open")));
                        QVERIFY(waitFor([&] { return sheet && sheet->isVisible(); }));
                    },
                    look, scale, knownFault, {});
}

void verifyBottomSheetRow(const QString& name, const std::function<QWidget*(QWidget*)>& place,
                          const QString& look, int scale, const KnownFault& knownFault, Qt::Key key) {
    QPointer<QWidget> opener;
    SheetRowExtras extras;
    extras.column = true;
    extras.asOpened = [](QWidget* host, QWidget* surface) {
        QStringList faults;
        if (QWidget* focus = QApplication::focusWidget(); !focus || !surface->isAncestorOf(focus))
            faults << QStringLiteral("the focus stays on %1, outside the sheet").arg(controlName(focus));
        else if (!(focus->focusPolicy() & Qt::TabFocus))
            faults << QStringLiteral("the focus goes to %1, which is no Tab stop and shows no ring")
                          .arg(controlName(focus));
        // The sheet's content fits the part of the window the sheet takes.
        const QSize least = surface->minimumSizeHint().expandedTo(surface->minimumSize());
        if (least.width() > surface->width() || least.height() > surface->height())
            faults << QStringLiteral("needs at least %1x%2, the sheet has %3x%4 of a %5x%6 window")
                          .arg(least.width())
                          .arg(least.height())
                          .arg(surface->width())
                          .arg(surface->height())
                          .arg(host->width())
                          .arg(host->height());
        if (!host->rect().contains(surface->geometry()))
            faults << QStringLiteral("the sheet leaves the window");
        return faults;
    };
    // It is modal to the keys: Tab goes round its own stops only.
    extras.afterWalk = focusTrapFaults;
    extras.closed = [](QWidget* host) { return !BottomSheet::openOver(host); };
    // Closed, it hands the focus back to what opened it.
    extras.afterClose = [&opener]() -> QStringList {
        if (opener && !waitFor([&] { return opener && opener->hasFocus(); }))
            return {QStringLiteral("closed, the focus goes to %1, not back to %2")
                        .arg(controlName(QApplication::focusWidget()), controlName(opener))};
        return {};
    };
    verifySheetBody(
        name,
        [&](QWidget* host, QPointer<QWidget>& surface) {
            opener = place(host);
            QVERIFY2(opener, qPrintable(name + QStringLiteral(": nothing opens the sheet at this scale")));
            settleLayouts(host);
            QVERIFY(waitFor([&] { return opener && opener->isVisible(); }));
            opener->setFocus(Qt::TabFocusReason);
            QVERIFY(waitFor([&] { return opener && opener->hasFocus(); }));
            QTest::keyClick(opener, key);
            QPointer<BottomSheet> sheet;
            QVERIFY2(waitFor([&] { return (sheet = BottomSheet::openOver(host)) && sheet->isVisible(); }),
                     qPrintable(name + QStringLiteral(": its key on its opener did not open the sheet")));
            surface = sheet->sheet();
            // A sheet that reads what it shows as it opens is judged as those reads leave it (a
            // button held disabled while they run is a stop again after).
            (void)waitFor([] { return PendingIo::count() == 0; });
        },
        look, scale, knownFault, extras);
}

void addScaledRows(const QStringList& names) {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("look");
    QTest::addColumn<int>("scale");
    for (qsizetype i = 0; i < names.size(); ++i)
        for (const char* look : {"light", "dark"})
            for (const int scale : {100, 150, 200})
                QTest::addRow("%s %s %d", qPrintable(names.at(i)), look, scale)
                    << static_cast<int>(i) << QString::fromLatin1(look) << scale;
}

}  // namespace vk::test
