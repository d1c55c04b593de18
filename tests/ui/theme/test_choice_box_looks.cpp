#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/theme/monochrome_theme.h"
#include "core/ui/theme_apply.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <QVBoxLayout>
#include <QWidget>
#include <optional>

using namespace vk;

namespace test_choice_box_looks_detail {

// The strongest contrast any pixel of the area has against the given colour.
double strongestAgainst(const QImage& image, const QRect& area, const QColor& against) {
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(QColor(image.pixel(x, y)), against));
    return best;
}

QRect indicatorOf(QAbstractButton& box, bool radio) {
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                       &option, &box);
}

}  // namespace test_choice_box_looks_detail

// A check box's box and a radio button's ring can be seen in every look, chosen or not, and a
// chosen one shows its mark: the platform style draws their edge from the window colour, which
// vanishes on a dark look.
class ChoiceBoxLooksTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }

    void boxAndMarkStandOut_data() {
        QTest::addColumn<ResolvedTheme>("theme");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("radio");
        const ResolvedTheme light = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        const ResolvedTheme dark = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark);
        const ResolvedTheme monoLight = MonochromeTheme::resolve(ThemeBrightness::light, false);
        const ResolvedTheme monoDark = MonochromeTheme::resolve(ThemeBrightness::dark, false);
        QTest::newRow("light") << light << false << false;
        QTest::newRow("light, ticked") << light << true << false;
        QTest::newRow("dark") << dark << false << false;
        QTest::newRow("dark, ticked") << dark << true << false;
        QTest::newRow("black and white, light, ticked") << monoLight << true << false;
        QTest::newRow("black and white, dark") << monoDark << false << false;
        QTest::newRow("black and white, dark, ticked") << monoDark << true << false;
        QTest::newRow("radio, light") << light << false << true;
        QTest::newRow("radio, light, chosen") << light << true << true;
        QTest::newRow("radio, dark") << dark << false << true;
        QTest::newRow("radio, dark, chosen") << dark << true << true;
        QTest::newRow("radio, black and white, dark, chosen") << monoDark << true << true;
    }
    void boxAndMarkStandOut() {
        using namespace test_choice_box_looks_detail;
        QFETCH(ResolvedTheme, theme);
        QFETCH(bool, checked);
        QFETCH(bool, radio);
        applyAppTheme(*qApp, theme);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        QAbstractButton* box = radio ? static_cast<QAbstractButton*>(new QRadioButton(
                                           QStringLiteral("Quantidade com 3 casas decimais"), &page))
                                     : new QCheckBox(QStringLiteral("Lembrar usuário e senha"), &page);
        layout->addWidget(box);
        box->setChecked(checked);
        page.resize(260, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        test::grabToPng(&page, QStringLiteral("choice_box_") + QTest::currentDataTag());

        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background(image.pixel(image.width() - 1, 0));
        const QRect indicator = indicatorOf(*box, radio);
        QVERIFY(!indicator.isEmpty());
        // The box against the page: at least the 3:1 a control's outline needs.
        QVERIFY2(strongestAgainst(image, indicator, background) >= 3.0, QTest::currentDataTag());
        if (checked && !radio) {
            // The mark against the box's own fill, read at its centre edge.
            const QColor fill(image.pixel(indicator.left() + 3, indicator.top() + 3));
            QVERIFY2(strongestAgainst(image, indicator.adjusted(3, 3, -3, -3), fill) >= 3.0,
                     QTest::currentDataTag());
        }
        if (radio) {
            // The ring's centre is the page's colour until chosen, then the accent's dot.
            const QColor centre(image.pixel(indicator.center()));
            QCOMPARE(contrastRatio(centre, background) >= 3.0, checked);
        }
    }

    // On a container of a colour of its own (the login's dark green card) that carries the
    // rings chosen against it, the box's edge and its ticked fill still stand out at 3:1 in
    // both looks: the application's edge is the text colour, dark in the light look.
    void boxStandsOutOnAContainerOfItsOwn_data() {
        QTest::addColumn<ResolvedTheme>("theme");
        QTest::addColumn<bool>("checked");
        const ResolvedTheme light = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        const ResolvedTheme dark = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark);
        QTest::newRow("light") << light << false;
        QTest::newRow("light, ticked") << light << true;
        QTest::newRow("dark") << dark << false;
        QTest::newRow("dark, ticked") << dark << true;
    }
    void boxStandsOutOnAContainerOfItsOwn() {
        using namespace test_choice_box_looks_detail;
        QFETCH(ResolvedTheme, theme);
        QFETCH(bool, checked);
        applyAppTheme(*qApp, theme);
        const QColor green(0x12, 0x3D, 0x27);
        QWidget page;
        page.setObjectName(QStringLiteral("greenCard"));
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet(QStringLiteral("#greenCard { background-color: #123D27; }"
                                          "#greenCard QCheckBox { color: #E8F5E9; }") +
                           theme.focusRingSheet(QStringLiteral("#greenCard"), green));
        auto* layout = new QVBoxLayout(&page);
        auto* box = new QCheckBox(QStringLiteral("Lembrar usuário e senha"), &page);
        layout->addWidget(box);
        box->setChecked(checked);
        page.resize(260, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        test::grabToPng(&page, QStringLiteral("choice_box_on_green_") + QTest::currentDataTag());

        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect indicator = indicatorOf(*box, false);
        QVERIFY(!indicator.isEmpty());
        QVERIFY2(strongestAgainst(image, indicator, green) >= 3.0, QTest::currentDataTag());
        if (checked) {
            const QColor fill(image.pixel(indicator.left() + 3, indicator.top() + 3));
            QVERIFY2(contrastRatio(fill, green) >= 3.0, QTest::currentDataTag());
            QVERIFY2(strongestAgainst(image, indicator.adjusted(3, 3, -3, -3), fill) >= 3.0,
                     QTest::currentDataTag());
        }
    }

    // A switch shows its state by where its thumb stands: on the left when off, on the right
    // when on, readable on the track in every look.
    void switchThumbShowsTheState_data() {
        QTest::addColumn<ResolvedTheme>("theme");
        QTest::addColumn<bool>("checked");
        const ResolvedTheme light = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        const ResolvedTheme dark = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark);
        QTest::newRow("light, off") << light << false;
        QTest::newRow("light, on") << light << true;
        QTest::newRow("dark, off") << dark << false;
        QTest::newRow("dark, on") << dark << true;
        QTest::newRow("black and white, dark, on")
            << MonochromeTheme::resolve(ThemeBrightness::dark, false) << true;
    }
    void switchThumbShowsTheState() {
        using namespace test_choice_box_looks_detail;
        QFETCH(ResolvedTheme, theme);
        QFETCH(bool, checked);
        applyAppTheme(*qApp, theme);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* toggle = new QCheckBox(QStringLiteral("Som da animação"), &page);
        toggle->setProperty("vkSwitch", true);
        layout->addWidget(toggle);
        toggle->setChecked(checked);
        page.resize(260, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        test::grabToPng(&page, QStringLiteral("choice_box_switch_") + QTest::currentDataTag());

        const QImage image = toggle->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect track = indicatorOf(*toggle, false);
        QVERIFY(track.width() >= 30);
        // The track's own colour, read between the thumb's two places.
        const QColor trackColour(image.pixel(track.center().x(), track.top() + 4));
        const QRect left(track.left() + 4, track.top() + 4, track.width() / 2 - 6, track.height() - 8);
        const QRect right = left.translated(track.width() / 2, 0);
        const double onLeft = strongestAgainst(image, left, trackColour);
        const double onRight = strongestAgainst(image, right, trackColour);
        QVERIFY2(std::max(onLeft, onRight) >= 3.0, QTest::currentDataTag());
        QCOMPARE(onRight > onLeft, checked);
    }
};

VK_TEST_CLASS(ChoiceBoxLooksTest)
#include "test_choice_box_looks.moc"
