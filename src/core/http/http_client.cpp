#include "core/http/http_client.h"

#include "core/async/spawn.h"
#include "core/io/pending_io.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>

#include <algorithm>
#include <climits>
#include <coroutine>
#include <cstring>
#include <initializer_list>
#include <optional>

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

// The end of a reply: it finished, or it was destroyed without finishing (the network access
// manager went with the client that made it, mid-request). The wait resumes on the next turn of
// the event loop, never inside the destructor that took the reply.
class ReplyEnd {
  public:
    explicit ReplyEnd(QNetworkReply* reply) : m_reply(reply) {}
    bool await_ready() const noexcept { return m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting) {
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, [this, waiting] {
            QObject::disconnect(m_destroyed);
            QObject::disconnect(m_finished);
            waiting.resume();
        });
        m_destroyed = QObject::connect(m_reply, &QObject::destroyed, [this, waiting] {
            m_gone = true;
            QObject::disconnect(m_finished);
            QObject::disconnect(m_destroyed);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }
    // False when the reply is gone: nothing of it, nor of the client that made it, may be read.
    bool await_resume() const noexcept { return !m_gone; }

  private:
    QNetworkReply* m_reply;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
    bool m_gone = false;
};

// Thrown past the client's own steps when the client went with the request out: neither its
// members nor its error steps may run any more.
struct ClientGone {
    HttpError error;
};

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

// What the platform's chain validation said of a refused certificate, in the order a person can
// act on it: a certificate past its date, one made out to another address, then one nobody here
// trusts.
CertificateProblem problemOf(const QList<QSslError>& errors) {
    const auto has = [&errors](std::initializer_list<QSslError::SslError> kinds) {
        for (const QSslError& e : errors)
            for (const QSslError::SslError k : kinds)
                if (e.error() == k) return true;
        return false;
    };
    if (has({QSslError::CertificateRevoked})) return CertificateProblem::revoked;
    if (has({QSslError::CertificateExpired})) return CertificateProblem::expired;
    if (has({QSslError::CertificateNotYetValid})) return CertificateProblem::notYetValid;
    if (has({QSslError::HostNameMismatch})) return CertificateProblem::wrongHost;
    if (has({QSslError::SelfSignedCertificate, QSslError::SelfSignedCertificateInChain,
             QSslError::UnableToGetLocalIssuerCertificate, QSslError::UnableToGetIssuerCertificate,
             QSslError::CertificateUntrusted, QSslError::UnableToVerifyFirstCertificate}))
        return CertificateProblem::untrusted;
    return CertificateProblem::unknown;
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

// A request body that can be read once only. Qt's network layer sends a request again by itself
// when a kept-alive connection closes before the answer; it can only do so by rewinding the
// body, and this body refuses to rewind. A write the server cannot recognise as a repeat (no
// idempotency key) therefore reaches it at most once per call.
class OneShotBody : public QIODevice {
  public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return (m_data.size() - m_read) + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_data.size() && QIODevice::bytesAvailable() == 0; }

  protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = qMin(max, qint64(m_data.size()) - m_read);
        if (n <= 0) return m_read >= m_data.size() ? -1 : 0;
        memcpy(out, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray m_data;
    qint64 m_read = 0;
};

bool isSafeMethod(const QByteArray& verb) {
    return verb == "GET" || verb == "HEAD" || verb == "OPTIONS";
}

// The one wording the client itself gives: after a write without idempotency key went out, its
// answer was lost; the server may or may not have recorded it, and sending it again could record
// it twice.
QString unknownOutcomeMessage() {
    return QStringLiteral("Sem resposta do servidor. Confira se a operação foi registrada antes de repetir.");
}

int defaultPort(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QString crossOriginRedirectMessage() {
    return QStringLiteral(
        "O servidor tentou redirecionar para outro endereço. Nada foi enviado para lá; confira o endereço do "
        "servidor.");
}

constexpr int kMaxRedirects = 10;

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
        disarm(total);
    }
    Clock::TimerId connect = 0;
    Clock::TimerId send = 0;
    Clock::TimerId receive = 0;
    Clock::TimerId total = 0;
};

// Said when an answer is longer than the request allows (shown as is by device screens).
QString bodyTooLargeMessage() {
    return QStringLiteral("Resposta maior que o permitido.");
}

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
    } catch (const ClientGone& gone) {
        throw gone.error;  // this client is destroyed: its error steps do not run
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

namespace {
// One request on the wire. A redirect the client may follow is answered with its target in
// *redirect instead of failing; errors always name options, the request as the caller made it.
// deadlineMs: the Clock's monotonic time by which the whole request ends (0: none).
QCoro::Task<HttpResponse> exchange(QNetworkAccessManager* nam, const ClientOptions& clientOptions,
                                   const RequestOptions& options, QUrl url, QString method, Headers headers,
                                   Body body, QUrl* redirect, qint64 deadlineMs);
}  // namespace

QCoro::Task<HttpResponse> HttpClient::send(const RequestOptions& options) {
    // Redirects are followed here, not by the network layer: it would carry every header of the
    // first request to whatever host the answer names. Within the origin a hop keeps the headers;
    // to another origin it keeps only the neutral ones.
    QUrl url = options.uri();
    QString method = options.method.toUpper();
    Headers headers = options.headers;
    Body body = options.body;
    const int totalMs = options.totalTimeoutMs.value_or(m_options.totalTimeoutMs);
    const qint64 deadlineMs = totalMs > 0 ? Clock::instance().monotonicMs() + totalMs : 0;
    for (int hop = 0;; ++hop) {
        QUrl next;
        HttpResponse response =
            co_await exchange(m_nam, m_options, options, url, method, headers, body, &next, deadlineMs);
        if (next.isEmpty()) co_return response;
        if (hop + 1 > kMaxRedirects)
            throw HttpError(HttpErrorKind::connectionError, options, QStringLiteral("too many redirects"),
                            std::nullopt, {}, QStringLiteral("too many redirects"));
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
            next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            throw HttpError(HttpErrorKind::connectionError, options, QStringLiteral("insecure redirect"),
                            std::nullopt, {}, QStringLiteral("redirect from https to ") + next.scheme());
        const int status = response.statusCode;
        if (status == 303 || ((status == 301 || status == 302) && method == QLatin1String("POST"))) {
            if (method != QLatin1String("HEAD")) method = QStringLiteral("GET");
            body = Body{};
            headers.remove("Content-Type");
        }
        // Another origin never gets the request: a 307 or 308 would hand it the body (a login's
        // user and password), and a host that is not pinned would see whatever the pinned one
        // was trusted with. Only the server's own origin is followed.
        if (!sameOrigin(url, next))
            throw HttpError(HttpErrorKind::badResponse, options, crossOriginRedirectMessage(), std::nullopt,
                            {},
                            QStringLiteral("redirect to another origin refused (") + next.scheme() +
                                QStringLiteral("://") + next.host() + QLatin1Char(':') +
                                QString::number(next.port(defaultPort(next))) + QLatin1Char(')'));
        url = next;
    }
}

namespace {
QCoro::Task<HttpResponse> exchange(QNetworkAccessManager* nam, const ClientOptions& clientOptions,
                                   const RequestOptions& options, QUrl url, QString method, Headers headers,
                                   Body body, QUrl* redirect, qint64 deadlineMs) {
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw HttpError(HttpErrorKind::unknown, options, QStringLiteral("Endereço inválido"), std::nullopt,
                        {}, url.errorString());
    }
    if (options.cancelToken && options.cancelToken->isCancelled())
        throw HttpError(HttpErrorKind::cancel, options, defaultMessage(HttpErrorKind::cancel));

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (url.scheme() == QLatin1String("https") && !clientOptions.extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(clientOptions.extraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    if (!headers.contains("Content-Type")) {
        if (body.kind == Body::Kind::json)
            request.setRawHeader("Content-Type", "application/json");
        else if (body.kind == Body::Kind::text)
            request.setRawHeader("Content-Type", "text/plain; charset=utf-8");
        else if (body.kind == Body::Kind::bytes)
            request.setRawHeader("Content-Type", body.contentType);
    }
    for (const auto& [name, value] : headers.entries()) {
        // A multipart body brings its own boundary in Content-Type.
        if (body.isMultipart() && name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
        request.setRawHeader(name, value);
    }

    const QByteArray verb = method.toLatin1();
    // A write the server cannot tell from a repeat goes out at most once (see OneShotBody).
    const bool atMostOnce =
        !isSafeMethod(verb) && !headers.contains("Idempotency-Key") && !body.isMultipart();
    QNetworkReply* raw = nullptr;
    if (body.isMultipart()) {
        QHttpMultiPart* multi = buildMultipart(body.multipart ? *body.multipart : MultipartForm{});
        raw = nam->sendCustomRequest(request, verb, multi);
        multi->setParent(raw);
    } else if (atMostOnce) {
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.data.size());
        auto* once = new OneShotBody(body.kind == Body::Kind::none ? QByteArray() : body.data);
        raw = nam->sendCustomRequest(request, verb, once);
        once->setParent(raw);
    } else if (body.kind == Body::Kind::none) {
        raw = verb == "GET" ? nam->get(request) : nam->sendCustomRequest(request, verb);
    } else {
        raw = nam->sendCustomRequest(request, verb, body.data);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });
    // From the hand-over to the network until this frame ends, or until the reply goes with its
    // client before answering (a screen closed meanwhile): nothing resumes the exchange then.
    std::optional<PendingIo::Scope> onTheWire(std::in_place);
    // The network says nothing of a one-shot write without a body until its answer comes:
    // neither that it connected nor that it went out (it reads no body, so it tells no progress
    // and never that the request was sent). Once its connect limit has passed, the server may
    // hold it: it counts as sent, its answer gets the receive limit, and a connection dropped
    // before the answer leaves its outcome unknown, never "could not connect".
    const bool sendingUnheard = atMostOnce && body.data.isEmpty();
    // Until the network's thread says the request went out, when the answer's limit starts.
    std::optional<PendingIo::Unsent> unsent;
    if (!sendingUnheard) unsent.emplace();

    std::optional<HttpErrorKind> abortedAs;
    // Why a refused certificate was refused, when the refusal said.
    CertificateProblem certificateProblem = CertificateProblem::unknown;
    QPointer<QNetworkReply> guard(raw);
    auto abortAs = [&abortedAs, guard](HttpErrorKind kind) {
        if (!abortedAs) abortedAs = kind;
        if (guard) guard->abort();
    };

    const QString host = url.host();
    const int connectMs = options.connectTimeoutMs.value_or(clientOptions.connectTimeoutMs);
    const int sendMs = options.sendTimeoutMs.value_or(clientOptions.sendTimeoutMs);
    const int receiveMs = options.receiveTimeoutMs.value_or(clientOptions.receiveTimeoutMs);
    ExchangeTimers timers;
    QObject context;  // receiver of the reply's signals below; they die with this frame
    QObject::connect(raw, &QObject::destroyed, &context, [&] {
        timers.stopAll();
        onTheWire.reset();
        unsent.reset();
    });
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
        unsent.reset();
    };
    timers.arm(timers.connect, connectMs, [&] {
        if (sendingUnheard)
            markSent();
        else
            abortAs(HttpErrorKind::connectionTimeout);
    });
    if (sendingUnheard && connectMs <= 0) markSent();
    if (deadlineMs > 0) {
        // Unlike the limits above it is never armed again: chunks that keep coming do not move it.
        const qint64 left = std::max<qint64>(1, deadlineMs - Clock::instance().monotonicMs());
        timers.arm(timers.total, static_cast<int>(std::min<qint64>(left, INT_MAX)), [&] {
            abortAs(connected || sendingUnheard ? HttpErrorKind::receiveTimeout
                                                : HttpErrorKind::connectionTimeout);
        });
    }
    // The body stays in the reply until it ends; past the limit the exchange is cut at once, so
    // what it holds never grows beyond the limit and one chunk.
    const qint64 maxBody = options.maxBodyBytes.value_or(clientOptions.maxBodyBytes);
    bool tooLarge = false;
    auto checkBodySize = [&, raw] {
        if (maxBody <= 0 || abortedAs) return;
        bool announced = false;
        const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (raw->bytesAvailable() > maxBody || (announced && length > maxBody)) {
            tooLarge = true;
            abortAs(HttpErrorKind::badResponse);
        }
    };

    QObject::connect(raw, &QNetworkReply::encrypted, &context, [&, raw] {
        if (clientOptions.validateCertificate) {
            const QSslCertificate cert = raw->sslConfiguration().peerCertificate();
            if (!cert.isNull() && !clientOptions.validateCertificate(cert, host)) {
                certificateProblem = CertificateProblem::notPinned;
                abortAs(HttpErrorKind::badCertificate);
                return;
            }
        }
        markConnected();
    });
    QObject::connect(raw, &QNetworkReply::sslErrors, &context, [&, raw](const QList<QSslError>& errors) {
        const QSslCertificate cert = raw->sslConfiguration().peerCertificate();
        if (clientOptions.badCertificateCallback && clientOptions.badCertificateCallback(cert, host)) {
            raw->ignoreSslErrors();
            return;
        }
        certificateProblem = problemOf(errors);
    });
    QObject::connect(raw, &QNetworkReply::uploadProgress, &context, [&](qint64 sentBytes, qint64) {
        if (sentBytes > 0) markConnected();
    });
    QObject::connect(raw, &QNetworkReply::requestSent, &context, [&] { markSent(); });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &context, [&] {
        markSent();
        checkBodySize();
    });
    QObject::connect(raw, &QNetworkReply::readyRead, &context, [&] {
        markSent();
        armReceive();  // the limit is between two chunks of the answer
        checkBodySize();
    });
    if (options.cancelToken) options.cancelToken->setOnCancel([&] { abortAs(HttpErrorKind::cancel); });

    ReplyEnd end(raw);
    const bool ended = co_await end;
    timers.stopAll();
    if (options.cancelToken) options.cancelToken->setOnCancel({});
    if (!ended) {
        (void)reply.release();  // destroyed already, with the client's network access manager
        throw ClientGone{HttpError(HttpErrorKind::cancel, options, defaultMessage(HttpErrorKind::cancel),
                                   std::nullopt, {},
                                   QStringLiteral("the client went while the request was out"))};
    }

    HttpResponse response;
    response.request = options;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.statusCode = status.isValid() ? status.toInt() : 0;
    response.statusMessage = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!tooLarge) response.body = raw->readAll();
    for (const auto& [name, value] : raw->rawHeaderPairs()) response.headers.append(name, value);

    if (tooLarge)
        throw HttpError(
            HttpErrorKind::badResponse, options, bodyTooLargeMessage(), std::nullopt, {},
            QStringLiteral("answer longer than ") + QString::number(maxBody) + QStringLiteral(" bytes"));
    if (abortedAs) {
        const QString cause = *abortedAs == HttpErrorKind::badCertificate
                                  ? QStringLiteral("certificate rejected for ") + host
                                  : raw->errorString();
        HttpError error(*abortedAs, options, defaultMessage(*abortedAs), std::nullopt, {}, cause);
        if (*abortedAs == HttpErrorKind::badCertificate) error.setCertificateProblem(certificateProblem);
        throw error;
    }
    if (response.statusCode > 0) {
        if (response.statusCode >= 200 && response.statusCode <= 299) co_return response;
        const int code = response.statusCode;
        const bool followable = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        if (followable && redirect && response.headers.contains("Location")) {
            const QUrl target = url.resolved(
                QUrl::fromEncoded(response.headers.valueOr("Location").trimmed(), QUrl::TolerantMode));
            if (target.isValid() && !target.host().isEmpty() &&
                (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))) {
                *redirect = target;
                co_return response;
            }
        }
        throw HttpError(
            HttpErrorKind::badResponse, options,
            QStringLiteral("Status ") + QString::number(response.statusCode) + QStringLiteral(" error"),
            response, {}, raw->errorString());
    }
    const QNetworkReply::NetworkError networkError = raw->error();
    // Qt fails a request with ContentReSendError only when it wanted to send it again, so that
    // one went out whatever the signals said.
    // A host that closed the connection had accepted it, and a write whose sending is never
    // heard may have gone out on it.
    if (atMostOnce && (networkError == QNetworkReply::ContentReSendError ||
                       (sent && (networkError == QNetworkReply::RemoteHostClosedError ||
                                 kindForNetworkError(networkError) == HttpErrorKind::connectionError)) ||
                       (sendingUnheard && networkError == QNetworkReply::RemoteHostClosedError))) {
        throw HttpError(HttpErrorKind::connectionError, options, unknownOutcomeMessage(), std::nullopt, {},
                        raw->errorString());
    }
    const HttpErrorKind kind = kindForNetworkError(networkError);
    const QString message =
        kind == HttpErrorKind::connectionError ? raw->errorString() : defaultMessage(kind);
    HttpError error(kind, options, message, std::nullopt, {}, raw->errorString());
    if (kind == HttpErrorKind::badCertificate) error.setCertificateProblem(certificateProblem);
    throw error;
}
}  // namespace

}  // namespace vk::http
