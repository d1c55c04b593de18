#include "presentation/features/pagamentos/widgets/endereco_form_fields.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/quiet_text.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/search_field_icon.h"
#include "utils/cupom_wedge_detector.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace endereco_fields_detail {

// A field with its label above it, added to host.
QLineEdit* labelledField(const QString& label, const char* name, QBoxLayout* host, int stretch = 1) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = new QLabel(label);
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(label);
    caption->setBuddy(edit);
    column->addWidget(caption);
    column->addWidget(edit);
    host->addWidget(box, stretch);
    return edit;
}

QPushButton* tonalButton(const QString& text, AppIcon icon, const char* name) {
    auto* button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    button->setProperty("vkButton", QStringLiteral("tonal"));
    setButtonAppIcon(button, icon, text, 18);
    // setButtonAppIcon leaves an icon-only button; these keep their words.
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

QColor errorBackground() {
    return VarkenDialog::errorColor();
}

}  // namespace endereco_fields_detail

EnderecoFormFields::EnderecoFormFields(bool withReference, QWidget* parent,
                                       EnderecoFormFieldsController::CepLookup lookup, FreeTextSearch search)
    : QWidget(parent), m_search(std::move(search)) {
    namespace d = endereco_fields_detail;
    m_controller = new EnderecoFormFieldsController(this, std::move(lookup));
    if (!m_search)
        m_search = [](QWidget* context, QString query) {
            return showAddressFreeTextSearchDialog(context, std::move(query));
        };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* cepRow = new QHBoxLayout;
    cepRow->setSpacing(8);
    m_cep = d::labelledField(QStringLiteral("CEP"), "enderecoCep", cepRow);
    m_cep->setInputMethodHints(Qt::ImhDigitsOnly);
    m_buscarCep = d::tonalButton(QStringLiteral("Buscar CEP"), AppIcon::search, "enderecoBuscarCep");
    m_semCep = d::tonalButton(QStringLiteral("Sem CEP"), AppIcon::place, "enderecoSemCep");
    cepRow->addWidget(m_buscarCep, 0, Qt::AlignBottom);
    cepRow->addWidget(m_semCep, 0, Qt::AlignBottom);
    column->addLayout(cepRow);

    auto* streetRow = new QHBoxLayout;
    m_logradouro = d::labelledField(QStringLiteral("Logradouro"), "enderecoLogradouro", streetRow);
    column->addLayout(streetRow);

    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(8);
    m_numero = d::labelledField(QStringLiteral("Numero"), "enderecoNumero", numberRow);
    m_complemento = d::labelledField(QStringLiteral("Complemento"), "enderecoComplemento", numberRow);
    column->addLayout(numberRow);

    auto* districtRow = new QHBoxLayout;
    m_bairro = d::labelledField(QStringLiteral("Bairro"), "enderecoBairro", districtRow);
    column->addLayout(districtRow);

    auto* cityRow = new QHBoxLayout;
    cityRow->setSpacing(8);
    m_cidade = d::labelledField(QStringLiteral("Cidade"), "enderecoCidade", cityRow, 3);
    m_uf = d::labelledField(QStringLiteral("UF"), "enderecoUf", cityRow, 1);
    m_uf->setMaxLength(2);
    connect(m_uf, &QLineEdit::textEdited, m_uf, [uf = m_uf](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int cursor = uf->cursorPosition();
        uf->setText(upper);
        uf->setCursorPosition(cursor);
    });
    column->addLayout(cityRow);

    if (withReference) {
        auto* referenceRow = new QHBoxLayout;
        m_referencia = d::labelledField(QStringLiteral("Referencia"), "enderecoReferencia", referenceRow);
        column->addLayout(referenceRow);
    }

    for (QLineEdit* field : findChildren<QLineEdit*>())
        connect(field, &QLineEdit::returnPressed, this, &EnderecoFormFields::changed);
    connect(m_buscarCep, &QPushButton::clicked, this, &EnderecoFormFields::lookupCep);
    connect(m_semCep, &QPushButton::clicked, this, &EnderecoFormFields::searchFreeText);
    connect(m_controller, &EnderecoFormFieldsController::stateChanged, this, &EnderecoFormFields::syncBusy);
}

EnderecoCamposTexto EnderecoFormFields::campos() const {
    return {m_cep->text(),    m_logradouro->text(), m_numero->text(), m_complemento->text(),
            m_bairro->text(), m_cidade->text(),     m_uf->text()};
}

void EnderecoFormFields::setCampos(const EnderecoCamposTexto& c) {
    m_cep->setText(c.cep);
    m_logradouro->setText(c.logradouro);
    m_numero->setText(c.numero);
    m_complemento->setText(c.complemento);
    m_bairro->setText(c.bairro);
    m_cidade->setText(c.cidade);
    m_uf->setText(c.uf);
}

void EnderecoFormFields::syncBusy() {
    const bool busy = m_controller->state().buscandoCep;
    m_buscarCep->setEnabled(!busy);
    m_semCep->setEnabled(!busy);
    m_buscarCep->setText(busy ? QStringLiteral("Buscando...") : QStringLiteral("Buscar CEP"));
}

void EnderecoFormFields::lookupCep() {
    if (m_controller->state().buscandoCep) return;
    spawn(this, m_controller->buscarCep(m_cep->text()),
          [this](EnderecoFormFieldsController::CepAnswer answer) {
              if (answer.outcome != EnderecoFormFieldsController::CepOutcome::found) {
                  SnackBar::show(this, EnderecoFormFieldsController::mensagemCep(answer.outcome),
                                 SnackBar::defaultDurationMs, endereco_fields_detail::errorBackground());
                  return;
              }
              // Over the fields as they are now: what was typed during the lookup stays.
              setCampos(EnderecoFormFieldsController::aplicarCep(campos(), *answer.address));
              Q_EMIT changed();
          });
}

void EnderecoFormFields::searchFreeText() {
    const QString query = EnderecoFormFieldsController::consultaInicialSemCep(campos());
    spawn(
        this, m_search(this, query),
        [this](std::optional<endereco::ViaCepResult> chosen) {
            if (!chosen) return;
            setCampos(EnderecoFormFieldsController::aplicarEscolhido(campos(), *chosen));
            Q_EMIT changed();
        },
        [this](std::exception_ptr) {
            SnackBar::show(this, QStringLiteral("Falha na busca de endereço."), SnackBar::defaultDurationMs,
                           endereco_fields_detail::errorBackground());
        });
}

AddressFreeTextSearchDialog::AddressFreeTextSearchDialog(const QString& initialQuery, QWidget* parent,
                                                         AddressFreeTextSearchController::Search search)
    : QDialog(parent ? parent->window() : nullptr), m_scannerPause(std::make_unique<ScopedScannerPause>()) {
    closeWithOwner(this, parent);
    m_controller = new AddressFreeTextSearchController(this, std::move(search));
    setObjectName(QStringLiteral("addressFreeTextSearchDialog"));
    setWindowTitle(QStringLiteral("Buscar endereço (sem CEP)"));
    setModal(true);
    const QWidget* host = parent ? parent->window() : nullptr;
    const QScreen* screen = host && host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    const int available = host ? host->width() : (screen ? screen->availableGeometry().width() : 1366);
    setFixedWidth(std::min(520, static_cast<int>(available * 0.9)));
    const int screenHeight = host ? host->height() : (screen ? screen->availableGeometry().height() : 768);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    auto* title = new QLabel(windowTitle());
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(title);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    m_query = new QLineEdit(initialQuery);
    m_query->setObjectName(QStringLiteral("enderecoBuscaTexto"));
    m_query->setAccessibleName(QStringLiteral("Rua, número, bairro ou cidade"));
    m_query->setPlaceholderText(
        QStringLiteral("Rua, número, bairro ou cidade — ex.: Rua das Flores 120 Centro Curitiba"));
    m_query->setToolTip(QStringLiteral("Rua, número, bairro ou cidade"));
    m_query->setClearButtonEnabled(true);
    nameClearButton(m_query, QStringLiteral("Limpar busca"));
    fieldRow->addWidget(m_query, 1);
    m_searching = new QProgressBar;
    m_searching->setObjectName(QStringLiteral("enderecoBuscaProgresso"));
    m_searching->setRange(0, 0);
    m_searching->setTextVisible(false);
    m_searching->setFixedSize(28, 6);
    m_searching->hide();
    fieldRow->addWidget(m_searching, 0, Qt::AlignVCenter);
    m_buscarAgora = new QToolButton;
    m_buscarAgora->setObjectName(QStringLiteral("enderecoBuscarAgora"));
    setButtonAppIcon(m_buscarAgora, AppIcon::search, QStringLiteral("Buscar agora"));
    fieldRow->addWidget(m_buscarAgora);
    column->addLayout(fieldRow);

    auto* caption =
        new QLabel(QStringLiteral("Resultados parecidos (tolera erros de digitação). Toque para usar."));
    caption->setWordWrap(true);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    caption->setFont(small);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, quietTextColor(captionPalette));
    caption->setPalette(captionPalette);
    column->addWidget(caption);

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("enderecoBuscaMensagem"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px;").arg(VarkenDialog::errorColor().name()));
    m_message->hide();
    column->addWidget(m_message);

    m_area = new QStackedWidget;
    m_area->setMaximumHeight(static_cast<int>(screenHeight * 0.42));
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("enderecoBuscaVazio"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(80);
    m_area->addWidget(m_empty);
    m_results = new QListWidget;
    m_results->setObjectName(QStringLiteral("enderecoBuscaResultados"));
    m_results->setAccessibleName(QStringLiteral("Endereços encontrados"));
    m_results->setWordWrap(true);
    m_results->setUniformItemSizes(false);
    m_results->setIconSize(QSize(18, 18));
    // The list is a Tab stop of its own (the arrows move along the addresses): its sheet keeps
    // the keyboard's ring around it.
    m_results->setStyleSheet(
        QStringLiteral("QListWidget#enderecoBuscaResultados { border: 2px solid transparent; }"
                       "QListWidget::item { padding: 8px 4px; border-bottom: 1px solid palette(mid); }") +
        focusRingRule(QStringLiteral("QListWidget#enderecoBuscaResultados"),
                      palette().color(QPalette::Window)));
    m_area->addWidget(m_results);
    column->addWidget(m_area, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setObjectName(QStringLiteral("enderecoBuscaCancelar"));
    m_cancelar->setProperty("vkButton", QStringLiteral("text"));
    m_cancelar->setAutoDefault(false);
    actions->addWidget(m_cancelar);
    column->addLayout(actions);

    connect(m_query, &QLineEdit::textChanged, m_controller, &AddressFreeTextSearchController::onQueryChanged);
    connect(m_query, &QLineEdit::returnPressed, this, [this] { m_controller->runSearch(m_query->text()); });
    connect(m_buscarAgora, &QToolButton::clicked, this, [this] { m_controller->runSearch(m_query->text()); });
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { pick(m_results->row(item)); });
    connect(m_results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pick(m_results->row(item)); });
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_controller, &AddressFreeTextSearchController::stateChanged, this,
            &AddressFreeTextSearchDialog::sync);
    sync();
    m_query->setFocus(Qt::OtherFocusReason);

    if (initialQuery.trimmed().size() >= AddressFreeTextSearchController::kMinChars) {
        // Right after the dialog first shows, so the operator sees it searching.
        QTimer::singleShot(0, this, [this] { m_controller->runSearch(m_query->text()); });
    }
}

AddressFreeTextSearchDialog::~AddressFreeTextSearchDialog() = default;

void AddressFreeTextSearchDialog::sync() {
    const AddressFreeTextSearchState& s = m_controller->state();
    m_searching->setVisible(s.searching);
    m_buscarAgora->setVisible(!s.searching);
    m_message->setText(s.message.value_or(QString()));
    m_message->setVisible(s.message.has_value());
    if (s.results.isEmpty()) {
        m_empty->setText(AddressFreeTextSearchController::emptyResultsText(s.searching));
        m_results->clear();
        m_area->setCurrentWidget(m_empty);
        return;
    }
    m_results->clear();
    const QIcon place = appIcon(AppIcon::place, palette().color(QPalette::Text), 18);
    for (const endereco::ViaCepResult& r : s.results)
        m_results->addItem(new QListWidgetItem(place, r.displayLine()));
    m_area->setCurrentWidget(m_results);
}

void AddressFreeTextSearchDialog::pick(int row) {
    const auto& results = m_controller->state().results;
    if (row < 0 || row >= results.size()) return;
    m_chosen = results.at(row);
    accept();
}

void AddressFreeTextSearchDialog::done(int result) {
    m_controller->dispose();
    if (m_scannerPause) m_scannerPause->restore();
    QDialog::done(result);
}

OwnedTask<std::optional<endereco::ViaCepResult>> showAddressFreeTextSearchDialog(
    QWidget* context, QString initialQuery, AddressFreeTextSearchController::Search search) {
    QPointer<AddressFreeTextSearchDialog> dialog =
        new AddressFreeTextSearchDialog(initialQuery, context, std::move(search));
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<endereco::ViaCepResult> chosen;
    if (finished && dialog) chosen = dialog->chosen();
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

}  // namespace vk
