#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/theme/monochrome_theme.h"
#include "core/ui/theme_apply.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <QVBoxLayout>
#include <QWidget>
#include <optional>

using namespace vk;

namespace test_check_box_looks_detail {

// The strongest contrast any pixel of the area has against the given colour.
double strongestAgainst(const QImage& image, const QRect& area, const QColor& against) {
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(QColor(image.pixel(x, y)), against));
    return best;
}

QRect indicatorOf(QCheckBox& box) {
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
}

}  // namespace test_check_box_looks_detail

// A check box's box can be seen in every look, ticked or not, and a ticked box shows its mark:
// the platform style draws its edge from the window colour, which vanishes on a dark look.
class CheckBoxLooksTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }

    void boxAndMarkStandOut_data() {
        QTest::addColumn<ResolvedTheme>("theme");
        QTest::addColumn<bool>("checked");
        const ResolvedTheme light = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        const ResolvedTheme dark = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark);
        const ResolvedTheme monoLight = MonochromeTheme::resolve(ThemeBrightness::light, false);
        const ResolvedTheme monoDark = MonochromeTheme::resolve(ThemeBrightness::dark, false);
        QTest::newRow("light") << light << false;
        QTest::newRow("light, ticked") << light << true;
        QTest::newRow("dark") << dark << false;
        QTest::newRow("dark, ticked") << dark << true;
        QTest::newRow("black and white, light, ticked") << monoLight << true;
        QTest::newRow("black and white, dark") << monoDark << false;
        QTest::newRow("black and white, dark, ticked") << monoDark << true;
    }
    void boxAndMarkStandOut() {
        using namespace test_check_box_looks_detail;
        QFETCH(ResolvedTheme, theme);
        QFETCH(bool, checked);
        applyAppTheme(*qApp, theme);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* box = new QCheckBox(QStringLiteral("Lembrar usuário e senha"), &page);
        layout->addWidget(box);
        box->setChecked(checked);
        page.resize(260, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        test::grabToPng(&page, QStringLiteral("check_box_") + QTest::currentDataTag());

        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background(image.pixel(image.width() - 1, 0));
        const QRect indicator = indicatorOf(*box);
        QVERIFY(!indicator.isEmpty());
        // The box against the page: at least the 3:1 a control's outline needs.
        QVERIFY2(strongestAgainst(image, indicator, background) >= 3.0, QTest::currentDataTag());
        if (checked) {
            // The mark against the box's own fill, read at its centre edge.
            const QColor fill(image.pixel(indicator.left() + 3, indicator.top() + 3));
            QVERIFY2(strongestAgainst(image, indicator.adjusted(3, 3, -3, -3), fill) >= 3.0,
                     QTest::currentDataTag());
        }
    }
};

VK_TEST_CLASS(CheckBoxLooksTest)
#include "test_check_box_looks.moc"
