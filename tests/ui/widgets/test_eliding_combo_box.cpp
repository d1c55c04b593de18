#include "presentation/widgets/eliding_combo_box.h"
#include "support/cut_combo_checks.h"
#include "support/test_registry.h"

#include <QChar>
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

using namespace vk;

namespace eliding_combo_box_test_detail {

const QString kEndereco =
    QStringLiteral("Ampliação do galpão norte · Rua Comendador Araújo · 1450 · Curitiba");

}  // namespace eliding_combo_box_test_detail

// A choice box too narrow for its chosen text ends it with an ellipsis, the whole text on its
// tooltip; a plain one clips it mid-word, which the check of cut combo texts refuses.
class ElidingComboBoxTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aNarrowBoxEndsItsTextWithAnEllipsis_data() {
        QTest::addColumn<bool>("eliding");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fault");
        QTest::newRow("plain, narrow: clipped") << false << 200 << true;
        QTest::newRow("eliding, narrow: an ellipsis") << true << 200 << false;
        QTest::newRow("eliding, wide: whole") << true << 0 << false;
    }
    void aNarrowBoxEndsItsTextWithAnEllipsis() {
        namespace d = eliding_combo_box_test_detail;
        QFETCH(bool, eliding);
        QFETCH(int, width);
        QFETCH(bool, fault);
        QWidget host;
        QComboBox* box = eliding ? new ElidingComboBox(&host) : new QComboBox(&host);
        box->setObjectName(QStringLiteral("alocarEndereco"));
        box->addItems({QStringLiteral("Matriz"), d::kEndereco});
        box->setCurrentIndex(1);
        box->resize(width > 0 ? width : box->sizeHint().width(), box->sizeHint().height());
        host.resize(box->width() + 20, 60);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QStringList faults = test::cutComboTexts(&host);
        QCOMPARE(!faults.isEmpty(), fault);
        if (!eliding) return;
        // What it chooses and reads out stays the whole text; the tooltip gives it while it is cut.
        QCOMPARE(box->currentText(), d::kEndereco);
        QCOMPARE(box->toolTip(), width > 0 ? d::kEndereco : QString());
        box->setCurrentIndex(0);
        QTRY_COMPARE(box->toolTip(), QString());
    }
};

VK_TEST_CLASS(ElidingComboBoxTest)
#include "test_eliding_combo_box.moc"
