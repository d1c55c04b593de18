/*
 * Wraps a line edit that a scale helper can fill, lock and decorate. Focus changes, keys and
 * clicks reach the field through an event filter; the filter tells the helper, and atualizar()
 * then redraws hint, lock, input filter and mark from the helper's answers. F6 and a click on the
 * mark both end in capturarBalanca(), which either starts a stable weight capture or releases
 * manual entry. The helper is held by a QPointer and tested before use, so without one this is a
 * plain quantity field.
 */
#include "presentation/features/sales/widgets/balanca_quantity_field.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "utils/scanner_enter_guard.h"
#include "utils/user_facing_error.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vk {

BalancaQuantityField::BalancaQuantityField(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("balancaQuantityField"));
    m_field = m_options.field ? m_options.field : new QLineEdit;
    m_field->setObjectName(QStringLiteral("quantidadeField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_decoration = decoracaoCampoOperacao(m_field, QStringLiteral("Quantidade"), this);
    column->addWidget(m_decoration);
    m_icone = m_field->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_icone->setObjectName(QStringLiteral("quantidadeBalancaIcone"));
    m_icone->setVisible(false);
    // The scale's mark is a button too: a click does what F6 does, with the focus on the field.
    // Its key is F6, which the field takes itself (below), repeats included; its name says it.
    m_icone->setShortcut(QKeySequence(Qt::Key_F6));
    m_icone->setShortcutContext(Qt::WidgetShortcut);
    // A click can come while the focus is elsewhere, so it goes through teclaF6(), which brings
    // the focus first; capturarBalanca() alone would do nothing then.
    connect(m_icone, &QAction::triggered, this, &BalancaQuantityField::teclaF6);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &BalancaQuantityField::aoMudarTexto);
    // Last on purpose: setHelper() redraws at once, and that redraw needs both the field and its
    // icon action.
    setHelper(m_options.helper);
}

BalancaQuantityField::~BalancaQuantityField() {
    if (m_field) m_field->removeEventFilter(this);
}

// Swaps the pointer and redraws. No signal of the helper is connected here, so a change inside it
// shows at the next atualizar().
void BalancaQuantityField::setHelper(BalancaQuantidadeHelper* helper) {
    m_helper = helper;
    atualizar();
}

// Without a validator the result is an empty optional, which counts as valid. That empty result is
// handed to the decoration too, not only a failure.
bool BalancaQuantityField::validate() {
    const std::optional<QString> message =
        m_options.validator ? m_options.validator(m_field->text()) : std::optional<QString>();
    m_decoration->setValidationMessage(message);
    return !message;
}

// Starts from a default decoration and lets the helper replace it, so losing the helper also
// clears the hint, the lock and the mark. It can be repeated freely: the read-only state and the
// validator are set only when they differ, and the selection is dropped only on the step into
// read-only.
void BalancaQuantityField::atualizar() {
    DecoracaoQuantidade decoracao;
    if (m_helper) decoracao = m_helper->decoracaoQuantidade(decoracao);
    m_decoracao = decoracao;
    m_field->setPlaceholderText(decoracao.dica.value_or(QString()));

    const bool readOnly = m_helper && m_helper->bloqueiaEntradaManual();
    if (m_field->isReadOnly() != readOnly) {
        m_field->setReadOnly(readOnly);
        if (readOnly) m_field->deselect();
    }
    // A read-only field takes no filter: the scale's text is never refused.
    QValidator* filter = readOnly ? nullptr : m_options.inputFormatters;
    if (m_field->validator() != filter) m_field->setValidator(filter);
    // Locked or not, the field takes the focus by Tab and by click, because capturarBalanca()
    // requires it.
    m_field->setFocusPolicy(Qt::StrongFocus);

    if (decoracao.icone == BalancaIconeQuantidade::nenhum) {
        m_icone->setVisible(false);
        return;
    }
    QColor cor;
    switch (decoracao.cor) {
        case BalancaCorIconeQuantidade::laranja:
            cor = QColor(0xFF, 0x98, 0x00);
            break;
        case BalancaCorIconeQuantidade::verde:
            cor = QColor(0x4C, 0xAF, 0x50);
            break;
        case BalancaCorIconeQuantidade::padrao:
            cor = themeOf(this).colors.onSurfaceVariant;
            break;
    }
    m_icone->setIcon(QIcon(balancaPixmap(cor, 20, decoracao.icone == BalancaIconeQuantidade::preenchido)));
    // Named for what it does now, as a screen reader and the tooltip say it.
    const QString name = nomeDoBotaoBalanca();
    m_icone->setText(name);
    m_icone->setToolTip(name);
    m_icone->setVisible(true);
}

// Repeats the choice made in capturarBalanca(), so the two must change together. With a style
// other than emptyUntilF6, the name is "Digitar a quantidade (F6)" until manual entry is released
// and "Ler o peso da balança (F6)" afterwards.
QString BalancaQuantityField::nomeDoBotaoBalanca() const {
    if (!m_helper || m_helper->modo() != SalesQuantityInputMode::manualAndScale)
        return QStringLiteral("Peso da balança");
    const bool vazioAteF6 = SalesMobileSpecialPreferences::manualAndScaleEntryStyle() ==
                            SalesManualAndScaleEntryStyle::emptyUntilF6;
    if (vazioAteF6 || m_helper->entradaManualLiberada()) return QStringLiteral("Ler o peso da balança (F6)");
    return QStringLiteral("Digitar a quantidade (F6)");
}

// textChanged also fires for setText(), so the helper hears of text set by code as well as typed
// text, unless the field's signals are blocked.
void BalancaQuantityField::aoMudarTexto() {
    if (m_helper) m_helper->registrarEdicaoManualQuantidade();
}

bool BalancaQuantityField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_field) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            if (m_helper) {
                // The helper learns of the focus change before the redraw, since atualizar() reads
                // its state. The event then goes on, so the line edit still does its own focus
                // work.
                if (event->type() == QEvent::FocusIn)
                    m_helper->aoFocarQuantidade();
                else
                    m_helper->aoDesfocarQuantidade();
            }
            atualizar();
            if (m_options.onAtualizar) m_options.onAtualizar();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // The scale owns a read-only field's text: a click only gives the focus, nothing
            // gets selected.
            if (m_field->isReadOnly()) {
                if (event->type() == QEvent::MouseButtonPress) m_field->setFocus(Qt::MouseFocusReason);
                m_field->deselect();
                return true;
            }
            break;
        case QEvent::ShortcutOverride:
            // F6 reaches the field as a key press, never a shortcut: a form's own F6 for the
            // whole window would otherwise be ambiguous with the mark's while the field has the
            // focus, and neither would fire.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F6) {
                // Repeats included: holding F6 keeps asking, as a press does.
                if (m_helper && m_helper->modo() == SalesQuantityInputMode::manualAndScale) {
                    capturarBalanca();
                    return true;
                }
                // In the other modes F6 is not consumed here and goes on to the line edit.
                return false;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
                // The text is read when the guard runs the callback, not when the key goes down,
                // and the QPointer turns the callback into a no-op if the field is gone by then.
                // Since the key is consumed, the line edit does not emit returnPressed for it.
                QPointer<BalancaQuantityField> self(this);
                ScannerEnterGuard::runIfHumanEnter([self] {
                    if (self && self->m_options.onSubmitted)
                        self->m_options.onSubmitted(self->m_field->text());
                });
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void BalancaQuantityField::teclaF6() {
    if (!m_helper || m_helper->modo() != SalesQuantityInputMode::manualAndScale || !m_field->isVisible())
        return;
    // In an active window setFocus() delivers FocusIn at once, so the filter has run
    // aoFocarQuantidade() before the capture starts.
    if (!m_field->hasFocus()) m_field->setFocus(Qt::ShortcutFocusReason);
    capturarBalanca();
}

// With emptyUntilF6 each F6 starts a capture. Otherwise the first F6 releases typing, and the next
// one captures if the helper still reports the entry as released. The mode and the focus are
// tested again because the key press arrives here without passing through teclaF6().
void BalancaQuantityField::capturarBalanca() {
    if (!m_helper || m_helper->modo() != SalesQuantityInputMode::manualAndScale || !m_field->hasFocus())
        return;
    const bool vazioAteF6 = SalesMobileSpecialPreferences::manualAndScaleEntryStyle() ==
                            SalesManualAndScaleEntryStyle::emptyUntilF6;
    if (vazioAteF6 || m_helper->entradaManualLiberada()) {
        QPointer<BalancaQuantityField> self(this);
        // Both callbacks are handed over to the helper's capture, so they hold a QPointer instead
        // of a bare pointer. The first one answers false once the field is hidden or destroyed.
        BalancaQuantidadeHelper::Ativo ativo = [self] { return self && self->isVisible(); };
        BalancaQuantidadeHelper::OnMudanca onMudanca = [self] {
            if (!self) return;
            self->atualizar();
            if (self->m_options.onAtualizar) self->m_options.onAtualizar();
        };
        // A returned message is shown to the user and an empty result shows nothing; an exception
        // is turned into user-facing text first.
        spawn(
            this, m_helper->capturarPesoEstavelParaCampo(std::move(ativo), std::move(onMudanca)),
            [this](std::optional<QString> message) {
                atualizar();
                if (message) SnackBar::show(this, *message);
            },
            [this](std::exception_ptr error) { SnackBar::show(this, userFacingError(error)); });
        return;
    }
    m_helper->liberarEntradaManualPorF6();
    // Redrawn after the release, so the lock, the input filter and the mark's name come from the
    // helper's new state.
    atualizar();
    if (m_options.onAtualizar) m_options.onAtualizar();
    SnackBar::show(this, kMsgEntradaLiberada, kSnackLiberadaMs);
}

}  // namespace vk
