#include "presentation/widgets/wrapped_text_label.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QTest>

using namespace vk;

namespace wrapped_text_label_test_detail {

// A plain QLabel set up as the label is now: the height it gives is the one to give.
int plainHeight(const QLabel& like, int width) {
    QLabel plain(like.text());
    plain.setWordWrap(like.wordWrap());
    plain.setFont(like.font());
    plain.setContentsMargins(like.contentsMargins());
    plain.setMargin(like.margin());
    plain.setIndent(like.indent());
    plain.setTextFormat(like.textFormat());
    return plain.heightForWidth(width);
}

}  // namespace wrapped_text_label_test_detail

class WrappedTextLabelTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A height kept for a width is given again only while the label is as it was.
    void keptHeightsFollowEveryChange() {
        namespace d = wrapped_text_label_test_detail;
        WrappedTextLabel label(QStringLiteral("Sem snapshot PRE — inferido do extrato, ação registrada"));
        label.setWordWrap(true);
        label.setTextFormat(Qt::PlainText);
        const auto same = [&](int width) {
            return label.heightForWidth(width) == d::plainHeight(label, width);
        };
        for (int width : {40, 120, 40, 600, 120}) QVERIFY(same(width));
        label.setText(label.text() + QStringLiteral(" e mais um trecho que quebra a linha outra vez"));
        QVERIFY(same(120));
        QFont bigger = label.font();
        bigger.setPointSizeF(bigger.pointSizeF() * 1.6);
        label.setFont(bigger);
        QVERIFY(same(120));
        label.setContentsMargins(10, 4, 30, 4);
        QVERIFY(same(120));
        label.setMargin(6);
        QVERIFY(same(120));
        label.setIndent(12);
        QVERIFY(same(120));
        label.setWordWrap(false);
        QVERIFY(same(120));
    }
};

VK_TEST_CLASS(WrappedTextLabelTest)
#include "test_wrapped_text_label.moc"
