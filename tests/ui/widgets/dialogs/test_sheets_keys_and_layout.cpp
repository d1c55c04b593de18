#include "core/io/pending_io.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using namespace vk;

namespace test_sheets_keys_and_layout_detail {

// What the rows build their screens on: the fake server with the orders' client lists.
struct Desk {
    test::DataSourceFixture fx;

    Desk() {
        fx.signIn();
        fx.server.onJson(
            "GET", "/api/orders/client-gains", 200,
            R"({"resumo":{"novosCadastros":42,"taxa_conversao":"12.5","clientesRecorrentes":1234,"retencao30":40},
                "serie":[{"periodo":"2026-1","ganhos":3},{"periodo":"2026-2","ganhos":5}],
                "lista":[{"nome":"Ana Maria da Conceição","dataCadastro":"2026-01-05T12:00:00",
                          "primeiroPedido":"2026-01-06T09:30:00","qtdPedidos":3,"valorTotal":1500.5,
                          "ultimaMovimentacao":"2026-01-10T08:00:00"},
                         {"nome":"José Araújo","qtdPedidos":"2","valorTotal":"99.9"}]})");
        fx.server.onJson("GET", "/api/orders/client-fidelizacao", 200,
                         R"({"resumo":{"totalBase":9000,"fieis":2,"em_risco":1,"inativos":1,"emObservacao":1},
                "lista":[{"nome":"Bruno Gonçalves","fidelizacao":"FIEL","qtdPedidos":12,"valorTotal":1500,
                          "dataCadastro":"2025-02-03","ultimaMovimentacao":"2026-01-10T08:00:00"},
                         {"nome":"Carla Silva","fidelizacao":"Em risco","qtd_pedidos":"3","valor_total":"99.5"},
                         {"nome":"Zé Simões","fidelizacao":"Em Observação"},
                         {"nome":"Eva","fidelizacao":"inativo"}]})");
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
    }
};

// A row: the sheet's name, the scales at which its screen opens it (narrow enough for a sheet)
// and what builds that screen inside the host window, answering the control that opens it.
struct Row {
    QString name;
    QList<int> scales;
    std::function<QWidget*(Desk&, QWidget*)> place;
};

template <class Screen>
Screen* placed(QWidget* host, Screen* screen) {
    host->layout()->addWidget(screen);
    return screen;
}

const QList<Row>& sheets() {
    static const QList<Row> rows{
        {QStringLiteral("Ganhos de clientes"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             OrdersClientGainsTab::Services services;
             services.dataSource = desk.fx.dataSource.get();
             auto* tab = placed(host, new OrdersClientGainsTab(services));
             (void)test::waitFor([tab] { return tab->handle() && !tab->controller().state().loading; });
             return tab->handle();
         }},
        {QStringLiteral("Fidelização"),
         {200},
         [](Desk& desk, QWidget* host) -> QWidget* {
             OrdersClientFidelizacaoTab::Services services;
             services.dataSource = desk.fx.dataSource.get();
             auto* tab = placed(host, new OrdersClientFidelizacaoTab(services));
             (void)test::waitFor([tab] { return tab->handle() && !tab->controller().state().loading; });
             return tab->handle();
         }},
    };
    return rows;
}

// Sheets whose fault is not mended yet, with why; the list only shrinks.
QString knownFaults(const QString& name) {
    static const QHash<QString, QString> faults;
    return faults.value(name);
}

}  // namespace test_sheets_keys_and_layout_detail

// Every bottom sheet a narrow screen opens, in both looks at each scale where its screen is narrow
// enough for one: opened from its handle with the keys, the focus goes into it and comes back,
// nothing is cut, every control is named and rings, Tab stays in it and Escape closes it.
class SheetsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_sheets_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_sheets_keys_and_layout_detail::Desk>(); }
    void cleanup() { m_desk.reset(); }

    void everySheetPassesTheChecks_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        const auto& rows = test_sheets_keys_and_layout_detail::sheets();
        for (qsizetype i = 0; i < rows.size(); ++i)
            for (const char* look : {"light", "dark"})
                for (const int scale : rows.at(i).scales)
                    QTest::addRow("%s %s %d", qPrintable(rows.at(i).name), look, scale)
                        << static_cast<int>(i) << QString::fromLatin1(look) << scale;
    }
    void everySheetPassesTheChecks() {
        namespace d = test_sheets_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const d::Row& row = d::sheets().at(index);
        test::verifyBottomSheetRow(
            row.name, [this, &row](QWidget* host) { return row.place(*m_desk, host); }, look, scale,
            d::knownFaults(row.name));
    }
};

VK_TEST_CLASS(SheetsKeysAndLayoutTest)
#include "test_sheets_keys_and_layout.moc"
