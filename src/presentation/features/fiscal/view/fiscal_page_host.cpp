#include "presentation/features/fiscal/view/fiscal_page_host.h"

#include "core/ui/snack_bar.h"
#include "platform/file_picker.h"
#include "presentation/features/settings/widgets/settings_app_bar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

namespace vk {

QDialog* pushFiscalPage(QWidget* from, const QString& title,
                        const std::function<QWidget*(std::function<void()>)>& build) {
    QWidget* window = from ? from->window() : nullptr;
    auto* host = new QDialog(window);
    host->setObjectName(QStringLiteral("fiscalPage"));
    host->setWindowTitle(title);
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QPointer<QDialog> guard(host);
    layout->addWidget(build([guard] {
        if (guard) guard->accept();
    }));
    if (window) host->setGeometry(window->geometry());
    host->open();
    return host;
}

QFrame* makeFiscalAppBar(const QString& title, QWidget* actions, std::function<void()> onBack) {
    return makeSettingsAppBar(title, actions, std::move(onBack));
}

QWidget* makeFiscalBusyPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* bar = new QProgressBar(page);
    bar->setObjectName(QStringLiteral("fiscalCarregando"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    column->addWidget(bar, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

QLabel* makeFiscalCentredText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

QTableView* makeFiscalTable(QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(36);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setFrameShape(QFrame::NoFrame);
    return table;
}

QCoro::Task<void> shareFiscalFile(QWidget* context, QString fileName, std::optional<QByteArray> bytes) {
    const QPointer<QWidget> guard(context);
    if (!bytes || bytes->isEmpty()) {
        if (guard) SnackBar::show(guard, QStringLiteral("Arquivo indisponivel."), 4000);
        co_return;
    }
    const QString path = QDir(QDir::tempPath()).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size() ||
        !file.flush()) {
        if (guard) SnackBar::show(guard, QStringLiteral("Arquivo indisponivel."), 4000);
        co_return;
    }
    file.close();
    FilePicker* picker = FilePicker::instance();
    if (!picker || !guard) co_return;
    const QString extension = QFileInfo(fileName).suffix();
    QStringList extensions;
    extensions << extension;
    const std::optional<QString> target = co_await picker->saveOne(guard, fileName, fileName, extensions);
    if (!target || target->isEmpty() || QFileInfo(*target) == QFileInfo(path)) co_return;
    QFile::remove(*target);
    const bool copied = QFile::copy(path, *target);
    if (guard)
        SnackBar::show(guard,
                       copied ? QStringLiteral("Arquivo salvo: ") + QFileInfo(*target).fileName()
                              : QStringLiteral("Não foi possível salvar o arquivo."),
                       4000);
}

}  // namespace vk
