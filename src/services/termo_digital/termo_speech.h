#pragma once

#include "services/termo_digital/termo_digital_session.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// Reads a term aloud on this computer while the customer signs on the tablet, so that someone
// who cannot read it still hears it: the term text, the materials and the customer and order
// data, cleaned so that the voice says symbols, units, money and numbers in Portuguese words
// and documents digit by digit. Process-wide: one reading at a time, a new one stops the last.
class TermoSpeech {
  public:
    TermoSpeech() = delete;

    static QCoro::Task<void> lerTudoEmSequencia(TermoDigitalPayload payload);
    static QCoro::Task<void> lerTermo(TermoDigitalPayload payload);
    static QCoro::Task<void> lerMateriais(TermoDigitalPayload payload);
    static QCoro::Task<void> lerDados(TermoDigitalPayload payload);
    // Cleans and speaks; completes when the speech ends, fails with the engine's failure, and
    // ends quietly when stopped (also by a newer reading). A text empty after cleaning speaks
    // nothing and leaves "Texto vazio apos limpeza".
    static QCoro::Task<void> falar(QString text);
    static void parar();
    static void preparar();

    static bool falando();
    static std::optional<QString> ultimaMensagem();

    static QString secaoTermo(const TermoDigitalPayload& payload);
    static QString secaoMateriais(const TermoDigitalPayload& payload);
    static QString secaoDadosCliente(const TermoDigitalPayload& payload);
    static QString limparParaFala(const QString& text);
    static QString valorMonetarioParaFala(const QString& text);
    static QString numeroSimples(qint64 n);
    static QString digitosUmAUm(const QString& text);

    static void resetForTests();
};

}  // namespace vk
