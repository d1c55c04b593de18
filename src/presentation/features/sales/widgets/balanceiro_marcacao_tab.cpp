/*
 * Draws the weighing state held by the controller and sends what the user does back to it. Typing
 * and clicks call the controller, its stateChanged signal calls render(), and render() brings the
 * widgets in line with the state. Because render() runs on each change, it compares before it
 * writes: the button row and the item rows are rebuilt only when a text key made from their inputs
 * differs. The lock is a disabled card with a painted veil over it.
 */
#include "presentation/features/sales/widgets/balanceiro_marcacao_tab.h"
#include "core/formatting/br_format.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace balanceiro_marcacao_tab_detail {

// The weigher's own colour: a deep teal, apart from the purchase green and the sale blue.
const QColor kAccent{0x00, 0x69, 0x7C};

// Draws the locked card at 60 % opacity: the colour of the page under it at 40 % over the card,
// which is what the card shown at 60 % over that page gives. An opacity effect on the card drew
// it, and its picture, a card's offset too low, leaving the column's top empty.
class CardVeil : public QWidget {
  public:
    // The veil is a child of the card but in no layout, so it takes its size from the card here
    // and follows it through the event filter. The page is not owned and is read on each paint, so
    // it must outlive the veil.
    CardVeil(QWidget* card, QWidget* page) : QWidget(card), m_page(page) {
        setObjectName(QStringLiteral("balanceiroFormVeil"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        card->installEventFilter(this);
        setGeometry(card->rect());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            // Nothing else resizes the veil. It is raised as well, since children added to the
            // card later would lie above it.
            setGeometry(parentWidget()->rect());
            raise();
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QColor under = m_page->palette().color(QPalette::Window);
        // On a colour channel where the page has 200 and the card 255, the result is 0.4 × 200 +
        // 0.6 × 255 = 233.
        under.setAlphaF(0.4);
        QPainter(this).fillRect(rect(), under);
    }

  private:
    QWidget* m_page;
};

QFrame* card(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("vkSurface", QStringLiteral("card"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// What decides the rows: rebuilt only when one of these changes, so the list keeps its scroll.
QString rowsKey(const BalanceiroSectionState& s, int catalogueSize) {
    // With 120 materials, an open operation, no item being edited and one item (id 7, material
    // "M1", name "Soja", weight 12.5, 2 images), the key is "120|A|0;7:M1:Soja:12.5:2". A 0 in the
    // third place stands for no edited item.
    QString key = QString::number(catalogueSize) + QLatin1Char('|') + (s.finalizado ? u'F' : u'A') +
                  QLatin1Char('|') + QString::number(s.editedItemId.value_or(0));
    // The shortest exact form of the weight keeps different values apart, so even a very small
    // correction changes the key.
    for (const BalanceiroItem& item : s.itens)
        key += QLatin1Char(';') + QString::number(item.id) + QLatin1Char(':') + item.materialId +
               QLatin1Char(':') + item.materialNome + QLatin1Char(':') +
               fmt::pointDecimal(item.peso, QLocale::FloatingPointShortest) + QLatin1Char(':') +
               QString::number(item.imagens);
    return key;
}

}  // namespace balanceiro_marcacao_tab_detail

BalanceiroMarcacaoTab::BalanceiroMarcacaoTab(BalanceiroSectionController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = balanceiro_marcacao_tab_detail;
    setObjectName(QStringLiteral("balanceiroMarcacaoTab"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);

    m_material = new QLineEdit;
    m_material->setObjectName(QStringLiteral("balanceiroMaterialField"));
    MaterialLiveTypeahead::Options typeahead;
    typeahead.field = m_material;
    typeahead.fetch = m_controller.fetchMaterialsLive();
    typeahead.localMaterials = m_controller.materials();
    typeahead.onSelected = [this](const MaterialItem& m) { m_controller.aplicarMaterialBalanceiro(m); };
    // The submitted text is ignored because the controller already has it: textChanged passes each
    // edit on through setMaterialText().
    typeahead.onSubmitted = [this](const QString&) {
        spawn(&m_controller, m_controller.confirmarMaterialBalanceiroNoCampo());
    };
    // Made before every other child, so it goes before the field when the tab is destroyed.
    m_typeahead = new MaterialLiveTypeahead(std::move(typeahead), this);
    // The typeahead widget is in no layout; shown, it would lie over the tab's corner. The field
    // it serves is placed in the form below.
    m_typeahead->hide();
    // Left: the buttons and the marking form, three sevenths of the width.
    m_card = d::card(this, QStringLiteral("balanceiroFormCard"));
    auto* left = new QVBoxLayout(m_card);
    left->setContentsMargins(12, 12, 12, 12);
    left->setSpacing(12);
    // A layout of its own holds the place above the form, so a replaced button row lands at the
    // top again and not under the fields.
    m_buttonsHost = new QVBoxLayout;
    m_buttonsHost->setContentsMargins(0, 0, 0, 0);
    left->addLayout(m_buttonsHost);

    m_chip = new QFrame(m_card);
    m_chip->setObjectName(QStringLiteral("balanceiroEditingChip"));
    m_chip->setStyleSheet(
        QStringLiteral("#balanceiroEditingChip { border: 1px solid palette(mid); border-radius: 14px; }"));
    auto* chipRow = new QHBoxLayout(m_chip);
    chipRow->setContentsMargins(10, 2, 4, 2);
    chipRow->setSpacing(6);
    chipRow->addWidget(new QLabel(QStringLiteral("✎  Editando item"), m_chip));
    m_chipClose = new QToolButton(m_chip);
    m_chipClose->setObjectName(QStringLiteral("balanceiroEditingChipClose"));
    setButtonAppIcon(m_chipClose, AppIcon::close, QStringLiteral("Cancelar edição"));
    m_chipClose->setAutoRaise(true);
    chipRow->addWidget(m_chipClose);
    // Only the controller is told. The chip disappears when the following render() finds that the
    // state is no longer editing.
    connect(m_chipClose, &QToolButton::clicked, this, [this] { m_controller.limparCamposItemAtual(); });
    left->addWidget(m_chip, 0, Qt::AlignLeft);

    m_formFields = new QWidget(m_card);
    auto* fields = new QHBoxLayout(m_formFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(16);
    connect(m_material, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller.setMaterialText(text); });
    fields->addWidget(decoracaoCampoOperacao(m_material, QStringLiteral("Material")), 2, Qt::AlignTop);

    m_quantity = new QLineEdit;
    m_quantity->setObjectName(QStringLiteral("balanceiroQuantityField"));
    m_quantity->setPlaceholderText(QStringLiteral("kg"));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Only digits, commas and points can be typed.
    m_quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), m_quantity));
    connect(m_quantity, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller.setQuantityText(text); });
    // returnPressed needs text the validator accepts, and the pattern also accepts an empty field
    // or "1,,2". It limits the characters, not the form of the number, so such text still reaches
    // the controller.
    connect(m_quantity, &QLineEdit::returnPressed, this, [this] {
        QPointer<BalanceiroMarcacaoTab> self(this);
        ScannerEnterGuard::runIfHumanEnter([self] {
            if (self) self->submitAdicionarItem();
        });
    });
    fields->addWidget(decoracaoCampoOperacao(m_quantity, QStringLiteral("Quantidade")), 1, Qt::AlignTop);
    left->addWidget(m_formFields);
    left->addStretch(1);
    row->addWidget(m_card, 3);

    // Right: the summary and the weighed items, four sevenths.
    auto* right = new QWidget(this);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(8);
    m_summary = new SummaryInfoPanel(right);
    m_summary->setObjectName(QStringLiteral("balanceiroSummary"));
    rightColumn->addWidget(m_summary);
    QFrame* linesCard = d::card(right, QStringLiteral("balanceiroLinesCard"));
    auto* linesColumn = new QVBoxLayout(linesCard);
    linesColumn->setContentsMargins(4, 4, 4, 4);
    m_table = new LinesTable(linesCard);
    m_table->setObjectName(QStringLiteral("balanceiroLines"));
    m_table->setEmptyMessage(QStringLiteral("Nenhum item de pesagem cadastrado."));
    m_table->setSingleLineRows(true);
    linesColumn->addWidget(m_table);
    rightColumn->addWidget(linesCard, 1);
    row->addWidget(right, 4);

    m_veil = new d::CardVeil(m_card, this);
    m_veil->hide();
    connect(&m_controller, &StateControllerBase::stateChanged, this, &BalanceiroMarcacaoTab::render);
    // The first drawing is made by hand, as no state change has been signalled yet. It must come
    // after all the widgets exist, because render() uses them without testing for null.
    render();
}

BalanceiroMarcacaoTab::~BalanceiroMarcacaoTab() = default;

void BalanceiroMarcacaoTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Built as a window of its own, the tab's chain wraps at itself: the button row, made last,
    // stood before the fields once the tab joined the section's chain. Chained again in place.
    chainTabsInReadingOrder(this);
}

// Looks the button up in the current row each time. rebuildButtons() replaces the whole row, so a
// pointer returned by these getters must not be kept across a state change.
QPushButton* BalanceiroMarcacaoTab::clientButton() const {
    return m_buttons && m_buttons->partnerRow() ? m_buttons->partnerRow()->selectButton() : nullptr;
}
QPushButton* BalanceiroMarcacaoTab::clearClientButton() const {
    return m_buttons && m_buttons->partnerRow() ? m_buttons->partnerRow()->clearButton() : nullptr;
}
QPushButton* BalanceiroMarcacaoTab::addButton() const {
    return m_buttons && m_buttons->operationRow() ? m_buttons->operationRow()->addButton() : nullptr;
}
QPushButton* BalanceiroMarcacaoTab::cancelButton() const {
    return m_buttons && m_buttons->operationRow() ? m_buttons->operationRow()->cancelButton() : nullptr;
}
QPushButton* BalanceiroMarcacaoTab::finalizeButton() const {
    return m_buttons && m_buttons->operationRow() ? m_buttons->operationRow()->finalizeButton() : nullptr;
}

void BalanceiroMarcacaoTab::agendarFoco(BalanceiroSectionController::Focus target) {
    QPointer<BalanceiroMarcacaoTab> self(this);
    // A zero timer runs once control is back in the event loop, so a redraw made in the same turn
    // can unlock the card first; a disabled field would not take the focus. Visibility is tested
    // when the timer fires, not when the focus is requested.
    QTimer::singleShot(0, this, [self, target] {
        if (!self || !self->isVisible()) return;
        QLineEdit* field =
            target == BalanceiroSectionController::Focus::material ? self->m_material : self->m_quantity;
        if (!field->hasFocus()) field->setFocus(Qt::OtherFocusReason);
    });
}

// Shared by Enter in the quantity field and the add button. The add callback is set whatever the
// state, so the lock and the busy flag are tested here, at the moment of the action.
void BalanceiroMarcacaoTab::submitAdicionarItem() {
    const BalanceiroSectionState& s = m_controller.state();
    if (!s.formEnabled() || s.busy) return;
    spawn(&m_controller, m_controller.adicionarItemEmTempoReal());
}

void BalanceiroMarcacaoTab::rebuildButtons() {
    namespace d = balanceiro_marcacao_tab_detail;
    const BalanceiroSectionState& s = m_controller.state();
    const bool offerClear = s.formEnabled() && s.clienteSet();
    const bool canCancel = s.canCancel();
    const bool canFinalize = s.canFinalize();
    // One digit for each flag: clear offered, cancel allowed and finalize not allowed give "110".
    // An equal key keeps the existing row, and with it the focus on its buttons. Another input
    // that shapes the row has to join this key.
    const QString key = QStringLiteral("%1%2%3").arg(offerClear).arg(canCancel).arg(canFinalize);
    if (m_buttons && key == m_buttonsKey) return;
    m_buttonsKey = key;
    // Asked before the old row is hidden, because hiding it moves the focus away.
    const bool hadFocus = m_buttons && m_buttons->isAncestorOf(QApplication::focusWidget());
    if (m_buttons) {
        // The rebuild can run inside a click on one of these very buttons, through the controller
        // and stateChanged. The row is therefore hidden now and deleted only after that handler
        // has returned.
        m_buttons->hide();
        m_buttons->deleteLater();
    }
    DesktopActionButtonsRow::Fields fields;
    fields.counterpartyCaption = QStringLiteral("Cliente");
    fields.onSelectCounterparty = [this] {
        spawn(&m_controller, m_controller.selecionarClienteBalanceiro());
    };
    // Callbacks for clearing, cancelling and finalizing are set only when the state allows them;
    // the others stay empty.
    if (offerClear) fields.onClearCounterparty = [this] { m_controller.limparClienteBalanceiro(); };
    fields.onAdd = [this] { submitAdicionarItem(); };
    if (canCancel) fields.onCancel = [this] { spawn(&m_controller, m_controller.cancelarOperacaoAtual()); };
    if (canFinalize) fields.onFinalize = [this] { spawn(&m_controller, m_controller.finalizarPesagem()); };
    fields.finalizeLabel = QStringLiteral("Balanceiro");
    fields.accentColor = d::kAccent;
    m_buttons = new DesktopActionButtonsRow(std::move(fields), m_card);
    m_buttons->setObjectName(QStringLiteral("balanceiroButtons"));
    // The getters may return null, so each button is tested. One that exists without its action
    // being allowed is disabled.
    if (QPushButton* cancel = cancelButton()) cancel->setEnabled(canCancel);
    if (QPushButton* finalize = finalizeButton()) finalize->setEnabled(canFinalize);
    m_buttonsHost->addWidget(m_buttons);
    // The row is built after the fields under it: Tab reads it first again.
    chainTabsInReadingOrder(this);
    // The focused button went away with the old row, so the focus is put on the material field,
    // where the next entry begins.
    if (hadFocus && m_material->isEnabled()) m_material->setFocus(Qt::OtherFocusReason);
}

// Copies the controller's state into the widgets and decides nothing about the operation itself.
// It must stay harmless to repeat, since refresh() and each stateChanged call it whole.
void BalanceiroMarcacaoTab::render() {
    namespace d = balanceiro_marcacao_tab_detail;
    const BalanceiroSectionState& s = m_controller.state();
    rebuildButtons();

    const bool enabled = s.formEnabled();
    m_veil->setVisible(!enabled);
    // rebuildButtons() may just have added a new row above the veil in the stacking order, so a
    // visible veil is raised again.
    if (!enabled) m_veil->raise();
    // The whole card ignores the pointer and the keys while locked.
    m_card->setEnabled(enabled);
    m_chip->setVisible(s.isEditing());
    // While locked the chip may still show that an item is being edited, but without its close
    // button.
    m_chipClose->setVisible(enabled);

    // setText() moves the cursor to the end, so writing back equal text would disturb someone
    // typing in the middle. The comparison also ends the circle of textChanged, controller and
    // render(): typing "12,5" stores "12,5", which then matches and is left alone.
    if (m_material->text() != s.materialText) m_material->setText(s.materialText);
    if (m_quantity->text() != s.quantityText) m_quantity->setText(s.quantityText);
    m_typeahead->setLocalMaterials(m_controller.materials());

    SummaryInfoPanel::Fields summary;
    summary.orderCaption = QStringLiteral("Código");
    summary.orderText = s.hasCodigo() ? s.codigoAtual() : QStringLiteral("---");
    summary.counterpartyCaption = QStringLiteral("Cliente");
    summary.counterpartyText = s.nomeClienteAtual();
    summary.totalWeight = s.pesoTotalOperacao();
    summary.itemCount = static_cast<int>(s.itens.size());
    summary.showTotal = false;
    summary.prominent = true;
    summary.accentColor = d::kAccent;
    // Only the values that vary are compared; the other captions, the flags and the colour are
    // constants above. If one of those starts to depend on the state, it must be added to this
    // test or its change will not be drawn.
    const SummaryInfoPanel::Fields& shown = m_summary->fields();
    if (shown.orderText != summary.orderText || shown.counterpartyText != summary.counterpartyText ||
        shown.totalWeight != summary.totalWeight || shown.itemCount != summary.itemCount ||
        shown.orderCaption != summary.orderCaption)
        m_summary->setFields(std::move(summary));

    const QString rowsKey = d::rowsKey(s, static_cast<int>(m_controller.materials().size()));
    // The last key is kept on the table as a dynamic property. Before the first fill it reads as
    // an empty string, which no key equals, so the rows are set even when there are no items. The
    // row count is tested too, so a table out of step with the items is refilled despite an equal
    // key.
    if (m_table->property("vkRowsKey").toString() != rowsKey ||
        m_table->rows().size() != std::size_t(s.itens.size())) {
        m_table->setProperty("vkRowsKey", rowsKey);
        BalanceiroSectionController::RowActions actions;
        // The row callbacks capture the controller and not the tab, so they do not depend on the
        // tab's lifetime. The controller must outlive the rows.
        BalanceiroSectionController* controller = &m_controller;
        actions.edit = [controller](const BalanceiroItem& item) { controller->carregarItemParaEdicao(item); };
        actions.remove = [controller](const BalanceiroItem& item) {
            spawn(controller, controller->excluirItemBalanceiro(item.id));
        };
        // The photo label is worked out at the click, from the catalogue as it is then and not as
        // it was when the rows were built.
        actions.viewPhotos = [controller](const BalanceiroItem& item) {
            spawn(controller, controller->mostrarImagensItemBalanceiro(
                                  item, rotuloMaterialBalanceiro(item, controller->materials())));
        };
        m_table->setRows(m_controller.buildBalanceiroLineRows(actions));
    }
}

}  // namespace vk
