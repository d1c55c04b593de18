#pragma once

#include "domain/entities/ponto_registro_status.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// One time-clock punch ("registro de ponto" or "batida"), read once at the door: from the
// server's listing, from a Henry clock's record listing or from an EVO clock's AFD file. Its
// time and whether it counts are read here and nowhere else.
struct PontoRegistro {
    // Which reader made the punch: the upload keeps each clock reader's own key order, so the
    // server receives the bytes it always did.
    enum class Leitura { servidor, henry, afd };

    Leitura leitura = Leitura::servidor;
    // The server's id; none for a punch read from a clock and not sent yet.
    std::optional<qint64> id;
    // The employee the server linked the punch to.
    std::optional<qint64> codigoFuncionario;
    // The person's reference on the clock (badge, registration number or CPF), as written.
    std::optional<QString> matriculaPonto;
    std::optional<QString> cpfPonto;
    std::optional<QString> nomeFuncionario;
    // The punch's local time; none when the stored text does not read as one.
    std::optional<QDateTime> dataHora;
    // Invalidated punches stay on the server, but count for nothing.
    bool ativo = true;
    // How the server says the punch came in ("MANUAL" for one typed by hand), as written.
    std::optional<QString> origem;
    // Included by hand: the boolean true or the text "true" in any case.
    bool inseridoManualmente = false;
    // The clock's id on the server.
    std::optional<qint64> dispositivoId;
    // The clock's identification code ("1", "3", "F") or the server's mode, as written.
    std::optional<QString> modoIdentificacao;
    std::optional<QString> tipoRegistro;
    // The clock's record number (NSR).
    std::optional<qint64> nsr;
    // The clock's own line the punch was read from.
    std::optional<QString> rawPayload;

    // What the time-control list shows beside a punch of the server's listing.
    // The time as the server wrote it, trimmed: shown as it stands when it reads as no time.
    QString dataHoraEscrita;
    // The calendar day as the server wrote it, its zone not applied: a date alone, or a date and
    // time after a blank or "T". The day an invalidation would leave behind is this one.
    std::optional<QDate> diaEscrito;
    // Human resources confirmed the invalidation: the boolean true or the text "true" in any case.
    bool justificativaConfirmada = false;
    // None for a blank or unknown code.
    std::optional<PontoCategoriaInvalidacao> categoriaInvalidacao;
    // Texts trimmed; none when blank.
    std::optional<QString> motivoInvalidacao;
    std::optional<QString> usuarioInvalidacaoLogin;
    std::optional<QString> usuarioConfirmacaoLogin;
    std::optional<QString> motivoManual;
    std::optional<QString> usuarioInclusaoLogin;

    // Invalidated and not yet confirmed by human resources.
    bool pendenteConfirmacaoRh() const { return !ativo && !justificativaConfirmada; }

    // The time as the clock readers and the time-clock endpoints write it: local
    // "yyyy-MM-dd HH:mm:ss". A reader gives the text it made, kept as it was even where the
    // local calendar has no such hour; empty without a time.
    QString dataHoraTexto() const;
    // The text a reader made and the time it read from it.
    void setDataHora(const std::optional<QDateTime>& when, const QString& text);

    // A punch of the server's listing: snake-case keys first, the camel-case spelling when the
    // first is absent; the status "INVALIDADO" in any case, trimmed, is invalidated, anything
    // else active.
    static PontoRegistro fromJson(const JsonObject& punch);
    static QList<PontoRegistro> fromJsonList(const QList<JsonObject>& punches);

    // The punch as the import endpoint takes it: the keys its reader wrote, in that order, and
    // "ponto_dispositivo_id" last when the punch names its clock.
    JsonObject toImportJson() const;

    bool operator==(const PontoRegistro& other) const = default;

  private:
    QString m_dataHoraTexto;
};

}  // namespace vk
