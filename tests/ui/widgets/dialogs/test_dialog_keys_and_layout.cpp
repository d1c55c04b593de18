#include "core/async/guarded_spawn.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/widgets/incomplete_beneficiario_confirm.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QTest>

#include <functional>

using namespace vk;

namespace test_dialog_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::shownDialogTitled;

QCoro::Task<ReadResult<QList<QString>>> suppliers() {
    co_return QList<QString>{QStringLiteral("Ferro Velho Silva"), QStringLiteral("José da Conceição"),
                             QStringLiteral("Sucata Ávila Ltda.")};
}

FinalizePurchaseDialogServices finalizeServices() {
    FinalizePurchaseDialogServices out;
    out.search = [](QString) -> QCoro::Task<ReadResult<QList<PixInfo>>> { co_return QList<PixInfo>{}; };
    out.bootstrap = []() -> QCoro::Task<ReadResult<std::optional<PixInfo>>> {
        co_return std::optional<PixInfo>();
    };
    out.confirm = [](QWidget*) -> QCoro::Task<bool> { co_return false; };
    out.chooseOption = [](QWidget*, PixInfo record) -> QCoro::Task<std::optional<PixInfo>> {
        co_return record;
    };
    out.defineInstrument = [](QWidget*, PixInfo) -> QCoro::Task<std::optional<PixInfo>> {
        co_return std::nullopt;
    };
    out.incomplete = [](QWidget*, PixInfo) -> QCoro::Task<IncompleteBeneficiarioConfirmResult> {
        co_return IncompleteBeneficiarioConfirmResult::stop();
    };
    return out;
}

// The purchase desk's own dialogs, each opened over the host window as the desk opens it.
const QList<QPair<QString, std::function<Opened(QWidget*)>>>& dialogs() {
    static const QList<QPair<QString, std::function<Opened(QWidget*)>>> all = {
        {QStringLiteral("Selecionar fornecedor"),
         [](QWidget* host) {
             SelectionDialogOptions<QString> options;
             options.createButtonLabel = QStringLiteral("Cadastrar novo");
             options.onCreateAndSelect = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
                 co_return std::nullopt;
             };
             spawn(host,
                   showSelectionDialog<QString>(host, suppliers(), QStringLiteral("Selecionar fornecedor"),
                                                std::move(options)),
                   [](std::optional<QString>) {});
             Opened o;
             (void)test::waitFor(
                 [&] { return (o.dialog = shownDialogTitled(QStringLiteral("Selecionar fornecedor"))); });
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Atualizar preços"),
         [](QWidget* host) {
             spawn(host, perguntarAtualizarPrecosCompraTabela(host), [](std::optional<bool>) {});
             Opened o;
             (void)test::waitFor(
                 [&] { return (o.dialog = shownDialogTitled(QStringLiteral("Atualizar preços"))); });
             o.primary = buttonTitled(o.dialog, QStringLiteral("Atualizar preços"));
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Manter preços atuais"));
             return o;
         }},
        {QStringLiteral("Finalizar compra"),
         [](QWidget* host) {
             FinalizePurchaseDialogFields fields;
             fields.context.screen = host;
             fields.state.selectedSupplier = QStringLiteral("Ferro Velho Silva");
             PurchaseLine line;
             line.material = QStringLiteral("Cobre mel");
             line.quantity = 12.5;
             line.unitPrice = 38.5;
             fields.state.purchases = {line};
             fields.now = QDateTime(QDate(2026, 1, 15), QTime(10, 7, 33));
             auto* dialog = new FinalizePurchaseDialog(std::move(fields), finalizeServices(), host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = buttonTitled(dialog, QStringLiteral("Finalizar"));
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Cadastro do beneficiário incompleto"),
         [](QWidget* host) {
             auto* dialog = new IncompleteBeneficiarioDialog(
                 QStringLiteral("José da Conceição"),
                 {QStringLiteral("CPF/CNPJ"), QStringLiteral("Telefone")}, QStringLiteral("3821"), host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = dialog->continueButton();
             return o;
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

}  // namespace test_dialog_keys_and_layout_detail

// The dialogs of the purchase desk, opened over a window of a 1366 x 768 screen at 100, 150 and
// 200 %, in both looks: each fits the screen, no control cut or under another, no label cut,
// every control named, every Tab stop shows its ring in reading order, Enter presses its primary
// action and Escape answers it as its way out.
class DialogKeysAndLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyDialogPassesTheChecks_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        const auto& all = test_dialog_keys_and_layout_detail::dialogs();
        for (int i = 0; i < all.size(); ++i)
            for (const char* look : {"light", "dark"})
                for (const int scale : {100, 150, 200})
                    QTest::addRow("%s %s %d", qPrintable(all.at(i).first), look, scale)
                        << i << QString::fromLatin1(look) << scale;
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_dialog_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::verifyDialogRow(d::dialogs().at(index).first, d::dialogs().at(index).second, look, scale,
                              d::knownFaults(d::dialogs().at(index).first));
    }
};

VK_TEST_CLASS(DialogKeysAndLayoutTest)
#include "test_dialog_keys_and_layout.moc"
