#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// The protocol family of a time clock; there is only one today.
struct PontoProtocolo {
    enum Value { henryEvo };

    constexpr PontoProtocolo(Value v = henryEvo) : value(v) {}
    constexpr operator Value() const { return value; }

    QString id() const { return QStringLiteral("henry_evo"); }
    QString rotulo() const { return QStringLiteral("Evo / Henry (rede, porta 3000)"); }

    // henryEvo for any text, none included.
    static PontoProtocolo fromId(const std::optional<QString>& id);
    static const QList<PontoProtocolo>& values();

    Value value;
};

// One registered facial time clock (a REP). A plain value: changed copies come from copyWith
// (five fields) or from assigning a field of a copy.
struct PontoDispositivoConfig {
    // A UUID for records made here, else the server's local id, else the server id as text.
    QString id;
    QString nome;
    QString host = QStringLiteral("192.168.0.1");
    int porta = 3000;
    PontoProtocolo protocolo = PontoProtocolo::henryEvo;
    QString numeroSerie;
    // The Henry integration login (factory values from TimeClockFactoryDefaults).
    QString usuarioLogin;
    QString senhaLogin;
    // The clock's web login (EVO).
    QString usuarioWeb;
    QString senhaWeb;
    bool padrao = false;
    bool ativo = true;
    QString observacao;
    // The id of a PontoModoRegistroRep.
    std::optional<QString> modoRegistroRep;
    std::optional<qint64> apiId;
    // Imports leave out punches dated before this day.
    std::optional<QDate> importarRegistrosDesde;

    // A record with the factory integration login in force.
    PontoDispositivoConfig();

    bool operator==(const PontoDispositivoConfig& other) const;

    // apiId, else id read as an integer, else none: the id the server knows the record by.
    std::optional<qint64> dispositivoApiId() const;
    // "192.168.0.50:3000".
    QString rotuloConexao() const;

    // Only these five fields can be replaced; an argument left as none keeps the value.
    struct Changes {
        std::optional<QString> id;
        std::optional<qint64> apiId;
        std::optional<QString> numeroSerie;
        std::optional<bool> padrao;
        std::optional<QDate> importarRegistrosDesde;
    };
    PontoDispositivoConfig copyWith(const Changes& changes) const;

    // The map the server receives and the cache keeps (passwords included: the cache drops
    // them itself).
    JsonObject toJson() const;
    // Never fails: missing or odd values take their field's default.
    static PontoDispositivoConfig fromJson(const JsonObject& map);

    // This workstation's stored copy of the clocks: the records' maps without the two
    // passwords (the secure storage holds them), as a JSON list. Reading skips what is not an
    // object and records without an id; a text that is no list reads as none.
    static QString listaParaArmazenar(const QList<PontoDispositivoConfig>& lista);
    static QList<PontoDispositivoConfig> listaArmazenada(const QString& texto);
};

// A clock as the server sent it, and whether its answer carried each password: a server that
// keeps the passwords without sending them back leaves them out, and the workstation's own then
// stand.
struct PontoDispositivoLido {
    PontoDispositivoConfig dispositivo;
    bool trouxeSenhaLogin = false;
    bool trouxeSenhaWeb = false;

    // The two spellings of each password count ("senha_login" and "senhaLogin"); a null one is
    // absent.
    static PontoDispositivoLido fromJson(const JsonObject& map);

    bool operator==(const PontoDispositivoLido&) const = default;
};

}  // namespace vk
