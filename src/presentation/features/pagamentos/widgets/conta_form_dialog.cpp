#include "presentation/features/pagamentos/widgets/conta_form_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/app_icon.h"
#include "utils/cupom_wedge_detector.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace vk {

namespace conta_form_dialog_detail {

VarkenDialogOptions contaFormOptions() {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Adicionar conta bancária");
    options.actions = {{QStringLiteral("Cancelar"), QStringLiteral("cancel"), false, false},
                       {QStringLiteral("Adicionar"), QStringLiteral("confirm"), true, false}};
    return options;
}

// A caption and its field on a line of their own: the caption over the field, beside it on a
// short window.
struct CaptionLine {
    QLabel* caption;
    QBoxLayout* line;
};

QBoxLayout* captionLine(QVBoxLayout* column, QLabel* caption, QWidget* field, int spacing,
                        QList<CaptionLine>& lines) {
    auto* line = new QBoxLayout(QBoxLayout::TopToBottom);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    line->addWidget(caption);
    line->addWidget(field);
    column->addLayout(line);
    lines.append({caption, line});
    return line;
}

// Each caption beside its field, all as wide as the widest caption (`longest` among their texts),
// so the fields line up.
void putCaptionsBeside(const QList<CaptionLine>& lines, const QStringList& longest) {
    int width = 0;
    for (const CaptionLine& l : lines) {
        const QFontMetrics metrics(l.caption->font());
        width = std::max(width, metrics.horizontalAdvance(l.caption->text()));
        for (const QString& text : longest) width = std::max(width, metrics.horizontalAdvance(text));
    }
    for (const CaptionLine& l : lines) {
        l.caption->setMinimumWidth(width);
        l.line->setDirection(QBoxLayout::LeftToRight);
        l.line->setSpacing(10);
        l.line->setStretch(1, 1);
        l.line->setAlignment(l.caption, Qt::AlignVCenter);
    }
}

QLineEdit* contaField(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& name,
                      const QString& allowed, QList<CaptionLine>& lines, QLabel** captionOut = nullptr) {
    auto* caption = new QLabel(label, parent);
    caption->setProperty("vkText", QStringLiteral("labelMedium"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(36);
    if (!allowed.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), edit));
    if (!allowed.isEmpty()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    caption->setBuddy(edit);
    captionLine(column, caption, edit, column->spacing(), lines);
    if (captionOut) *captionOut = caption;
    return edit;
}

}  // namespace conta_form_dialog_detail

ContaFormDialog::ContaFormDialog(SalesLocalDataSource& dataSource, QWidget* parent)
    : VarkenDialog(conta_form_dialog_detail::contaFormOptions(), parent, DeferBuild{}),
      m_dataSource(dataSource),
      m_scannerPause(std::make_unique<ScopedScannerPause>()) {
    namespace d = conta_form_dialog_detail;
    setObjectName(QStringLiteral("contaFormDialog"));
    auto* scroll = new PageScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(6);
    scroll->setWidget(content);

    m_loadingBar = new QProgressBar(content);
    m_loadingBar->setObjectName(QStringLiteral("contaFormLoading"));
    m_loadingBar->setRange(0, 0);
    m_loadingBar->setTextVisible(false);
    m_loadingBar->setFixedHeight(4);
    column->addWidget(m_loadingBar);

    m_listBlock = new QWidget(content);
    auto* listColumn = new QVBoxLayout(m_listBlock);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(4);
    auto* bankCaption = new QLabel(QStringLiteral("Banco"), m_listBlock);
    bankCaption->setProperty("vkText", QStringLiteral("labelMedium"));
    m_bankList = new QComboBox(m_listBlock);
    m_bankList->setObjectName(QStringLiteral("contaFormBanco"));
    m_bankList->setAccessibleName(QStringLiteral("Banco"));
    m_bankList->setMinimumHeight(36);
    m_bankList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_bankList->setMinimumContentsLength(20);
    auto* view = new QListView(m_bankList);
    view->setTextElideMode(Qt::ElideRight);
    view->setUniformItemSizes(true);
    m_bankList->setView(view);
    bankCaption->setBuddy(m_bankList);
    QList<d::CaptionLine> lines;
    d::captionLine(listColumn, bankCaption, m_bankList, listColumn->spacing(), lines);
    m_toggle = new QPushButton(m_listBlock);
    m_toggle->setObjectName(QStringLiteral("contaFormManualToggle"));
    m_toggle->setProperty("vkButton", QStringLiteral("text"));
    m_toggle->setIcon(appIcon(AppIcon::edit, palette().color(QPalette::ButtonText), 18));
    m_toggle->setAutoDefault(false);
    listColumn->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(m_listBlock);

    m_bankName = d::contaField(column, content, QStringLiteral("Banco (nome)"),
                               QStringLiteral("contaFormBancoNome"), QString(), lines, &m_bankNameCaption);
    m_bankCode = d::contaField(column, content, QStringLiteral("Código do banco"),
                               QStringLiteral("contaFormCodigo"), QStringLiteral("[0-9]*"), lines);
    m_agency = d::contaField(column, content, QStringLiteral("Agência *"), QStringLiteral("contaFormAgencia"),
                             QStringLiteral("[0-9-]*"), lines);
    m_account = d::contaField(column, content, QStringLiteral("Conta *"), QStringLiteral("contaFormConta"),
                              QStringLiteral("[0-9x-]*"), lines);
    auto* typeCaption = new QLabel(QStringLiteral("Tipo de conta"), content);
    typeCaption->setProperty("vkText", QStringLiteral("labelMedium"));
    m_accountType = new QComboBox(content);
    m_accountType->setObjectName(QStringLiteral("contaFormTipo"));
    m_accountType->setAccessibleName(QStringLiteral("Tipo de conta"));
    m_accountType->setMinimumHeight(36);
    m_accountType->addItems({QStringLiteral("Corrente"), QStringLiteral("Poupança")});
    typeCaption->setBuddy(m_accountType);
    d::captionLine(column, typeCaption, m_accountType, column->spacing(), lines);
    column->addStretch(1);

    mutableOptions().details = scroll;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const bool compact = available.width() <= 768;
    scroll->setMinimumHeight(compact ? static_cast<int>(available.height() * 0.72) - 160 : 420);
    build();
    setBarrierDismissible(false);
    setMinimumWidth(compact ? available.width() - 16 : 480);
    // A window too short for the title and "Agência", where the keys go, with the bank between
    // them: each caption beside its field, and the form no taller than it is.
    connect(this, &VarkenDialog::compacted, this, [scroll, lines] {
        d::putCaptionsBeside(lines, {QStringLiteral("Banco (nome manual)")});
        scroll->setMinimumHeight(0);
    });

    connect(m_bankList, &QComboBox::activated, this, [this](int index) {
        m_chosen = m_bankList->itemText(index);
        m_bankName->setText(m_chosen);
    });
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_manual = !m_manual;
        if (!m_manual && !m_chosen.trimmed().isEmpty()) m_bankName->setText(m_chosen.trimmed());
        render();
        if (m_manual) m_bankName->setFocus();
    });
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toString() == QLatin1String("confirm")) {
            confirm();
            return;
        }
        m_result.reset();
        closeWith(action);
    });
    render();
    m_agency->setFocus();
}

ContaFormDialog::~ContaFormDialog() = default;

QPushButton* ContaFormDialog::confirmButton() const {
    const QList<QPushButton*> buttons = actionButtons();
    return buttons.size() > 1 ? buttons.at(1) : nullptr;
}

void ContaFormDialog::showEvent(QShowEvent* event) {
    VarkenDialog::showEvent(event);
    if (m_started) return;
    m_started = true;
    loadBancos();
}

void ContaFormDialog::loadBancos() {
    m_loading = true;
    render();
    // A list that could not be read leaves the bank to be typed; the form stays as it is.
    spawn(
        this, m_dataSource.fetchRegisteredBanks(),
        [this](QStringList banks) {
            if (!isVisible()) return;
            m_banks = std::move(banks);
            if (m_banks.isEmpty()) m_manual = true;
            m_bankList->clear();
            m_bankList->addItems(m_banks);
            m_bankList->setCurrentIndex(-1);
            m_loading = false;
            render();
        },
        [this](const std::exception_ptr&) {
            if (!isVisible()) return;
            m_loading = false;
            render();
        });
}

void ContaFormDialog::render() {
    const bool hasList = !m_banks.isEmpty();
    m_loadingBar->setVisible(m_loading);
    m_listBlock->setVisible(!m_loading && hasList);
    m_toggle->setText(m_manual ? QStringLiteral("Usar banco da lista")
                               : QStringLiteral("Não encontrou? Informar banco manualmente"));
    const bool nameShown = !m_loading && (!hasList || m_manual);
    m_bankNameCaption->setText(hasList ? QStringLiteral("Banco (nome manual)")
                                       : QStringLiteral("Banco (nome)"));
    m_bankName->setAccessibleName(m_bankNameCaption->text());
    m_bankNameCaption->setVisible(nameShown);
    m_bankName->setVisible(nameShown);
    if (hasList && !m_chosen.isEmpty()) m_bankList->setCurrentIndex(m_bankList->findText(m_chosen));
}

void ContaFormDialog::confirm() {
    const QString agencia = m_agency->text().trimmed();
    const QString conta = m_account->text().trimmed();
    if (agencia.isEmpty() || conta.isEmpty()) return;
    const QString banco = m_bankName->text().trimmed();
    const QString codigo = m_bankCode->text().trimmed();
    JsonObject map;
    map.set("banco_nome", banco.isEmpty() ? QVariant() : QVariant(banco))
        .set("banco_codigo", codigo.isEmpty() ? QVariant() : QVariant(codigo))
        .set("agencia", agencia)
        .set("conta", conta)
        .set("tipo_conta", m_accountType->currentText());
    m_result = std::move(map);
    closeWith({QString(), QStringLiteral("confirm")});
}

OwnedTask<std::optional<JsonObject>> showContaFormDialog(QWidget* context, SalesLocalDataSource& dataSource) {
    QPointer<ContaFormDialog> dialog = new ContaFormDialog(dataSource, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<JsonObject> result;
    if (finished && dialog) result = dialog->result();
    if (dialog) dialog->deleteLater();
    co_return result;
}

}  // namespace vk
