#pragma once

#include "core/async/owned_task.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QDialog;
class QFrame;
class QLabel;
class QTableView;
class QWidget;

namespace vk {

// The fiscal screens open as pages over the whole window, each drawing its own app bar with a
// back arrow; back (or Escape) returns to the screen below.
//
// Opens the page that `build` makes (given the function that closes it) over the window of
// `from`; the host is deleted when it closes.
QDialog* pushFiscalPage(QWidget* from, const QString& title,
                        const std::function<QWidget*(std::function<void()>)>& build);

// The app bar of a fiscal page: back arrow, title and the given actions (taken over; may be
// null).
QFrame* makeFiscalAppBar(const QString& title, QWidget* actions, std::function<void()> onBack);

// The centred running bar a fiscal page shows while it loads.
QWidget* makeFiscalBusyPage(QWidget* parent);
// A centred, wrapping text (empty lists, "not found").
QLabel* makeFiscalCentredText(const QString& text, QWidget* parent);
// The list of a fiscal page: whole rows selected, no grid, the last column stretched, rows
// opened with a click or Enter (connect activated and clicked).
QTableView* makeFiscalTable(QWidget* parent);

// Hands a downloaded file to the user: offered with "Salvar como" under that name (the desktop's
// stand-in for a share sheet), then written owner-only, off the UI thread, where the user chose
// only. Nothing is written before the choice, so a cancelled save leaves nothing anywhere.
// No bytes, or empty ones, show "Arquivo indisponivel." and write nothing.
OwnedTask<void> shareFiscalFile(QWidget* context, QString fileName, std::optional<QByteArray> bytes);

}  // namespace vk
