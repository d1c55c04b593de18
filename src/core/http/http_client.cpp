#include "core/http/http_client.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include <qcoro/qcorosignal.h>

namespace vk::http {

QCoro::Task<void> Interceptor::onRequest(RequestOptions&, HttpClient&) {
    co_return;
}
QCoro::Task<void> Interceptor::onResponse(HttpResponse&, HttpClient&) {
    co_return;
}
QCoro::Task<std::optional<HttpResponse>> Interceptor::onError(HttpError&, HttpClient&) {
    co_return std::nullopt;
}

namespace {

// Technical words only: the error step turns every failure into the Portuguese sentence, and
// for these kinds the kind itself decides it.
QString defaultMessage(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::badCertificate:
            return QStringLiteral("bad certificate");
        case HttpErrorKind::unknown:
            return QStringLiteral("unknown error");
        default:
            return {};
    }
}

HttpErrorKind kindForNetworkError(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::OperationCanceledError:
            return HttpErrorKind::cancel;
        case QNetworkReply::SslHandshakeFailedError:
            return HttpErrorKind::badCertificate;
        case QNetworkReply::TimeoutError:
            return HttpErrorKind::connectionTimeout;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::UnknownProxyError:
            return HttpErrorKind::connectionError;
        default:
            return HttpErrorKind::unknown;
    }
}

QHttpMultiPart* buildMultipart(const MultipartForm& form) {
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : form.fields) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QByteArray(QByteArray("form-data; name=\"") + name.toUtf8().replace('"', "%22") + '"'));
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    for (const MultipartFile& file : form.files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray(QByteArray("form-data; name=\"") + file.field.toUtf8().replace('"', "%22") +
                                  "\"; filename=\"" + file.fileName.toUtf8().replace('"', "%22") + '"'));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBody(file.data);
        multi->append(part);
    }
    return multi;
}

// The limits of one exchange, each armed on the Clock so tests can drive them.
class ExchangeTimers {
  public:
    ~ExchangeTimers() { stopAll(); }
    void arm(Clock::TimerId& slot, int ms, std::function<void()> fn) {
        disarm(slot);
        if (ms > 0) slot = Clock::instance().schedule(ms, nullptr, std::move(fn));
    }
    void disarm(Clock::TimerId& slot) {
        if (slot) Clock::instance().cancel(slot);
        slot = 0;
    }
    void stopAll() {
        disarm(connect);
        disarm(send);
        disarm(receive);
    }
    Clock::TimerId connect = 0;
    Clock::TimerId send = 0;
    Clock::TimerId receive = 0;
};

}  // namespace

HttpClient::HttpClient(ClientOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_nam(new QNetworkAccessManager(this)) {
    m_nam->setTransferTimeout(0);  // our own connect/send/receive limits apply
}

HttpClient::~HttpClient() = default;

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, QList<QPair<QString, QString>> query,
                                          RequestOptions options) {
    options.method = QStringLiteral("GET");
    options.path = path;
    options.query = query;
    co_return co_await fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::fetchWith(QString method, QString path, Body body,
                                                RequestOptions options) {
    options.method = method;
    options.path = path;
    options.body = body;
    co_return co_await fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, Body body, RequestOptions options) {
    co_return co_await fetchWith(QStringLiteral("POST"), std::move(path), std::move(body),
                                 std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::put(QString path, Body body, RequestOptions options) {
    co_return co_await fetchWith(QStringLiteral("PUT"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::patch(QString path, Body body, RequestOptions options) {
    co_return co_await fetchWith(QStringLiteral("PATCH"), std::move(path), std::move(body),
                                 std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::del(QString path, Body body, RequestOptions options) {
    co_return co_await fetchWith(QStringLiteral("DELETE"), std::move(path), std::move(body),
                                 std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::fetch(RequestOptions options) {
    if (options.baseUrl.isEmpty()) options.baseUrl = m_options.baseUrl;
    // Interceptors may be added while a request runs; this request keeps the chain it began with.
    const auto chain = m_interceptors;

    for (const auto& interceptor : chain) {
        std::optional<HttpError> refused;
        try {
            co_await interceptor->onRequest(options, *this);
        } catch (const HttpError& e) {
            refused = e;
        } catch (...) {
            const auto cause = std::current_exception();
            const QString text = describeError(cause);
            refused = HttpError(HttpErrorKind::unknown, options, text, std::nullopt, cause, text);
        }
        if (refused) throw *refused;
    }

    std::optional<HttpError> failure;
    HttpResponse response;
    try {
        response = co_await send(options);
    } catch (const HttpError& e) {
        failure = e;
    }

    if (!failure) {
        for (const auto& interceptor : chain) co_await interceptor->onResponse(response, *this);
        co_return response;
    }

    for (const auto& interceptor : chain) {
        std::optional<HttpResponse> resolved = co_await interceptor->onError(*failure, *this);
        if (resolved) co_return std::move(*resolved);
    }
    throw *failure;
}

QCoro::Task<HttpResponse> HttpClient::send(const RequestOptions& options) {
    const QUrl url = options.uri();
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw HttpError(HttpErrorKind::unknown, options, QStringLiteral("Endereço inválido"), std::nullopt,
                        {}, url.errorString());
    }
    if (options.cancelToken && options.cancelToken->isCancelled())
        throw HttpError(HttpErrorKind::cancel, options, defaultMessage(HttpErrorKind::cancel));

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (url.scheme() == QLatin1String("https") && !m_options.extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_options.extraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    const Body& body = options.body;
    if (!options.headers.contains("Content-Type")) {
        if (body.kind == Body::Kind::json)
            request.setRawHeader("Content-Type", "application/json");
        else if (body.kind == Body::Kind::text)
            request.setRawHeader("Content-Type", "text/plain; charset=utf-8");
        else if (body.kind == Body::Kind::bytes)
            request.setRawHeader("Content-Type", body.contentType);
    }
    for (const auto& [name, value] : options.headers.entries()) {
        // A multipart body brings its own boundary in Content-Type.
        if (body.isMultipart() && name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
        request.setRawHeader(name, value);
    }

    const QByteArray verb = options.method.toUpper().toLatin1();
    QNetworkReply* raw = nullptr;
    if (body.isMultipart()) {
        QHttpMultiPart* multi = buildMultipart(body.multipart ? *body.multipart : MultipartForm{});
        raw = m_nam->sendCustomRequest(request, verb, multi);
        multi->setParent(raw);
    } else if (body.kind == Body::Kind::none) {
        raw = verb == "GET" ? m_nam->get(request) : m_nam->sendCustomRequest(request, verb);
    } else {
        raw = m_nam->sendCustomRequest(request, verb, body.data);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    std::optional<HttpErrorKind> abortedAs;
    QPointer<QNetworkReply> guard(raw);
    auto abortAs = [&abortedAs, guard](HttpErrorKind kind) {
        if (!abortedAs) abortedAs = kind;
        if (guard) guard->abort();
    };

    const QString host = url.host();
    const int connectMs = options.connectTimeoutMs.value_or(m_options.connectTimeoutMs);
    const int sendMs = options.sendTimeoutMs.value_or(m_options.sendTimeoutMs);
    const int receiveMs = options.receiveTimeoutMs.value_or(m_options.receiveTimeoutMs);
    ExchangeTimers timers;
    QObject context;  // receiver of the reply's signals below; they die with this frame
    bool connected = false;
    bool sent = false;
    auto armReceive = [&] {
        timers.arm(timers.receive, receiveMs, [&] { abortAs(HttpErrorKind::receiveTimeout); });
    };
    auto markConnected = [&] {
        if (connected) return;
        connected = true;
        timers.disarm(timers.connect);
        if (body.kind != Body::Kind::none && !sent)
            timers.arm(timers.send, sendMs, [&] { abortAs(HttpErrorKind::sendTimeout); });
    };
    auto markSent = [&] {
        markConnected();
        if (sent) return;
        sent = true;
        timers.disarm(timers.send);
        armReceive();
    };
    timers.arm(timers.connect, connectMs, [&] { abortAs(HttpErrorKind::connectionTimeout); });

    QObject::connect(raw, &QNetworkReply::encrypted, &context, [&, raw] {
        if (m_options.validateCertificate) {
            const QSslCertificate cert = raw->sslConfiguration().peerCertificate();
            if (!cert.isNull() && !m_options.validateCertificate(cert, host)) {
                abortAs(HttpErrorKind::badCertificate);
                return;
            }
        }
        markConnected();
    });
    QObject::connect(raw, &QNetworkReply::sslErrors, &context, [&, raw](const QList<QSslError>&) {
        const QSslCertificate cert = raw->sslConfiguration().peerCertificate();
        if (m_options.badCertificateCallback && m_options.badCertificateCallback(cert, host))
            raw->ignoreSslErrors();
    });
    QObject::connect(raw, &QNetworkReply::uploadProgress, &context, [&](qint64 sentBytes, qint64) {
        if (sentBytes > 0) markConnected();
    });
    QObject::connect(raw, &QNetworkReply::requestSent, &context, [&] { markSent(); });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &context, [&] { markSent(); });
    QObject::connect(raw, &QNetworkReply::readyRead, &context, [&] {
        markSent();
        armReceive();  // the limit is between two chunks of the answer
    });
    if (options.cancelToken) options.cancelToken->setOnCancel([&] { abortAs(HttpErrorKind::cancel); });

    if (!raw->isFinished()) co_await qCoro(raw, &QNetworkReply::finished);
    timers.stopAll();
    if (options.cancelToken) options.cancelToken->setOnCancel({});

    HttpResponse response;
    response.request = options;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.statusCode = status.isValid() ? status.toInt() : 0;
    response.statusMessage = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.body = raw->readAll();
    for (const auto& [name, value] : raw->rawHeaderPairs()) response.headers.append(name, value);

    if (abortedAs) {
        const QString cause = *abortedAs == HttpErrorKind::badCertificate
                                  ? QStringLiteral("certificate rejected for ") + host
                                  : raw->errorString();
        throw HttpError(*abortedAs, options, defaultMessage(*abortedAs), std::nullopt, {}, cause);
    }
    if (response.statusCode > 0) {
        if (response.statusCode >= 200 && response.statusCode <= 299) co_return response;
        throw HttpError(
            HttpErrorKind::badResponse, options,
            QStringLiteral("Status ") + QString::number(response.statusCode) + QStringLiteral(" error"),
            response, {}, raw->errorString());
    }
    const HttpErrorKind kind = kindForNetworkError(raw->error());
    const QString message =
        kind == HttpErrorKind::connectionError ? raw->errorString() : defaultMessage(kind);
    throw HttpError(kind, options, message, std::nullopt, {}, raw->errorString());
}

}  // namespace vk::http
