#include "core/ui/page_scroll_area.h"
#include "support/scroll_height_checks.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QMargins>
#include <QScrollArea>
#include <QSize>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

using namespace vk;

namespace test_scroll_height_checks_detail {

const QString kFalta =
    QStringLiteral("Falta o endereço completo do beneficiário: rua, número, bairro e CEP.");
const QString kComo = QStringLiteral("Abra o cadastro do cliente e preencha o endereço antes de pagar.");

// A notice's details: two short wrapped lines in a column, which a label's size hint measures at
// a guessed width far narrower than the one they are shown at.
QWidget* details(bool stretchBelow) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : {kFalta, kComo}) {
        auto* label = new QLabel(text, body);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    if (stretchBelow) column->addStretch(1);
    return body;
}

// An area that asks for what it holds measured at its own width, with its frame and its view's
// margins once each, as an area sized by what it holds should; `twice` counts the margins twice.
class MeasuredArea : public PageScrollArea {
  public:
    // `least` keeps the area at that height at least, as details filled once read keep theirs.
    MeasuredArea(int margin, bool twice, int least = 0)
        : PageScrollArea(Qt::Vertical), m_twice(twice), m_least(least) {
        setViewportMargins(0, margin, 0, margin);
        if (least > 0) setProperty("vkLeastHeight", least);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QMargins m = viewportMargins();
        const int around = 2 * frameWidth() + (m_twice ? 2 : 1) * (m.top() + m.bottom());
        return std::max(m_least,
                        widget()->heightForWidth(width - 2 * frameWidth() - m.left() - m.right()) + around);
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

  private:
    bool m_twice;
    int m_least;
};

// An area that asks for a height for its width but measures what it holds by its size hint: an
// area inside it by that area's hint (which reads its content's hint once, its wrapped lines at a
// narrower guessed width), lines by theirs. `atWidth` measures an area inside it by what that
// holds at the width it gets, as it should.
class HintArea : public PageScrollArea {
  public:
    explicit HintArea(bool atWidth) : PageScrollArea(Qt::Vertical), m_atWidth(atWidth) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget* held = widget();
        if (const auto* inner = qobject_cast<const QScrollArea*>(held); m_atWidth && inner)
            return inner->widget()->heightForWidth(width);
        return held->sizeHint().height();
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

  private:
    bool m_atWidth;
};

}  // namespace test_scroll_height_checks_detail

// scrollAreasTallerThanTheirContent finds a scroll area that has the height it asks for while its
// view stands taller than what it holds needs at the view's width: the band under the last line
// (or spread between the lines) a measure at a narrower width or a margin counted twice leaves.
// An area measured at its width, one whose content scrolls, a page stretched by its panel and one
// kept at a least height on purpose are clean.
class ScrollHeightChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void bandsBelowTheContentAreFound_data() {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<bool>("every");
        QTest::addColumn<bool>("found");
        QTest::newRow("an area measuring an area it holds by its hint")
            << QStringLiteral("byHint") << false << true;
        QTest::newRow("the same measuring its lines by their hint")
            << QStringLiteral("linesByHint") << false << true;
        QTest::newRow("the view's margins counted twice") << QStringLiteral("twice") << false << true;
        QTest::newRow("wrapped lines under Qt's hint, every area judged")
            << QStringLiteral("hint") << true << true;
        QTest::newRow("the same with the room kept below the lines")
            << QStringLiteral("stretch") << true << true;
        QTest::newRow("an area in an area, every area judged") << QStringLiteral("nested") << true << true;
        QTest::newRow("wrapped lines under Qt's hint, the measuring judged")
            << QStringLiteral("hint") << false << false;
        QTest::newRow("an area measured at its width") << QStringLiteral("measured") << false << false;
        QTest::newRow("the same holding an area") << QStringLiteral("measuredNested") << false << false;
        QTest::newRow("the same with margins counted once") << QStringLiteral("once") << false << false;
        QTest::newRow("an area kept at a least height") << QStringLiteral("least") << false << false;
        QTest::newRow("what it holds scrolls") << QStringLiteral("scrolls") << true << false;
        QTest::newRow("a page stretched by its panel") << QStringLiteral("page") << true << false;
        QTest::newRow("an area with a minimum height") << QStringLiteral("minimum") << true << false;
    }
    void bandsBelowTheContentAreFound() {
        namespace d = test_scroll_height_checks_detail;
        QFETCH(QString, kase);
        QFETCH(bool, every);
        QFETCH(bool, found);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QScrollArea* area = nullptr;
        if (kase == QStringLiteral("twice") || kase == QStringLiteral("once") ||
            kase == QStringLiteral("measured") || kase == QStringLiteral("least")) {
            const bool margins = kase == QStringLiteral("twice") || kase == QStringLiteral("once");
            area = new d::MeasuredArea(margins ? 6 : 0, kase == QStringLiteral("twice"),
                                       kase == QStringLiteral("least") ? 160 : 0);
            area->setWidget(d::details(false));
        } else if (kase == QStringLiteral("nested") || kase == QStringLiteral("byHint") ||
                   kase == QStringLiteral("measuredNested")) {
            if (kase == QStringLiteral("nested"))
                area = new PageScrollArea(Qt::Vertical);
            else
                area = new d::HintArea(kase == QStringLiteral("measuredNested"));
            auto* inner = new PageScrollArea(Qt::Vertical);
            inner->setObjectName(QStringLiteral("innerArea"));
            // As short as what it holds: a scroll area's own least height leaves room for its bars.
            inner->setMinimumHeight(1);
            inner->setWidget(d::details(false));
            area->setWidget(inner);
        } else if (kase == QStringLiteral("linesByHint")) {
            area = new d::HintArea(false);
            area->setWidget(d::details(false));
        } else if (kase == QStringLiteral("scrolls")) {
            area = new PageScrollArea(Qt::Vertical);
            QWidget* body = d::details(false);
            for (int i = 0; i < 40; ++i) body->layout()->addWidget(new QLabel(d::kComo, body));
            area->setWidget(body);
            area->setFixedHeight(120);
        } else {
            area = new PageScrollArea(Qt::Vertical);
            area->setWidget(d::details(kase == QStringLiteral("stretch")));
        }
        area->setObjectName(QStringLiteral("detalhesArea"));
        if (kase == QStringLiteral("minimum")) area->setMinimumHeight(160);
        // A page fills its panel; the others take the height they ask for, the rest kept below.
        column->addWidget(area, kase == QStringLiteral("page") ? 1 : 0);
        if (kase != QStringLiteral("page")) column->addStretch(1);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = test::scrollAreasTallerThanTheirContent(
            &window, every ? test::ScrollAreasJudged::all : test::ScrollAreasJudged::measuringWhatTheyHold);
        if (!found) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().contains(QStringLiteral("#detalhesArea is")) &&
                     faults.first().contains(QStringLiteral("taller than what it holds")),
                 qPrintable(faults.first()));
    }
};

VK_TEST_CLASS(ScrollHeightChecksTest)
#include "test_scroll_height_checks.moc"
