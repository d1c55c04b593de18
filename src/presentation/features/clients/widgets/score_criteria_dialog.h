#pragma once

#include "domain/usecases/client_score_records.h"

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QSize>

class QPushButton;
class QToolButton;

namespace vk {

class ClientScoreBar;

// One criterion: its title and "points/max", its group, a bar to points/max and the detail.
class CriterionCard : public QFrame {
    Q_OBJECT
  public:
    explicit CriterionCard(ClientScoreCriterion criterion, QWidget* parent = nullptr);
    const ClientScoreCriterion& criterion() const { return m_criterion; }
    ClientScoreBar* bar() const { return m_bar; }
    // points / maxPoints clamped to 0..1; 0 without a positive maximum.
    static double share(const ClientScoreCriterion& criterion);

  private:
    ClientScoreCriterion m_criterion;
    ClientScoreBar* m_bar = nullptr;
};

// "Como montamos a nota": every criterion of the score, in order, and how they add up.
class ScoreCriteriaDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ScoreCriteriaDialog(QList<ClientScoreCriterion> criteria, QWidget* parent = nullptr);

    // The screen's width less 24 up to 720, and 88 % of its height up to 820.
    static QSize sizeFor(const QSize& screen);

    QToolButton* closeIcon() const { return m_closeIcon; }
    QPushButton* closeButton() const { return m_close; }
    QList<CriterionCard*> cards() const;

  private:
    QToolButton* m_closeIcon = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace vk
