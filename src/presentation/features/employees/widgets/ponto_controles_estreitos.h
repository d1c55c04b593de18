#pragma once

#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_periodo_resolver.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace vk {

// The narrow form's period row: "Hoje", "Semana", "Mes" and the date-range chip in four equal
// parts, each in small type on one line, cut with an ellipsis when the part is too short.
class PontoFiltrosPeriodoMobile : public QWidget {
    Q_OBJECT
  public:
    explicit PontoFiltrosPeriodoMobile(QWidget* parent = nullptr);

    // The preset shown selected and the date chip's text ("Escolher datas" or the range).
    void mostrar(PontoPeriodoPreset atual, const QString& rotuloDatas);
    QList<QPushButton*> chips() const { return m_chips; }
    QPushButton* chipDatas() const { return m_datas; }

  Q_SIGNALS:
    void presetEscolhido(PontoPeriodoPreset preset);
    void datasPedidas();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void cortarTextos();

    QList<QPushButton*> m_chips;
    QList<QString> m_textos;
    QPushButton* m_datas = nullptr;
};

// The narrow form's employee choice: a field labelled "Colaborador" across the width whose
// first entry is everybody; without options, the same frame around a line saying so.
class PontoSeletorColaboradorMobile : public QFrame {
    Q_OBJECT
  public:
    explicit PontoSeletorColaboradorMobile(QWidget* parent = nullptr);

    // `cadastroLido`: the employee register was read, so no options means nobody; otherwise the
    // field stays (everybody, and whoever the punches name) and the tab tells the failure.
    void mostrar(const QList<PontoColaboradorOpcao>& opcoes, const std::optional<QString>& chave,
                 bool cadastroLido = true);
    QComboBox* campo() const { return m_campo; }
    QLabel* semOpcoes() const { return m_semOpcoes; }

  Q_SIGNALS:
    void colaboradorEscolhido(std::optional<QString> chave);

  private:
    QComboBox* m_campo = nullptr;
    QLabel* m_semOpcoes = nullptr;
    // What the field was last filled from, so a rebuild of the tab keeps an open list open.
    QList<QPair<QString, QString>> m_itens;
};

}  // namespace vk
