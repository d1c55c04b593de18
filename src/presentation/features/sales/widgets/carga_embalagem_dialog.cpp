/*
 * Shows a small form with one packaging item and a quantity and gives the choice back to a
 * coroutine caller. The constructor fills the form from the values passed in, escolha reads the
 * widgets as they stand, and mostrarDialogoEmbalagemCarga waits for the end and asks for the
 * choice only when the dialog was accepted. Nothing is checked here: an empty quantity or a
 * missing item can be returned.
 */
#include "presentation/features/sales/widgets/carga_embalagem_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vk {

CargaEmbalagemDialog::CargaEmbalagemDialog(const QString& heading, const QList<JsonObject>& embalagens,
                                           std::optional<qint64> itemIdInicial,
                                           const QString& quantidadeInicial, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("cargaEmbalagemDialog"));
    setWindowTitle(QStringLiteral("Bags / Pallets"));
    auto* column = new QVBoxLayout(this);
    auto* titulo = new QLabel(heading, this);
    titulo->setObjectName(QStringLiteral("cargaEmbalagemTitulo"));
    titulo->setWordWrap(true);
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    column->addWidget(titulo);

    auto* form = new QFormLayout;
    // Named by its caption, not by the item it shows; a long item's name does not squeeze the
    // captions out of the fixed width.
    m_embalagem =
        form_parts::comboBox(QStringLiteral("cargaEmbalagemItem"), QStringLiteral("Embalagem"), 16, this);
    for (const JsonObject& item : embalagens) {
        const std::optional<qint64> id = embalagemInteiro(item, "id");
        // An item without an id is left out of the list, since the choice is returned by id and
        // could not name it.
        if (!id) continue;
        m_embalagem->addItem(EntradaSaidaCargaTabController::rotuloEmbalagem(item), QVariant::fromValue(*id));
    }
    // Adding the first item to an empty combo box selects it, so "nothing chosen" has to be set
    // explicitly with -1. findData also gives -1 for an id that is not in the list, which leaves
    // the box without a selection. The id is wrapped as qint64 here just as when it was added, so
    // that the two compare equal.
    m_embalagem->setCurrentIndex(itemIdInicial ? m_embalagem->findData(QVariant::fromValue(*itemIdInicial))
                                               : -1);
    form->addRow(QStringLiteral("Embalagem"), m_embalagem);
    m_quantidade = new QLineEdit(quantidadeInicial, this);
    m_quantidade->setObjectName(QStringLiteral("cargaEmbalagemQuantidade"));
    // Limits the characters, not the form of the number: "1.000,5" passes, and so do "" and ",,".
    // The text is returned as typed.
    m_quantidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_quantidade));
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    form->addRow(QStringLiteral("Quantidade"), m_quantidade);
    column->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancelar = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QPushButton* salvar = buttons->addButton(QStringLiteral("Salvar"), QDialogButtonBox::AcceptRole);
    cancelar->setObjectName(QStringLiteral("cargaEmbalagemCancelar"));
    salvar->setObjectName(QStringLiteral("cargaEmbalagemSalvar"));
    salvar->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setFixedWidth(360);
    (m_embalagem->currentIndex() < 0 ? static_cast<QWidget*>(m_embalagem) : m_quantidade)->setFocus();
    // The initial quantity is selected, so the first key typed replaces it.
    m_quantidade->selectAll();
}

// itemId stays unset when no item is selected. The result reflects the widgets at the time of the
// call, whether or not the dialog was accepted.
EntradaSaidaCargaTabController::EmbalagemEscolha CargaEmbalagemDialog::escolha() const {
    EntradaSaidaCargaTabController::EmbalagemEscolha out;
    if (m_embalagem->currentIndex() >= 0) out.itemId = m_embalagem->currentData().toLongLong();
    out.quantidade = m_quantidade->text();
    return out;
}

// The arguments are taken by value because the coroutine may outlast the caller's own strings and
// list.
OwnedTask<std::optional<EntradaSaidaCargaTabController::EmbalagemEscolha>> mostrarDialogoEmbalagemCarga(
    QWidget* context, QString heading, QList<JsonObject> embalagens, std::optional<qint64> itemIdInicial,
    QString quantidadeInicial) {
    QPointer<CargaEmbalagemDialog> dialog =
        new CargaEmbalagemDialog(heading, embalagens, itemIdInicial, quantidadeInicial, context);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    // Null when the dialog was destroyed with its parent during the wait; that counts as no
    // choice.
    if (!dialog) co_return std::nullopt;
    std::optional<EntradaSaidaCargaTabController::EmbalagemEscolha> out;
    // The test is needed because escolha would return the current contents after a cancel as well.
    if (dialog->result() == QDialog::Accepted) out = dialog->escolha();
    dialog->deleteLater();
    co_return out;
}

}  // namespace vk
