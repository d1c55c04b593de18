#include "presentation/features/sales/utils/pix_cadastro_gate_rules.h"

#include <QStringList>

#include <cmath>

namespace vk {

QString pix_cadastro_gate::roleLabel(const QString& key) {
    return key == kTrouxe ? QStringLiteral("Quem trouxe o material")
                          : QStringLiteral("Beneficiário (recebedor PIX/conta)");
}

QList<PixCadastroGateTarget> pixCadastroGateTargets(std::optional<qint64> beneficiarioId,
                                                    const QString& beneficiarioNome,
                                                    std::optional<qint64> trouxeId,
                                                    const QString& trouxeNome) {
    const qint64 a = beneficiarioId.value_or(0);
    const qint64 b = trouxeId.value_or(0);
    const bool samePerson = a > 0 && b > 0 && a == b;
    QList<PixCadastroGateTarget> targets;
    if (a > 0) targets.append({pix_cadastro_gate::kBeneficiario, a, beneficiarioNome});
    if (!samePerson && b > 0) targets.append({pix_cadastro_gate::kTrouxe, b, trouxeNome});
    return targets;
}

QString pixCadastroGatePartyName(const std::optional<JsonObject>& usuario, const QString& hint, qint64 id) {
    QString nome;
    if (usuario) nome = usuario->text({"nome_completo", "nome"}).trimmed();
    if (nome.isEmpty()) nome = hint.trimmed();
    if (nome.isEmpty()) nome = QStringLiteral("Cadastro #") + QString::number(id);
    return nome;
}

QList<PixCadastroGapRow> pixCadastroGapRows(const PixCadastroGateParty& party) {
    const QString& n = party.nome;
    const QString& r = party.roleLabel;
    const PixCadastroGaps& g = party.gaps;
    QList<PixCadastroGapRow> rows;
    if (g.enderecoBloqueia || g.enderecoAvisa)
        rows.append({PixCadastroGapIcon::house, QStringLiteral("Endereço"),
                     g.enderecoBloqueia ? QStringLiteral("Falta o endereço de %1 (%2).").arg(n, r)
                                        : QStringLiteral("Endereço de %1 ainda não informado.").arg(n),
                     QStringLiteral("Toque em “Atualizar %1”, preencha o endereço e salve.").arg(r),
                     g.enderecoBloqueia});
    if (g.fotoBloqueia || g.fotoAvisa)
        rows.append(
            {PixCadastroGapIcon::camera, QStringLiteral("Foto do titular"),
             g.fotoBloqueia ? QStringLiteral("Falta a foto de %1 (%2).").arg(n, r)
                            : QStringLiteral("Foto de %1 ainda não incluída.").arg(n),
             QStringLiteral("Peça ao setor administrativo para incluir a foto no cadastro Conta/PIX desta "
                            "pessoa."),
             g.fotoBloqueia});
    if (g.documentoBloqueia || g.documentoAvisa)
        rows.append(
            {PixCadastroGapIcon::badge, QStringLiteral("Documento com foto"),
             g.documentoBloqueia ? QStringLiteral("Falta o documento com foto de %1 (%2).").arg(n, r)
                                 : QStringLiteral("Documento de %1 ainda não anexado.").arg(n),
             QStringLiteral("Peça ao setor administrativo para anexar o documento com foto no cadastro "
                            "Conta/PIX desta pessoa."),
             g.documentoBloqueia});
    return rows;
}

QString pixCadastroGateTitle(int pass, bool blocking) {
    if (pass >= 1) return QStringLiteral("Ainda faltam dados no Conta/PIX");
    return blocking ? QStringLiteral("Cadastro Conta/PIX incompleto")
                    : QStringLiteral("Aviso de cadastro Conta/PIX");
}

QStringList pixCadastroGateIntroduction(bool blocking, bool several) {
    QStringList lines;
    if (blocking && several)
        lines << QStringLiteral(
            "Há cadastros Conta/PIX incompletos. Complete as informações obrigatórias de cada pessoa "
            "abaixo.");
    else if (blocking)
        lines << QStringLiteral(
            "Não é possível finalizar a compra até completar as informações obrigatórias abaixo.");
    else
        lines << QStringLiteral(
            "Alguns dados Conta/PIX estão incompletos. Você pode continuar, mas o ideal é completar o "
            "cadastro.");
    if (several) lines << QStringLiteral("Escolha abaixo qual cadastro deseja atualizar primeiro.");
    return lines;
}

QString pixCadastroGateUpdateLabel(const PixCadastroGateParty& party, bool several) {
    if (!several) return QStringLiteral("Atualizar cadastro");
    return party.key == pix_cadastro_gate::kTrouxe ? QStringLiteral("Atualizar quem trouxe")
                                                   : QStringLiteral("Atualizar beneficiário");
}

int pixCadastroGapsDialogWidth(int windowWidth) {
    if (windowWidth >= 640) return 560;
    return static_cast<int>(std::lround(windowWidth * 0.94));
}

}  // namespace vk
