#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// One device that accepted the recorder's service port during a network search.
struct DvrDispositivoDescoberto {
    QString ip;
    QList<int> portas;

    // Intelbras recorders answer on their own service port; the dialog picks the icon by it.
    bool provavelIntelbras() const { return portas.contains(37777); }
    bool operator==(const DvrDispositivoDescoberto&) const = default;
};

// Where a search learns the machine's own address from.
using DvrDetectorIpLocal = std::function<QCoro::Task<std::optional<QString>>()>;

// How a network search probes: the port, each connection's limit and the cap on the whole
// search. Tests point these at loopback listeners.
struct DvrVarreduraOpcoes {
    quint16 porta = 37777;
    int conexaoMs = 180;
    int limiteMs = 6000;
    // The probe of one host; empty: portaAberta with the port and limit above.
    std::function<QCoro::Task<bool>(QString host)> sonda;
    // The machine address the prefix and the scan order come from; empty:
    // IntelbrasDvrService::detectarIpLocal.
    DvrDetectorIpLocal detectorIpLocal;
};

// Each attempt at the recorder's clock: its limit from the connect to the body's last byte,
// and the most it reads.
struct DvrRelogioLimites {
    int limiteMs = 4000;
    qint64 maxBytes = 64 * 1024;
};

// What the recorder and the local network are asked. Nothing here raises or shows anything:
// every operation gives a value, an empty list or none, and the callers word the outcome.
class IntelbrasDvrService {
  public:
    // The machine's first IPv4 address outside loopback (127.*) and link-local (169.254.*);
    // none when there is none or the interfaces cannot be listed.
    static QCoro::Task<std::optional<QString>> detectarIpLocal();
    // That address up to, not including, its last "." ("192.168.0"); none when the address is
    // unknown.
    static QCoro::Task<std::optional<QString>> detectarPrefixoRedeLocal();
    // The same from the search's own detector (the real lookup when it has none).
    static QCoro::Task<std::optional<QString>> detectarPrefixoRedeLocal(DvrVarreduraOpcoes opcoes);
    // The same rule for a given address: none when it has no "." after its first character.
    static std::optional<QString> prefixoDeRede(const std::optional<QString>& ip);

    // A still JPEG of one channel from the recorder's HTTP snapshot service, trying its known
    // paths in turn with Basic authentication; none when no path gives a JPEG (more than 128
    // bytes starting FF D8 FF). The whole capture, every path from its connect to its body's last
    // byte, ends within timeoutMs: each path has a share of what is left (the first path half of
    // it, the others an even part of the rest), and a recorder that sends not one byte in a
    // path's share is not asked on the paths after it. A body past 8 MiB fails its path. No
    // request for a blank address or a channel below 1. Never throws, and the password is never
    // logged.
    static QCoro::Task<std::optional<QByteArray>> capturarSnapshotJpeg(int canal, QString ip, QString usuario,
                                                                       QString senha, int timeoutMs);
    // The snapshot paths of a channel, in the order they are tried.
    static QStringList caminhosSnapshot(int canal);

    // The recorder on the local network: the first host of the /24 (the trimmed prefix, else
    // the detected one) that accepts a connection on the service port; an empty list at once
    // without a prefix, and never later than the cap.
    static QCoro::Task<QList<DvrDispositivoDescoberto>> descobrirDispositivos(std::optional<QString> prefixo,
                                                                              DvrVarreduraOpcoes opcoes = {});
    // Last octets in scan order: 1, 254, the machine's own octet and its neighbours, then the
    // rest upwards; each of 1..254 once.
    static QList<int> ordemHosts(const std::optional<QString>& ipLocal);
    // Every host probed at once; the first that accepts wins. None when all refuse or the cap
    // passes. Probes still running afterwards end on their own and are ignored.
    static QCoro::Task<std::optional<QString>> varreduraParalela37777(QList<int> octetos, QString prefixo,
                                                                      DvrVarreduraOpcoes opcoes = {});
    // Whether the host accepts a TCP connection on the port within the limit; nothing is sent.
    static QCoro::Task<bool> portaAberta(QString host, quint16 porta = 37777, int conexaoMs = 180);

    // The live stream address of a channel: the user percent-encoded only when it holds
    // characters outside A-Z a-z 0-9 . _ ~ -, the password always; subtype 1 for the light stream.
    static QString montarUrlRtsp(int canal, const QString& ip, const QString& senha, bool streamLeve,
                                 const QString& usuario);
    // The recorder's own clock (local time), trying its two known paths; none for a blank
    // address or when neither answers a readable time. Each attempt within the limits (by
    // default 4 s, at most 64 KiB read).
    static QCoro::Task<std::optional<QDateTime>> obterDataHoraDvr(QString ip, QString senha, QString usuario,
                                                                  DvrRelogioLimites limites = {});
    static QStringList caminhosRelogio();
    // "result=YYYY-MM-DD HH:MM:SS" (any case, blanks around "="), else the first such date-time
    // anywhere in the text; none without one (one-digit fields do not count).
    static std::optional<QDateTime> parseDataHoraDvr(const QString& texto);

    // The text with every "user:password@" of an address replaced by "***@", for what a player
    // says about its stream before it is shown or logged.
    static QString mascararCredenciais(const QString& texto);
};

}  // namespace vk
