/*
 * Drives the fiscal report flow of the finance dashboard against a fake server, a fixed clock and
 * a fake print service. Harness fills the server with the day's orders and builds a loaded
 * dashboard; a test then clicks the report button and waits for either a dialog or a snack bar
 * message. The controller flag gerandoRelatorioFiscal ties the steps together: it rises with the
 * click, keeps the button disabled while the dialog is open and falls once the dialog closes or
 * nothing can be reported. Harness has to be declared before the dashboard, which reads from the
 * harness's data source until it is destroyed.
 */
#include "core/auth/permission_service.h"
#include "core/formatting/br_format.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/finance/finance_test_server.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/features/finance/view/finance_fiscal_report_dialog.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_print_service.h"
#include "support/pdf_reader.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace finance_fiscal_report_dialog_test_detail {

// Finds the first visible top-level widget of type T, or nullptr. The visibility test matters
// because a closed window can still exist while hidden. Callers poll it through waitFor, since the
// windows appear some time after the click.
template <class T>
T* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) return found;
    return nullptr;
}

QByteArray compact(const QJsonArray& a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// One order as the server lists it. Payee fields derive from the arguments, so expected texts can
// be worked out: pid 1 and "Ana Souza" give the key "ana@pix" and the document number 10000000000
// + 1 = 10000000001.
QJsonObject purchase(const QString& number, int pid, const QString& payee, double total,
                     const QString& time) {
    return {{"orderNumber", number},
            {"type", "purchase"},
            {"total", total},
            {"timestamp", time},
            {"clientName", payee},
            {"pagamento_id", pid},
            {"nome_pix", payee},
            {"tipo_pagamento", "PIX"},
            {"chave_pix", QString(payee.left(3).toLower() + QStringLiteral("@pix"))},
            {"cpf_cnpj", QString::number(10000000000LL + pid)}};
}

// Six purchases of four payees today, each with two item lines.
struct Harness {
    // The role decides whether saving is allowed: "gerente" may save, "operador" may not. The rows
    // add up to 100 + 50.5 + 30 + 20 + 10 + 7.25 = 217.75, and payees 1 and 3 have two orders, so
    // six rows become four payments.
    explicit Harness(QString role = QStringLiteral("gerente")) : m_role(std::move(role)) {
        fx.signIn();
        finance.install(fx.server);
        rows = QJsonArray{purchase("201", 1, "Ana Souza", 100, "2026-01-15T09:00:00"),
                          purchase("202", 1, "Ana Souza", 50.5, "2026-01-15T09:20:00"),
                          purchase("203", 2, "Bruno Lima", 30, "2026-01-15T09:40:00"),
                          purchase("204", 3, "Carla Dias", 20, "2026-01-15T09:50:00"),
                          purchase("205", 3, "Carla Dias", 10, "2026-01-15T09:55:00"),
                          purchase("206", 4, "Zé do Ferro", 7.25, "2026-01-15T09:58:00")};
        finance.dayOrders = compact(rows);
        // Answers with the same two lines for each order in rows, keyed by order number, whatever
        // the request asks for. The handlers capture this, so the harness must stay where it was
        // built.
        fx.server.on("POST", "/api/orders/items-batch", [this](const test::RecordedRequest&) {
            QJsonObject map;
            for (const QJsonValue& row : rows)
                map.insert(row.toObject().value("orderNumber").toString(),
                           QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 12.5}, {"valor", 4}},
                                      QJsonObject{{"material", "Alumínio"}, {"quantity", 3}, {"valor", 2}}});
            return test::FakeResponse::json(200, QJsonDocument(map).toJson(QJsonDocument::Compact));
        });
        fx.server.on("GET", "/api/orders/*", [this](const test::RecordedRequest& r) {
            // "/api/orders/201" splits into "", "api", "orders" and "201", hence index 3. A
            // shorter path gives an empty string from value(), matches no row and ends in the 404
            // below.
            const QString number = r.path.split('/').value(3);
            if (r.path.endsWith("/details") || r.path.endsWith("/payment"))
                return test::FakeResponse::json(404, "{}");
            for (const QJsonValue& row : rows)
                if (row.toObject().value("orderNumber").toString() == number)
                    return test::FakeResponse::json(200, QJsonDocument(row.toObject()).toJson());
            return test::FakeResponse::json(404, "{}");
        });
    }
    // Permissions are cleared through a static call, so the role of one test does not carry over
    // into the next.
    ~Harness() { PermissionService::clear(); }

    // Builds a shown dashboard and returns it once its first load is over. Any change to the
    // server's answers has to be made before this call.
    std::unique_ptr<FinanceDashboard> dashboard() {
        FinanceDashboard::Services services;
        // Copied to a local so that the lambda holds its own string and does not point back into
        // the harness.
        const QString role = m_role;
        services.currentUser = [role] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("gestor");
            user.privilegio = role;
            return std::optional<UserAccount>(user);
        };
        auto widget = std::make_unique<FinanceDashboard>(*fx.dataSource, services);
        widget->resize(1366, 768);
        widget->show();
        FinanceDashboard* raw = widget.get();
        // QVERIFY leaves the enclosing function with a bare return, which does not compile in a
        // function that returns a value. The lambda gives it a void function to leave; on a
        // timeout the failure is recorded and the dashboard is still returned.
        [&] { QVERIFY(test::waitFor([raw] { return !raw->controller().state().carregando; })); }();
        return widget;
    }

    // Declared first, so the fake time is in place before the fixture and the servers are built
    // and goes away after them. The day matches the timestamps in rows.
    test::FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
    test::DataSourceFixture fx;
    test::FinanceTestServer finance;
    test::FakePrintService printing;
    QJsonArray rows;
    QString m_role;
};

// Gives an empty string when no bar is showing, so a comparison with an expected message fails
// instead of dereferencing null.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

}  // namespace finance_fiscal_report_dialog_test_detail

class FinanceFiscalReportDialogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QtTest runs this after each test function and data row, also after a failed check, so a
    // dialog left open is not picked up by shown() in the next test.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    void aManagerReadsAndSavesTheReport() {
        namespace d = finance_fiscal_report_dialog_test_detail;
        d::Harness h;
        auto dashboard = h.dashboard();
        QPushButton* button = dashboard->reportButton();
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // The flag is already up when the click returns, with no wait in between; this is what
        // blocks a second click while the report is being built.
        QVERIFY(dashboard->controller().state().gerandoRelatorioFiscal);
        QVERIFY(!button->isEnabled());
        FinanceFiscalReportDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = d::shown<FinanceFiscalReportDialog>()) != nullptr; }));
        // The expected text goes through the same keepMoneyTogether as the dialog's, because a
        // plain literal would differ in the spacing of the amount.
        QCOMPARE(dialog->subtitle()->text(),
                 fmt::keepMoneyTogether(QStringLiteral("15/01/2026 · 4 pagamento(s) · Total R$ 217,75")));
        QCOMPARE(dialog->findChildren<QWidget*>(QStringLiteral("financeFiscalCard")).size(), 4);
        QStringList names;
        for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("financeFiscalCardName")))
            names << l->text();
        QCOMPARE(names, QStringList({"Ana Souza", "Bruno Lima", "Carla Dias", "Zé do Ferro"}));
        QStringList texts;
        for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
        // Ana's two orders share one card: 100 + 50.5 = 150.50. Order numbers and times are joined
        // in the same card, as the next check shows.
        QVERIFY(texts.contains(fmt::keepMoneyTogether(QStringLiteral("Total: R$ 150,50 · 2 pedido(s)"))));
        QVERIFY(texts.contains(QStringLiteral("Pedido(s) #201, #202 · 15/01/2026 09:00 · 15/01/2026 09:20")));
        QVERIFY(texts.contains(QStringLiteral("Forma: PIX")));
        QVERIFY(texts.contains(QStringLiteral("PIX: ana@pix")));
        QVERIFY(texts.contains(QStringLiteral("CPF/CNPJ: 10000000001")));
        // Two orders merged: 25 kg of copper, written with a point.
        QVERIFY(texts.contains(fmt::keepMoneyTogether(QStringLiteral("25,00 · R$ 100,00"))));
        // A payee with a single order, such as Bruno: 12.5 at 4 each makes 50.
        QVERIFY(texts.contains(fmt::keepMoneyTogether(QStringLiteral("12,50 · R$ 50,00"))));
        // Still disabled with the dialog open: the flag covers the whole life of the dialog, not
        // just the building of the report.
        QVERIFY(!button->isEnabled());
        QVERIFY(dialog->width() <= 720 && dialog->height() <= 640);
        QCOMPARE(test::cutLabels(dialog), QStringList());
        QCOMPARE(test::unreachableButtons(dialog), QStringList());
        test::grabToPng(dialog, QStringLiteral("finance_fiscal_report_dialog_light"));

        // A click outside leaves it open.
        QTest::mouseClick(dashboard.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(dialog->isVisible());

        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(test::waitFor([&] { return (preview = d::shown<PdfPreviewScreen>()) != nullptr; }));
        // The preview is a child of the report dialog, so closing it leads back to the report and
        // not to the dashboard.
        QCOMPARE(preview->parentWidget(), dialog);
        QCOMPARE(preview->title(), QStringLiteral("Relatório fiscal — 15/01/2026"));
        // The PDF is read after the view reports ready, since pdf() is compared as a finished
        // document below.
        QVERIFY(test::waitFor([&] { return preview->view()->isReady(); }));
        const QByteArray pdf = preview->view()->pdf();
        const QSizeF size = test::pdfPageSize(pdf);
        QVERIFY(std::abs(size.width() - 595.28) < 1 && std::abs(size.height() - 841.89) < 1);
        const QString text = test::pdfText(pdf);
        for (const char* part : {"Ana Souza", "Bruno Lima", "Carla Dias", "Zé do Ferro", "#201, #202", "#203",
                                 "#204, #205", "#206", "Total geral do dia: R$ 217,75", "4 pagamento(s)"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // Saved under the report's own name.
        QTest::mouseClick(preview->view()->shareButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return h.printing.shares.size() == 1; }));
        QCOMPARE(h.printing.shares.first().fileName, QStringLiteral("relatorio_fiscal_2026-01-15.pdf"));

        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return d::shown<PdfPreviewScreen>() == nullptr; }));
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // Closing the dialog, not saving, ends the operation and gives the button back.
        QVERIFY(test::waitFor([&] { return !dashboard->controller().state().gerandoRelatorioFiscal; }));
        QVERIFY(button->isEnabled());
        QVERIFY(d::shown<FinanceFiscalReportDialog>() == nullptr);
    }

    void darkLookAndNoRight() {
        namespace d = finance_fiscal_report_dialog_test_detail;
        // Declared ahead of the theme change and the widgets, so it goes out of scope after them.
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        d::Harness h(QStringLiteral("operador"));
        auto dashboard = h.dashboard();
        QTest::mouseClick(dashboard->reportButton(), Qt::LeftButton);
        FinanceFiscalReportDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = d::shown<FinanceFiscalReportDialog>()) != nullptr; }));
        // This role can open and read the report; just the saving is refused, with the reason
        // given both as a tooltip and as a visible label.
        QVERIFY(!dialog->saveButton()->isEnabled());
        QCOMPARE(dialog->saveButton()->toolTip(), FinanceFiscalReportDialog::refusalText());
        auto* refusal = dialog->findChild<QLabel*>(QStringLiteral("financeFiscalRefusal"));
        QVERIFY(refusal && refusal->isVisible());
        test::grabToPng(dialog, QStringLiteral("finance_fiscal_report_dialog_dark_refused"));
        QCOMPARE(test::emptyIcons(dialog), QStringList());
        // The icon is a second way out besides the close button and must lower the flag as well.
        QTest::mouseClick(dialog->closeIcon(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !dashboard->controller().state().gerandoRelatorioFiscal; }));
    }

    // Two different outcomes: an empty day has no purchase at all, while the second row has a
    // purchase whose number is blank, so there is an order but nothing to build a report from. The
    // plain literals reach the QString column through QtTest's own overload for const char*.
    void nothingToReport_data() {
        QTest::addColumn<QByteArray>("orders");
        QTest::addColumn<QString>("message");
        QTest::newRow("no purchase today")
            << QByteArray("[]") << "Nenhuma compra registrada hoje para o relatório fiscal.";
        QTest::newRow("only blank numbers")
            << QByteArray(R"([{"orderNumber": " ", "type": "purchase", "total": 5}])")
            << "Não foi possível montar o relatório fiscal.";
    }
    void nothingToReport() {
        namespace d = finance_fiscal_report_dialog_test_detail;
        QFETCH(QByteArray, orders);
        QFETCH(QString, message);
        d::Harness h;
        // Replaces the harness's six orders before the dashboard loads; the server reads this
        // field when a request arrives.
        h.finance.dayOrders = orders;
        auto dashboard = h.dashboard();
        QTest::mouseClick(dashboard->reportButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !dashboard->controller().state().gerandoRelatorioFiscal; }));
        QCOMPARE(d::snackText(dashboard.get()), message);
        QVERIFY(d::shown<FinanceFiscalReportDialog>() == nullptr);
        QVERIFY(dashboard->reportButton()->isEnabled());
    }

    void disabledWhileTheTotalsLoad() {
        namespace d = finance_fiscal_report_dialog_test_detail;
        d::Harness h;
        h.finance.holdSnapshot = true;
        // Built by hand, because Harness::dashboard() waits for the load to finish and that cannot
        // happen while the snapshot answer is held back.
        FinanceDashboard dashboard(*h.fx.dataSource);
        dashboard.resize(1366, 768);
        dashboard.show();
        QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() == 1; }));
        QVERIFY(!dashboard.reportButton()->isEnabled());
        // A click on the disabled button must not start a report, so the flag stays down.
        QTest::mouseClick(dashboard.reportButton(), Qt::LeftButton);
        QVERIFY(!dashboard.controller().state().gerandoRelatorioFiscal);
        h.fx.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return dashboard.reportButton()->isEnabled(); }));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included after
// it for its meta-object code to be compiled.
VK_TEST_CLASS(FinanceFiscalReportDialogTest)
#include "test_finance_fiscal_report_dialog.moc"
