#include "utils/operacao_carga_pdf.h"

#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "utils/cnpj_utils.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf_painting.h"
#include "utils/pdf_report_company_header.h"

#include <QImage>
#include <QLocale>

namespace vk {

namespace operacao_carga_pdf_detail {

constexpr double kA4W = 595.28;
constexpr double kA4H = 841.89;
constexpr double kMargem = 28.0;

std::optional<QString> naoVazio(const std::optional<QString>& v) {
    const QString t = v.value_or(QString()).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

QString ouTraco(const QString& v) {
    const QString t = v.trimmed();
    return t.isEmpty() ? QStringLiteral("—") : t;
}

}  // namespace operacao_carga_pdf_detail

OperacaoCargaPdfDados operacaoCargaPdfFromCupom(const CargaCupomDados& cupom,
                                                std::optional<QString> clienteNome, bool assinaturaMotorista,
                                                std::optional<QString> motoristaNome) {
    namespace d = operacao_carga_pdf_detail;
    OperacaoCargaPdfDados out;
    out.codigoOperacao = cupom.codigoOperacao;
    out.sentido = cupom.tituloDocumento();
    out.status = QStringLiteral("ATIVA");
    out.data = cupom.dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    out.placa = cupom.placa;
    out.responsavelMarcacao = cupom.responsavelMarcacao;
    out.clienteNome = d::naoVazio(clienteNome ? clienteNome : std::optional<QString>(cupom.clienteNome));
    out.motoristaNome =
        d::naoVazio(motoristaNome ? motoristaNome : std::optional<QString>(cupom.motoristaNome));
    for (const BalanceiroCargaCupomLinha& l : cupom.linhas)
        out.linhas.append(
            OperacaoCargaPdfLinha{l.material, l.pesoKg, l.pesado, l.embalagemNome, l.embalagemQtd, {}});
    out.assinaturaMotorista = assinaturaMotorista;
    return out;
}

QString operacaoCargaTextoEmbalagem(const OperacaoCargaPdfLinha& linha) {
    const QString nome = linha.embalagemNome.value_or(QString()).trimmed();
    if (nome.isEmpty()) return QStringLiteral("—");
    if (!linha.embalagemQtd) return nome;
    return nome + QStringLiteral(" × ") + fmt::compactNumber(*linha.embalagemQtd);
}

QCoro::Task<QByteArray> buildOperacaoCargaPdf(OperacaoCargaPdfDados dados) {
    namespace d = operacao_carga_pdf_detail;
    namespace p = coupon_pdf_painting;
    const std::optional<CompanyProfile> perfil = co_await PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<QByteArray> logo = co_await CompanyPreferences::getLogoBytes();
    const QString geradoEm = Clock::instance().now().toString(QStringLiteral("dd/MM/yyyy HH:mm"));

    p::PdfCanvas canvas(d::kA4W, d::kA4H, QStringLiteral("Operação de carga ") + dados.codigoOperacao);
    p::PtPainter& painter = canvas.painter();
    const double w = d::kA4W - 2 * d::kMargem;
    double y = d::kMargem;
    const QColor cinza(0x75, 0x75, 0x75);
    auto quebra = [&](double h) {
        if (y + h <= d::kA4H - d::kMargem) return;
        canvas.newPage();
        y = d::kMargem;
    };
    auto texto = [&](const QString& t, double size, bool bold, int align = Qt::AlignLeft,
                     const QColor& cor = Qt::black, double x = d::kMargem, double largura = -1) {
        const double cw = largura > 0 ? largura : w;
        const QFont font = p::sansFont(size, bold);
        const double h = p::wrappedHeightOf(font, t, cw);
        quebra(h);
        painter.setFont(font);
        painter.setPen(cor);
        painter.drawText(QRectF(x, y, cw, h), align | Qt::TextWordWrap, t);
        y += h + 2;
    };

    // Company header: the logo box on the left, the company on the right.
    const double topo = y;
    painter.setPen(QPen(cinza, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(d::kMargem, topo, 120, 80));
    const QImage logoImage = logo ? QImage::fromData(*logo) : QImage();
    if (!logoImage.isNull()) {
        p::drawImageFitted(painter, QRectF(d::kMargem + 4, topo + 4, 112, 72), logoImage);
    } else {
        painter.setFont(p::sansFont(9, false));
        painter.setPen(cinza);
        painter.drawText(QRectF(d::kMargem, topo, 120, 80), Qt::AlignCenter, QStringLiteral("Logomarca"));
    }
    const double xDir = d::kMargem + 130;
    const double wDir = w - 130;
    if (perfil) {
        const QString nome = perfil->displayCompanyName();
        if (!nome.isEmpty()) texto(nome, 12, true, Qt::AlignRight, Qt::black, xDir, wDir);
        const QString razao = perfil->corporateName.trimmed();
        if (!perfil->tradeName.trimmed().isEmpty() && !razao.isEmpty() &&
            razao != perfil->tradeName.trimmed())
            texto(razao, 8, false, Qt::AlignRight, Qt::black, xDir, wDir);
        if (!perfil->cnpj.trimmed().isEmpty())
            texto(QStringLiteral("CNPJ: ") + formatCnpjMask(perfil->cnpj), 8, false, Qt::AlignRight,
                  Qt::black, xDir, wDir);
    }
    texto(QStringLiteral("Comprovante de ") + dados.sentido, 11, true, Qt::AlignRight, Qt::black, xDir, wDir);
    y = qMax(y, topo + 80) + 8;
    painter.setPen(QPen(cinza, 0.6));
    painter.drawLine(QPointF(d::kMargem, y), QPointF(d::kMargem + w, y));
    y += 8;
    texto(QStringLiteral("Operação de carga ") + dados.codigoOperacao, 14, true);
    y += 4;

    const QList<QPair<QString, QString>> linhasInfo{
        {QStringLiteral("Número"), dados.codigoOperacao},
        {QStringLiteral("Sentido"), dados.sentido},
        {QStringLiteral("Status"), d::ouTraco(dados.status)},
        {QStringLiteral("Data"), d::ouTraco(dados.data)},
        {QStringLiteral("Placa / caminhão"), d::ouTraco(dados.placa)},
        {QStringLiteral("Motorista"), d::ouTraco(dados.motoristaNome.value_or(QString()))},
        {QStringLiteral("Responsável"), d::ouTraco(dados.responsavelMarcacao)},
        {QStringLiteral("Cliente"), d::ouTraco(dados.clienteNome.value_or(QString()))},
    };
    for (const auto& [rotulo, valor] : linhasInfo) {
        const QFont bold = p::sansFont(9, true);
        const double h = p::lineHeightOf(bold) + 2;
        quebra(h);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(d::kMargem, y, 140, h), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
        painter.setFont(p::sansFont(9, false));
        painter.drawText(QRectF(d::kMargem + 140, y, w - 140, h), Qt::AlignLeft | Qt::AlignVCenter, valor);
        y += h;
    }
    y += 8;
    texto(QStringLiteral("Materiais (") + QString::number(dados.linhas.size()) + QLatin1Char(')'), 11, true);

    int n = 0;
    for (const OperacaoCargaPdfLinha& linha : dados.linhas) {
        ++n;
        const double alto = linha.fotos.isEmpty() ? 40 : 56;
        quebra(alto + 6);
        painter.setPen(QPen(cinza, 0.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(d::kMargem, y, w, alto));
        const QString peso = (linha.pesado && linha.pesoKg)
                                 ? fmt::number(*linha.pesoKg, 2) + QStringLiteral(" kg")
                                 : QStringLiteral("Sem peso");
        painter.setFont(p::sansFont(9, true));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(d::kMargem + 6, y + 4, w - 12, 14), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(n) + QStringLiteral(". ") + linha.material);
        painter.drawText(QRectF(d::kMargem + 6, y + 4, w - 12, 14), Qt::AlignRight | Qt::AlignVCenter, peso);
        const QString embalagem = operacaoCargaTextoEmbalagem(linha);
        double x = d::kMargem + 6;
        const double y2 = y + 22;
        for (int i = 0; i < linha.fotos.size() && i < 2; ++i) {
            const QImage img = QImage::fromData(linha.fotos[i]);
            if (!img.isNull())
                painter.drawImage(QRectF(x, y2, 28, 28), img.scaled(112, 112, Qt::KeepAspectRatioByExpanding,
                                                                    Qt::SmoothTransformation)
                                                             .copy(0, 0, 112, 112));
            x += 32;
        }
        QString rotulo = QStringLiteral("Embalagens: ");
        if (linha.fotos.size() > 2)
            rotulo =
                QLatin1Char('+') + QString::number(linha.fotos.size() - 2) + QStringLiteral(" · ") + rotulo;
        painter.setFont(p::sansFont(7.5, false));
        painter.setPen(cinza);
        painter.drawText(QRectF(x, y2, w, 14), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
        painter.setFont(p::sansFont(8, false));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(d::kMargem + 6, y2, w - 12, 14), Qt::AlignRight | Qt::AlignVCenter,
                         embalagem);
        y += alto + 6;
    }

    if (dados.assinaturaMotorista) {
        y += 30;
        texto(QStringLiteral("________________________________"), 11, false, Qt::AlignHCenter);
        texto(QStringLiteral("Assinatura do motorista"), 10, true, Qt::AlignHCenter);
        const QString motorista = dados.motoristaNome.value_or(QString()).trimmed();
        if (!motorista.isEmpty()) texto(motorista, 8, false, Qt::AlignHCenter, cinza);
    }
    y += 12;
    texto(QStringLiteral("Gerado em ") + geradoEm, 8, false, Qt::AlignLeft, cinza);
    co_return canvas.finish();
}

PdfLayoutCallback operacaoCargaPdfLayout(OperacaoCargaPdfDados dados) {
    return [dados](PdfPageFormat) { return buildOperacaoCargaPdf(dados); };
}

}  // namespace vk
