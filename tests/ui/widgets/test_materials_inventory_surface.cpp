/*
 * Checks the page, card, border and input colours under the dark and the light theme, and the box
 * that paints the page colour behind a child. The colour test applies a resolved theme to the
 * application and then asks for colours through a bare widget, so the theme has to be applied
 * first. The fallback test passes an altered theme straight in and leaves the application alone.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>
#include <optional>

using namespace vk;

// The surface colours shared by the materials and stock screens, in both looks.
class MaterialsInventorySurfaceTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    // Held across all tests of the class and released in cleanupTestCase, not when the test object
    // dies.
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }

    void coloursFollowTheLook_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("fundo");
        QTest::addColumn<QRgb>("card");
        QTest::addColumn<QRgb>("borda");
        // QRgb is laid out as alpha, red, green, blue, so a leading FF means opaque.
        QTest::newRow("dark") << true << QRgb(0xFF000000) << QRgb(0xFF151B2E) << QRgb(0xFF2A3348);
        // Black at 8 % opacity: alpha 20 of 255.
        QTest::newRow("light") << false << QRgb(0xFFFFFFFF) << QRgb(0xFFF4F6FB) << QRgb(0x14000000);
    }
    void coloursFollowTheLook() {
        QFETCH(bool, dark);
        QFETCH(QRgb, fundo);
        QFETCH(QRgb, card);
        QFETCH(QRgb, borda);
        const ResolvedTheme theme =
            AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light);
        applyAppTheme(*qApp, theme);
        QWidget context;
        QCOMPARE(MaterialsInventorySurface::escuro(theme), dark);
        // rgba() keeps the alpha. With rgb() the light border, 0x14000000, would compare as opaque
        // black.
        QCOMPARE(MaterialsInventorySurface::fundo(&context).rgba(), fundo);
        QCOMPARE(MaterialsInventorySurface::card(&context).rgba(), card);
        QCOMPARE(MaterialsInventorySurface::borda(&context).rgba(), borda);
        QCOMPARE(MaterialsInventorySurface::campo(&context), theme.colors.secondaryContainer);
    }

    // A scheme without a secondary container fills the inputs with its secondary colour.
    void inputFillFallsBackToSecondary() {
        ResolvedTheme theme = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        // A default-made QColor is invalid, which is how a scheme without this colour is
        // represented.
        theme.colors.secondaryContainer = QColor();
        QCOMPARE(MaterialsInventorySurface::campo(theme), theme.colors.secondary);
    }

    // The wrapped child fills the box, and the box paints the page colour around nothing else.
    void wrapPaintsThePageBehindTheChild() {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        // Made without a parent: the wrapper adopts it, so deleting the box deletes the child too.
        auto* child = new QWidget;
        std::unique_ptr<QWidget> box(MaterialsInventorySurface::envolverFundo(child));
        QCOMPARE(child->parentWidget(), box.get());
        box->resize(80, 40);
        // The box is never shown, so the grab is what lays it out; the child's size is compared
        // only afterwards.
        const QImage shot = box->grab().toImage();
        QCOMPARE(shot.pixelColor(2, 2).rgb(), QColor(Qt::black).rgb());
        QCOMPARE(child->size(), box->size());
    }
};

VK_TEST_CLASS(MaterialsInventorySurfaceTest)
#include "test_materials_inventory_surface.moc"
