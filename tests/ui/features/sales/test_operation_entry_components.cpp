/*
 * Builds a small sale form from the shared entry widgets and drives it with key events and a fake
 * clock. Enter in the quantity field passes through the scanner guard to submit(), which validates
 * the text, appends the parsed number to m_quantities and calls refresh(). The table rows and the
 * summary are both rebuilt there from that one vector. QtTest runs init() and cleanup() around
 * each data row, so the singletons, the theme and the temporary home are put back between the
 * light and the dark pass.
 */
#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

// A sale form put together from the shared entry components, as an operation tab does: the
// quantity field submits on Enter through the scanner guard, the lines and the summary follow.
class OperationEntryComponentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Moved by hand in the test: the gaps it puts between keys are what tell a person's typing
    // from a scanner's burst.
    std::unique_ptr<test::FakeClock> m_clock;
    // Root of the widget tree. The raw pointers below are set anew by the test body and must not
    // be used once cleanup() has reset this.
    std::unique_ptr<QWidget> m_form;
    QLineEdit* m_quantity = nullptr;
    OperationFieldDecoration* m_decoration = nullptr;
    LinesTable* m_table = nullptr;
    SummaryInfoPanel* m_summary = nullptr;
    // Accepted quantities in order of entry; a row of the table has the same index as its quantity
    // here.
    std::vector<double> m_quantities;
    std::vector<MaterialItem> m_catalogue;
    // Counts calls of submit(), refused values included, so a scan stopped by the guard leaves it
    // unchanged.
    int m_submits = 0;

    // Redraws from m_quantities instead of patching rows, so it has to be called after a change to
    // that vector. One quantity of 1234.5 at the fixed price of 2.5 gives a total of 3086.25; with
    // no quantity the table gets an empty list.
    void refresh() {
        std::vector<LineRowData> rows;
        double weight = 0;
        double total = 0;
        for (std::size_t i = 0; i < m_quantities.size(); ++i) {
            const double q = m_quantities[i];
            LineRowData r;
            r.material = QStringLiteral("Bateria automotiva");
            // The unit comes from the catalogue's entry 7, stored as " ton " and expected as
            // "TON": the lookup trims and upper-cases it.
            r.quantityText = formatDisplayQuantityDouble(q) + QStringLiteral(" ") +
                             resolveMaterialUnitFromCatalog(m_catalogue, 7, r.material);
            r.unitPriceText = fmt::money(2.5);
            r.totalText = fmt::money(q * 2.5);
            r.onRemove = [] {};
            r.onEdit = [] {};
            rows.push_back(std::move(r));
            weight += q;
            total += q * 2.5;
        }
        m_table->setRows(std::move(rows));
        SummaryInfoPanel::Fields f;
        f.orderCaption = QStringLiteral("Pedido");
        f.orderText = formatOrderNumber(125);
        f.counterpartyCaption = QStringLiteral("Cliente");
        f.counterpartyText = displayName(QStringLiteral(" Ferro Velho Conceição "));
        f.totalCaption = QStringLiteral("Total");
        f.totalText = fmt::money(total);
        f.itemCount = static_cast<int>(m_quantities.size());
        f.totalWeight = weight;
        f.accentColor = QColor(0xF5, 0x7C, 0x00);
        f.showMoneyToggle = true;
        m_summary->setFields(f);
    }

    // Counts first, then validates. A message ends the call before the vector and the field are
    // touched, so a refused text stays in the field to be corrected; an accepted one is stored,
    // the field emptied and the form redrawn.
    void submit() {
        ++m_submits;
        // Set on each call, so a valid value also clears the message left by an earlier refusal.
        m_decoration->setValidationMessage(positiveDoubleValidator(m_quantity->text()));
        if (m_decoration->validationMessage()) return;
        m_quantities.push_back(parseToDouble(m_quantity->text()));
        m_quantity->clear();
        refresh();
    }

    // Keys into the focused field, with virtual time between them.
    void typeAt(const QString& text, qint64 gapMs) {
        // The clock moves before the key, so the first key also comes gapMs after whatever
        // happened last. toLatin1() limits the text to Latin-1 characters.
        for (const QChar c : text) {
            m_clock->advance(gapMs);
            QTest::keyClick(m_quantity, c.toLatin1());
        }
    }

  private Q_SLOTS:
    void init() {
        // The temporary home comes first, so the stores reset after it start over with that home
        // in place.
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        ScannerEnterGuard::instance().resetForTests();
        m_quantities.clear();
        m_submits = 0;
        MaterialItem battery;
        battery.id = QStringLiteral("7");
        battery.name = QStringLiteral("Bateria automotiva");
        battery.unit = QStringLiteral(" ton ");
        m_catalogue = {battery};
    }
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        // The form goes while the clock still exists. Deferred deletions are then run by hand,
        // because they would otherwise wait for an event loop.
        m_form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
        // The theme belongs to the whole application, so a dark row would otherwise leave it dark
        // for the tests that follow.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_home.reset();
    }

    void typedWeightBecomesALineAndAScanDoesNot_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void typedWeightBecomesALineAndAScanDoesNot() {
        QFETCH(QString, look);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        m_form = std::make_unique<QWidget>();
        m_form->setObjectName(QStringLiteral("saleForm"));
        auto* column = new QVBoxLayout(m_form.get());
        m_summary = new SummaryInfoPanel(m_form.get());
        column->addWidget(m_summary);
        m_quantity = new QLineEdit;
        // The validator filters typed keys only; setText() bypasses it. QLineEdit still emits
        // returnPressed only when the validator accepts the text, so the texts set directly below
        // must be acceptable too.
        m_quantity->setValidator(quantityInputFormatters(m_quantity));
        m_decoration = decoracaoCampoOperacao(m_quantity, QStringLiteral("Quantidade (kg)"));
        column->addWidget(painelCamposOperacao(m_decoration, QMargins(12, 12, 12, 8), m_form.get()));
        DesktopActionButtonsRow::Fields buttons;
        buttons.counterpartyCaption = QStringLiteral("Cliente");
        buttons.onSelectCounterparty = [] {};
        buttons.onClearCounterparty = [] {};
        buttons.onAdd = [this] { submit(); };
        buttons.onBatch = [] {};
        buttons.onCancel = [] {};
        buttons.finalizeLabel = QStringLiteral("Venda");
        buttons.accentColor = QColor(0xF5, 0x7C, 0x00);
        column->addWidget(new DesktopActionButtonsRow(buttons, m_form.get()));
        m_table = new LinesTable(m_form.get());
        m_table->setEmptyMessage(QStringLiteral("Nenhum item de venda cadastrado."));
        column->addWidget(m_table, 1);
        // Only Enter needs the guard, since a scanner ends its code with that key; the add button
        // calls submit() directly.
        connect(m_quantity, &QLineEdit::returnPressed, this,
                [this] { ScannerEnterGuard::runIfHumanEnter([this] { submit(); }); });
        refresh();
        m_form->resize(1366, 768);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        ScannerEnterGuard::instance().ensureAttached();
        m_quantity->setFocus();
        QCOMPARE(QGuiApplication::focusObject(), m_quantity);

        // A second thousands dot, a third decimal and letters are refused as they are typed.
        typeAt(QStringLiteral("1.234.,567x"), 150);
        // Of the eleven keys, the second dot, the 7 and the x are dropped. Backspace then leaves
        // "1.234,5", which parses to 1234.5 and is shown with two decimals.
        QCOMPARE(m_quantity->text(), QStringLiteral("1.234,56"));
        QTest::keyClick(m_quantity, Qt::Key_Backspace);
        m_clock->advance(300);
        QTest::keyClick(m_quantity, Qt::Key_Return);
        QCOMPARE(m_submits, 1);
        QCOMPARE(m_table->rows().size(), std::size_t(1));
        QCOMPARE(m_table->rows()[0].quantityText, QStringLiteral("1.234,50 TON"));
        QVERIFY(m_table->showsList());
        QCOMPARE(test::findByName<QLabel>(m_summary, QStringLiteral("summaryWeightValue"))->text(),
                 QStringLiteral("1.234,50 KG"));
        QCOMPARE(test::findByName<QLabel>(m_summary, QStringLiteral("summaryItemsValue"))->text(),
                 QStringLiteral("1"));
        QCOMPARE(test::findByName<QLabel>(m_summary, QStringLiteral("summaryTotalValue"))->text(),
                 QStringLiteral("R$ 3.086,25"));
        QCOMPARE(m_quantity->text(), QString());

        // A scanned barcode lands in the field and ends with Enter: nothing is submitted and the
        // field is back as it was.
        m_quantity->setText(QStringLiteral("2,5"));
        // A second of silence parts the burst from the earlier keys. Its thirteen digits come 8 ms
        // apart, against 150 ms for the person above.
        m_clock->advance(1000);
        typeAt(QStringLiteral("7891234567895"), 8);
        QTest::keyClick(m_quantity, Qt::Key_Return);
        QCOMPARE(m_submits, 1);
        QCOMPARE(m_table->rows().size(), std::size_t(1));
        QCOMPARE(m_quantity->text(), QStringLiteral("2,5"));

        // A zero quantity shows the validator's message under the field.
        m_clock->advance(1000);
        m_quantity->setText(QStringLiteral("0,00"));
        QTest::keyClick(m_quantity, Qt::Key_Return);
        QCOMPARE(m_decoration->validationMessage().value_or(QString()),
                 QStringLiteral("O valor deve ser maior que zero"));
        QCOMPARE(m_table->rows().size(), std::size_t(1));
        m_clock->advance(1000);
        // Here the dot is the decimal mark: "0.50" becomes 0,50, while the dot in "1.234,5"
        // separated thousands.
        m_quantity->setText(QStringLiteral("0.50"));
        QTest::keyClick(m_quantity, Qt::Key_Return);
        QVERIFY(!m_decoration->validationMessage());
        QCOMPARE(m_table->rows()[1].quantityText, QStringLiteral("0,50 TON"));

        // A long order, to look at.
        for (int i = 0; i < 8; ++i) m_quantities.push_back(100.0 + i * 12.345);
        refresh();
        m_clock->advance(400);
        test::grabToPng(m_form.get(), QStringLiteral("operation_entry_") + look);
    }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included after the class, as on the next
// line.
VK_TEST_CLASS(OperationEntryComponentsTest)
#include "test_operation_entry_components.moc"
