#pragma once

#include "core/json/json_object.h"
#include "domain/entities/termo_digital_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The content of a digital term: a purchase order's responsibility term ("compra") or a load
// exit's confirmation term ("carga_saida"). Built once per signing session; its texts are
// never null.
struct TermoDigitalPayload {
    QString orderNumber;  // the order number, or a load exit's operation code
    QString textoLegal;
    QList<TermoDigitalItem> itens;
    QList<TermoDigitalItemImagem> imagensExtras;  // load photos; empty for purchases
    QString nomeQuemTrouxe;
    QString documentoQuemTrouxe;
    QString nomeBeneficiario;
    QString documentoBeneficiario;
    QString chavePix;
    QString nomeEmpresa;
    std::optional<double> totalPedido;
    std::optional<QDateTime> dataHoraPedido;
    QString tipoFluxo = QStringLiteral("compra");
    QString placa;
    QString motoristaNome;
    QString motoristaDocumento;
    QString destinatarioNome;
    QString responsavelMarcacao;
    QString embalagemCargaNome;
    std::optional<double> embalagemCargaQtd;

    bool isCargaSaida() const;
    JsonObject toJson() const;
    // The flow and load fields in both spellings, as the signing service reads them after the
    // session's own members.
    JsonObject toSigvelApiExtras() const;

    bool operator==(const TermoDigitalPayload&) const = default;
};

// A date-time as the terms write it: ISO-8601 with milliseconds, without an offset for local
// times.
QString termoIsoDateTime(const QDateTime& moment);

// The phase of a signing session as the desk knows it.
enum class TermoDigitalFase { aguardandoCliente, lendo, assinado, selfieCapturada, aceito, cancelado };

// "TermoDigitalFase." followed by the value's name.
QString termoDigitalFaseTexto(TermoDigitalFase fase);

// One signing session of a term, shared by the launcher, the signing dialog (which fills the
// mirrored evidence while the session runs) and the PDF builder.
struct TermoDigitalSession {
    TermoDigitalPayload payload;
    QString usuarioLogin = QStringLiteral("operador");
    // Purchase-order terms: the signed PDF becomes an order attachment with a verification code.
    bool vincularPedido = false;
    // Load-exit terms with a draft: the signed PDF goes to that draft.
    bool cargaSaida = false;
    QString rascunhoId;
    QString titulo = QStringLiteral("Termo digital");
    TermoDigitalFase fase = TermoDigitalFase::aguardandoCliente;
    std::optional<QByteArray> assinaturaPng;
    std::optional<QByteArray> selfieJpeg;
    std::optional<QString> clientIp;
    std::optional<QString> deviceId;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> userAgent;
    std::optional<QDateTime> assinadoEm;
    std::optional<QDateTime> selfieEm;
    std::optional<QDateTime> aceitoEm;
    bool dadosConfirmados = false;

    // The operator's login, "operador" when blank.
    static QString loginOuPadrao(const QString& login);
};

}  // namespace vk
