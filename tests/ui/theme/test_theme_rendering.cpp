/*
 * Draws a small sample window under several themes and compares pixels of the grabbed image with
 * the colours the theme resolved to. A theme is applied to the sample's root or to the whole
 * application, then the sample is rendered and read back at points mapped from each widget. The
 * application-wide test changes state shared by the process, so it puts the palette back and
 * clears the style sheet once its sample is gone.
 */
#include "core/theme/app_theme.h"
#include "core/theme/monochrome_theme.h"
#include "core/ui/theme_apply.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace test_theme_rendering_detail {

// A small screen: a heading, a filled button, a text field and a divider.
struct Sample {
    QWidget root;
    QLabel* heading = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
    QFrame* divider = nullptr;

    Sample() {
        root.setAutoFillBackground(true);
        root.resize(360, 240);
        auto* layout = new QVBoxLayout(&root);
        heading = new QLabel(QStringLiteral("HHHH"));
        // Set before the window is first shown: Qt does not re-evaluate style sheet selectors on a
        // property when it changes later.
        heading->setProperty("vkText", QStringLiteral("headlineLarge"));
        button = new QPushButton(QStringLiteral("OK"));
        button->setProperty("vkButton", QStringLiteral("filled"));
        // With 160 pixels of width the short centred label stays clear of the point 8 pixels in,
        // where the fill is read.
        button->setMinimumSize(160, 44);
        field = new QLineEdit;
        divider = new QFrame;
        divider->setProperty("vkRole", QStringLiteral("divider"));
        layout->addWidget(heading);
        layout->addWidget(button, 0, Qt::AlignLeft);
        layout->addWidget(field);
        layout->addWidget(divider);
        // Takes the spare height, so the widgets above are not stretched to fill the window.
        layout->addStretch();
    }

    // Gives a null image when the window is not exposed in time, so callers check for that before
    // reading pixels. Waiting also means the layout has placed the children before their positions
    // are mapped.
    QImage render() {
        root.show();
        if (!QTest::qWaitForWindowExposed(&root)) return {};
        return root.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // The point is in the widget's own coordinates, and the widget must sit under root for the
    // mapping to hold. Image pixels are taken to match logical ones.
    QColor at(const QImage& image, QWidget* w, QPoint p) const {
        return QColor::fromRgba(image.pixel(w->mapTo(&root, p)));
    }
};

// Blends by the upper colour's alpha and returns an opaque colour; the lower one's alpha is
// ignored, so it should be opaque. Black at alpha 128 over white gives 255 * (1 - 128/255) = 127
// in each channel.
QColor composite(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    auto mix = [a](int top, int bottom) { return int(std::lround(top * a + bottom * (1.0 - a))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

// Compares channel by channel and ignores alpha: with a tolerance of 1, reds of 100 and 101 match,
// 100 and 102 do not.
bool near(const QColor& a, const QColor& b, int tolerance = 1) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The mask drops alpha, and blended pixels at the edges of letters do not count. The area must lie
// inside the image; its bottom and right are inclusive in QRect, hence the <= in both loops.
int countExactly(const QImage& image, const QRect& area, const QColor& color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF)) ++n;
    return n;
}

ResolvedTheme colourTheme(AppThemePreset preset, QRgb seed, ThemeBrightness b) {
    ThemeSettings s;
    s.preset = preset;
    s.seedColor = QColor::fromRgba(seed);
    return AppTheme::resolve(s, b);
}

// A failed check returns from this helper only, so the calling test carries on with its next line.
void checkDrawn(Sample& sample, const ResolvedTheme& theme) {
    const QImage image = sample.render();
    QVERIFY(!image.isNull());
    const QColor background = theme.components.scaffoldBackground;

    // This point falls in the margin around the layout, where no child covers the window.
    // Comparing names leaves alpha out.
    QCOMPARE(QColor(image.pixel(2, 2)).name(), background.name());
    // Beside the heading's letters the window shows through; the letters are the text colour.
    QCOMPARE(sample.at(image, sample.heading, QPoint(sample.heading->width() - 3, 2)).name(),
             background.name());
    const QRect headingArea(sample.heading->mapTo(&sample.root, QPoint(0, 0)), sample.heading->size());
    // Only solid pixels in the strokes match exactly, so the threshold is a modest minimum rather
    // than the full area of the letters.
    QVERIFY2(countExactly(image, headingArea, theme.text.headline) >= 40,
             qPrintable(QStringLiteral("heading pixels in ") + theme.text.headline.name()));

    // The filled button: its fill away from the label, and its label colour.
    const QColor fill = sample.at(image, sample.button, QPoint(8, sample.button->height() / 2));
    QCOMPARE(fill.name(), theme.components.filledButton.background.name());
    const QRect buttonArea(sample.button->mapTo(&sample.root, QPoint(0, 0)), sample.button->size());
    QVERIFY(countExactly(image, buttonArea, theme.components.filledButton.foreground) >= 5);

    // The text field's left border.
    const QColor edge = sample.at(image, sample.field, QPoint(0, sample.field->height() / 2));
    // The theme's border colour may be translucent, so the expected value is that colour blended
    // over the window's background, with slack for rounding.
    QVERIFY2(near(edge, composite(theme.components.inputBorder, background), 2),
             qPrintable(edge.name() + QLatin1String(" vs ") +
                        composite(theme.components.inputBorder, background).name()));

    // The divider line.
    QCOMPARE(sample.divider->height(), 1);
    // Row 0 is the divider's only row, as the height check has just established.
    const QColor line = sample.at(image, sample.divider, QPoint(sample.divider->width() / 2, 0));
    QVERIFY2(near(line, composite(theme.components.divider, background)), qPrintable(line.name()));
}

}  // namespace test_theme_rendering_detail

class ThemeRenderingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void looks_data() {
        QTest::addColumn<ResolvedTheme>("theme");
        QTest::newRow("light") << test_theme_rendering_detail::colourTheme(AppThemePreset::padrao, 0xFF0057B8,
                                                                           ThemeBrightness::light);
        QTest::newRow("dark") << test_theme_rendering_detail::colourTheme(AppThemePreset::padrao, 0xFF0057B8,
                                                                          ThemeBrightness::dark);
        QTest::newRow("verde dark") << test_theme_rendering_detail::colourTheme(
            AppThemePreset::verde, 0xFF00E676, ThemeBrightness::dark);
        QTest::newRow("black and white, light") << MonochromeTheme::resolve(ThemeBrightness::light, false);
        QTest::newRow("black and white, dark") << MonochromeTheme::resolve(ThemeBrightness::dark, false);
    }
    void looks() {
        QFETCH(ResolvedTheme, theme);
        test_theme_rendering_detail::Sample sample;
        applyThemeTo(sample.root, theme);
        test_theme_rendering_detail::checkDrawn(sample, theme);
        // The theme was applied to the root alone, so the button has to find it through its
        // parent.
        QCOMPARE(themeOf(sample.button), theme);
    }

    void blackAndWhiteIsOnlyGreys() {
        test_theme_rendering_detail::Sample sample;
        const ResolvedTheme theme = MonochromeTheme::resolve(ThemeBrightness::dark, false);
        applyThemeTo(sample.root, theme);
        const QImage image = sample.render();
        QVERIFY(!image.isNull());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // A grey has three equal channels: 1E1E1E passes, 1E1E1F fails. Coloured fringes
                // from subpixel text smoothing would fail too.
                if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                    QFAIL(qPrintable(QStringLiteral("colour at %1,%2").arg(x).arg(y)));
            }
    }

    void applicationWideLook() {
        // Read before the theme is applied, or the value put back at the end would be the dark
        // one.
        const QPalette oldPalette = QApplication::palette();
        const ResolvedTheme dark = test_theme_rendering_detail::colourTheme(
            AppThemePreset::padrao, 0xFF0057B8, ThemeBrightness::dark);
        applyAppTheme(*qApp, dark);
        {
            // The sample gets no theme of its own, so what it draws must come from the
            // application. The inner scope destroys it before the look is reset.
            test_theme_rendering_detail::Sample sample;
            test_theme_rendering_detail::checkDrawn(sample, dark);
            QCOMPARE(themeOf(sample.field), dark);

            // A tree with a look of its own keeps it inside the application's.
            const ResolvedTheme mono = MonochromeTheme::resolve(ThemeBrightness::light, false);
            QWidget* inner = new QWidget(&sample.root);
            applyThemeTo(*inner, mono);
            // Created after the theme was applied to its parent, so the lookup must also work for
            // widgets added later.
            auto* child = new QLabel(inner);
            QVERIFY(themeOf(child).monochromeVisual);
            // The inner look must not leak upwards to the window that holds it.
            QCOMPARE(themeOf(&sample.root), dark);
        }
        // Left in place, the sheet and palette would carry over into tests that run later in the
        // same process.
        qApp->setStyleSheet(QString());
        QApplication::setPalette(oldPalette);
    }
};

VK_TEST_CLASS(ThemeRenderingTest)
#include "test_theme_rendering.moc"
