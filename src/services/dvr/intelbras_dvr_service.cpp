#include "services/dvr/intelbras_dvr_service.h"

#include "core/async/spawn.h"
#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "services/balanca/balanca_probe.h"
#include "services/dvr/dvr_snapshot_exchange.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace vk {

namespace intelbras_dvr_network_detail {

// The search's own detector when it has one (a failing one knows no address), else the
// machine's interfaces.
QCoro::Task<std::optional<QString>> ipLocal(const DvrVarreduraOpcoes& opcoes) {
    if (!opcoes.detectorIpLocal) co_return co_await IntelbrasDvrService::detectarIpLocal();
    try {
        co_return co_await opcoes.detectorIpLocal();
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace intelbras_dvr_network_detail

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarIpLocal() {
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
            const QString text = address.toString();
            if (text.startsWith(QLatin1String("127.")) || text.startsWith(QLatin1String("169.254.")))
                continue;
            co_return text;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarPrefixoRedeLocal() {
    co_return prefixoDeRede(co_await detectarIpLocal());
}

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarPrefixoRedeLocal(DvrVarreduraOpcoes opcoes) {
    co_return prefixoDeRede(co_await intelbras_dvr_network_detail::ipLocal(opcoes));
}

std::optional<QString> IntelbrasDvrService::prefixoDeRede(const std::optional<QString>& ip) {
    if (!ip) return std::nullopt;
    const qsizetype dot = ip->lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return std::nullopt;
    return ip->left(dot);
}

QStringList IntelbrasDvrService::caminhosSnapshot(int canal) {
    const QString n = QString::number(canal);
    const QString base = QStringLiteral("/cgi-bin/snapshot.cgi?");
    return {base + QStringLiteral("channel=") + n, base + QStringLiteral("chan=") + n,
            base + QStringLiteral("channel=") + n + QStringLiteral("&subtype=0"),
            base + QStringLiteral("channel=") + n + QStringLiteral("&subtype=1"),
            base + QStringLiteral("channel=") + n + QStringLiteral("&stream=0")};
}

namespace intelbras_dvr_service_detail {

bool isSnapshotJpeg(const QByteArray& body) {
    return body.size() > 128 && static_cast<unsigned char>(body.at(0)) == 0xFF &&
           static_cast<unsigned char>(body.at(1)) == 0xD8 && static_cast<unsigned char>(body.at(2)) == 0xFF;
}

// A still frame of the largest cameras is well under this; an endless stream on the snapshot
// path (MJPEG) is cut here.
constexpr qint64 kSnapshotMaxBytes = 8 * 1024 * 1024;

// The part of what is left of the capture one path may take. The first path is the one nearly
// every recorder answers, so it gets half; the others share the rest evenly, and what a path
// that answered early did not use goes to those after it.
qint64 shareOf(qint64 leftMs, qsizetype index, qsizetype paths) {
    if (index == 0 && paths > 1) return leftMs / 2;
    return leftMs / std::max<qsizetype>(1, paths - index);
}

}  // namespace intelbras_dvr_service_detail

QCoro::Task<std::optional<QByteArray>> IntelbrasDvrService::capturarSnapshotJpeg(int canal, QString ip,
                                                                                 QString usuario,
                                                                                 QString senha,
                                                                                 int timeoutMs) {
    namespace d = intelbras_dvr_service_detail;
    const QString address = ip.trimmed();
    if (address.isEmpty() || canal < 1) co_return std::nullopt;
    const QByteArray authorization =
        QByteArrayLiteral("Basic ") + (usuario.trimmed() + QLatin1Char(':') + senha).toUtf8().toBase64();
    const QStringList paths = caminhosSnapshot(canal);
    Clock& clock = Clock::instance();
    // One deadline for the whole capture: the caller's time-out is what it can wait for a photo.
    const qint64 deadline = clock.monotonicMs() + std::max(timeoutMs, 0);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const qint64 left = deadline - clock.monotonicMs();
        if (left <= 0) break;
        const qint64 share = std::max<qint64>(1, d::shareOf(left, i, paths.size()));
        const QUrl url(QStringLiteral("http://") + address + paths.at(i));
        const DvrSnapshotAnswer answer =
            co_await fetchDvrSnapshot(url, authorization, share, d::kSnapshotMaxBytes);
        if (answer.complete && answer.status == 200 && d::isSnapshotJpeg(answer.body)) co_return answer.body;
        // Not a byte in its whole share: a recorder that is off, stalled or unreachable would
        // only hold the capture on the other paths as well.
        if (answer.timedOut && !answer.answered) break;
    }
    co_return std::nullopt;
}

QList<int> IntelbrasDvrService::ordemHosts(const std::optional<QString>& ipLocal) {
    QList<int> ordem;
    QSet<int> vistos;
    const auto add = [&](int octeto) {
        if (octeto < 1 || octeto > 254 || vistos.contains(octeto)) return;
        vistos.insert(octeto);
        ordem.append(octeto);
    };
    add(1);
    add(254);
    if (ipLocal) {
        bool ok = false;
        const int n = ipLocal->mid(ipLocal->lastIndexOf(QLatin1Char('.')) + 1).trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= 254) {
            add(n);
            if (n > 1) add(n - 1);
            if (n < 254) add(n + 1);
        }
    }
    for (int octeto = 2; octeto <= 253; ++octeto) add(octeto);
    return ordem;
}

QCoro::Task<bool> IntelbrasDvrService::portaAberta(QString host, quint16 porta, int conexaoMs) {
    const PendingIo::Scope pending;
    Clock& clock = Clock::instance();
    auto socket = std::make_unique<QTcpSocket>();
    balanca_detail::ProbeOutcome<bool> connecting;
    QObject::connect(socket.get(), &QTcpSocket::connected, &connecting, [&] { connecting.finish(true); });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &connecting,
                     [&](QAbstractSocket::SocketError) { connecting.finish(false); });
    const Clock::TimerId timer = clock.schedule(conexaoMs, &connecting, [&] { connecting.finish(false); });
    socket->connectToHost(host, porta);
    const bool aberta = (co_await connecting).value_or(false);
    clock.cancel(timer);
    QObject::disconnect(socket.get(), nullptr, &connecting, nullptr);
    socket->abort();
    co_return aberta;
}

namespace intelbras_dvr_network_detail {

// The scan's shared state: the one-shot slot and the count of probes still out. Kept alive by
// every probe, so probes that end after the search returned touch nothing freed.
struct Varredura {
    balanca_detail::ProbeOutcome<QString> slot;
    int pendentes = 0;
};

QCoro::Task<void> sondarHost(std::shared_ptr<Varredura> varredura, QString host, DvrVarreduraOpcoes opcoes) {
    if (varredura->slot.isDone()) co_return;
    bool aberta = false;
    try {
        if (opcoes.sonda) {
            aberta = co_await opcoes.sonda(host);
        } else {
            aberta = co_await IntelbrasDvrService::portaAberta(host, opcoes.porta, opcoes.conexaoMs);
        }
    } catch (...) {
        aberta = false;
    }
    if (aberta) {
        varredura->slot.finish(host);
        co_return;
    }
    if (--varredura->pendentes <= 0) varredura->slot.finish(std::nullopt);
}

}  // namespace intelbras_dvr_network_detail

QCoro::Task<std::optional<QString>> IntelbrasDvrService::varreduraParalela37777(QList<int> octetos,
                                                                                QString prefixo,
                                                                                DvrVarreduraOpcoes opcoes) {
    namespace d = intelbras_dvr_network_detail;
    if (octetos.isEmpty()) co_return std::nullopt;
    auto varredura = std::make_shared<d::Varredura>();
    varredura->pendentes = static_cast<int>(octetos.size());
    for (const int octeto : octetos) {
        const QString host = prefixo + QLatin1Char('.') + QString::number(octeto);
        // Started, not awaited: every probe is in flight at once and ends on its own.
        spawn(d::sondarHost(varredura, host, opcoes));
    }
    Clock& clock = Clock::instance();
    const Clock::TimerId cap = clock.schedule(opcoes.limiteMs, &varredura->slot,
                                              [varredura] { varredura->slot.finish(std::nullopt); });
    std::optional<QString> found = co_await varredura->slot;
    clock.cancel(cap);
    co_return found;
}

QCoro::Task<QList<DvrDispositivoDescoberto>> IntelbrasDvrService::descobrirDispositivos(
    std::optional<QString> prefixo, DvrVarreduraOpcoes opcoes) {
    QString base = prefixo ? prefixo->trimmed() : QString();
    if (base.isEmpty()) base = (co_await detectarPrefixoRedeLocal(opcoes)).value_or(QString()).trimmed();
    if (base.isEmpty()) co_return {};
    const std::optional<QString> local = co_await intelbras_dvr_network_detail::ipLocal(opcoes);
    const std::optional<QString> host = co_await varreduraParalela37777(ordemHosts(local), base, opcoes);
    if (!host) co_return {};
    co_return QList<DvrDispositivoDescoberto>{DvrDispositivoDescoberto{*host, {opcoes.porta}}};
}

namespace intelbras_dvr_network_detail {

bool usuarioSemCodificar(const QString& usuario) {
    for (const QChar c : usuario) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                           u == '.' || u == '_' || u == '~' || u == '-';
        if (!plain) return false;
    }
    return true;
}

// encodeURIComponent: every UTF-8 byte but letters, digits and - _ . ! ~ * ' ( ) as %XX.
QString componenteUri(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("-_.!~*'()")));
}

}  // namespace intelbras_dvr_network_detail

QString IntelbrasDvrService::montarUrlRtsp(int canal, const QString& ip, const QString& senha,
                                           bool streamLeve, const QString& usuario) {
    namespace d = intelbras_dvr_network_detail;
    const QString host = ip.trimmed();
    const QString user = usuario.trimmed();
    const QString userPart = d::usuarioSemCodificar(user) ? user : d::componenteUri(user);
    return QStringLiteral("rtsp:") + QStringLiteral("/") + QStringLiteral("/") + userPart + QLatin1Char(':') +
           d::componenteUri(senha) + QLatin1Char('@') + host +
           QStringLiteral(":554/cam/realmonitor?channel=") + QString::number(canal) +
           QStringLiteral("&subtype=") + (streamLeve ? QStringLiteral("1") : QStringLiteral("0"));
}

QString IntelbrasDvrService::mascararCredenciais(const QString& texto) {
    // scheme://anything-without-slash-or-blank@ : the user-information part of an address.
    static const QRegularExpression credenciais(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*:/+)[^/\\s]*@"));
    QString masked = texto;
    masked.replace(credenciais, QStringLiteral("\\1***@"));
    return masked;
}

QStringList IntelbrasDvrService::caminhosRelogio() {
    return {QStringLiteral("/cgi-bin/global.cgi?action=getCurrentTime"),
            QStringLiteral("/cgi-bin/magicBox.cgi?action=getSystemTime")};
}

std::optional<QDateTime> IntelbrasDvrService::parseDataHoraDvr(const QString& texto) {
    static const QRegularExpression resultado(
        QStringLiteral("result\\s*=\\s*(\\d{4}-\\d{2}-\\d{2}\\s\\d{2}:\\d{2}:\\d{2})"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dataHora(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})\\s([0-9]{2}):([0-9]{2}):([0-9]{2})"));
    QString alvo = texto.trimmed();
    if (alvo.isEmpty()) return std::nullopt;
    const QRegularExpressionMatch r = resultado.match(alvo);
    if (r.hasMatch()) alvo = r.captured(1);
    const QRegularExpressionMatch m = dataHora.match(alvo);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime);
}

namespace intelbras_dvr_network_detail {

// One clock attempt on a manager of its own (no interceptors, no shared session): the whole
// attempt, body included, within the limit and at most maxBytes read, so a device that keeps
// streaming cannot hold the view or its memory. The body must be valid UTF-8.
QCoro::Task<std::optional<QString>> relogioAttempt(QString url, QByteArray authorization,
                                                   DvrRelogioLimites limites) {
    const PendingIo::Scope pending;
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("authorization", authorization);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    QByteArray body;
    balanca_detail::ProbeOutcome<bool> done;
    QObject::connect(reply, &QNetworkReply::readyRead, &done, [&] {
        if (done.isDone()) return;
        body += reply->read(limites.maxBytes - body.size() + 1);
        if (body.size() >= limites.maxBytes) {
            body.truncate(limites.maxBytes);
            done.finish(true);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &done, [&] {
        if (done.isDone()) return;
        if (body.size() < limites.maxBytes) body += reply->read(limites.maxBytes - body.size());
        // The status is not looked at: an error page simply does not parse. A transport
        // failure with no body is a failed attempt.
        const bool transport = reply->error() != QNetworkReply::NoError &&
                               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull();
        done.finish(!transport);
    });
    Clock& clock = Clock::instance();
    const Clock::TimerId timer = clock.schedule(limites.limiteMs, &done, [&] { done.finish(false); });
    const bool ok = (co_await done).value_or(false);
    clock.cancel(timer);
    QObject::disconnect(reply, nullptr, &done, nullptr);
    reply->abort();
    reply->deleteLater();
    if (!ok) co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) co_return std::nullopt;
    co_return text;
}

}  // namespace intelbras_dvr_network_detail

QCoro::Task<std::optional<QDateTime>> IntelbrasDvrService::obterDataHoraDvr(QString ip, QString senha,
                                                                            QString usuario,
                                                                            DvrRelogioLimites limites) {
    const QString address = ip.trimmed();
    if (address.isEmpty()) co_return std::nullopt;
    const QByteArray authorization =
        QByteArrayLiteral("Basic ") + (usuario.trimmed() + QLatin1Char(':') + senha).toUtf8().toBase64();
    const QStringList paths = caminhosRelogio();
    for (const QString& path : paths) {
        const QString url =
            QStringLiteral("http:") + QStringLiteral("/") + QStringLiteral("/") + address + path;
        std::optional<QString> body;
        try {
            body = co_await intelbras_dvr_network_detail::relogioAttempt(url, authorization, limites);
        } catch (...) {
            body.reset();
        }
        if (!body) continue;
        if (std::optional<QDateTime> when = parseDataHoraDvr(*body)) co_return when;
    }
    co_return std::nullopt;
}

}  // namespace vk
