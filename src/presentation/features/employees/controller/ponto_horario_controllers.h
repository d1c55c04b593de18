#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/errors/read_result.h"
#include "presentation/features/employees/state/ponto_horario_state.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesTimeClockOps;

// The rules of the company journey dialog ("Horario da empresa").
class PontoJornadaEmpresaController : public StateController<PontoJornadaEmpresaState> {
    Q_OBJECT
  public:
    // A journey without days opens with the default week and keeps its own tolerance.
    PontoJornadaEmpresaController(PontoJornadaConfig jornada, SalesTimeClockOps& dataSource,
                                  QObject* parent = nullptr);

    void setDias(QList<PontoJornadaDiaConfig> dias);
    void setTolerancia(int minutos);
    // "Copiar horario do 1o dia util para os demais".
    void aplicarHorarioPadraoATodos();
    // The journey to be saved: base times from the first worked day (else the first day, else
    // the opened journey), the tolerance and the days.
    PontoJornadaConfig montarJornada() const;
    // Marks the dialog saving and sends the journey; the task does not touch the controller, so
    // the view awaits it guarded and hands the answer to salvamentoConcluido.
    QCoro::Task<bool> salvar();
    // True when the server took it; false leaves the dialog editing.
    void salvamentoConcluido(bool salvo);

    // Every worked day takes the times and break of the first worked day (else of the first day).
    static QList<PontoJornadaDiaConfig> aplicarHorarioPadraoATodos(QList<PontoJornadaDiaConfig> dias);

  private:
    PontoJornadaConfig m_jornada;
    SalesTimeClockOps& m_dataSource;
};

// The rules of one employee's schedule dialog ("Escala - " + name).
class PontoEscalaColaboradorController : public StateController<PontoEscalaColaboradorState> {
    Q_OBJECT
  public:
    // Opens on the company's default week for the employee, loading.
    PontoEscalaColaboradorController(qint64 codigoFuncionario, PontoJornadaConfig jornada,
                                     SalesTimeClockOps& dataSource, QObject* parent = nullptr);

    // Asks the server for the saved schedule (the view hands the answer to aplicarEscalaCarregada).
    QCoro::Task<ReadResult<std::optional<PontoEscalaConfig>>> carregar();
    // A saved schedule replaces the default only when it has days; loading ends either way. A
    // read that failed leaves the default on screen marked as not the saved one: salvar then
    // sends nothing.
    void aplicarEscalaCarregada(const ReadResult<std::optional<PontoEscalaConfig>>& resposta);
    void setDiasEditor(QList<PontoJornadaDiaConfig> dias);
    // "Usar jornada padrao da empresa": the company week again, every day "herda_base".
    void copiarPadraoEmpresa();

    // The pay entry of a worked editor day: the stored one, else the day itself ("herda_base").
    PontoEscalaDiaConfig valorDiariaDia(const PontoJornadaDiaConfig& dia) const;
    // "herda_base" keeps the value; "personalizado" keeps it too (0 when there was none).
    void escolherModo(int diaSemana, const QString& modo);
    // The value field's text: a number ("80,5", "1.234,56", "80.00") is stored with mode
    // "personalizado"; other text leaves the stored value as it was.
    void alterarValorTexto(int diaSemana, const QString& texto);
    // The field's first text: the value with two decimals and a point ("80.00"), empty without one.
    static QString textoInicialValor(const PontoEscalaDiaConfig& entrada);
    // "Valor/hora neste dia: R$ 12,50" for a custom value on a day with expected hours; none otherwise.
    std::optional<QString> valorPorHoraTexto(const PontoJornadaDiaConfig& dia) const;

    // The days to save: the editor's times and flags with each weekday's stored pay mode and value.
    static QList<PontoEscalaDiaConfig> mergeEditorComValores(const QList<PontoJornadaDiaConfig>& dias,
                                                             const QMap<int, PontoEscalaDiaConfig>& valores);
    PontoEscalaConfig montarEscala() const;
    // As the journey dialog: marks saving and sends; the answer goes to salvamentoConcluido.
    // False without sending when the saved schedule could not be read.
    OwnedTask<bool> salvar();
    void salvamentoConcluido(bool salvo);

    static QList<PontoJornadaDiaConfig> escalaParaEditor(const PontoEscalaConfig& escala);

  private:
    void syncDiasEditor(PontoEscalaColaboradorState& s) const;
    void guardarValor(int diaSemana, const PontoEscalaDiaConfig& entrada);

    qint64 m_codigo;
    PontoJornadaConfig m_jornada;
    SalesTimeClockOps& m_dataSource;
};

}  // namespace vk
