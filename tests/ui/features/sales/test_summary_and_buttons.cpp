/*
 * Checks the desktop parts around a sale or purchase: the summary panel with its two layouts, the
 * action button rows, the cache-busting image address and the picture of the selected material.
 * Panel and buttons are driven by a Fields value, so tests change a copy of it and look at which
 * widgets, texts and sizes result. Tests that show the panel settle its layout before measuring.
 * The picture test loads from a local fake server and awaits each result, while the address test
 * uses a fake clock that moves only when told.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/utils/material_preview_address.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/selected_material_image.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace test_summary_and_buttons_detail {

// The common starting point: a prominent strip with a visible total and the money toggle. It
// returns a value, so a test can change its copy without touching the others.
SummaryInfoPanel::Fields saleFields() {
    SummaryInfoPanel::Fields f;
    f.orderCaption = QStringLiteral("Pedido");
    f.orderText = QStringLiteral("125");
    f.counterpartyCaption = QStringLiteral("Cliente");
    f.counterpartyText = QStringLiteral("Reciclagem São João Ltda");
    f.totalCaption = QStringLiteral("Total");
    f.totalText = QStringLiteral("R$ 3.950,40");
    f.itemCount = 3;
    f.totalWeight = 1234.5;
    f.prominent = true;
    f.showTotal = true;
    f.accentColor = QColor(0xF5, 0x7C, 0x00);
    f.showMoneyToggle = true;
    f.moneyVisible = true;
    return f;
}

QString labelText(QWidget* root, const QString& name) {
    auto* label = test::findByName<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<none>");
}

// A small picture encoded in memory, so the fake server needs no image file. The buffer has to be
// open for writing before the image is saved into it.
QByteArray pngBytes() {
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace test_summary_and_buttons_detail

using test_summary_and_buttons_detail::labelText;
using test_summary_and_buttons_detail::saleFields;

// The preferences are shared by the whole process and one test changes them, so every test starts
// and ends with them reset, in a home directory of its own.
class SummaryAndButtonsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }
    // The stores are reset before their home directory is removed.
    void cleanup() {
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_home.reset();
    }

    void weightTextsOfTheTwoLayouts() {
        // Three quantity decimals do not change the summary's two.
        QVERIFY(test::await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3)));
        // Thousands are split by dots and decimals by a comma: 1234.5 gives "1.234,50". Below,
        // 2345678.912 is rounded to ",91".
        QCOMPARE(SummaryInfoPanel::prominentWeightText(1234.5), QStringLiteral("1.234,50 KG"));
        QCOMPARE(SummaryInfoPanel::boxedWeightText(1234.5), QStringLiteral("Peso Total: 1.234,50 KG"));
        QCOMPARE(SummaryInfoPanel::prominentWeightText(2345678.912), QStringLiteral("2.345.678,91 KG"));
        // A weight that is not a number shows as zero, not as "nan".
        QCOMPARE(SummaryInfoPanel::boxedWeightText(std::numeric_limits<double>::quiet_NaN()),
                 QStringLiteral("Peso Total: 0,00 KG"));
        // -0.001 rounds to zero at two decimals, and the minus sign must not survive the rounding.
        QCOMPARE(SummaryInfoPanel::boxedWeightText(-0.001), QStringLiteral("Peso Total: 0,00 KG"));

        SummaryInfoPanel panel;
        panel.resize(1366, 60);
        panel.setFields(saleFields());
        QCOMPARE(labelText(&panel, QStringLiteral("summaryWeightValue")), QStringLiteral("1.234,50 KG"));
        QCOMPARE(labelText(&panel, QStringLiteral("summaryItemsValue")), QStringLiteral("3"));
        QCOMPARE(labelText(&panel, QStringLiteral("summaryOrderValue")), QStringLiteral("125"));
        // Asks for the whole name, since the label's own text may be shortened to fit its width.
        QCOMPARE(longNameTextOf(test::findByName(&panel, QStringLiteral("summaryCounterpartyValue"))),
                 QStringLiteral("Reciclagem São João Ltda"));
        QVERIFY(test::findByName(&panel, QStringLiteral("summaryStrip")));

        auto boxed = saleFields();
        boxed.prominent = false;
        // The same panel changes layout through setFields() alone. The value labels keep their
        // object names, but in the box the weight and item texts carry their caption: "Itens: 3"
        // where the strip shows just "3".
        panel.setFields(boxed);
        QVERIFY(test::findByName(&panel, QStringLiteral("summaryBox")));
        QCOMPARE(labelText(&panel, QStringLiteral("summaryWeightValue")),
                 QStringLiteral("Peso Total: 1.234,50 KG"));
        QCOMPARE(labelText(&panel, QStringLiteral("summaryItemsValue")), QStringLiteral("Itens: 3"));
        // The order number can be selected and copied.
        QVERIFY(
            test::findByName<QLabel>(&panel, QStringLiteral("summaryOrderValue"))->textInteractionFlags() &
            Qt::TextSelectableByMouse);
    }

    // A company's long name in a strip or box too narrow for it shows cut with an ellipsis, the
    // whole name in its tooltip and its accessible name; a short one shows whole.
    void aLongNameIsCutWithTheWholeInItsTooltip_data() {
        QTest::addColumn<bool>("prominent");
        QTest::addColumn<int>("width");
        QTest::newRow("strip") << true << 700;
        QTest::newRow("box") << false << 520;
    }
    void aLongNameIsCutWithTheWholeInItsTooltip() {
        QFETCH(bool, prominent);
        QFETCH(int, width);
        const QString name =
            QStringLiteral("Cooperativa de Reciclagem dos Catadores Unidos do Vale do Paraíba Ltda.");
        SummaryInfoPanel panel;
        auto fields = saleFields();
        fields.prominent = prominent;
        fields.counterpartyText = name;
        panel.setFields(fields);
        // Both widths, 700 for the strip and 520 for the box, are meant to be too narrow for the
        // long name, so the cut really happens.
        panel.resize(width, 140);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        test::settleLayouts(&panel);
        auto* label = test::findByName<QLabel>(&panel, QStringLiteral("summaryCounterpartyValue"));
        QVERIFY(label);
        // The ellipsis is one character (U+2026), so chopping one off leaves the part kept, which
        // must be an unchanged beginning of the name.
        QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        QVERIFY(name.startsWith(label->text().chopped(1)));
        QCOMPARE(label->toolTip(), name);
        QCOMPARE(label->accessibleName(), name);
        QCOMPARE(longNameTextOf(label), name);
        // Having been shortened to fit, the name must not count as a label cut off by its edge,
        // nor may any other label.
        QVERIFY2(test::cutLabels(&panel).isEmpty(),
                 qPrintable(test::cutLabels(&panel).join(QLatin1Char('\n'))));
        test::grabToPng(&panel,
                        QStringLiteral("resumo_nome_longo_") + QString::fromLatin1(QTest::currentDataTag()));

        // Widened and settled first, so the short name is laid out with the new room and not with
        // the narrow width.
        panel.resize(1366, 140);
        test::settleLayouts(&panel);
        fields.counterpartyText = QStringLiteral("Reciclagem São João Ltda");
        panel.setFields(fields);
        test::settleLayouts(&panel);
        // Looked up again instead of reusing the pointer, since setFields() may have replaced the
        // label.
        label = test::findByName<QLabel>(&panel, QStringLiteral("summaryCounterpartyValue"));
        QCOMPARE(label->text(), QStringLiteral("Reciclagem São João Ltda"));
    }

    // The strip's least width is what its figures need, whatever width it had before: the room a
    // wide strip gave its total is given back when it narrows, so the side holding it never stays
    // wider than a smaller window leaves it. Narrower than its figures with their margins, the
    // strip gives up most of its margins and still shows every figure whole.
    void theStripsLeastWidthIsNotTheWidthItHad() {
        QWidget host;
        host.resize(900, 200);
        // A child with no layout around it takes the widths the test gives it. As a window of its
        // own it would be held at its layout's minimum, and the narrow case could not be reached.
        auto* panel = new SummaryInfoPanel(&host);
        auto fields = saleFields();
        fields.totalText = QStringLiteral("R$ 1.234.567,89");
        panel->setFields(fields);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Gives the panel a width, lets the layout settle and returns the least width it then asks
        // for. The settling is needed because the answer is allowed to depend on how the figures
        // were just arranged.
        const auto leastAt = [panel](int width) {
            panel->resize(width, 140);
            test::settleLayouts(panel);
            return panel->minimumSizeHint().width();
        };
        // The name on a line of its own, the total drawn smaller than its font.
        const int least = leastAt(400);
        QVERIFY2(least < 400, qPrintable(QString::number(least)));
        // The least width is measured at 400, then at 440 and at 400 again. A panel that kept the
        // room it was given would answer with more at 440, or on the way back.
        QCOMPARE(leastAt(440), least);
        QCOMPARE(leastAt(400), least);
        // Narrower than that: the margins give way, the figures stay whole and inside the strip.
        const int narrowLeast = leastAt(least - 10);
        QVERIFY2(narrowLeast <= least - 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(narrowLeast).arg(least)));
        auto* strip = test::findByName(panel, QStringLiteral("summaryStrip"));
        QVERIFY(strip);
        for (const QString& name : {QStringLiteral("summaryOrderValue"), QStringLiteral("summaryWeightValue"),
                                    QStringLiteral("summaryTotalValue")}) {
            auto* figure = test::findByName<QLabel>(panel, name);
            QVERIFY(figure);
            // The figure's rectangle in the strip's coordinates, so it can be compared with the
            // area inside the strip's margins.
            const QRect box(figure->mapTo(strip, QPoint()), figure->size());
            QVERIFY2(strip->contentsRect().contains(box), qPrintable(name));
        }
        const QStringList cut = test::cutLabels(panel);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        test::grabToPng(panel, QStringLiteral("resumo_faixa_estreita"));
    }

    void maskedTotalAndTheEye_data() {
        QTest::addColumn<bool>("prominent");
        QTest::newRow("strip") << true;
        QTest::newRow("box") << false;
    }
    void maskedTotalAndTheEye() {
        QFETCH(bool, prominent);
        SummaryInfoPanel panel;
        // The test plays the owner of the setting: the panel only reports the click, and the
        // callback flips this value and hands it back through setFields().
        bool visible = false;
        auto fields = saleFields();
        fields.prominent = prominent;
        fields.moneyVisible = visible;
        fields.onToggleMoney = [&] {
            visible = !visible;
            // Starts from the panel's current fields, so the callback itself is carried over and
            // the eye keeps working.
            auto next = panel.fields();
            next.moneyVisible = visible;
            // This runs inside the eye's own click, so setFields() must cope with being called
            // while that button is still handling it.
            panel.setFields(next);
        };
        panel.setFields(fields);
        panel.resize(1366, 120);
        panel.show();
        // The masked text is six dots, with no digit or currency sign of the amount.
        QCOMPARE(labelText(&panel, QStringLiteral("summaryTotalValue")), QStringLiteral("••••••"));
        auto* eye = test::findByName<QToolButton>(&panel, QStringLiteral("summaryMoneyToggle"));
        QVERIFY(eye);
        QCOMPARE(eye->property("moneyVisible").toBool(), false);
        QVERIFY(eye->width() >= kMinIconButtonSide && eye->height() >= kMinIconButtonSide);
        // The eye beside the total leaves the total's figure on the line of the order's.
        test::settleLayouts(&panel);
        auto* order = test::findByName<QLabel>(&panel, QStringLiteral("summaryOrderValue"));
        auto* total = test::findByName<QLabel>(&panel, QStringLiteral("summaryTotalValue"));
        // Only in the box: the tops of the two labels, measured in the panel's coordinates, may
        // differ by at most 2 pixels.
        if (!prominent)
            QVERIFY2(qAbs(order->mapTo(&panel, QPoint()).y() - total->mapTo(&panel, QPoint()).y()) <= 2,
                     qPrintable(QStringLiteral("order at %1, total at %2")
                                    .arg(order->mapTo(&panel, QPoint()).y())
                                    .arg(total->mapTo(&panel, QPoint()).y())));
        test::click(eye);
        QCoreApplication::processEvents();
        QVERIFY(visible);
        QCOMPARE(labelText(&panel, QStringLiteral("summaryTotalValue")), QStringLiteral("R$ 3.950,40"));
        // The eye is searched for again, as the one clicked may have been replaced by the new
        // fields.
        QVERIFY(test::findByName<QToolButton>(&panel, QStringLiteral("summaryMoneyToggle"))
                    ->property("moneyVisible")
                    .toBool());
    }

    void restrictedPurchaseShowsNoTotal() {
        SummaryInfoPanel panel;
        auto fields = saleFields();
        fields.counterpartyCaption = QStringLiteral("Fornecedor");
        fields.showTotal = false;
        fields.showMoneyToggle = false;
        fields.moneyVisible = false;
        // Both layouts on one panel, strip first, so the second pass also covers the change from
        // strip to box.
        for (bool prominent : {true, false}) {
            fields.prominent = prominent;
            panel.setFields(fields);
            // Widgets given to deleteLater() stay until their event is delivered, which does not
            // happen by itself here with no event loop running. Without this, old labels could
            // still be found.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!test::findByName(&panel, QStringLiteral("summaryTotalValue")));
            QVERIFY(!test::findByName(&panel, QStringLiteral("summaryMoneyToggle")));
            // Searches by the amount as well, in case it showed under some other widget name.
            QVERIFY(!test::findWidgetByText(&panel, QStringLiteral("R$ 3.950,40")));
        }
    }

    void buttonRows() {
        QStringList calls;
        // Makes one callback per button. The text pointer is copied into the lambda, which is fine
        // for string literals, while the list is held by reference and must outlive the rows.
        const auto record = [&calls](const char* what) {
            return [&calls, what] { calls << QString::fromUtf8(what); };
        };
        DesktopActionButtonsRow::Fields purchase;
        purchase.counterpartyCaption = QStringLiteral("Fornecedor");
        purchase.onSelectCounterparty = record("select");
        purchase.onClearCounterparty = record("clear");
        purchase.onAdd = record("add");
        purchase.onBatch = record("batch");
        purchase.onCancel = record("cancel");
        purchase.onFinalize = record("finalize");
        purchase.finalizeLabel = QStringLiteral("Compra");
        purchase.accentColor = QColor(0x38, 0x8E, 0x3C);
        DesktopActionButtonsRow row(purchase);
        row.resize(900, 120);
        row.show();
        QVERIFY(row.partnerRow() && row.operationRow());
        QCOMPARE(row.partnerRow()->clearButton()->text(), QStringLiteral("Limpar Fornecedor"));
        // The partner buttons stand above the operation buttons.
        QVERIFY(row.partnerRow()->y() < row.operationRow()->y());
        for (const QString& text :
             {QStringLiteral("Fornecedor"), QStringLiteral("Limpar Fornecedor"), QStringLiteral("Adicionar"),
              QStringLiteral("Lote"), QStringLiteral("Cancelar"), QStringLiteral("Compra")})
            test::click(test::findByText<QPushButton>(&row, text));
        // Clicked in the order listed, so equal lists show that every button calls its own action,
        // once and no other.
        QCOMPARE(calls, (QStringList{"select", "clear", "add", "batch", "cancel", "finalize"}));

        // The weigher passes no batch, cancel or finalize action, nor a clear one.
        DesktopActionButtonsRow::Fields weigher;
        weigher.counterpartyCaption = QStringLiteral("Cliente");
        weigher.onSelectCounterparty = record("select");
        weigher.onAdd = record("add");
        weigher.finalizeLabel = QStringLiteral("Balanceiro");
        DesktopActionButtonsRow second(weigher);
        // A missing action has two effects. Batch and clear buttons are not made at all, while
        // cancel and finalize stay in place but disabled.
        QVERIFY(!second.operationRow()->batchButton());
        QVERIFY(!test::findByText<QPushButton>(&second, QStringLiteral("Lote")));
        QVERIFY(!second.partnerRow()->clearButton());
        QVERIFY(!second.operationRow()->cancelButton()->isEnabled());
        QVERIFY(!second.operationRow()->finalizeButton()->isEnabled());
        QCOMPARE(second.operationRow()->finalizeButton()->text(), QStringLiteral("Balanceiro"));

        weigher.counterpartyOnly = true;
        DesktopActionButtonsRow onlyPartner(weigher);
        QVERIFY(onlyPartner.partnerRow() && !onlyPartner.operationRow());
        // Taken back before the other flag is set, so each flag is tried alone.
        weigher.counterpartyOnly = false;
        weigher.operationsOnly = true;
        DesktopActionButtonsRow onlyOperations(weigher);
        QVERIFY(!onlyOperations.partnerRow() && onlyOperations.operationRow());
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Mostly makes pictures of both layouts in each look, with a very long name in the strip and
    // no accent colour in the box. The one check is that the box is there.
    void looks() {
        QFETCH(bool, dark);
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* strip = new SummaryInfoPanel(&host);
        auto masked = saleFields();
        masked.moneyVisible = false;
        masked.counterpartyText = QStringLiteral(
            "Cooperativa de Reciclagem e Recuperação de Metais Não Ferrosos do Vale "
            "do Paraíba Ltda");
        strip->setFields(masked);
        auto* box = new SummaryInfoPanel(&host);
        auto boxed = saleFields();
        boxed.prominent = false;
        boxed.counterpartyCaption = QStringLiteral("Sócio");
        boxed.totalCaption = QStringLiteral("Lucro bruto");
        boxed.showMoneyToggle = false;
        boxed.accentColor.reset();
        box->setFields(boxed);
        column->addWidget(strip);
        column->addWidget(box);
        column->addStretch(1);
        host.resize(1366, 220);
        test::grabToPng(&host, dark ? QStringLiteral("summary_dark") : QStringLiteral("summary_light"));
        // This class's cleanup() does not touch the theme, so the light look is put back here,
        // ahead of the check, which could end the test early.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        QVERIFY(test::findByName(box, QStringLiteral("summaryBox")));
    }

    void cacheBusting() {
        test::FakeClock clock;
        // The number added is the time in whole steps of 2000 ms: 1000003999 ms gives 500001.
        // Addresses built within one step are equal, so they can share a loaded picture.
        const qint64 period = clock.now().toMSecsSinceEpoch() / 2000;
        QCOMPARE(withMaterialPreviewCacheBusting(QStringLiteral(" http://h/a.png ")),
                 QStringLiteral("http://h/a.png?rt=") + QString::number(period));
        // An address that already has a query gets the number after "&" instead of "?". The spaces
        // around the first address are trimmed, and one of spaces alone becomes empty.
        QCOMPARE(withMaterialPreviewCacheBusting(QStringLiteral("http://h/a.png?v=2")),
                 QStringLiteral("http://h/a.png?v=2&rt=") + QString::number(period));
        QCOMPARE(withMaterialPreviewCacheBusting(QStringLiteral("   ")), QString());
        // Exactly one step, so the number rises by one wherever in the step the clock stood:
        // 1000005999 ms gives 500002.
        clock.advance(2000);
        QCOMPARE(withMaterialPreviewCacheBusting(QStringLiteral("http://h/a.png")),
                 QStringLiteral("http://h/a.png?rt=") + QString::number(period + 1));
    }

    void selectedMaterialPicture() {
        QWidget host;
        // With no material the result is still a widget, of size zero, so a caller can add it
        // without a null check. A material without an image address gives the same, and no caption
        // appears.
        QWidget* none = buildDesktopSelectedMaterialImage(&host, std::nullopt);
        QCOMPARE(none->size(), QSize(0, 0));
        MaterialItem noPicture;
        noPicture.name = QStringLiteral("Cobre");
        QCOMPARE(buildDesktopSelectedMaterialImage(&host, noPicture)->size(), QSize(0, 0));
        QVERIFY(!test::findWidgetByText(&host, QStringLiteral("Imagem do material selecionado")));

        test::FakeApiServer server;
        server.on(QStringLiteral("GET"), QStringLiteral("/img/ok.png"), [](const test::RecordedRequest&) {
            return test::FakeResponse{200, test_summary_and_buttons_detail::pngBytes(), "image/png"};
        });
        server.on(QStringLiteral("GET"), QStringLiteral("/img/slow.png"), [](const test::RecordedRequest&) {
            return test::FakeResponse{200, {}, "image/png", {}, true};
        });

        MaterialItem ok;
        // The address has a query of its own, to show below that "v" is kept when "rt" is added.
        ok.imageUrl = server.baseUrl() + QStringLiteral("/img/ok.png?v=1");
        QWidget* block = buildDesktopSelectedMaterialImage(&host, ok);
        QVERIFY(test::findWidgetByText(block, QStringLiteral("Imagem do material selecionado")));
        auto* picture = test::findByName<DecodedImageView>(block, QStringLiteral("selectedMaterialPicture"));
        QVERIFY(picture);
        // The size is fixed before the picture has arrived and does not follow the 64 by 36 image,
        // so nothing moves when it loads.
        QCOMPARE(picture->size(), QSize(300, 168));
        // Loading and decoding finish later, so the decoded picture is awaited; one request must
        // have been enough.
        QVERIFY(test::waitFor([&] { return !picture->decoded().isNull(); }));
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(server.requests[0].query.hasQueryItem(QStringLiteral("rt")));
        QCOMPARE(server.requests[0].query.queryItemValue(QStringLiteral("v")), QStringLiteral("1"));

        MaterialItem missing;
        // No answer is registered for this path, so the load fails and the block shows its message
        // instead of a picture.
        missing.imageUrl = server.baseUrl() + QStringLiteral("/img/missing.png");
        QWidget* failed = buildDesktopSelectedMaterialImage(&host, missing);
        QVERIFY(test::waitFor([&] {
            return test::findWidgetByText(failed, QStringLiteral("Não foi possível carregar a imagem."));
        }));

        MaterialItem slow;
        slow.imageUrl = server.baseUrl() + QStringLiteral("/img/slow.png");
        QWidget* waiting = buildDesktopSelectedMaterialImage(&host, slow);
        // Waits until the request has reached the server, so that the block is deleted in the
        // middle of a load and not before it began.
        QVERIFY(test::waitFor([&] {
            return server.requestsTo(QStringLiteral("GET"), QStringLiteral("/img/slow.png")).size() == 1;
        }));
        // A picture still on its way must not be shown as failed.
        QVERIFY(!test::findWidgetByText(waiting, QStringLiteral("Não foi possível carregar a imagem.")));
        delete waiting;  // gone before the answer: nothing is touched later
        QCoreApplication::processEvents();
    }
};

VK_TEST_CLASS(SummaryAndButtonsTest)
#include "test_summary_and_buttons.moc"
