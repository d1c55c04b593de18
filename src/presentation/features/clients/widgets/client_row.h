#pragma once

#include "domain/entities/contact_summary.h"

#include <QFrame>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;
class QToolButton;

namespace vk {

// How one client row is drawn.
struct ClientRowLook {
    bool mobile = false;        // below 720 px: name, table and balance only
    bool showAccounts = false;  // the user may see balances ("clientes.extrato")
    bool dark = false;
    QString table;  // the resolved price table
};

// One client of the register: avatar, name (a "DEVEDOR" tag for a debtor), code, document, table
// and payee, the balance, and the menu button. A tap opens the profile.
class ClientRow : public QFrame {
    Q_OBJECT
  public:
    ClientRow(ContactSummary client, const ClientRowLook& look, QWidget* parent = nullptr);

    const ContactSummary& client() const { return m_client; }
    bool isDebtorStyled() const { return m_debtor; }
    QToolButton* menuButton() const { return m_menu; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QLabel* balanceLabel() const { return m_balance; }  // null when no balance line is shown
    QLabel* devedorTag() const { return m_tag; }        // null for other rows
    QWidget* nameWidget() const { return m_name; }

  Q_SIGNALS:
    void tapped();
    // Held down: the client's history.
    void longPressed();
    void menuRequested(QToolButton* anchor);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    ContactSummary m_client;
    bool m_debtor = false;
    QToolButton* m_menu = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_balance = nullptr;
    QLabel* m_tag = nullptr;
    QWidget* m_name = nullptr;
    QTimer m_hold;
    bool m_longPressed = false;
};

// The balance line of a row or a card: "Saldo indisponível", the red or green tag with the
// label, or "Conta em dia". neutral: the style for the plain texts.
QLabel* buildSaldoIndicator(std::optional<double> saldo, const QString& neutralStyle, QWidget* parent);

}  // namespace vk
