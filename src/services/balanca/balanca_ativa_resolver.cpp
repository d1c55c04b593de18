/*
 * Yields the stored active scale configuration, or builds one from a serial scan and stores it.
 * The scan's finds come first; without any, remembered settings and the listed ports decide. Both
 * steps are coroutines, and an exception from the store or the scan passes through to the awaiting
 * caller.
 */
#include "services/balanca/balanca_ativa_resolver.h"

#include "services/balanca/balanca_preferences.h"
#include "services/balanca/balanca_serial_service_io.h"

#include <QUuid>

namespace vk {

QCoro::Task<std::optional<BalancaConfig>> BalancaAtivaResolver::resolver() {
    std::optional<BalancaConfig> ativo = co_await BalancaPreferences::carregarAtivo();
    if (ativo) co_return ativo;
    co_return co_await _detectarAutomaticamente();
}

QCoro::Task<BalancaConfig> BalancaAtivaResolver::_detectarAutomaticamente() {
    const QList<BalancaSerialDescoberta> achados =
        co_await BalancaSerialService::descobrir(BalancaProtocolo::automatico, kBaudRatesDeteccao);

    QString porta;
    int baudRate = 0;
    if (!achados.isEmpty()) {
        // The first find stands unless some line carries a known marker; the first such line wins.
        const BalancaSerialDescoberta* escolhido = &achados.first();
        for (const BalancaSerialDescoberta& d : achados) {
            const QString linha = d.linha.toLower();
            if (linha.contains(QLatin1String("balanca_tx")) || linha.contains(QLatin1String("balanca_rx")) ||
                linha.contains(QLatin1String("peso:")) || linha.contains(QLatin1String("st,gs"))) {
                escolhido = &d;
                break;
            }
        }
        porta = escolhido->porta;
        baudRate = escolhido->baudRate;
    } else {
        // A remembered port counts only while it is still listed. With COM3 and COM4 listed and
        // COM7 remembered, the result is the last one, COM4.
        const QStringList portas = BalancaSerialService::listarPortasCom();
        const std::optional<QString> ultimaCom = co_await BalancaPreferences::carregarUltimaCom();
        if (ultimaCom && portas.contains(*ultimaCom))
            porta = *ultimaCom;
        else if (portas.contains(QStringLiteral("COM6")))
            porta = QStringLiteral("COM6");
        else if (!portas.isEmpty())
            porta = portas.last();
        else
            porta = QStringLiteral("COM1");
        // The remembered rate applies whichever port was chosen above.
        baudRate = (co_await BalancaPreferences::carregarUltimoBaudRate()).value_or(kBaudRatePadrao);
    }

    BalancaConfig config;
    config.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    config.nome = kNomeDetectada;
    config.tipo = BalancaTipoConexao::serial;
    config.portaSerial = porta;
    config.baudRate = baudRate;
    // The live reader uses host and porta only for the tcp type, so they do not affect this serial
    // record's connection.
    config.host = QStringLiteral("127.0.0.1");
    config.porta = 4001;
    config.protocolo = BalancaProtocolo::automatico;
    config.comandoLeitura.clear();
    // Awaited before returning, so a failed write reaches the caller as an exception instead of a
    // record that was not kept.
    co_await BalancaPreferences::upsert(config);
    co_return config;
}

}  // namespace vk
