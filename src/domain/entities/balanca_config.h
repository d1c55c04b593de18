#pragma once

#include <QList>
#include <QString>

namespace vk {

class JsonObject;

// How a scale is reached. The id is what the record stores; the label is what the
// registration dialog lists.
struct BalancaTipoConexao {
    enum Value { serial, tcp };

    constexpr BalancaTipoConexao(Value v = serial) : value(v) {}
    constexpr operator Value() const { return value; }

    QString id() const;
    QString rotulo() const;
    // "BalancaTipoConexao.serial", "BalancaTipoConexao.tcp".
    QString toString() const;

    // Blank or unknown ids give serial; ids compare case-sensitively.
    static BalancaTipoConexao fromId(const QString& id);
    static const QList<BalancaTipoConexao>& values();

    Value value;
};

// The scale's text protocol, in the order of the dialog's list (the order fromId searches).
struct BalancaProtocolo {
    enum Value { automatico, linhaNumerica, toledoPrix };

    constexpr BalancaProtocolo(Value v = automatico) : value(v) {}
    constexpr operator Value() const { return value; }

    QString id() const;
    QString rotulo() const;
    // "BalancaProtocolo.automatico", ...
    QString toString() const;

    // Blank or unknown ids give automatico; ids compare case-sensitively.
    static BalancaProtocolo fromId(const QString& id);
    static const QList<BalancaProtocolo>& values();

    Value value;
};

// One registered floor scale. Every record carries both kinds' fields; the other kind's hold
// defaults.
struct BalancaConfig {
    QString id;
    QString nome;
    BalancaTipoConexao tipo = BalancaTipoConexao::serial;
    QString portaSerial = QStringLiteral("COM1");
    int baudRate = 9600;
    QString host = QStringLiteral("127.0.0.1");
    int porta = 4001;
    BalancaProtocolo protocolo = BalancaProtocolo::automatico;
    QString comandoLeitura;

    bool operator==(const BalancaConfig& other) const {
        return id == other.id && nome == other.nome && tipo.value == other.tipo.value &&
               portaSerial == other.portaSerial && baudRate == other.baudRate && host == other.host &&
               porta == other.porta && protocolo.value == other.protocolo.value &&
               comandoLeitura == other.comandoLeitura;
    }

    // "COM3 @ 9600 bps" or "192.168.0.50:4001".
    QString rotuloConexao() const;

    // The stored map, keys in their fixed order.
    JsonObject toJson() const;
    // Never fails: every odd or missing value takes its field's default.
    static BalancaConfig fromJson(const JsonObject& map);

    // An integer as it is; anything else read from its text as a decimal integer with an
    // optional sign; the default when that fails (a real number such as 9600.0 included).
    static int toInt(const JsonObject& value, int defaultValue);
};

}  // namespace vk
