#pragma once

#include "presentation/features/caixa/utils/caixa_screen_texts.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QPushButton>

class QLabel;
class QVBoxLayout;

namespace vk {

// The colour of a payment method's card (Cartão indigo, Dinheiro green, PIX teal,
// Transferência orange), lighter on a dark look.
QColor caixaMethodColor(const QString& key, bool dark);

// A padlock drawn in one colour, closed or open.
QIcon caixaLockIcon(const QColor& color, int size, bool open);

// One payment method's entries, exits and balance, tinted in the method's colour.
class CaixaPaymentMethodCard : public QFrame {
    Q_OBJECT
  public:
    explicit CaixaPaymentMethodCard(const QString& key, QWidget* parent = nullptr);
    void setTexts(const caixa::PaymentMethodCardTexts& texts, bool dark);
    QString key() const { return m_key; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The method's name ("Transferência" the longest) gets smaller, never cut, when four cards
    // share a narrow band (1366x768 at 150 %, 1920x1080 at 200 %); the band's other names get
    // the same size.
    void fitLabel();
    // The size the name needs to fit this card's width (0 before the card has one).
    double fittingLabelSize() const;

    QString m_key;
    double m_labelPointSize = 0;
    QLabel* m_label = nullptr;
    QLabel* m_entries = nullptr;
    QLabel* m_exits = nullptr;
    QLabel* m_balance = nullptr;
};

// A plain card: a bold title and lines of text under it.
class CaixaInfoCard : public QFrame {
    Q_OBJECT
  public:
    explicit CaixaInfoCard(QWidget* parent = nullptr);
    QLabel* addTitle(const QString& objectName);
    QLabel* addLine(const QString& objectName);
    QVBoxLayout* body() const { return m_layout; }

  private:
    QVBoxLayout* m_layout = nullptr;
};

// A button whose label gets smaller, never cut, when the button is narrower than its text.
class ShrinkToFitButton : public QPushButton {
    Q_OBJECT
  public:
    explicit ShrinkToFitButton(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    void setLabel(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fit();
    int m_basePointSize = -1;
};

}  // namespace vk
