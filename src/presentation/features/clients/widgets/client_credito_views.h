#pragma once

#include "domain/entities/credit_records.h"
#include "domain/usecases/credito_qualidade_decisoes.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace vk {

class ClientScoreBar;
class ClientScoreCollapsibleBlock;
class ClientScoreMetricGrid;

// One axis of the server's credit model: label and value over a bar spanning 0..1000.
class EixoBar : public QWidget {
    Q_OBJECT
  public:
    EixoBar(const QString& label, qint64 value, const QColor& color, const QString& caption,
            QWidget* parent = nullptr);
    ClientScoreBar* bar() const { return m_bar; }
    QLabel* valueLabel() const { return m_value; }
    static double fill(qint64 value);

  private:
    ClientScoreBar* m_bar = nullptr;
    QLabel* m_value = nullptr;
};

// "Modelo de credito (3 eixos)": risk class, the three axes, limits and follow-up figures.
class ClientCreditoEixosPanel : public QFrame {
    Q_OBJECT
  public:
    ClientCreditoEixosPanel(CreditoPerfilCliente profile, bool modelLimitInUse, double referenceLimit,
                            QWidget* parent = nullptr);
    // "—" absent, "Sem divida" up to 0.009, else one decimal and "x".
    static QString dividaRelativaText(const std::optional<double>& meses);
    ClientScoreMetricGrid* limitsGrid() const { return m_limits; }
    ClientScoreMetricGrid* indicatorsGrid() const { return m_indicators; }
    QList<EixoBar*> axes() const;
    QLabel* classLabel() const { return m_class; }
    QLabel* provisionalNote() const { return m_provisional; }

  private:
    QLabel* m_class = nullptr;
    QLabel* m_provisional = nullptr;
    ClientScoreMetricGrid* m_limits = nullptr;
    ClientScoreMetricGrid* m_indicators = nullptr;
};

// "Qualidade das decisoes (PRE × POS)": the model's hit rate over the repaid grants.
class QualidadeDecisoesCard : public QFrame {
    Q_OBJECT
  public:
    explicit QualidadeDecisoesCard(const CreditoQualidadeResumo& summary, QWidget* parent = nullptr);
    // The rounded rate and "%", halves up.
    static QString hitRateText(const CreditoQualidadeResumo& summary);
    static QColor hitRateColor(const CreditoQualidadeResumo& summary);
    ClientScoreMetricGrid* grid() const { return m_grid; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ClientScoreMetricGrid* m_grid = nullptr;
};

// One grant of the history: a dot on the rail in its status colour and a card that opens to
// its details on a click.
class EventoTile : public QWidget {
    Q_OBJECT
  public:
    EventoTile(CreditoEventoCliente evento, bool last, QWidget* parent = nullptr);

    static QColor statusColor(const QString& status, const QColor& primary);
    static QString dateText(const std::optional<QString>& dataEm);
    static QString resultText(const CreditoEventoCliente& evento);
    // The detail lines shown when open, each only under its condition.
    static QStringList detailLines(const CreditoEventoCliente& evento);

    bool isExpanded() const { return m_expanded; }
    bool isLast() const { return m_last; }
    QWidget* card() const { return m_card; }
    QLabel* hint() const { return m_hint; }
    QWidget* details() const { return m_details; }
    QColor dotColor() const { return m_dot; }
    void setExpanded(bool expanded);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    CreditoEventoCliente m_evento;
    bool m_last;
    bool m_expanded = false;
    QColor m_dot;
    QWidget* m_card = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_details = nullptr;
};

// "Linha do tempo de credito": the quality card (or a note), the server's counts and a tile per
// event, open at first when there is any.
class ClientCreditoEventosTimeline : public QWidget {
    Q_OBJECT
  public:
    explicit ClientCreditoEventosTimeline(CreditoEventosTimeline timeline, QWidget* parent = nullptr);
    static QString summaryLine(const CreditoEventosResumo& resumo);
    ClientScoreCollapsibleBlock* block() const { return m_block; }
    QualidadeDecisoesCard* qualityCard() const { return m_quality; }
    QList<EventoTile*> tiles() const;

  private:
    ClientScoreCollapsibleBlock* m_block = nullptr;
    QualidadeDecisoesCard* m_quality = nullptr;
};

}  // namespace vk
