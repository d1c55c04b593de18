#pragma once

// Checks of the shared picker's faces, for the screens that open it over a server read.
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vk::test {

// The picker is on its failed face: the sentence with "Tentar novamente", no empty text, no
// create button to press, and Enter chooses nothing.
inline void checkPickerFailedFace(SelectionDialog* picker, const QString& sentence) {
    QVERIFY(picker);
    QVERIFY(waitFor([picker] { return picker->loadView()->face() == LoadStateView::Face::failed; }));
    QCOMPARE(picker->loadView()->failureText(), sentence);
    QVERIFY(!picker->emptyLabel()->isVisible());
    QPushButton* retry = picker->loadView()->retryButton();
    QVERIFY(retry->isVisible());
    QCOMPARE(retry->text(), QStringLiteral("Tentar novamente"));
    if (picker->createButton()) QVERIFY(!picker->createButton()->isEnabled());
    pressKey(picker->searchField(), Qt::Key_Return);
    QVERIFY(picker->isVisible());
}

// "Tentar novamente" lists the item labelled `label` once the server answers; then "Cancelar".
inline void checkPickerRetryLists(SelectionDialog* picker, const QString& label) {
    click(picker->loadView()->retryButton());
    QVERIFY(waitFor([picker] { return picker->loadView()->face() == LoadStateView::Face::content; }));
    QVERIFY(waitFor([picker, label] { return picker->controller().state().labels.contains(label); }));
    if (picker->createButton()) QVERIFY(picker->createButton()->isEnabled());
    click(picker->cancelButton());
    QVERIFY(waitFor([] { return openDialog<SelectionDialog>() == nullptr; }));
}

// An empty answer is the empty list, not a failure; then "Cancelar".
inline void checkPickerEmpty(SelectionDialog* picker) {
    QVERIFY(picker);
    QVERIFY(waitFor([picker] { return picker->emptyLabel()->isVisible(); }));
    QCOMPARE(picker->emptyLabel()->text(), QStringLiteral("Nenhum item disponível."));
    QCOMPARE(picker->loadView()->face(), LoadStateView::Face::content);
    click(picker->cancelButton());
    QVERIFY(waitFor([] { return openDialog<SelectionDialog>() == nullptr; }));
}

}  // namespace vk::test
