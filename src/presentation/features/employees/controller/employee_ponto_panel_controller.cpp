/*
 * Drives one employee's time-clock panel: carregar() fills the clock and the link records, and the
 * text methods turn them into lines. sincronizar() needs that loaded clock; it sends the employee
 * and passes the outcome to registrarVinculo(), which stores a link and calls carregar() again.
 * Sending and capturing share the flag enviando, so one blocks the other, and both leave their
 * outcome in mensagem.
 */
#include "presentation/features/employees/controller/employee_ponto_panel_controller.h"
#include "core/async/owned_task.h"

#include "data/repositories/ponto_dispositivo_service.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/ponto/ponto_sync_service.h"

#include <QPointer>

namespace vk {

EmployeePontoPanelController::EmployeePontoPanelController(Employee employee,
                                                           SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<EmployeePontoPanelState>(EmployeePontoPanelState{}, parent),
      m_employee(std::move(employee)),
      m_dataSource(dataSource) {}

QString EmployeePontoPanelController::refPontoColaborador(const Employee& e) {
    QString digitos;
    for (const QChar c : e.cpfCnpj.value_or(QString()))
        if (c.isDigit()) digitos.append(c);
    // Only exactly 11 digits count: 111.222.333-44 gives 11122233344, while a 14-digit document
    // falls through to the code. Code 42 becomes "0042"; 12345 stays whole, since the padding does
    // not cut.
    if (digitos.size() == 11) return digitos;
    if (e.codigo) return QString::number(*e.codigo).rightJustified(4, QLatin1Char('0'));
    return {};
}

QString EmployeePontoPanelController::linhaMatricula() const {
    const QString ref = refPontoColaborador(m_employee);
    return QStringLiteral("Matrícula no relógio: ") + (ref.isEmpty() ? QStringLiteral("—") : ref);
}

QString EmployeePontoPanelController::linhaDispositivo() const {
    const std::optional<PontoDispositivoConfig>& d = state().dispositivo;
    if (!d)
        return QStringLiteral(
            "Nenhum dispositivo padrão. Configure em Configurações > Dispositivos de ponto.");
    return QStringLiteral("Dispositivo: ") + d->nome + QStringLiteral(" (") + d->rotuloConexao() +
           QStringLiteral(")");
}

QList<EmployeePontoPanelController::LinhaHistorico> EmployeePontoPanelController::historico() const {
    QList<LinhaHistorico> out;
    for (const PontoVinculo& v : state().vinculos) {
        LinhaHistorico l;
        l.titulo = v.nomeDispositivo;
        if (l.titulo.isEmpty()) l.titulo = QStringLiteral("Dispositivo");
        const QString& status = v.statusSync;
        l.subtitulo = QStringLiteral("Status: ") + (status.isEmpty() ? QStringLiteral("—") : status);
        // The error goes on a second line under the status, and only when the link carries one.
        if (v.ultimoErro) l.subtitulo += QLatin1Char('\n') + *v.ultimoErro;
        out << l;
    }
    return out;
}

OwnedTask<void> EmployeePontoPanelController::carregar() {
    PontoDispositivoService devices(m_dataSource);
    const std::optional<PontoDispositivoConfig> dispositivo = co_await devices.carregarAtivo();
    // The outer optional tells whether a read was made, the inner result whether it succeeded. An
    // employee without a code makes no read and ends with an empty list, unlike a failed read.
    std::optional<ReadResult<QList<PontoVinculo>>> vinculos;
    if (m_employee.codigo) vinculos = co_await m_dataSource.fetchPontoVinculos(*m_employee.codigo);
    update([&](EmployeePontoPanelState& s) {
        s.dispositivo = dispositivo;
        // Links the server could not give keep those shown, and the panel says so.
        if (vinculos && !*vinculos)
            s.mensagem = vinculos->error();
        else
            s.vinculos = vinculos ? std::move(*vinculos).value() : QList<PontoVinculo>();
        s.carregando = false;
    });
}

OwnedTask<void> EmployeePontoPanelController::sincronizar() {
    // The clock is tested first, so its message shows even for an employee without a code; the
    // other two refusals are silent.
    if (!state().dispositivo) {
        update([](EmployeePontoPanelState& s) {
            s.mensagem = QStringLiteral("Cadastre um dispositivo de ponto padrão.");
        });
        co_return;
    }
    if (!temCodigo() || state().enviando) co_return;
    // Copied out of the state, because a carregar() that finishes during the wait may replace the
    // clock there.
    const PontoDispositivoConfig dispositivo = *state().dispositivo;
    // Raised before the first wait, so a second call made meanwhile stops at the test above.
    update([](EmployeePontoPanelState& s) { s.enviando = true; });
    const PontoOperacaoResultado r =
        co_await PontoSyncService::sincronizarColaborador(m_employee.cpfCnpj, dispositivo, m_employee.nome);
    // Plain locals: a conditional inside a co_await's arguments is not safe with every compiler.
    const QString status = r.ok ? QStringLiteral("ok") : QStringLiteral("erro");
    // Stays empty after a good send, so that link carries no error text.
    std::optional<QString> ultimoErro;
    if (!r.ok) ultimoErro = r.mensagem;
    // Waited for before the flag falls, so the buttons stay blocked through the link's write and
    // the reload. The send's message is set last and replaces a link-read error that the reload
    // may have put in mensagem.
    co_await registrarVinculo(status, ultimoErro);
    update([&](EmployeePontoPanelState& s) {
        s.enviando = false;
        s.mensagem = r.mensagem;
    });
}

OwnedTask<void> EmployeePontoPanelController::capturarBiometria() {
    // A missing clock ends silently here, unlike in sincronizar(). The clock is only a condition:
    // it is not passed to the capture, and no link is recorded.
    if (!state().dispositivo || !temCodigo() || state().enviando) co_return;
    update([](EmployeePontoPanelState& s) { s.enviando = true; });
    const PontoOperacaoResultado r = co_await PontoSyncService::capturarBiometria();
    update([&](EmployeePontoPanelState& s) {
        s.enviando = false;
        s.mensagem = r.mensagem;
    });
}

OwnedTask<void> EmployeePontoPanelController::registrarVinculo(QString status,
                                                               std::optional<QString> ultimoErro) {
    const std::optional<qint64> dispositivoId =
        state().dispositivo ? state().dispositivo->dispositivoApiId() : std::nullopt;
    // Returning here skips the reload too, so the links shown stay as they were.
    if (!m_employee.codigo || !dispositivoId) co_return;
    PontoVinculo link;
    link.codigoFuncionario = m_employee.codigo;
    link.pontoDispositivoId = dispositivoId;
    link.matriculaPonto = refPontoColaborador(m_employee);
    link.statusSync = status;
    link.ultimoErro = ultimoErro;
    co_await m_dataSource.upsertPontoVinculo(std::move(link));
    // The new link is not added to the state by hand; the list is read again from the server.
    co_await carregar();
}

OwnedTask<std::optional<PontoJornadaConfig>> EmployeePontoPanelController::jornadaParaEscala() {
    const ReadResult<std::optional<PontoJornadaConfig>> lida =
        co_await m_dataSource.fetchPontoJornadaResult();
    // A failed read and a successful answer without a journey are different cases: only the second
    // gets the standard week, so defaults never stand in for a journey that could not be read.
    if (!lida) {
        const QString texto = lida.error();
        update([&](EmployeePontoPanelState& s) { s.mensagem = texto; });
        co_return std::nullopt;
    }
    co_return lida.value().value_or(PontoJornadaConfig::padraoSemanal());
}

}  // namespace vk
