/*
 * Lays a row of chips out at their own size hints under the light and the dark theme, then
 * compares the label each one shows with the label it was given. The theme is applied to the whole
 * application before the chips are built, so they are measured and drawn with it. A picture of the
 * row is also saved for each look.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <memory>
#include <optional>

using namespace vk;

// The "most selected" chips at the size they ask for, in both looks.
class CompactUsageChipTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    // Made here and dropped in cleanupTestCase, so it spans both rows and the themes they apply.
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }

    // A short label is drawn whole at the chip's own width, never cut by a fraction of a pixel;
    // only a label beyond the chip's widest is cut with "…".
    void labelsFitTheChipsOwnWidth_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void labelsFitTheChipsOwnWidth() {
        QFETCH(QString, look);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        // The last label has to stay the overlong one, since the checks below treat it apart. The
        // spaces around "Cobre" are part of what must be shown.
        const QStringList labels{
            QStringLiteral("Ferro"),    QStringLiteral(" Cobre "),
            QStringLiteral("Alumínio"), QStringLiteral("Aço inox"),
            QStringLiteral("Latão"),    QStringLiteral("Metal misturado de sucata pesada da obra do galpão")};
        QList<CompactUsageChip*> chips;
        for (const QString& label : labels) {
            auto* chip = new CompactUsageChip(label, {}, &row);
            layout->addWidget(chip);
            chips.append(chip);
        }
        // The stretch takes the spare width of the row, so the chips are not widened past their
        // hints.
        layout->addStretch(1);
        row.resize(1366, 60);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        test::grabToPng(&row, QStringLiteral("compact_usage_chips_") + look);
        // Stops before the last chip, the one that is meant to be cut.
        for (int i = 0; i + 1 < chips.size(); ++i) {
            // Checked along with the label: a chip wider than its hint could show the text whole
            // even if the hint were too small.
            QCOMPARE(chips[i]->width(), chips[i]->sizeHint().width());
            QCOMPARE(chips[i]->shownLabel(), labels[i]);
        }
        // 0x2026 is the single character "…", not three dots.
        QVERIFY(chips.last()->shownLabel().endsWith(QChar(0x2026)));
    }
};

VK_TEST_CLASS(CompactUsageChipTest)
#include "test_compact_usage_chip.moc"
