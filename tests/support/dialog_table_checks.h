#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QMenu;
class QWidget;

namespace vk::test {

// A dialog as a table's row opens it: the dialog, the button Enter should press and the one
// Escape answers as. A plain dialog whose "Cancelar" only rejects it answers Escape by rejecting
// it too; without a way out Escape still closes it. A question whose action destroys something
// (and no typed code guards it) leaves Enter to no action: no button is its default. A notice
// held over the window while work runs, with no button at all, is closed by that work alone:
// Escape leaves it up.
struct Opened {
    QPointer<QDialog> dialog;
    QPointer<QAbstractButton> primary;
    QPointer<QAbstractButton> wayOut;
    bool escapeRejects = false;
    bool enterTakesNothing = false;
    bool escapeKeepsIt = false;
};

// A fault a table's row is known to have and not mended yet: why, and the looks and scales (in %)
// where it shows (none named: every one). A row it does not cover is checked as any other, so a
// fault known at 200 % never hides what the same dialog does at 100 %; a row it covers that passes
// fails, to take the entry off (or narrow it). A table's plain reason stands for every row of the
// name, as before.
struct KnownFault {
    QString why;
    QList<int> scales;
    QStringList looks;

    KnownFault() = default;
    KnownFault(const QString& reason) : why(reason) {}  // NOLINT(google-explicit-constructor)
    KnownFault(const QString& reason, QList<int> atScales, QStringList inLooks = {})
        : why(reason), scales(std::move(atScales)), looks(std::move(inLooks)) {}

    bool covers(const QString& look, int scale) const {
        return !why.isEmpty() && (scales.isEmpty() || scales.contains(scale)) &&
               (looks.isEmpty() || looks.contains(look));
    }
};

// What a row's faults come to against its known fault: it passes, fails, fails as expected (the
// known fault covers it) or fails because it now passes where a known fault covers it.
enum class RowVerdict { passes, fails, failsAsKnown, nowPasses };
RowVerdict rowVerdict(const QStringList& faults, const KnownFault& known, const QString& look, int scale);

// The visible button under dialog that shows `text`, or null.
QAbstractButton* buttonTitled(QWidget* dialog, const QString& text);

// The visible dialog titled `title` (its window title or the house dialog's own), or null.
QDialog* shownDialogTitled(const QString& title);

// The visible dialog (a window of its own) whose object name is `name`, or null: a notice with no
// title (a busy notice, a photo's viewer) is found so.
QDialog* shownDialogNamed(const QString& name);
// Waits for that dialog to show; null when it never does.
QDialog* waitForDialogNamed(const QString& name);

// Waits for the dialog titled `title` to show and answers it with its buttons found by their
// texts (empty for none).
Opened waitForDialog(const QString& title, const QString& primary, const QString& wayOut,
                     bool escapeRejects = false);

// The rows of a table over `names`: each in both looks at 100, 150 and 200 %, as the columns
// "index" (its place in `names`), "look" and "scale" that the row's test reads with QFETCH.
void addScaledRows(const QStringList& names);

// The names of a table's rows, each row a pair of its name and what opens it.
template <typename Table>
QStringList rowNames(const Table& table) {
    QStringList names;
    for (const auto& row : table) names << row.first;
    return names;
}

// One row of a dialog table: opens the dialog with `open` over a window of a 1366 x 768 screen
// at `scale` % in `look`, and verifies that it fits the screen, that what it opens to say (its
// title and message, test::openingTextsOutOfView) shows whole as it opens, that no control is cut
// or under another, no label is cut, every control is named, every Tab stop shows its ring in reading
// order (the regions the dialog marks, test::readingRegions, one after the other), the default
// button is the primary action and Escape answers as the way out. The dialog is grabbed
// (test::grabAtScale) as "dialogo_<name>_<look>_<scale>". A row whose dialog has `knownFault` is
// an expected failure that prints what it found, where the entry covers the row's look and scale;
// one that passes there fails, to take it off its table's list.
void verifyDialogRow(const QString& name, const std::function<Opened(QWidget*)>& open, const QString& look,
                     int scale, const KnownFault& knownFault);

// One row of a menu table: pops the menu up with `open` over a window of a 1366 x 768 screen at
// `scale` % in `look`, and verifies that it fits the screen, that every entry is named by words
// and shows whole, that the arrows reach every entry that can be chosen and that Escape closes
// it. Grabbed as "menu_<name>_<look>_<scale>"; `knownFault` as for a dialog.
void verifyMenuRow(const QString& name, const std::function<QMenu*(QWidget*)>& open, const QString& look,
                   int scale, const KnownFault& knownFault);

// One row of a table of sheets (a panel that slides up over the window, a BottomSheet): opens
// it with `open` over a window of a 1366 x 768 screen at `scale` % in `look`, and verifies what
// a dialog's row does but the buttons: no control cut or under another, no label cut, every
// control named, every Tab stop shows its ring in reading order, and Escape closes the sheet.
// Grabbed as "folha_<name>_<look>_<scale>"; `knownFault` as for a dialog.
void verifySheetRow(const QString& name, const std::function<QWidget*(QWidget*)>& open, const QString& look,
                    int scale, const KnownFault& knownFault);

// One row of a table of the BottomSheets a narrow screen opens from a handle or a button: the
// screen as a person at the keys meets it. Builds the screen with `place` in the layout of a
// shown window of a 1366 x 768 screen at `scale` % in `look` (`place` answers the control that
// opens the sheet), gives that control the focus and opens the sheet with `key` (Space on a
// handle, a button or a list's row; the menu key for a row's menu). Verifies what
// verifySheetRow does over the sheet and more: the focus goes into the sheet, on one of its Tab
// stops; its content fits the part of the window it takes; Tab and Shift+Tab never leave it while
// it is open (it is modal); Escape closes it and the focus goes back to what opened it.
// Grabbed as "folha_<name>_<look>_<scale>" (the window with the sheet); `knownFault` as for a dialog.
void verifyBottomSheetRow(const QString& name, const std::function<QWidget*(QWidget*)>& place,
                          const QString& look, int scale, const KnownFault& knownFault,
                          Qt::Key key = Qt::Key_Space);

}  // namespace vk::test
