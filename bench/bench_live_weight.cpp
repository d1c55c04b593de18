#include "core/time/clock.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_peso_estavel.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Time as a scale streaming ten readings a second sees it, so the tracker keeps its real 4 s
// of history however fast the loop runs.
class SteppingClock final : public vk::Clock {
  public:
    QDateTime now() const override { return m_start.addMSecs(m_ms); }
    qint64 monotonicMs() const override { return m_ms; }
    TimerId schedule(qint64, QObject*, std::function<void()>) override { return 0; }
    void cancel(TimerId) override {}
    void step(qint64 ms) { m_ms += ms; }

  private:
    QDateTime m_start{QDate(2026, 1, 15), QTime(10, 0)};
    qint64 m_ms = 0;
};

// One reading's road: a chunk from the scale, cut into lines, read, judged by the tracker
// and turned into the published state, as the live-weight hub does for every reading.
struct Pipeline {
    SteppingClock clock;
    vk::BalancaPesoEstavelTracker tracker;
    vk::BalancaPesoAoVivoEstado estado;
    qsizetype maxKept = 0;
    std::unique_ptr<vk::BalancaLiveReader> reader;

    Pipeline() {
        vk::Clock::setInstance(&clock);
        reader = std::make_unique<vk::BalancaLiveReader>(
            [this](double peso, std::optional<bool> estavel) {
                tracker.registrarLeitura(estavel, peso);
                const double kg = tracker.ultimoPesoKg().value_or(0.0);
                estado = vk::BalancaPesoAoVivoEstado{kg, true, kg > 0.0 && tracker.pesoEstavelParaExibicao(),
                                                     tracker.protocoloInstavelRecente(), estado.mensagem};
                maxKept = std::max(maxKept, tracker.leituras().size());
            },
            [](bool, std::optional<QString>) {});
        vk::BalancaConfig config;
        config.tipo = vk::BalancaTipoConexao::tcp;
        config.protocolo = vk::BalancaProtocolo::toledoPrix;
        // Records the scale; the connection itself is not part of the measure.
        config.host = QStringLiteral("127.0.0.1");
        config.porta = 9;
        readerConfig(config);
    }
    ~Pipeline() {
        reader.reset();
        vk::Clock::setInstance(nullptr);
    }

    void readerConfig(const vk::BalancaConfig& config) {
        // iniciar completes at once; its connection attempt never completes in the loop.
        auto task = reader->iniciar(config);
        (void)task;
    }
};

void liveWeightPerReading(benchmark::State& state) {
    Pipeline p;
    const bool cut = state.range(0) == 1;
    const QList<QByteArray> lines{"ST,GS,+012.340kg\r\n", "ST,GS,+012.350kg\r\n", "US,GS,+012.360kg\r\n",
                                  "ST,GS,+012.340kg\r\n"};
    qint64 readings = 0;
    for (auto _ : state) {
        const QByteArray& line = lines[readings % lines.size()];
        p.clock.step(100);
        if (cut) {
            // Cut in the middle: the tail waits for its delimiter.
            p.reader->receberBytes(line.left(9));
            p.reader->receberBytes(line.mid(9));
        } else {
            p.reader->receberBytes(line);
        }
        benchmark::DoNotOptimize(p.estado);
        ++readings;
    }
    state.SetItemsProcessed(readings);
    state.counters["kept_readings_max"] = static_cast<double>(p.maxKept);
    state.counters["buffer_chars"] = static_cast<double>(p.reader->bufferPendente().size());
    state.SetLabel(cut ? "chunks cut mid-line" : "one line per chunk");
}
BENCHMARK(liveWeightPerReading)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A scale that floods without delimiters: the buffer stays within its bound.
void floodWithoutDelimiters(benchmark::State& state) {
    Pipeline p;
    const QByteArray chunk(1024, '9');
    qsizetype maxBuffer = 0;
    for (auto _ : state) {
        p.reader->receberBytes(chunk);
        maxBuffer = std::max(maxBuffer, p.reader->bufferPendente().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * chunk.size());
    state.counters["buffer_chars_max"] = static_cast<double>(maxBuffer);
}
BENCHMARK(floodWithoutDelimiters)->Unit(benchmark::kMicrosecond);

}  // namespace
