/*
 * Maps the updater's status to the texts, colours and flags the top bar shows. These are plain
 * functions of their arguments, with the colour constants as the only shared data. A lost
 * connection overrides the last known server status in serverOnlineShown, and updateActionLookFor
 * goes through it, so the action follows the same rule.
 */
#include "presentation/features/sales/state/sales_top_bar_state.h"

namespace vk {

namespace sales_top_bar_state_detail {
const QColor kRed700(0xD3, 0x2F, 0x2F);
const QColor kAmber600(0xFF, 0xB3, 0x00);
const QColor kGreen600(0x43, 0xA0, 0x47);
// Under white text: green 800 reads at 5.1:1 (green 600 at 3.3:1).
const QColor kGreen800(0x2E, 0x7D, 0x32);
// Grey 700 under white text reads at 6.2:1.
const QColor kGrey700(0x61, 0x61, 0x61);
}  // namespace sales_top_bar_state_detail

// The build part after the plus sign is dropped: " 2.1.0+45 " gives "2.1.0".
QString displayVersionShort(const QString& version) {
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("-");
    return trimmed.section(QLatin1Char('+'), 0, 0).trimmed();
}

std::optional<bool> serverOnlineShown(const UpdateUiState& state, bool connectionLost) {
    if (connectionLost) return false;
    return state.serverOnline;
}

// The order of the tests is the priority. A staged update is tested before the connection, so it
// stays on offer with the server gone, and the critical case comes before the plain one because
// both have hasReadyUpdate set.
UpdateActionLook updateActionLookFor(const UpdateUiState& state, bool connectionLost) {
    namespace d = sales_top_bar_state_detail;
    UpdateActionLook look;
    if (state.hasReadyUpdate && state.isCriticalUpdate) {
        look.kind = UpdateActionKind::critical;
        look.label = QStringLiteral("Atualização crítica");
        look.background = d::kRed700;
        look.foreground = Qt::white;
    } else if (state.hasReadyUpdate) {
        look.kind = UpdateActionKind::ready;
        look.label = QStringLiteral("Atualizar");
        look.background = d::kAmber600;
        look.foreground = QColor(0, 0, 0, 222);
    } else if (serverOnlineShown(state, connectionLost) == std::optional<bool>(false)) {
        // Without the server nothing says the program is up to date; a press checks again.
        look.kind = UpdateActionKind::unverified;
        look.label = QStringLiteral("Sem conexão");
        look.background = d::kGrey700;
        look.foreground = Qt::white;
    } else {
        // An unknown server status also ends here, since an empty optional does not equal one
        // holding false.
        look.kind = UpdateActionKind::upToDate;
        look.label = QStringLiteral("Atualizado");
        look.background = d::kGreen800;
        look.foreground = Qt::white;
    }
    // Set after the branches because they hold for each kind: a running check disables the press
    // even when an update is ready to install.
    look.busy = state.isChecking;
    look.enabled = !state.isChecking;
    look.pressInstalls = state.hasReadyUpdate;
    return look;
}

std::optional<QString> criticalCountdownText(const UpdateUiState& state) {
    if (!(state.hasReadyUpdate && state.isCriticalUpdate)) return std::nullopt;
    // A missing count becomes 0 and so gives no text, even with the countdown marked active.
    const int seconds = state.criticalCountdownSeconds.value_or(0);
    if (!state.isCriticalCountdownActive || seconds <= 0) return std::nullopt;
    return QStringLiteral("Atualização crítica: o app será reiniciado em ") + QString::number(seconds) +
           QLatin1Char('s');
}

ServerStatusLook serverStatusLookFor(const std::optional<bool>& serverOnline) {
    namespace d = sales_top_bar_state_detail;
    ServerStatusLook look;
    // This tests whether a status is known at all; the value itself is read only in the next
    // branch. The unknown look leaves color empty.
    if (!serverOnline) {
        look.kind = ServerStatusKind::unknown;
        look.tooltip = QStringLiteral("Status da conexao: sem verificacao");
    } else if (*serverOnline) {
        look.kind = ServerStatusKind::online;
        look.tooltip = QStringLiteral("Status da conexao: online");
        look.color = d::kGreen600;
    } else {
        look.kind = ServerStatusKind::offline;
        look.tooltip = QStringLiteral("Status da conexao: offline");
        look.color = d::kRed700;
    }
    return look;
}

}  // namespace vk
