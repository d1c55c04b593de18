#include "utils/balanceiro_item_print.h"

#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "platform/print_service.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_escpos_io.h"

#include <QDebug>

#include <algorithm>

namespace vk {

namespace balanceiro_item_print_detail {

void put(QByteArray& out, std::initializer_list<int> bytes) {
    for (const int b : bytes) out.append(static_cast<char>(b));
}

QString upperTrimmed(const QString& text) {
    return text.trimmed().toUpper();
}

QCoro::Task<bool> enviar(QByteArray bytes, QString docName) {
    const QString name =
        co_await resolveBalanceiroPrinterName(BalanceiroPrinterPreferences::printerId().value_or(QString()));
    if (name.trimmed().isEmpty()) co_return false;
    co_await printEscPosBytesWindowsRaw(std::move(bytes), name, docName);
    co_return true;
}

// The stored printer and format after the preferences are loaded; none without a printer.
QCoro::Task<std::optional<CouponFormat>> formatoQuandoHaImpressora() {
    co_await BalanceiroPrinterPreferences::ensureLoaded();
    const std::optional<QString> id = BalanceiroPrinterPreferences::printerId();
    if (!id || id->trimmed().isEmpty()) co_return std::nullopt;
    co_return BalanceiroPrinterPreferences::format();
}

}  // namespace balanceiro_item_print_detail

QString BalanceiroCargaCupomLinha::embalagemRotulo() const {
    if (!embalagemQtd || !(*embalagemQtd > 0)) return QString();
    const QString nome = embalagemNome.value_or(QString()).trimmed();
    if (nome.isEmpty()) return QString();
    // "#,##0.##": grouping, at most two decimals, no trailing zeros.
    return QString(fmt::compactNumber(*embalagemQtd, 2) + QLatin1Char(' ') + nome).trimmed().toUpper();
}

namespace balanceiro_print {

QString sanitize(const QString& text) {
    // The receipt filter maps the same dashes and quotes and drops control characters and
    // everything above Latin-1, so no typed text can reach the printer as a command.
    return coupon_escpos::toLatin1Printable(text);
}

QString fit(const QString& text, int width) {
    const QString t = text.trimmed();
    if (width <= 0) return QString();
    return t.size() <= width ? t : t.left(width);
}

QString padEsquerdaDireita(const QString& left, const QString& right, int width) {
    const QString l = left.trimmed();
    const QString r = right.trimmed();
    if (l.isEmpty()) {
        if (r.size() > width) return fit(r, width);
        return r.rightJustified(width, QLatin1Char(' '));
    }
    if (l.size() + 1 + r.size() <= width) {
        return l + QString(width - l.size() - r.size(), QLatin1Char(' ')) + r;
    }
    const int room = std::clamp(width - static_cast<int>(r.size()) - 1, 1, std::max(width, 1));
    return fit(l, room) + QLatin1Char(' ') + r;
}

QString tituloCargaCupom(const QString& titulo) {
    const QString lower = titulo.trimmed().toLower();
    if (lower.contains(QStringLiteral("entrada"))) return QStringLiteral("ENTRADA DE CARGA");
    if (lower.contains(QStringLiteral("saida")) || lower.contains(QStringLiteral("saída")))
        return QStringLiteral("SAIDA DE CARGA");
    const QString upper = titulo.trimmed().toUpper();
    return upper.isEmpty() ? QStringLiteral("CARGA") : upper;
}

}  // namespace balanceiro_print

BalanceiroEscPosWriter::BalanceiroEscPosWriter(CouponFormat format)
    : m_width(format == CouponFormat::mm80 ? 48 : 32) {
    namespace d = balanceiro_item_print_detail;
    d::put(m_bytes, {0x1B, 0x40});        // initialise
    d::put(m_bytes, {0x1B, 0x74, 0x10});  // character code table 16
    d::put(m_bytes, {0x1B, 0x4D, 0x00});  // font A
}

void BalanceiroEscPosWriter::texto(const QString& text, int align, bool bold) {
    namespace d = balanceiro_item_print_detail;
    d::put(m_bytes, {0x1B, 0x61, align == 1 ? 1 : 0});
    d::put(m_bytes, {0x1B, 0x45, bold ? 1 : 0});
    d::put(m_bytes, {0x1D, 0x21, 0x00});
    m_bytes.append(balanceiro_print::sanitize(text).toLatin1());
    m_bytes.append('\n');
    d::put(m_bytes, {0x1D, 0x21, 0x00});
    d::put(m_bytes, {0x1B, 0x45, 0x00});
}

QString BalanceiroEscPosWriter::linhaSeparador() const {
    return QString(m_width, QLatin1Char('-'));
}

QString BalanceiroEscPosWriter::numero(double value) {
    return fmt::number(value, 2);
}

QString BalanceiroEscPosWriter::dataHora(const QDateTime& value) {
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void BalanceiroEscPosWriter::escreverItem(bool correcao, const QDateTime& hora, const QString& material,
                                          int numero, bool separadorInicial, double pesoKg) {
    if (separadorInicial) texto(linhaSeparador());
    if (correcao) {
        texto(numero < 1 ? QStringLiteral("###CORRECAO PESAGEM###")
                         : QStringLiteral("###CORRECAO PESAGEM %1###").arg(numero),
              0, true);
    } else {
        texto(numero < 1 ? QStringLiteral("PESAGEM") : QStringLiteral("PESAGEM %1").arg(numero));
    }
    texto(dataHora(hora));
    const QString linha =
        material.trimmed().toUpper() + QLatin1Char(' ') + BalanceiroEscPosWriter::numero(pesoKg);
    texto(balanceiro_print::fit(linha, m_width));
    texto(linhaSeparador());
}

QByteArray buildBalanceiroItemEscPosBytes(bool correcao, const QDateTime& hora, const QString& material,
                                          int numero, double pesoKg, CouponFormat format) {
    BalanceiroEscPosWriter w(format);
    w.escreverItem(correcao, hora, material, numero, numero == 1, pesoKg);
    return w.bytes();
}

QByteArray buildBalanceiroListaEscPosBytes(const QString& clienteNome, const QString& codigo,
                                           const std::optional<QDateTime>& fim,
                                           const std::optional<QDateTime>& inicio,
                                           const QList<BalanceiroPesagemLinha>& linhas, CouponFormat format,
                                           const QDateTime& now) {
    namespace d = balanceiro_item_print_detail;
    if (linhas.isEmpty()) return QByteArray();
    BalanceiroEscPosWriter w(format);
    w.texto(w.linhaSeparador());
    w.texto(QStringLiteral("LISTA DE PESAGENS"), 0, true);
    w.texto(QStringLiteral("CODIGO: ") + d::upperTrimmed(codigo));
    const QString cliente = d::upperTrimmed(clienteNome);
    if (!cliente.isEmpty()) w.texto(QStringLiteral("CLIENTE: ") + cliente);
    if (inicio) w.texto(QStringLiteral("INICIO: ") + BalanceiroEscPosWriter::dataHora(*inicio));
    if (fim) w.texto(QStringLiteral("FINAL: ") + BalanceiroEscPosWriter::dataHora(*fim));
    bool primeira = true;
    for (const BalanceiroPesagemLinha& linha : linhas) {
        const QDateTime hora = linha.hora ? *linha.hora : fim ? *fim : inicio ? *inicio : now;
        w.escreverItem(false, hora, linha.material, linha.numero, primeira, linha.pesoKg);
        primeira = false;
    }
    return w.bytes();
}

QByteArray buildBalanceiroResumoFinalizacaoEscPosBytes(const QString& clienteNome, const QString& codigo,
                                                       const QDateTime& now, CouponFormat format) {
    namespace d = balanceiro_item_print_detail;
    BalanceiroEscPosWriter w(format);
    w.texto(w.linhaSeparador());
    w.texto(QStringLiteral("BALANCEIRO FINALIZADO"), 0, true);
    const QString cliente = d::upperTrimmed(clienteNome);
    if (!cliente.isEmpty()) w.texto(QStringLiteral("CLIENTE: ") + cliente);
    w.texto(QStringLiteral("CODIGO: ") + d::upperTrimmed(codigo));
    w.texto(BalanceiroEscPosWriter::dataHora(now));
    w.texto(w.linhaSeparador());
    return w.bytes();
}

QByteArray buildBalanceiroCargaCupomEscPosBytes(const BalanceiroCargaCupom& cupom, CouponFormat format) {
    namespace d = balanceiro_item_print_detail;
    BalanceiroEscPosWriter w(format);
    w.texto(w.linhaSeparador());
    w.texto(balanceiro_print::tituloCargaCupom(cupom.titulo), 1, true);
    w.texto(d::upperTrimmed(cupom.codigo), 1, true);
    w.texto(BalanceiroEscPosWriter::dataHora(cupom.hora), 1);
    w.texto(w.linhaSeparador());
    const auto campo = [&w](const QString& rotulo, const QString& valor) {
        const QString v = d::upperTrimmed(valor);
        if (!v.isEmpty()) w.texto(rotulo + v);
    };
    campo(QStringLiteral("CLIENTE: "), cupom.clienteNome);
    campo(QStringLiteral("CAMINHAO: "), cupom.placa);
    campo(QStringLiteral("MOTORISTA: "), cupom.motoristaNome);
    campo(QStringLiteral("RESPONSAVEL: "), cupom.responsavelNome);
    w.texto(w.linhaSeparador());
    if (cupom.linhas.isEmpty()) {
        w.texto(QStringLiteral("(sem materiais)"));
    } else {
        for (const BalanceiroCargaCupomLinha& linha : cupom.linhas) {
            const QString material = d::upperTrimmed(linha.material);
            if (!material.isEmpty()) w.texto(balanceiro_print::fit(material, w.width()), 0, true);
            const QString peso = linha.pesado && linha.pesoKg
                                     ? BalanceiroEscPosWriter::numero(*linha.pesoKg) + QStringLiteral(" kg")
                                     : QStringLiteral("sem peso");
            w.texto(balanceiro_print::padEsquerdaDireita(linha.embalagemRotulo(), peso, w.width()));
        }
    }
    w.texto(w.linhaSeparador());
    w.texto(QStringLiteral("PESO TOTAL: ") + BalanceiroEscPosWriter::numero(cupom.pesoTotalKg) +
                QStringLiteral(" kg"),
            0, true);
    w.texto(w.linhaSeparador());
    w.texto(QString());
    w.texto(QStringLiteral("Assinatura:"));
    w.texto(QString(w.width(), QLatin1Char('_')));
    w.texto(QString());
    w.texto(w.linhaSeparador());
    return w.bytes();
}

QCoro::Task<QString> resolveBalanceiroPrinterName(QString storedId) {
    const QString id = storedId.trimmed();
    if (id.isEmpty()) co_return QString();
    try {
        const QList<PrinterInfo> printers = co_await PrintService::instance().printers();
        for (const PrinterInfo& p : printers) {
            if (p.url == id || p.name == id) {
                const QString name = p.name.trimmed();
                co_return name.isEmpty() ? p.url.trimmed() : name;
            }
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "[BALANCEIRO] lista de impressoras indisponivel:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[BALANCEIRO] lista de impressoras indisponivel";
    }
    co_return id;
}

QCoro::Task<bool> imprimirItemBalanceiroTicket(bool correcao, QDateTime hora, QString material, int numero,
                                               double pesoKg) {
    namespace d = balanceiro_item_print_detail;
    const std::optional<CouponFormat> format = co_await d::formatoQuandoHaImpressora();
    if (!format) co_return false;
    QByteArray bytes = buildBalanceiroItemEscPosBytes(correcao, hora, material, numero, pesoKg, *format);
    co_return co_await d::enviar(std::move(bytes), QStringLiteral("Balanceiro item"));
}

QCoro::Task<bool> imprimirListaPesagensBalanceiroTicket(QString clienteNome, QString codigo,
                                                        std::optional<QDateTime> fim,
                                                        std::optional<QDateTime> inicio,
                                                        QList<BalanceiroPesagemLinha> linhas) {
    namespace d = balanceiro_item_print_detail;
    if (linhas.isEmpty()) co_return false;
    const std::optional<CouponFormat> format = co_await d::formatoQuandoHaImpressora();
    if (!format) co_return false;
    QByteArray bytes = buildBalanceiroListaEscPosBytes(clienteNome, codigo, fim, inicio, linhas, *format,
                                                       Clock::instance().now());
    co_return co_await d::enviar(std::move(bytes), QStringLiteral("Balanceiro lista"));
}

QCoro::Task<bool> imprimirResumoFinalizacaoBalanceiroTicket(QString clienteNome, QString codigo) {
    namespace d = balanceiro_item_print_detail;
    const std::optional<CouponFormat> format = co_await d::formatoQuandoHaImpressora();
    if (!format) co_return false;
    QByteArray bytes =
        buildBalanceiroResumoFinalizacaoEscPosBytes(clienteNome, codigo, Clock::instance().now(), *format);
    co_return co_await d::enviar(std::move(bytes), QStringLiteral("Balanceiro resumo"));
}

QCoro::Task<bool> imprimirCupomCargaBalanceiroTicket(BalanceiroCargaCupom cupom) {
    namespace d = balanceiro_item_print_detail;
    const std::optional<CouponFormat> format = co_await d::formatoQuandoHaImpressora();
    if (!format) co_return false;
    const QString doc = QStringLiteral("Cupom carga ") + cupom.codigo;
    QByteArray bytes = buildBalanceiroCargaCupomEscPosBytes(cupom, *format);
    co_return co_await d::enviar(std::move(bytes), doc);
}

}  // namespace vk
