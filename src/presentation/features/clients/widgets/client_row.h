#pragma once

#include "domain/entities/contact_summary.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QLabel;

namespace vk {

// How one client row is drawn.
struct ClientRowLook {
    bool mobile = false;        // below 720 px: name, table and balance only
    bool showAccounts = false;  // the user may see balances ("clientes.extrato")
    bool dark = false;
    QString table;  // the resolved price table
};

// What one client row of the register shows: avatar, name (a "DEVEDOR" tag for a debtor), code,
// document, table and payee, the balance, and the menu button. The list's delegate paints it;
// the screen hands it to whoever asks what a row says.
struct ClientRowFace {
    enum class Balance {
        none,         // no balance line: the user may not see balances
        unavailable,  // "Saldo indisponível"
        owed,         // the red tag
        credit,       // the green tag
        settled,      // "Conta em dia"
    };

    QString name;
    QString initials;  // the avatar's, on the wide rows
    bool debtor = false;
    // The compact rows' name slides sideways when it does not fit.
    bool slidingName = false;
    // The details under the name, each a part of its own, and joined as one line reads them.
    QStringList subtitleParts;
    QString subtitle;
    Balance balance = Balance::none;
    QString balanceText;

    static ClientRowFace of(const ContactSummary& client, const ClientRowLook& look);
};

// Paints the register's rows from the model's clients: the look comes from the screen at paint
// time (compact or wide, balances shown, the theme, each client's table). A compact row's name
// that does not fit slides through its box without end (the name, a blank, the name again);
// while one is painted sliding, `frameWanted` is called so the screen repaints on its next tick.
// A wide row's name gives way with an ellipsis; the details wrap by their parts; the balance is
// drawn whole, beside the table on a compact row when it fits there, else on a line of its own.
// The pointer over a row shows whole what it cuts or slides.
class ClientRowDelegate : public QStyledItemDelegate {
  public:
    static constexpr int kMenuButtonSize = 36;
    static constexpr qint64 kSlideTickMs = 16;

    using LookOf = std::function<ClientRowLook(const ContactSummary&)>;
    using ClientAt = std::function<const ContactSummary*(int row)>;
    ClientRowDelegate(ClientAt client, LookOf look, std::function<void()> frameWanted, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // How long a sliding name of that width takes to pass its box once.
    static qint64 slidePeriodMs(int nameWidth);

    // The menu button's square in a row's rectangle.
    static QRect menuButtonRect(const QRect& row);

  private:
    ClientAt m_client;
    LookOf m_look;
    std::function<void()> m_frameWanted;
    // When each sliding name began its slide, and the width of the box it slides through.
    struct Slide {
        qint64 startMs = 0;
        int room = -1;
    };
    mutable QHash<QString, Slide> m_slides;
    // The menu icon drawn once for the colour it was asked in.
    mutable QPixmap m_icon;
    mutable QColor m_iconColour;
};

// The balance line of a row or a card: "Saldo indisponível", the red or green tag with the
// label, or "Conta em dia". neutral: the style for the plain texts.
QLabel* buildSaldoIndicator(std::optional<double> saldo, const QString& neutralStyle, QWidget* parent);

}  // namespace vk
