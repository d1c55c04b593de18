/*
 * Paints cards filled with status colours and gradients in a shown window and measures, on the
 * pixels, whether their text can be read. One test asks inkOn for the ink of a single fill; the
 * others build real cards for each colour or gradient, once per look. The look goes on the whole
 * application, so a scoped look is opened before each data row and dropped after it. Colours come
 * from the two tables at the top, so a new entry there is tested in both looks with no other
 * change.
 */
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/widgets/finance_kit.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <memory>
#include <optional>

using namespace vk;

namespace filled_card_contrast_test_detail {

void applyLook(bool dark) {
    // Default settings leave the brightness as the only difference between the two looks.
    applyAppTheme(*qApp,
                  AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
}

// The colours of the status and KPI cards, as the screens fill them.
const quint32 kStatusColours[] = {0x38BDF8, 0x22C55E, 0xEAB308, 0xEF4444, 0x64748B};
const QList<QList<QColor>> kGradients = {
    {QColor::fromRgb(0xFF43E97B), QColor::fromRgb(0xFF11998E)},  // the stock's quantity
    {QColor::fromRgb(0xFFFFB347), QColor::fromRgb(0xFFFF6B35)},  // applied value
    {QColor::fromRgb(0xFF4FACFE), QColor::fromRgb(0xFF0066FF)},  // sale potential
};

// The contrast of the text painted inside a card (away from its rounded corners).
double cardTextContrast(QWidget* card, QString* detail) {
    const QImage image = card->grab().toImage();
    // Widget sizes are in logical pixels, the grabbed image in device pixels. At a ratio of 2, a
    // card of 200 by 100 has an inner area of 184 by 84 at (8, 8), which becomes 368 by 168 at
    // (16, 16) in the image.
    const qreal ratio = image.devicePixelRatio();
    const QRect inner = QRect(QPoint(0, 0), card->size()).adjusted(8, 8, -8, -8);
    const QRect area(inner.topLeft() * ratio, inner.size() * ratio);
    return test::textContrast(image, area, detail);
}

}  // namespace filled_card_contrast_test_detail

// White text on the light status colours (yellow, light blue, light green) does not read:
// every filled card's text reaches 4.5:1 on its own fill, in the light and the dark look.
class FilledCardContrastTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    void init() { m_look.emplace(); }
    // Qt Test calls this after a failed row too, so the scoped look never reaches into the next
    // row.
    void cleanup() { m_look.reset(); }

    void inkOnPicksTheReadableOne_data() {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("white");
        QTest::newRow("yellow") << QColor(0xEAB308) << false;
        QTest::newRow("light blue") << QColor(0x38BDF8) << false;
        QTest::newRow("deep red") << QColor(0xB3261E) << true;
        QTest::newRow("indigo") << QColor(0x3949AB) << true;
    }
    void inkOnPicksTheReadableOne() {
        QFETCH(QColor, fill);
        QFETCH(bool, white);
        const QColor ink = inkOn({fill});
        // By the WCAG formula white gives about 1.9:1 on the yellow and about 6.5:1 on the deep
        // red, so the two rows must get different inks.
        QCOMPARE(ink == QColor(Qt::white), white);
        QVERIFY(contrastRatio(ink, fill) >= 4.5);
    }

    void statusCardsRead_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<quint32>("colour");
        for (const quint32 c : filled_card_contrast_test_detail::kStatusColours) {
            // The tag carries the colour, as in light_38bdf8, so a failure names its fill.
            QTest::addRow("light_%06x", c) << false << c;
            QTest::addRow("dark_%06x", c) << true << c;
        }
    }
    void statusCardsRead() {
        namespace d = filled_card_contrast_test_detail;
        QFETCH(bool, dark);
        QFETCH(quint32, colour);
        d::applyLook(dark);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        // fromRgb ignores the alpha byte: 0x38BDF8, whose top byte is zero, still gives an opaque
        // fill.
        auto* fidelizacao =
            new FidelizacaoKpiCard(QStringLiteral("Em risco"), QColor::fromRgb(colour), false);
        fidelizacao->setCount(12);
        auto* fornecedor =
            new FornecedorStatusCard(QStringLiteral("Em atencao"), QColor::fromRgb(colour), false);
        fornecedor->setCount(7);
        row->addWidget(fidelizacao);
        row->addWidget(fornecedor);
        window.resize(480, 140);
        window.show();
        // The layout has sized the cards by the time the window is exposed, and cardTextContrast
        // takes its area from that size.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The casts give both pointers one type; without them the braced list has no common type
        // to deduce.
        for (QWidget* card : {static_cast<QWidget*>(fidelizacao), static_cast<QWidget*>(fornecedor)}) {
            QString detail;
            const double contrast = d::cardTextContrast(card, &detail);
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QStringLiteral("%1: %2 (%3)")
                                    .arg(QString::fromLatin1(card->metaObject()->className()))
                                    .arg(contrast)
                                    .arg(detail)));
        }
    }

    void gradientKpiCardsRead_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("gradient");
        // Rows carry an index into kGradients, which also names the saved picture, as in
        // kpi_card_0_dark.
        for (int i = 0; i < filled_card_contrast_test_detail::kGradients.size(); ++i) {
            QTest::addRow("light_%d", i) << false << i;
            QTest::addRow("dark_%d", i) << true << i;
        }
    }
    void gradientKpiCardsRead() {
        namespace d = filled_card_contrast_test_detail;
        QFETCH(bool, dark);
        QFETCH(int, gradient);
        d::applyLook(dark);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        FinanceGradientKpiCard::Options o;
        o.title = QStringLiteral("Quantidade total");
        o.value = QStringLiteral("1.234,50 kg");
        o.gradient = d::kGradients.at(gradient);
        o.icon = QStringLiteral("scale");
        o.height = 118;
        auto* card = new FinanceGradientKpiCard(o);
        row->addWidget(card);
        window.resize(420, 160);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = test::lowContrastTexts(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // Reached only when the contrast holds, since QVERIFY2 returns from the test on failure.
        test::grabToPng(&window, QStringLiteral("kpi_card_%1_%2").arg(gradient).arg(dark ? "dark" : "light"));
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc output is included after it.
VK_TEST_CLASS(FilledCardContrastTest)
#include "test_filled_card_contrast.moc"
