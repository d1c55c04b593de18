/*
 * Times three costs of the digital term: turning its items into JSON, generating its PDF and
 * preparing its text for speech. The first two get their input from one session builder, which
 * takes the number of lines, the number of photos and the photo size. Sessions and texts are made
 * before the timed loops, so encoding the sample photo is never part of a result. The PDF
 * benchmark needs a widget application and is skipped without one.
 */
#include "bench_support.h"
#include "services/termo_digital/termo_digital_pdf.h"
#include "services/termo_digital/termo_speech.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace bench_termo_digital_detail {

// A photo as the tablet term carries it: a JPEG data URL of about the given size.
QString foto(int lado, int semente) {
    QImage img(lado, lado, QImage::Format_RGB32);
    QRandomGenerator rng(static_cast<quint32>(semente));
    // Red and green are smooth ramps while blue is random, which keeps the JPEG from compressing
    // to almost nothing. The seed fixes the noise, so equal arguments give the same picture.
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            img.setPixel(x, y, qRgb((x + semente) % 256, (y * 3) % 256, rng.bounded(256)));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return vk::termoDataUrlJpeg(bytes);
}

// Needs at least one line whenever photos are asked for, since they are dealt out modulo the
// number of lines.
vk::TermoDigitalSession sessao(int itens, int fotos, int lado) {
    vk::TermoDigitalSession s;
    s.vincularPedido = true;
    s.payload.orderNumber = QStringLiteral("900123");
    s.payload.textoLegal =
        QStringLiteral("Declaro que sou o legítimo proprietário dos materiais vendidos. ").repeated(20);
    s.payload.nomeQuemTrouxe = QStringLiteral("José Araújo");
    s.payload.nomeEmpresa = QStringLiteral("Reciclagem Sul");
    // Encoded once and reused; the QString copies share their data in memory, yet every photo is
    // written out in full when its item is serialised.
    const QString umaFoto = foto(lado, 1);
    for (int i = 0; i < itens; ++i) {
        vk::TermoDigitalItem item;
        item.nome = QStringLiteral("Material %1").arg(i);
        item.quantidade = 10.5 + i;
        item.unidade = QStringLiteral("kg");
        item.valorUnitario = 3.2;
        s.payload.itens.append(item);
    }
    // Photos go round the lines in turn: 60 over 40 lines gives two to each of the first 20 and
    // one to the rest, while 18 over 40 gives one to each of the first 18.
    for (int f = 0; f < fotos; ++f)
        s.payload.itens[f % itens].imagens.append({QStringLiteral("foto_material"), umaFoto});
    return s;
}

}  // namespace bench_termo_digital_detail

// A session body of 40 lines carrying 60 photos of about 200 KB (goal: under 100 ms).
void termoSessionBody40x60(benchmark::State& state) {
    namespace d = bench_termo_digital_detail;
    const vk::TermoDigitalSession s = d::sessao(40, 60, 560);
    for (auto _ : state) {
        qsizetype total = 0;
        // Each item is serialised on its own and only the sizes are added, so the term's header
        // fields and legal text are not in the total.
        for (const vk::TermoDigitalItem& item : s.payload.itens) total += item.toJson().toBytes().size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(termoSessionBody40x60)->Unit(benchmark::kMillisecond);

// The signed PDF of a 40-line term with 18 photos, three sheets (goal: under 2 s).
void termoPdf40x18(benchmark::State& state) {
    namespace d = bench_termo_digital_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const vk::TermoDigitalSession s = d::sessao(40, 18, 640);
    const QDateTime agora(QDate(2026, 12, 16), QTime(18, 0));
    for (auto _ : state) {
        const vk::TermoDigitalPdfResult r = vk::termo_digital_pdf::gerar(
            s, QStringLiteral("AB12"), QStringLiteral("https://valida.example/t/AB12"), agora);
        benchmark::DoNotOptimize(r.pdfBytes.size());
    }
}
BENCHMARK(termoPdf40x18)->Unit(benchmark::kMillisecond);

// Cleaning a 20 KB term for the voice (goal: under 5 ms).
void termoLimparParaFala20k(benchmark::State& state) {
    // The sentence has 85 characters with its line break, so 230 copies make 19,550.
    const QString texto =
        QStringLiteral(
            "Declaro, nos termos do § 2º, que vendi 1.500 kg por R$ 1.234,50 — 10 UN / 2 pc & 5%.\n")
            .repeated(230);
    for (auto _ : state) benchmark::DoNotOptimize(vk::TermoSpeech::limparParaFala(texto).size());
}
BENCHMARK(termoLimparParaFala20k)->Unit(benchmark::kMillisecond);
