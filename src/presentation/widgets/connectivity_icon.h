#pragma once

#include <QColor>
#include <QWidget>

namespace vk {

// The small drawn symbols of the connection notices: a crossed wireless sign, a crossed cloud
// and a broken signal, in one colour.
class ConnectivityIcon : public QWidget {
    Q_OBJECT
  public:
    enum class Symbol { wifiOff, cloudOff, signalBroken };

    ConnectivityIcon(Symbol symbol, const QColor& color, int size, QWidget* parent = nullptr);

    Symbol symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    void setSymbol(Symbol symbol, const QColor& color);

    // The colour of the no-internet notices.
    static QColor warningOrange();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Symbol m_symbol;
    QColor m_color;
};

}  // namespace vk
