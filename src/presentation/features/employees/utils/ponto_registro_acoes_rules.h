#pragma once

#include "domain/entities/ponto_registro_historico.h"
#include "domain/entities/ponto_registro_status.h"
#include "domain/entities/ponto_resumo_invalidacoes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The rules of the dialogs that act on one punch: invalidating or reactivating it, HR's
// confirmation summary, and a punch typed by hand.
namespace vk::ponto_acoes {

// What the invalidate/reactivate dialog hands back.
struct PontoInvalidarResultado {
    PontoCategoriaInvalidacao categoria = PontoCategoriaInvalidacao::outro;
    QString motivo;  // trimmed, may be empty
    bool confirmarInconsistencia = false;

    bool operator==(const PontoInvalidarResultado&) const = default;
};

// The dialog's entries while it is open.
struct PontoInvalidarEscolha {
    bool reativar = false;
    bool comAviso = false;  // a consistency warning is shown with its acknowledgement box
    PontoCategoriaInvalidacao categoria = PontoCategoriaInvalidacao::duplicata;
    QString motivo;
    bool ciente = false;

    // Reactivating asks 3 characters, "Outro" 5, any other category none (blanks do not count).
    bool motivoValido() const;
    // The reason is valid and, with a warning, it has been acknowledged.
    bool podeConfirmar() const;
    // None while podeConfirmar() does not hold.
    std::optional<PontoInvalidarResultado> confirmar() const;
    QString rotuloMotivo() const;
};

// A category code as the panel shows it: the known category's label, else the code with its
// underscores turned into blanks.
QString rotuloCategoria(const QString& id);

// A category's chip on HR's panel: "Duplicata: 2 (1 pend.)", "Teste: 3".
QString rotuloChip(const PontoResumoInvalidacoes::Categoria& c);

// The manual punch's moment: a chosen day or time keeps the other half and drops the seconds.
QDateTime comData(const QDateTime& dataHora, const QDate& dia);
QDateTime comHora(const QDateTime& dataHora, const QTime& hora);
// The days the date picker offers around now: a year back, up to tomorrow.
QDate primeiroDiaManual(const QDateTime& agora);
QDate ultimoDiaManual(const QDateTime& agora);

// A punch's audit trail as its history sheet shows it.
struct PontoHistoricoEstado {
    bool carregando = true;
    QList<PontoRegistroEvento> itens;
    std::optional<QString> mensagem;

    void iniciarCarga();
    // None when the read failed: the events already held stay. A server without audit table
    // explains itself.
    void aplicar(const std::optional<PontoRegistroHistorico>& resposta);
};

// The event's label: its code or label through the fixed table of audit codes; any other text
// is its own label.
QString rotuloEvento(const PontoRegistroEvento& evento);
// The lines under the label: the moment ("dd/MM/yyyy HH:mm" when it reads as a date-time, else as
// received), "Por " + who, and the detail when it is not blank.
QStringList linhasEvento(const PontoRegistroEvento& evento);

}  // namespace vk::ponto_acoes
