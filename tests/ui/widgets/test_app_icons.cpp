/*
 * Draws the icons returned by allAppIcons() at several sizes, ratios and inks, and checks how an
 * icon behaves once it sits on a button. The first test works on bare pixmaps, the second on a
 * tool button whose palette changes, the third on an icon that holds one picture for the off state
 * and one for the on state. Ink is judged by the pixel of greatest alpha, because the soft edges
 * of a shape are too faint to tell its colour. The tests share no state.
 */
#include "presentation/widgets/app_icon.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;

// Every icon of the program is drawn from its own resources, whatever fonts the machine has.
class AppIconsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void everyIconDrawsSomething_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("16 px, dark ink") << 16 << 1.0 << QColor(0x1F, 0x1F, 0x1F);
        QTest::newRow("22 px at 2x, light ink") << 22 << 2.0 << QColor(0xE6, 0xE6, 0xE6);
        QTest::newRow("48 px, white") << 48 << 1.0 << QColor(Qt::white);
    }
    void everyIconDrawsSomething() {
        // The size is in logical pixels and the ratio scales it to device pixels, so the row of 22
        // at 2.0 expects a pixmap of 44 by 44.
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        QFETCH(QColor, ink);
        const QList<AppIcon> icons = allAppIcons();
        QVERIFY(!icons.isEmpty());
        for (AppIcon icon : icons) {
            const QString resource = appIconResource(icon);
            // The path is checked by itself first, so a picture missing from the resources fails
            // with its path rather than as a blank pixmap further down.
            QVERIFY2(resource.startsWith(QStringLiteral(":/icons/")) && QFile::exists(resource),
                     qPrintable(resource));
            const QPixmap pixmap = appIconPixmap(icon, ink, size, ratio);
            QCOMPARE(pixmap.size(), QSize(qRound(size * ratio), qRound(size * ratio)));
            QVERIFY2(test::hasVisiblePixels(pixmap.toImage()), qPrintable(resource));
            // Painted in the colour asked for, not in the picture's own.
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            // Starts at alpha 0, so a fully transparent pixel never replaces it. The comparison is
            // strict, so among pixels of equal alpha the first one found, row by row, is kept.
            QColor densest(Qt::transparent);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() > densest.alpha()) densest = image.pixelColor(x, y);
            // Each channel may be off by up to 8, which leaves room for rounding in the blending:
            // for ink 0x1F (31) a red from 23 to 39 passes.
            const bool inked = qAbs(densest.red() - ink.red()) <= 8 &&
                               qAbs(densest.green() - ink.green()) <= 8 &&
                               qAbs(densest.blue() - ink.blue()) <= 8;
            QVERIFY2(inked, qPrintable(resource + QStringLiteral(": ") + densest.name()));
            QVERIFY2(!appIcon(icon, ink, size).isNull(), qPrintable(resource));
        }
    }

    // An icon-only button shows no text (no glyph left to a font), says what it does, and its icon
    // follows the look: light ink on a dark palette.
    void iconButtonFollowsTheLook() {
        QToolButton button;
        // Given a text first, so that the empty text checked below is the work of
        // setButtonAppIcon.
        button.setText(QStringLiteral("x"));
        QPalette light = button.palette();
        light.setColor(QPalette::ButtonText, QColor(0x1F, 0x1F, 0x1F));
        button.setPalette(light);
        setButtonAppIcon(&button, AppIcon::close, QStringLiteral("Fechar"), 20);
        QVERIFY(button.text().isEmpty());
        QCOMPARE(button.toolTip(), QStringLiteral("Fechar"));
        QCOMPARE(button.accessibleName(), QStringLiteral("Fechar"));
        QCOMPARE(button.iconSize(), QSize(20, 20));
        // Asks the button for its icon at every call, so it sees the icon in place after a palette
        // change and not a copy taken earlier.
        const auto inkOf = [&button] {
            const QImage image =
                button.icon().pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
            QColor densest(Qt::transparent);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() > densest.alpha()) densest = image.pixelColor(x, y);
            return densest;
        };
        // The ink 0x1F has a lightness of 31 and the ink 0xE6 one of 230, so the limits 60 and 200
        // tell them apart with room for rounding.
        QVERIFY(inkOf().lightness() < 60);
        QPalette dark = light;
        dark.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
        button.setPalette(dark);
        QVERIFY(inkOf().lightness() > 200);
        // Set again: one tint, not two fighting over the icon.
        setButtonAppIcon(&button, AppIcon::refresh, QString(), 20);
        // The second call passed an empty tip, which leaves the earlier one in place.
        QCOMPARE(button.toolTip(), QStringLiteral("Fechar"));
        QVERIFY(inkOf().lightness() > 200);
    }

    // A chosen row's mark follows its button's state, whoever turns it: the "on" picture while
    // checked, the "off" one otherwise, sharp at both scales.
    void anIconByStateFollowsTheCheckedState() {
        const QIcon icon = iconByState(appIcon(AppIcon::photoCamera, Qt::black, 24),
                                       appIcon(AppIcon::checkCircle, Qt::blue, 24), 24);
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage off = icon.pixmap(QSize(24, 24), ratio, QIcon::Normal, QIcon::Off).toImage();
            const QImage on = icon.pixmap(QSize(24, 24), ratio, QIcon::Normal, QIcon::On).toImage();
            // At ratio 2.0 the image has to be 48 by 48 device pixels; a 24 pixel picture would be
            // blurred on such a screen.
            QCOMPARE(off.size(), QSize(24, 24) * ratio);
            QVERIFY(off != on);
            // Both sides are converted to one format, since images of different formats do not
            // compare equal even when they look the same.
            QCOMPARE(on.convertToFormat(QImage::Format_ARGB32), appIcon(AppIcon::checkCircle, Qt::blue, 24)
                                                                    .pixmap(QSize(24, 24), ratio)
                                                                    .toImage()
                                                                    .convertToFormat(QImage::Format_ARGB32));
        }
        QPushButton button;
        button.setCheckable(true);
        button.setIcon(icon);
        const auto shown = [&button] { return button.grab().toImage(); };
        const QImage before = shown();
        button.setChecked(true);
        QVERIFY(shown() != before);
    }
};

VK_TEST_CLASS(AppIconsTest)
#include "test_app_icons.moc"
