/*
 * Shows the suggestion's lines in a dialog, one label per line, and turns the chosen button into
 * an optional bool. The buttons carry that bool as their value, so no text is compared.
 */
#include "presentation/features/employees/widgets/sugestao_ponto_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vk {

OwnedTask<std::optional<bool>> mostrarSugestaoPonto(QWidget* context, QList<LinhaSugestao> linhas) {
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("sugestaoCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(2);
    for (const LinhaSugestao& l : linhas) {
        if (l.espacoAntes) layout->addSpacing(10);
        auto* label = new QLabel(l.texto, corpo);
        label->setObjectName(QStringLiteral("sugestaoLinha"));
        label->setWordWrap(true);
        // Plain text stops Qt from guessing rich text, so a line containing tags or angle brackets
        // appears literally.
        label->setTextFormat(Qt::PlainText);
        QFont f = label->font();
        if (l.estilo == LinhaSugestao::Estilo::negrito) f.setBold(true);
        if (l.estilo == LinhaSugestao::Estilo::pequeno) {
            // Small lines take nine tenths of the normal size: 10 points become 9.
            f.setPointSizeF(f.pointSizeF() * 0.9);
            label->setEnabled(false);  // the muted look of the palette
        }
        label->setFont(f);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Sugestao pelo ponto");
    options.details = corpo;
    options.detailsMaxHeight = 360;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                       VarkenDialogAction{QStringLiteral("Usar no pagamento"), true, true, false}};
    const QVariant escolha = co_await showVarkenDialog(context, std::move(options));
    // An empty QVariant would convert to false and look like Cancel, so dismissal has to be sorted
    // out before toBool().
    if (!escolha.isValid() || escolha.isNull()) co_return std::nullopt;
    co_return escolha.toBool();
}

}  // namespace vk
