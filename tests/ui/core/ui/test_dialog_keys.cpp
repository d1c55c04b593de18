#include "core/ui/dialog_keys.h"
#include "support/test_registry.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace test_dialog_keys_detail {

// A plain dialog with buttons of its own in its body, as the expense wizard's cards: a tile, a
// check box and a field over "Salvar", its default.
struct Form {
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    QPushButton* tile = nullptr;
    QCheckBox* box = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* save = nullptr;

    Form() {
        auto* column = new QVBoxLayout(dialog.get());
        tile = new QPushButton(QStringLiteral("Internet"), dialog.get());
        tile->setCheckable(true);
        box = new QCheckBox(QStringLiteral("Repetir todo mês"), dialog.get());
        field = new QLineEdit(dialog.get());
        save = new QPushButton(QStringLiteral("Salvar"), dialog.get());
        save->setDefault(true);
        for (QWidget* w : {static_cast<QWidget*>(tile), static_cast<QWidget*>(box),
                           static_cast<QWidget*>(field), static_cast<QWidget*>(save)})
            column->addWidget(w);
        enterClicksFocusedButton(dialog.get());
    }
};

}  // namespace test_dialog_keys_detail

// Enter in a plain dialog with buttons of its own: on a focused push button it is that button's
// click, elsewhere (a check box, a field) the default's, and the default stays the primary action
// wherever the keys are.
class DialogKeysTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void enterGoesToTheFocusedButtonElseTheDefault_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("tileClicks");
        QTest::addColumn<int>("saveClicks");
        QTest::newRow("tile") << "tile" << 1 << 0;
        QTest::newRow("check box") << "box" << 0 << 1;
        QTest::newRow("field") << "field" << 0 << 1;
        QTest::newRow("default") << "save" << 0 << 1;
    }
    void enterGoesToTheFocusedButtonElseTheDefault() {
        QFETCH(QString, focus);
        QFETCH(int, tileClicks);
        QFETCH(int, saveClicks);
        test_dialog_keys_detail::Form form;
        form.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(form.dialog.get()));
        QWidget* target = focus == u"tile"    ? static_cast<QWidget*>(form.tile)
                          : focus == u"box"   ? static_cast<QWidget*>(form.box)
                          : focus == u"field" ? static_cast<QWidget*>(form.field)
                                              : static_cast<QWidget*>(form.save);
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        // The tile with the keys does not take the default from "Salvar".
        QVERIFY(form.save->isDefault());
        QVERIFY(!form.tile->isDefault());
        QSignalSpy tile(form.tile, &QPushButton::clicked);
        QSignalSpy save(form.save, &QPushButton::clicked);
        const bool checked = form.box->isChecked();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(tile.count(), tileClicks);
        QCOMPARE(save.count(), saveClicks);
        QCOMPARE(form.box->isChecked(), checked);
    }
};

VK_TEST_CLASS(DialogKeysTest)
#include "test_dialog_keys.moc"
