#include "core/io/pending_io.h"
#include "domain/entities/material_item.h"
#include "domain/entities/produto_recuperado.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_novo_documento_dialog.h"
#include "presentation/features/materials/controller/price_table_editor.h"
#include "presentation/features/materials/view/price_table_dialogs.h"
#include "presentation/features/produtos_recuperados/view/recuperado_adicionar_item_dialog.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "presentation/features/user_management/view/user_account_form_dialog.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

using namespace vk;

namespace test_catalogue_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// What the rows open their dialogs on: the fake server the users' form asks.
struct Desk {
    test::DataSourceFixture fx;
    std::unique_ptr<UserManagementController> users;

    Desk() {
        fx.signIn();
        users = std::make_unique<UserManagementController>(
            std::make_shared<UserManagementDataSource>(fx.server.baseUrl()));
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
    }
};

PriceTableRow row(const QString& code, const QString& name, double price) {
    PriceTableRow out;
    out.material.id = code;
    out.material.code = code;
    out.material.name = name;
    out.material.unit = QStringLiteral("KG");
    out.material.purchasePrice = price;
    out.key = code;
    out.startPrice = price;
    out.startText = QString::number(price, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    out.text = out.startText;
    return out;
}

ProdutoRecuperado motor() {
    ProdutoRecuperado produto;
    produto.id = 4;
    produto.nome = QStringLiteral("Motor elétrico recondicionado");
    produto.codigo = QStringLiteral("MOT-4");
    produto.unidadeMedida = QStringLiteral("UN");
    produto.precoSugerido = 350.0;
    produto.estoqueProprio = 3;
    return produto;
}

template <class D>
Opened shown(D* dialog, const QString& primary, const QString& wayOut) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.wayOut = buttonTitled(dialog, wayOut);
    // Its way out only rejects it, as Escape does.
    o.escapeRejects = true;
    return o;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The dialogs of the price tables, of the recovered products' sale, of the remote signatures and
// of the users, each opened over the host window as its screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Editar tabela"),
         [](Desk&, QWidget* host) {
             PriceTableEditorInput input;
             input.tableName = QStringLiteral("Tabela Sucateiros Região Sul");
             input.initialColor = QColor(0x43, 0xA0, 0x47);
             input.selectedColor = input.initialColor;
             input.rows = {row(QStringLiteral("COB1"), QStringLiteral("Cobre mel"), 38.5),
                           row(QStringLiteral("ALU1"), QStringLiteral("Alumínio latinha prensada"), 6.2),
                           row(QStringLiteral("MET1"), QStringLiteral("Metal amarelo (latão)"), 24.9)};
             return shown(new PriceTableEditorDialog(input, host), QStringLiteral("Salvar"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Adicionar produto recuperado"),
         [](Desk&, QWidget* host) {
             auto* thumbnail = new QLabel(QStringLiteral("MOT"));
             thumbnail->setFixedSize(72, 72);
             return shown(new RecuperadoAdicionarItemDialog(motor(), thumbnail, host),
                          QStringLiteral("Adicionar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Novo documento remoto"),
         [](Desk&, QWidget* host) {
             return shown(new SigvelRemotoNovoDocumentoDialog(host), QStringLiteral("Gerar codigo"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Novo usuário"),
         [](Desk& desk, QWidget* host) {
             return shown(new UserAccountFormDialog(true, *desk.users, host), QStringLiteral("Cadastrar"),
                          QStringLiteral("Cancelar"));
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes says so, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_catalogue_dialogs_keys_and_layout_detail

// The dialogs of the price tables, the recovered products' sale, the remote signatures and the
// users, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each
// fits the screen, no control cut or under another, no label cut, every control named, every Tab
// stop shows its ring in reading order, Enter presses its primary action and Escape answers it as
// its way out.
class CatalogueDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_catalogue_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_catalogue_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_catalogue_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_catalogue_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS(CatalogueDialogsKeysAndLayoutTest)
#include "test_catalogue_dialogs_keys_and_layout.moc"
