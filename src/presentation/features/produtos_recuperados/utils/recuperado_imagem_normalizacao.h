#pragma once

#include "core/async/owned_task.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

class QObject;

namespace vk {

class FilePicker;
struct PickedFile;

// A product picture chosen for upload: a local file already turned into a bounded JPEG, or a
// result of one of the server's image searches.
struct RecuperadoImagemSelecao {
    QString source;  // "local", "openverse" or "wikimedia"
    std::optional<QByteArray> bytes;
    std::optional<QString> fileName;
    std::optional<QString> mimeType;
    std::optional<QString> id;
    std::optional<QString> url;
    std::optional<QString> previewUrl;
    std::optional<QString> title;
    std::optional<QString> license;

    bool operator==(const RecuperadoImagemSelecao&) const = default;
};

// A failure of choosing a picture, with the sentence the user reads.
class RecuperadoImagemPickerException : public std::exception {
  public:
    explicit RecuperadoImagemPickerException(QString message)
        : m_message(std::move(message)), m_what(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

  private:
    QString m_message;
    std::string m_what;
};

namespace recuperado_imagem {

constexpr qint64 kMaxArquivoBytes = 31457280;  // 30 MiB: larger files are refused
constexpr qint64 kMaxJpegBytes = 8388608;      // 8 MiB
constexpr int kPrimeiroLado = 1600;
constexpr int kPrimeiraQualidade = 82;
constexpr int kSegundoLado = 1200;
constexpr int kSegundaQualidade = 70;
// A picture declaring more pixels than this is refused before it is decoded, so a small file
// claiming huge dimensions cannot exhaust memory.
constexpr qint64 kMaxPixels = 60LL * 1000 * 1000;

// Decodes, bounds the longest side to 1600 px and encodes as JPEG (quality 82); above 8 MiB a
// second pass at 1200 px and quality 70; still above, refused. Throws
// RecuperadoImagemPickerException with the user's sentence. maxJpegBytes is for tests.
QByteArray normalizarImagemRecuperado(const QByteArray& bytes, qint64 maxJpegBytes = kMaxJpegBytes);
// "Foto.Motor.PNG" gives "Foto.Motor.jpg"; blank gives "recuperado.jpg"; ".png" gives ".jpg".
QString normalizarNomeArquivo(const QString& nome);
// The local selection of a file's bytes: refused above 30 MiB; normalised on a background worker
// (with its own copy) whatever its size.
QCoro::Task<RecuperadoImagemSelecao> montarSelecaoLocal(QByteArray bytes, QString nome);

constexpr int kEsperaJanelaNativaMs = 180;

// The chosen file's bytes: those the chooser delivered, else the file read from its path on the
// file readers' worker; nothing otherwise. Throws RecuperadoImagemPickerException with the 30 MB
// sentence for a file past kMaxArquivoBytes.
QCoro::Task<std::optional<QByteArray>> lerBytesArquivo(PickedFile file);
// Lets the window that opened the chooser finish drawing first (180 ms on the clock).
QCoro::Task<void> aguardarJanelaNativa();
// The whole local road: the wait, the chooser (one image file), the bytes and the selection.
// Nothing when the chooser is cancelled; every failure ends as RecuperadoImagemPickerException.
OwnedTask<std::optional<RecuperadoImagemSelecao>> selecionarArquivoLocal(QObject* context,
                                                                         FilePicker* picker);

}  // namespace recuperado_imagem

}  // namespace vk
