#include <platform/httpclient.h>
#include <support/httpsserver.h>
#include <support/table.h>
#include <support/testmain.h>

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpServer>

#include <future>
#include <thread>

using namespace oblino;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Body = std::optional<QByteArray>;
using End = Reply::End;

QUrl address(quint16 port, const QString &text = u"https://127.0.0.1:%1/a"_s)
{
    return QUrl(text.arg(port));
}

HttpAnswer answerTo(HttpClient &client, const QUrl &url, const QByteArray &body = "a=b")
{
    auto promise = std::make_shared<std::promise<HttpAnswer>>();
    std::future<HttpAnswer> answer = promise->get_future();
    client.post({url, u"user"_s, u"pass:word"_s, body},
                [promise](const HttpAnswer &told) { promise->set_value(told); });
    if (answer.wait_for(30s) != std::future_status::ready)
        qFatal("no answer");
    return answer.get();
}

const Certificate &authority()
{
    static const Certificate made = Certificate::authority();
    return made;
}

const QByteArray wholeAnswer = Reply::answer("whole");

} // namespace

class tst_httpclient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void sendsExactlyOneRequestWhateverTheServerDoes_data()
    {
        const HttpLimits limits{10s, 20s, 5s, 1000};
        const QByteArray head = "HTTP/1.1 201 Created\r\n";
        const QByteArray elsewhere =
            "Location: https://127.0.0.1:" + QByteArray::number(m_other.port()) + "/b\r\n";
        const Table<Reply, Body, HttpLimits> row;
        for (const char *status :
             {"200 OK", "400 Bad Request", "401 Unauthorized", "403 Forbidden", "404 Not Found",
              "405 Method Not Allowed", "409 Conflict", "410 Gone", "429 Too Many Requests",
              "500 Internal Server Error", "501 Not Implemented", "503 Service Unavailable", "599 Unknown"})
            row(status, {Reply::answer("why", status)}, "why", limits);
        row("a challenge",
            {Reply::answer("why", "401 Unauthorized", "WWW-Authenticate: Basic realm=\"SMS\"\r\n")}, "why",
            limits);
        for (const char *status : {"301 Moved", "302 Found", "303 See Other"})
            row(status, {Reply::answer("elsewhere", status, elsewhere)}, "elsewhere", limits);
        for (const char *status : {"307 Temporary Redirect", "308 Permanent Redirect"})
            row(status, {Reply::answer("elsewhere", status, elsewhere)}, {}, limits);
        row("an empty body", {Reply::answer("")}, "", limits);
        row("no body", {"HTTP/1.1 204 No Content\r\n\r\n"}, "", limits);
        row("a body up to the end", {head + "Connection: close\r\n\r\nwhole", End::Close}, "whole", limits);
        row("chunks", {head + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1\r\nc\r\n0\r\n\r\n"}, "abc",
            limits);
        row("closed after reading", {{}, End::Close}, {}, limits);
        row("reset after reading", {{}, End::Reset}, {}, limits);
        row("half a head", {head, End::Close}, {}, limits);
        row("half a body", {wholeAnswer.chopped(2), End::Close}, {}, limits);
        row("half a refusal", {Reply::answer("why", "400 Bad Request").chopped(2), End::Close}, {}, limits);
        row("something else", {"+OK ready\r\n", End::Close}, {}, limits);
        row("the longest body", {Reply::answer(QByteArray(1000, 'x'))}, QByteArray(1000, 'x'), limits);
        row("too long a body", {Reply::answer(QByteArray(1001, 'x'))}, {}, limits);
        row("silence", {}, {}, {1s, 1h, 5s, 1000});
        row("drop by drop", {head + "Content-Length: 900\r\n\r\n", End::Keep, QByteArray(900, 'x')}, {},
            {1h, 1s, 5s, 1000});
    }
    void sendsExactlyOneRequestWhateverTheServerDoes()
    {
        const auto [reply, expected, limits] = Table<Reply, Body, HttpLimits>::cells();
        HttpsServer server(m_certificate);
        HttpClient client(authority().trust(), limits);
        server.setReply(reply);
        const HttpAnswer answer = answerTo(client, address(server.port()), "first");
        QCOMPARE(answer.body, expected);
        QCOMPARE(answer.error.isEmpty(), expected.has_value());
        server.setReply({wholeAnswer});
        QCOMPARE(answerTo(client, address(server.port()), "next").body, "whole");
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(0).body, "first");
        QCOMPARE(m_other.connections(), 0);
    }

    void sendsTheFormAndTheCredentialsAndNothingElse()
    {
        HttpsServer server(m_certificate);
        server.setReply({Reply::answer("", "200 OK", "Set-Cookie: a=b\r\nConnection: keep-alive\r\n")});
        HttpClient client(authority().trust());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(answerTo(client, address(server.port()), QByteArray(i, '&')).status, 200);
            const Request request = server.requests().constLast();
            QCOMPARE(request.line(), "POST /a HTTP/1.1");
            QCOMPARE(request.body, QByteArray(i, '&'));
            QCOMPARE(request.header("Content-Type"), "application/x-www-form-urlencoded");
            QCOMPARE(request.header("Authorization"), "Basic dXNlcjpwYXNzOndvcmQ=");
            QCOMPARE(request.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
            QCOMPARE(request.header("Cookie"), "");
        }
        QCOMPARE(server.connections(), 1);
    }

    void usesNoConnectionThatWasIdleForLong()
    {
        HttpsServer server(m_certificate);
        server.setReply({wholeAnswer});
        HttpClient client(authority().trust(), {30s, 60s, 1ms});
        QCOMPARE(answerTo(client, address(server.port())).body, "whole");
        QThread::msleep(5);
        QCOMPARE(answerTo(client, address(server.port())).body, "whole");
        QCOMPARE(server.connections(), 2);
    }

    void sendsNothingToAServerThatItCannotTrust_data()
    {
        const Table<Certificate, QSslConfiguration, QString, bool> row;
        const QString https = u"https://127.0.0.1:%1/a"_s;
        const Certificate stranger = Certificate::authority();
        row("a name of the certificate", m_certificate, authority().trust(), u"https://localhost:%1/a"_s,
            true);
        row("an unknown authority", stranger.issue("IP:127.0.0.1"), authority().trust(), https, false);
        row("the system's authorities", m_certificate, QSslConfiguration::defaultConfiguration(), https,
            false);
        row("another name", authority().issue("DNS:example.org,IP:127.0.0.2"), authority().trust(), https,
            false);
    }
    void sendsNothingToAServerThatItCannotTrust()
    {
        const auto [certificate, tls, url, trusted] =
            Table<Certificate, QSslConfiguration, QString, bool>::cells();
        HttpsServer server(certificate);
        server.setReply({wholeAnswer});
        HttpClient client(tls);
        const HttpAnswer answer = answerTo(client, address(server.port(), url));
        QCOMPARE(answer.body.has_value(), trusted);
        QCOMPARE(answer.error.isEmpty(), trusted);
        QCOMPARE(server.requests().size(), trusted ? 1 : 0);
    }

    void connectsToNoOtherAddress()
    {
        HttpsServer server(m_certificate);
        HttpClient client(authority().trust());
        for (const QString &url : {u"http://127.0.0.1:%1/a"_s, u"https:///a?%1"_s, u"127.0.0.1:%1"_s,
                                   u"https://user@127.0.0.1:%1/a"_s, u"https://:word@127.0.0.1:%1/a"_s}) {
            const HttpAnswer answer = answerTo(client, address(server.port(), url));
            QVERIFY(!answer.body && !answer.error.isEmpty());
        }
        QCOMPARE(server.connections(), 0);
    }

    void takesLittleOfAHugeAnswer()
    {
        constexpr qsizetype huge = 30 << 20;
        HttpsServer server(m_certificate);
        server.setReply({Reply::answer(QByteArray(huge, 'x'))});
        HttpClient client(authority().trust());
        QCOMPARE(answerTo(client, address(server.port())).body, Body());
        QTRY_COMPARE(server.ended(), 1);
        QVERIFY2(server.written() < huge / 3, QByteArray::number(server.written()).constData());
    }

    void tellsOfEveryRequestOnceOnItsOwnThread()
    {
        HttpsServer server(m_certificate);
        server.setReply({wholeAnswer});
        HttpClient client(authority().trust());
        std::mutex mutex;
        QList<QThread *> threads;
        std::vector<std::thread> callers;
        for (int i = 0; i < 4; ++i) {
            callers.emplace_back([&] {
                for (int n = 0; n < 10; ++n)
                    client.post({address(server.port()), {}, {}, {}}, [&](const HttpAnswer &answer) {
                        const std::lock_guard lock(mutex);
                        threads += answer.body == "whole" ? QThread::currentThread() : nullptr;
                    });
            });
        }
        for (std::thread &caller : callers)
            caller.join();
        const auto told = [&] {
            const std::lock_guard lock(mutex);
            return threads.size();
        };
        QTRY_COMPARE(told(), 40);
        QCOMPARE(threads.count(threads.constFirst()), 40);
        QVERIFY(threads.constFirst() && threads.constFirst() != QThread::currentThread());
        QCOMPARE(server.requests().size(), 40);
    }

    void endsAtOnceAndTellsOfWhatWasUnderWay_data()
    {
        const Table<bool> row;
        row("while the server is silent", true);
        row("while there is no connection yet", false);
    }
    void endsAtOnceAndTellsOfWhatWasUnderWay()
    {
        const auto [speaksTls] = Table<bool>::cells();
        HttpsServer server(m_certificate);
        QTcpServer deaf;
        QVERIFY(deaf.listen(QHostAddress::LocalHost));
        auto client = std::make_unique<HttpClient>(authority().trust());
        QList<HttpAnswer> told;
        const quint16 port = speaksTls ? server.port() : deaf.serverPort();
        client->post({address(port), {}, {}, {}}, [&](const HttpAnswer &answer) { told += answer; });
        if (speaksTls)
            QTRY_COMPARE(server.requests().size(), 1);
        else
            QTRY_VERIFY(deaf.hasPendingConnections());
        QElapsedTimer timer;
        timer.start();
        client->stop();
        QCOMPARE(told.size(), 1);
        client->post({address(port), {}, {}, {}}, [&](const HttpAnswer &answer) { told += answer; });
        client.reset();
        QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(told.size(), 2);
        for (const HttpAnswer &answer : told)
            QVERIFY(!answer.body && !answer.error.isEmpty());
    }

private:
    const Certificate m_certificate = authority().issue("DNS:localhost,IP:127.0.0.1");
    HttpsServer m_other{m_certificate};
};

OBLINO_TEST(tst_httpclient, QCoreApplication)

#include "tst_httpclient.moc"
