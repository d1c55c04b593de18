#include "presentation/widgets/row_activation.h"
#include "support/test_registry.h"

#include <QDialog>
#include <QKeyEvent>
#include <QListView>
#include <QModelIndex>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

// Enter on a list's current row is that row's activation alone: it never presses the dialog's
// default button too, a held key acts once, and a double click's activation is told apart.
class RowActivationTest : public QObject {
    Q_OBJECT

    struct Shown {
        std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
        QListView* list = new QListView(dialog.get());
        QStandardItemModel* model = new QStandardItemModel(3, 1, list);
        QPushButton* confirm = new QPushButton(QStringLiteral("Confirmar"), dialog.get());
        QList<int> byEnter;  // the rows activated, each with whether Enter sent it (1) or not (0)
        QList<int> rows;
    };
    static std::unique_ptr<Shown> show() {
        auto s = std::make_unique<Shown>();
        auto* column = new QVBoxLayout(s->dialog.get());
        for (int row = 0; row < 3; ++row)
            s->model->setData(s->model->index(row, 0), QStringLiteral("Linha %1").arg(row + 1));
        s->list->setModel(s->model);
        column->addWidget(s->list);
        column->addWidget(s->confirm);
        s->confirm->setDefault(true);
        keepEnterOnRows(s->list);
        Shown* raw = s.get();
        QObject::connect(s->list, &QListView::activated, s->dialog.get(), [raw](const QModelIndex& index) {
            raw->rows << index.row();
            raw->byEnter << int(activatedByEnter(raw->list));
        });
        s->dialog->resize(300, 240);
        s->dialog->show();
        if (!QTest::qWaitForWindowActive(s->dialog.get())) return nullptr;
        s->list->setFocus();
        return s;
    }

  private Q_SLOTS:
    void enterActivatesTheCurrentRowOnly() {
        const auto s = show();
        QVERIFY(s);
        QSignalSpy confirmed(s->confirm, &QPushButton::clicked);
        s->list->setCurrentIndex(s->model->index(1, 0));
        QTest::keyClick(s->list, Qt::Key_Return);
        QTest::keyClick(s->list, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(s->rows, (QList<int>{1, 1}));
        QCOMPARE(s->byEnter, (QList<int>{1, 1}));
        QCOMPARE(confirmed.count(), 0);
        QVERIFY(!activatedByEnter(s->list));

        // A held key acts once; Ctrl+Enter is not the row's Enter (Qt activates the row for it,
        // not as Enter).
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(s->list, &held);
        QCOMPARE(s->rows.size(), 2);
        QTest::keyClick(s->list, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(s->byEnter.count(1), 2);
    }

    // An activation the keys did not send (a double click's, under the looks that send one) is
    // told apart.
    void anotherActivationIsNotEnter() {
        const auto s = show();
        QVERIFY(s);
        Q_EMIT s->list->activated(s->model->index(2, 0));
        QCOMPARE(s->rows, QList<int>{2});
        QCOMPARE(s->byEnter, QList<int>{0});
    }

    // With no current row Enter is the dialog's, as before.
    void noCurrentRowLeavesEnterToTheDialog() {
        const auto s = show();
        QVERIFY(s);
        s->list->setCurrentIndex(QModelIndex());
        QSignalSpy confirmed(s->confirm, &QPushButton::clicked);
        QTest::keyClick(s->list, Qt::Key_Return);
        QCOMPARE(confirmed.count(), 1);
        QVERIFY(s->rows.isEmpty());
    }
};

VK_TEST_CLASS(RowActivationTest)
#include "test_row_activation.moc"
