/*
 * Offers two dialogs that the caller awaits: one asks from which day the time clock's records are
 * imported, the other registers an employee. The first builds its own body, whose date button
 * writes into a QDate shared with the coroutine; the dialog returns just the pressed button, and
 * the day is read from the shared value afterwards. The second wraps the data source in a save
 * function and leaves the form itself to showEmployeeColaboradorFormDialog().
 */
#include "presentation/features/employees/view/ponto_time_control_dialogs.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/ops/employees_ops.h"
#include "presentation/features/employees/view/employee_colaborador_form_dialog.h"
#include "presentation/widgets/app_icon.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace ponto_time_control_dialogs_detail {

// Used both as the button's value and in the check after the dialog closes, so the two cannot
// drift apart.
const QString& importarValue() {
    static const QString value = QStringLiteral("importar");
    return value;
}

// The pointer works both ways: it gives the button its first label and receives each day picked.
// The body has no parent here and is handed over in the dialog's options.
QWidget* importarDesdeBody(const QString& nomeDispositivo, const std::shared_ptr<QDate>& escolhido) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("importarDesdeCorpo"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* dispositivo = new QLabel(QStringLiteral("Dispositivo: ") + nomeDispositivo, body);
    dispositivo->setObjectName(QStringLiteral("importarDesdeDispositivo"));
    QFont small = dispositivo->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    dispositivo->setFont(small);
    dispositivo->setWordWrap(true);
    layout->addWidget(dispositivo);

    auto* explicacao = new QLabel(
        QStringLiteral("Primeira importacao: escolha a partir de qual data as batidas entram no sistema. "
                       "Registros anteriores serao ignorados (util para descartar testes no equipamento). "
                       "Nas proximas sincronizacoes, so entram registros novos."),
        body);
    explicacao->setObjectName(QStringLiteral("importarDesdeExplicacao"));
    explicacao->setWordWrap(true);
    layout->addWidget(explicacao);

    auto* data = new QPushButton(body);
    data->setObjectName(QStringLiteral("importarDesdeData"));
    // The icon follows the look; the label is the chosen day.
    setButtonAppIcon(data, AppIcon::event, QString());
    data->setText(fmt::date(*escolhido));
    data->setToolTip(QStringLiteral("Escolher a data"));
    // Keeps Enter from opening the date picker when the user means to confirm the dialog.
    data->setAutoDefault(false);
    data->setDefault(false);
    layout->addWidget(data, 0, Qt::AlignLeft);

    QObject::connect(data, &QPushButton::clicked, data, [data, escolhido] {
        // Worked out at each click, so the limit follows the current day even if the dialog stays
        // open past midnight.
        const QDate last = ultimoDiaImportacao(Clock::instance().now().date());
        QPointer<QPushButton> button(data);
        spawn(
            data,
            pickDate(data, *escolhido, primeiroDiaImportacao(), last, QStringLiteral("Importar a partir de")),
            [button, escolhido](std::optional<QDate> picked) {
                // A cancelled pick keeps the earlier day. The button may be gone by the time the
                // picker answers, hence the guarded pointer.
                if (!picked || !button) return;
                *escolhido = *picked;
                button->setText(fmt::date(*picked));
            });
    });
    return body;
}

}  // namespace ponto_time_control_dialogs_detail

QDate primeiroDiaImportacao() {
    return QDate(2020, 1, 1);
}

QDate ultimoDiaImportacao(QDate today) {
    // Counts days, not a calendar year: 10 January 2024 gives 9 January 2025, because of the leap
    // day.
    return today.addDays(365);
}

OwnedTask<std::optional<QDateTime>> mostrarDialogoImportarDesde(QWidget* context, QDateTime inicial,
                                                                QString nomeDispositivo) {
    namespace d = ponto_time_control_dialogs_detail;
    // Shared with the date button, which lives only as long as the dialog.
    auto escolhido = std::make_shared<QDate>(inicial.date());
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Importar registros do ponto");
    // Without a context widget the default palette supplies the icon's colour.
    const QPalette palette = context ? context->palette() : QPalette();
    options.icon = appIcon(AppIcon::event, VarkenDialog::defaultAccent(VarkenDialogType::info, palette),
                           VarkenDialog::iconSize(VarkenDialogType::info));
    options.details = d::importarDesdeBody(nomeDispositivo, escolhido);
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Importar"), d::importarValue(), true, false}};
    const QVariant chosen = co_await showVarkenDialog(context, std::move(options));
    // Cancelling carries an empty QVariant, whose text does not match. An invalid day, as from an
    // invalid inicial left unchanged, also gives no result.
    if (chosen.toString() != d::importarValue() || !escolhido->isValid()) co_return std::nullopt;
    // The time in inicial plays no part: 14:30 on the chosen day becomes that day's first moment,
    // normally 00:00.
    co_return escolhido->startOfDay();
}

OwnedTask<bool> mostrarDialogoCadastroColaboradorPonto(QWidget* context, SalesEmployeesOps& dataSource,
                                                       QList<PontoDispositivoConfig> dispositivos,
                                                       QList<Employee> conhecidos) {
    // The save function keeps this pointer and uses it while the form is open, so the data source
    // must outlive the dialog.
    SalesEmployeesOps* source = &dataSource;
    // The fields and the code come by value, so they live in the coroutine's own frame while the
    // save is awaited.
    EmployeeSaveAction save = [source](EmployeeCampos campos,
                                       std::optional<qint64> codigo) -> QCoro::Task<bool> {
        const bool saved = co_await source->upsertEmployee(codigo, std::move(campos));
        co_return saved;
    };
    const bool saved = co_await showEmployeeColaboradorFormDialog(
        context, std::move(dispositivos), std::move(save), std::nullopt, std::move(conhecidos));
    co_return saved;
}

}  // namespace vk
