/*
 * Fills a bottom sheet with two buttons and wires both to one helper that dismisses the sheet and
 * then runs the callback belonging to the button. The call returns with the sheet open, so a
 * choice reaches the caller only through the callbacks.
 */
#include "presentation/features/employees/widgets/payment_menu_sheet.h"

#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace payment_menu_sheet_detail {

QPushButton* entrada(const QString& nome, const QString& texto, AppIcon icone, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    b->setFlat(true);
    setButtonAppIcon(b, icone, QString());
    b->setText(texto);
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
    return b;
}

}  // namespace payment_menu_sheet_detail

void abrirMenuPagamento(QWidget* anchor, std::function<void()> editar, std::function<void()> excluir) {
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("menuPagamento"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(8, 8, 8, 16);
    QPushButton* bEditar = payment_menu_sheet_detail::entrada(
        QStringLiteral("menuEditarPagamento"), QStringLiteral("Editar pagamento"), AppIcon::edit, corpo);
    QPushButton* bExcluir = payment_menu_sheet_detail::entrada(QStringLiteral("menuExcluirPagamento"),
                                                               QStringLiteral("Excluir pagamento"),
                                                               AppIcon::deleteOutline, corpo);
    layout->addWidget(bEditar);
    layout->addWidget(bExcluir);
    layout->addStretch(1);
    BottomSheet::Options options;
    options.initialFraction = 0.3;
    options.minFraction = 0.2;
    options.objectName = QStringLiteral("menuPagamentoSheet");
    // Held weakly, since the sheet can be destroyed on its own before or during a click.
    QPointer<BottomSheet> sheet = BottomSheet::open(anchor, corpo, options);
    // Copies first: closing the sheet may take the buttons and their slots with it.
    const auto escolher = [sheet](std::function<void()> acao) {
        const QPointer<BottomSheet> s = sheet;
        if (s) s->dismiss();
        // The callback arrived by value, so it is still whole after the dismissal. An empty one is
        // skipped, as calling an empty std::function throws.
        if (acao) acao();
    };
    // With the body as context object the connection ends together with it. The helper is copied
    // to the stack because the lambda holding it may be destroyed while it runs.
    QObject::connect(bEditar, &QPushButton::clicked, corpo, [escolher, editar] {
        const auto e = escolher;
        e(editar);
    });
    QObject::connect(bExcluir, &QPushButton::clicked, corpo, [escolher, excluir] {
        const auto e = escolher;
        e(excluir);
    });
    // Puts the keyboard on the first entry, so the menu can be used without a pointer.
    bEditar->setFocus(Qt::OtherFocusReason);
}

}  // namespace vk
