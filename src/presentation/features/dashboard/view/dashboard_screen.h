#pragma once

#include "presentation/features/dashboard/controller/dashboard_controller.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

// The frame both dashboard cards share: a rounded card filled with its gradient (top-left to
// bottom-right), a soft shadow in the second colour and the icon large and faint in the
// top-right corner behind the texts, which are all white.
class DashboardCardFrame : public QWidget {
    Q_OBJECT
  public:
    DashboardCardFrame(QColor from, QColor to, QString icon, QWidget* parent = nullptr);
    QString iconName() const { return m_icon; }
    // The ink of the card's texts and icons: white where it reads on both ends of the
    // gradient, else the dark ink (light cards keep their hues and get dark text).
    QColor ink() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_from;
    QColor m_to;
    QString m_icon;
};

// One side of a period: the title, the total (shrunk to fit, never wrapped) and the weight and
// order count, each with its small icon.
class DashboardOpCard : public DashboardCardFrame {
    Q_OBJECT
  public:
    struct Fields {
        QString titulo;
        QString valor;
        QString peso;
        QString pedidos;
        QColor de;
        QColor ate;
        QString icone;  // Material name
    };
    explicit DashboardOpCard(Fields fields, QWidget* parent = nullptr);
    const Fields& fields() const { return m_fields; }

  private:
    Fields m_fields;
};

// One purchase highlight: the title, the material (two lines at most), the figure (shrunk to
// fit) and, when there is one, a third line.
class DashboardMaterialCard : public DashboardCardFrame {
    Q_OBJECT
  public:
    struct Fields {
        QString titulo;
        QString material;
        QString valor;
        std::optional<QString> terceiraLinha;
        QColor de;
        QColor ate;
        QString icone;  // Material name
    };
    explicit DashboardMaterialCard(Fields fields, QWidget* parent = nullptr);
    const Fields& fields() const { return m_fields; }

  private:
    Fields m_fields;
};

// "Dashboard" at "/sales/dashboard": today's and this month's purchases and sales, read only.
// The right is checked at every build: without it only the two-line refusal shows. F5 and
// "Atualizar" reload; the figures of the last load stay on screen through a reload or a failure.
class DashboardScreen : public QWidget {
    Q_OBJECT
  public:
    explicit DashboardScreen(DashboardController::Services services, QWidget* parent = nullptr);

    DashboardController& controller() const { return *m_controller; }
    // Whether only the refusal shows.
    bool recusado() const;
    QToolButton* refreshButton() const { return m_refresh; }

    static QString textoRecusa();

  public Q_SLOTS:
    // The session changed: the right is asked again.
    void sessionChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void restyle();
    QWidget* buildBody();
    QWidget* buildContent(const DashboardBundle& bundle);
    QWidget* secaoPeriodoDesktop(const QString& titulo, const QString& subtitulo,
                                 const DashboardPeriodSummary& periodo);

    DashboardController* m_controller = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_refusal = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_refresh = nullptr;
    QWidget* m_body = nullptr;
    bool m_restyling = false;
};

}  // namespace vk
