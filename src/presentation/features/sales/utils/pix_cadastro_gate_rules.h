#pragma once

// The words and the arithmetic of the registration-gap gate that runs right before a purchase
// is submitted: who is checked, what each gap row says and how wide the gate's dialog is.
// Pure computation, kept apart from the dialog so it can be tested as tables.
#include "domain/entities/pix_cadastro_gaps.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One person checked by the gate.
struct PixCadastroGateParty {
    QString key;        // "beneficiario" or "trouxe"
    QString roleLabel;  // "Beneficiário (recebedor PIX/conta)" or "Quem trouxe o material"
    qint64 id = 0;
    QString nome;
    PixCadastroGaps gaps;
};

enum class PixCadastroGateOutcome {
    proceed,           // submit the purchase
    returnToFinalize,  // a record was completed: let the operator press Finalize again
    cancelled,         // do not submit
    failed,            // the check itself could not be made: do not submit, say so
};

namespace pix_cadastro_gate {
inline const QString kBeneficiario = QStringLiteral("beneficiario");
inline const QString kTrouxe = QStringLiteral("trouxe");
inline const QString kContinuar = QStringLiteral("continuar");
inline const QString kCancelar = QStringLiteral("cancelar");
inline const QString kEditPrefix = QStringLiteral("edit:");
QString roleLabel(const QString& key);
}  // namespace pix_cadastro_gate

// Who is checked: the payee (when its id is above 0) and, unless it is the same record, the
// person who brought the material (when its id is above 0). Pairs of key and id, in order.
struct PixCadastroGateTarget {
    QString key;
    qint64 id = 0;
    QString nomeHint;
};
QList<PixCadastroGateTarget> pixCadastroGateTargets(std::optional<qint64> beneficiarioId,
                                                    const QString& beneficiarioNome,
                                                    std::optional<qint64> trouxeId,
                                                    const QString& trouxeNome);

// The name shown for a person: the record's full name, else its name, else the hint, else
// "Cadastro #" and the id.
QString pixCadastroGatePartyName(const std::optional<JsonObject>& usuario, const QString& hint, qint64 id);

enum class PixCadastroGapIcon { house, camera, badge };

struct PixCadastroGapRow {
    PixCadastroGapIcon icon = PixCadastroGapIcon::house;
    QString titulo;
    QString oQueFalta;
    QString comoCorrigir;
    bool obrigatorio = false;
};

// The rows of one person, address, photo, document, each only when it blocks or warns.
QList<PixCadastroGapRow> pixCadastroGapRows(const PixCadastroGateParty& party);

// pass counts from 0.
QString pixCadastroGateTitle(int pass, bool blocking);
// The introduction's lines (one, or two with several persons).
QStringList pixCadastroGateIntroduction(bool blocking, bool several);
// The label of a person's update button on its card.
QString pixCadastroGateUpdateLabel(const PixCadastroGateParty& party, bool several);
// 560 on a window at least 640 wide, else 94 % of the window's width.
int pixCadastroGapsDialogWidth(int windowWidth);
inline const QString kPixCadastroGateAdminNote = QStringLiteral(
    "Foto e documento são tratados pelo setor administrativo. Endereço pode ser preenchido pelo botão de "
    "atualizar de cada pessoa.");

}  // namespace vk
