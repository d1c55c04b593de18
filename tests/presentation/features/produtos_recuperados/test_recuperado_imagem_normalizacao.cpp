/*
 * Follows a local picture from the chooser to a bounded JPEG, at three levels. The first tests
 * call the normaliser directly with generated pictures, the next ones pass bytes to
 * montarSelecaoLocal, and the last drives selecionarArquivoLocal with a fake chooser and a fake
 * clock. Failures arrive as exceptions whose sentence is compared, so the helpers turn them into
 * strings. The coroutine tests depend on order: workers must be released before a result is
 * awaited, and old results cleared before a new pick.
 */
#include "core/async/spawn.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_imagem_normalizacao.h"
#include "support/async.h"
#include "support/busy_pool.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_recuperado_imagem_normalizacao_detail {

// Builds a picture in memory, so the tests need no image files. A flat colour compresses to very
// little; the noisy variant gives each pixel a value computed from its position, which makes a
// large JPEG yet the same one on each run.
QByteArray encoded(int w, int h, const char* format, bool noisy = false) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    if (noisy)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Gives an empty QSize for bytes that are not a JPEG, so comparing the size checks the output
// format as well. The reader takes the size from the header without decoding the pixels.
QSize sizeOf(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() != "jpeg") return {};
    return reader.size();
}

// Returns the sentence of the refusal, or an empty string when the picture was accepted. The limit
// can be lowered, which lets the tests reach the size rules with small pictures.
QString refusal(const QByteArray& bytes, qint64 limit = recuperado_imagem::kMaxJpegBytes) {
    try {
        recuperado_imagem::normalizarImagemRecuperado(bytes, limit);
    } catch (const RecuperadoImagemPickerException& e) {
        return e.message();
    }
    return {};
}

using Escolha = std::optional<std::optional<RecuperadoImagemSelecao>>;

// A free coroutine, so what it fills outlives the call that starts it.
QCoro::Task<void> pickInto(FilePicker* picker, Escolha* got, QString* message) {
    // The outer optional says whether the coroutine has finished and the inner one whether a
    // picture was chosen. A cancel therefore fills the outer with an empty inner, while a refusal
    // leaves the outer empty and fills the message.
    try {
        *got = co_await recuperado_imagem::selecionarArquivoLocal(nullptr, picker);
    } catch (const RecuperadoImagemPickerException& e) {
        *message = e.message();
    }
}

}  // namespace test_recuperado_imagem_normalizacao_detail

// A local picture becomes a bounded JPEG: sizes, both passes, the limits and the name rule.
class RecuperadoImagemNormalizacaoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void sizesAfterNormalising_data() {
        namespace d = test_recuperado_imagem_normalizacao_detail;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("expected");
        // The longer side is brought down to 1600 and the other follows in proportion: 3000 * 1600
        // / 4000 = 1200.
        QTest::newRow("foto grande") << d::encoded(4000, 3000, "JPG") << QSize(1600, 1200);
        // Already within 1600, so the picture is re-encoded as JPEG but not enlarged.
        QTest::newRow("menor que o limite") << d::encoded(1000, 800, "PNG") << QSize(1000, 800);
        // In proportion the height would be 2 * 1600 / 5000 = 0.64. It must end as 1, since an
        // image with a height of 0 could not be encoded.
        QTest::newRow("faixa fina") << d::encoded(5000, 2, "PNG") << QSize(1600, 1);
        // The height is the longer side here: 1000 * 1600 / 3000 = 533.3, cut to 533.
        QTest::newRow("retrato") << d::encoded(1000, 3000, "BMP") << QSize(533, 1600);
    }
    void sizesAfterNormalising() {
        namespace d = test_recuperado_imagem_normalizacao_detail;
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, expected);
        QCOMPARE(d::sizeOf(recuperado_imagem::normalizarImagemRecuperado(bytes)), expected);
    }

    void secondPassAndRefusals() {
        namespace d = test_recuperado_imagem_normalizacao_detail;
        // Exactly at the 1600 limit, so the first pass keeps the size and the later drop to 1200
        // can come from the second pass alone.
        const QByteArray noisy = d::encoded(1600, 1200, "PNG", true);
        const QByteArray first = recuperado_imagem::normalizarImagemRecuperado(noisy);
        QCOMPARE(d::sizeOf(first), QSize(1600, 1200));
        // Over the limit at the first pass: the 1200 px pass at quality 70.
        const QByteArray second = recuperado_imagem::normalizarImagemRecuperado(noisy, first.size() - 1);
        QCOMPARE(d::sizeOf(second), QSize(1200, 900));
        // 100 bytes is out of reach for both passes, which leads to the refusal. The sentence
        // speaks of 8 MB whatever limit was passed in.
        QCOMPARE(d::refusal(noisy, 100), QStringLiteral("A imagem processada excede o limite de 8 MB."));
        QCOMPARE(d::refusal(QByteArray("isto não é uma imagem")),
                 QStringLiteral("Não foi possível processar a imagem selecionada."));
        QCOMPARE(d::refusal(QByteArray()),
                 QStringLiteral("Não foi possível processar a imagem selecionada."));
        // A tiny PNG header declaring 100000 x 100000 pixels is refused before decoding.
        QByteArray bomb = d::encoded(8, 8, "PNG");
        const quint32 side = 100000;
        // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, highest byte first.
        // The loop writes 100000 (0x000186A0) as 00 01 86 A0 into both.
        for (int i = 0; i < 4; ++i) {
            bomb[16 + i] = char((side >> (24 - 8 * i)) & 0xff);
            bomb[20 + i] = char((side >> (24 - 8 * i)) & 0xff);
        }
        QCOMPARE(d::refusal(bomb), QStringLiteral("Não foi possível processar a imagem selecionada."));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pontos") << "Foto.Motor.PNG"
                                << "Foto.Motor.jpg";
        QTest::newRow("sem ponto") << "motor"
                                   << "motor.jpg";
        QTest::newRow("so extensao") << ".png"
                                     << ".jpg";
        QTest::newRow("vazio") << "   "
                               << "recuperado.jpg";
        // Only what follows the last point is replaced: "a...b.." loses its final point, leaving
        // "a...b.", and gains ".jpg".
        QTest::newRow("muitos pontos") << "a...b.."
                                       << "a...b..jpg";
    }
    void fileNames() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(recuperado_imagem::normalizarNomeArquivo(name), expected);
    }

    // Around the byte limit: the same picture gives the same JPEG from a small file and a large
    // one, both made on a worker (while every worker is held busy, a small file's selection waits
    // for one rather than decoding here).
    void limitsOfTheLocalSelection() {
        namespace d = test_recuperado_imagem_normalizacao_detail;
        constexpr qint64 kHalfMegabyte = 524288;
        const QByteArray png = d::encoded(900, 600, "PNG");
        // Guards the padding below, whose length is kHalfMegabyte minus this size and must not be
        // negative.
        QVERIFY(png.size() < kHalfMegabyte);
        // Held by a pointer so that the workers can be freed in the middle of the test instead of
        // at its end.
        auto busy = std::make_unique<test::BusyPool>();
        QCoro::Task<RecuperadoImagemSelecao> small =
            recuperado_imagem::montarSelecaoLocal(png, QStringLiteral("pequena.png"));
        QVERIFY(!small.isReady());
        // Must come before the await: while the pool is held, the selection has no worker to
        // finish on.
        busy.reset();
        QCOMPARE(await(std::move(small)).bytes, recuperado_imagem::normalizarImagemRecuperado(png));
        QByteArray inlineBytes = png;
        // Zeros after the end of a PNG are ignored by the decoder, so the file reaches exactly
        // 524288 bytes and still shows the same picture. The next copy is one byte longer, on the
        // other side of the boundary.
        inlineBytes.append(QByteArray(kHalfMegabyte - png.size(), '\0'));
        QByteArray workerBytes = inlineBytes;
        workerBytes.append('\0');
        const RecuperadoImagemSelecao a =
            await(recuperado_imagem::montarSelecaoLocal(inlineBytes, QStringLiteral("Foto.Motor.PNG")));
        const RecuperadoImagemSelecao b =
            await(recuperado_imagem::montarSelecaoLocal(workerBytes, QString()));
        QCOMPARE(a.bytes, b.bytes);
        QCOMPARE(a.source, QStringLiteral("local"));
        QCOMPARE(a.fileName, QStringLiteral("Foto.Motor.jpg"));
        QCOMPARE(b.fileName, QStringLiteral("recuperado.jpg"));
        QCOMPARE(a.mimeType, QStringLiteral("image/jpeg"));

        // A refusal from the worker keeps its sentence.
        QByteArray text(kHalfMegabyte + 10, 'x');
        QString message;
        try {
            await(recuperado_imagem::montarSelecaoLocal(text, QStringLiteral("foto.jpg")));
        } catch (const RecuperadoImagemPickerException& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Não foi possível processar a imagem selecionada."));

        // The same padding reaches exactly kMaxArquivoBytes, which is accepted. One more byte is
        // refused with the file size sentence, although the picture inside is unchanged.
        QByteArray limite = png;
        limite.append(QByteArray(recuperado_imagem::kMaxArquivoBytes - png.size(), '\0'));
        QVERIFY(await(recuperado_imagem::montarSelecaoLocal(limite, QStringLiteral("a.png"))).bytes);
        limite.append('\0');
        message.clear();
        try {
            await(recuperado_imagem::montarSelecaoLocal(limite, QStringLiteral("a.png")));
        } catch (const RecuperadoImagemPickerException& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("A imagem selecionada excede o limite de 30 MB."));
    }
    // The file chooser road: the wait first, a cancel gives nothing, bytes from the chooser or
    // from the path, and the messages of an empty file and of a text named as a picture.
    void pickingALocalFile() {
        namespace d = test_recuperado_imagem_normalizacao_detail;
        test::FakeClock clock;
        test::FakeFilePicker picker;
        test::TempHome home;
        d::Escolha got;
        QString message;
        // Clears both outputs before it starts a pick. Without this the waits below would end at
        // once on the result of the previous pick.
        const auto pick = [&] {
            got.reset();
            message.clear();
            spawn(d::pickInto(&picker, &got, &message));
        };
        pick();
        // The chooser opens after 180 on the clock: at 179 it has not been asked yet. Later picks
        // leave the clock to waitFor, which receives it.
        clock.advance(179);
        QVERIFY(picker.askedExtensions.isEmpty());
        clock.advance(1);
        QVERIFY(test::waitFor([&] { return got.has_value(); }, &clock));
        // No answer was queued in the fake, and that plays the part of the user cancelling:
        // finished, without a picture and without a message.
        QVERIFY(!got->has_value());
        QVERIFY(message.isEmpty());

        picker.answers.append(
            PickedFile{QStringLiteral("Foto.Motor.PNG"), QString(), d::encoded(300, 200, "PNG")});
        pick();
        QVERIFY(test::waitFor([&] { return got.has_value(); }, &clock));
        QCOMPARE((*got)->fileName, QStringLiteral("Foto.Motor.jpg"));

        const QString path = QDir(home.path()).filePath(QStringLiteral("foto.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(d::encoded(50, 40, "PNG"));
        // Closing flushes the data, so the picture is complete on disk before the pick reads it by
        // its path.
        file.close();
        picker.answers.append(test::FakeFilePicker::onDisk(QStringLiteral("  "), path));
        pick();
        QVERIFY(test::waitFor([&] { return got.has_value(); }, &clock));
        QCOMPARE((*got)->fileName, QStringLiteral("recuperado.jpg"));

        // Neither a path nor bytes: the failure is reported as one of reading, a different
        // sentence from the one the normaliser gives for empty bytes.
        picker.answers.append(PickedFile{QStringLiteral("vazio.png"), QString(), QByteArray()});
        pick();
        QVERIFY(test::waitFor([&] { return !message.isEmpty(); }, &clock));
        QCOMPARE(message, QStringLiteral("Não foi possível ler a imagem selecionada."));

        // The .jpg name does not help, because the content decides whether it is a picture.
        picker.answers.append(PickedFile{QStringLiteral("nota.jpg"), QString(), QByteArray("apenas texto")});
        pick();
        QVERIFY(test::waitFor([&] { return !message.isEmpty(); }, &clock));
        QCOMPARE(message, QStringLiteral("Não foi possível processar a imagem selecionada."));
    }
};

VK_TEST_CLASS(RecuperadoImagemNormalizacaoTest)
#include "test_recuperado_imagem_normalizacao.moc"
