#include <messaging/httpclient.h>
#include <support/httpsserver.h>
#include <support/test.h>

#include <QTcpServer>

namespace {

using Body = std::optional<QByteArray>;
using End = Reply::End;

QUrl address(quint16 port, const QString &text = u"https://127.0.0.1:%1/a"_s)
{
    return QUrl(text.arg(port));
}

HttpAnswer answerTo(HttpClient &client, const QUrl &url, const QByteArray &body = "a=b")
{
    return client.post({url, u"user"_s, u"pass:word"_s, body});
}

const QSslConfiguration trust = Certificate::loopback().trust();
const QByteArray wholeAnswer = Reply::answer("whole");

} // namespace

class tst_httpclient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsExactlyOneRequestWhateverTheServerDoes_data()
    {
        const HttpLimits limits{10s, 20s, 1s, 1000};
        const HttpLimits silent{300ms, 1h, 1s, 1000};
        const QByteArray head = "HTTP/1.1 201 Created\r\n";
        const QByteArray headers = "WWW-Authenticate: Basic realm=\"SMS\"\r\nLocation: https://127.0.0.1:" +
                                   QByteArray::number(m_other.port()) + "/b\r\n";
        const Table<Reply, Body, HttpLimits> row;
        for (const char *status :
             {"200 OK", "400 Bad Request", "401 Unauthorized", "404 Not Found", "500 Internal Server Error",
              "599 Unknown", "302 Found", "303 See Other", "307 Temporary Redirect", "308 Permanent Redirect",
              "407 Proxy Authentication Required"})
            row(status, {Reply::answer("why", status, headers)}, "why", limits);
        const QByteArray chunked = head + "Transfer-Encoding: Chunked\r\n\r\n";
        row("chunks", {chunked + "3;x=y\r\nwho\r\n02\r\nle\r\n0\r\nX: y\r\n\r\n"}, "whole", limits);
        row("too much in chunks", {chunked + "3E8\r\n" + QByteArray(1000, 'x') + "\r\n1\r\nx\r\n0\r\n\r\n"},
            {}, limits);
        row("news before the answer",
            {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: a\r\n\r\n" + wholeAnswer},
            "whole", limits);
        row("only news", {"HTTP/1.1 100 Continue\r\n\r\n", End::Close}, {}, limits);
        row("another protocol", {"HTTP/1.1 101 Switching Protocols\r\n\r\n"}, {}, silent);
        row("a body up to the end", {head + "Connection: close\r\n\r\nwhole", End::Close}, "whole", limits);
        row("closed after reading", {{}, End::Close}, {}, limits);
        row("half a head", {head, End::Close}, {}, limits);
        row("half a body", {wholeAnswer.chopped(2), End::Close}, {}, limits);
        row("half a refusal", {Reply::answer("why", "400 Bad Request").chopped(2), End::Close}, {}, limits);
        row("something else", {"+OK ready\r\n", End::Close}, {}, limits);
        row("the longest body", {Reply::answer(QByteArray(1000, 'x'))}, QByteArray(1000, 'x'), limits);
        row("too long a body", {Reply::answer(QByteArray(1001, 'x'))}, {}, limits);
        row("silence", {}, {}, silent);
        row("all in all too long", {}, {}, {1h, 1s, 1s, 1000});
    }
    void sendsExactlyOneRequestWhateverTheServerDoes()
    {
        const auto [reply, expected, limits] = Table<Reply, Body, HttpLimits>::cells();
        HttpsServer server;
        HttpClient client(trust, limits);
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
        HttpsServer server;
        server.setReply({Reply::answer("", "200 OK", "Set-Cookie: a=b\r\n")});
        HttpClient client(trust);
        for (const QByteArray &body : {"a=b&c"_ba, QByteArray()}) {
            QCOMPARE(answerTo(client, address(server.port()), body).status, 200);
            const QByteArray expected =
                "POST /a HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) +
                "\r\nAuthorization: Basic dXNlcjpwYXNzOndvcmQ=\r\n"
                "User-Agent: Oblino\r\nAccept-Encoding: identity\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nContent-Type: application/x-www-form-urlencoded\r\n";
            QCOMPARE(server.requests().constLast().head, expected);
            QCOMPARE(server.requests().constLast().body, body);
        }
    }

    void losesNothingToAServerThatEndsConnections_data()
    {
        const Table<End, unsigned long> row;
        row("TLS, while the next one leaves", End::CloseNotify, 0);
        row("TLS, before the next one leaves", End::CloseNotify, 5);
        row("TCP, while the next one leaves", End::Drop, 0);
        row("TCP, just when the next one leaves", End::Drop, 1);
        row("TCP, mostly before the next one leaves", End::Drop, 3);
    }
    void losesNothingToAServerThatEndsConnections()
    {
        const auto [end, pause] = Table<End, unsigned long>::cells();
        HttpsServer server;
        HttpClient client(trust, {1s});
        server.setReply({wholeAnswer, end});
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(answerTo(client, address(server.port())).body, "whole");
            QThread::msleep(pause);
        }
        QCOMPARE(server.requests().size(), 60);
    }

    void usesConnectionsAgainOfAServerThatKeepsThem()
    {
        HttpsServer server;
        HttpClient client(trust, {30s, 60s, 200ms});
        server.setReply({wholeAnswer});
        const QDeadlineTimer latest(20s);
        while (server.requests().size() < server.connections() + 50) {
            QVERIFY2(!latest.hasExpired(), QByteArray::number(server.connections()).constData());
            QCOMPARE(answerTo(client, address(server.port())).body, "whole");
        }
        const auto requests = server.requests().size();
        const int connections = server.connections();
        server.setReply({{}, End::Close});
        QVERIFY(!answerTo(client, address(server.port())).body);
        server.setReply({wholeAnswer});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(answerTo(client, address(server.port())).body, "whole");
        QCOMPARE(server.requests().size(), requests + 4);
        QVERIFY(server.connections() >= connections + 3);
    }

    void sendsNothingToAServerThatItCannotTrust()
    {
        const Certificate stranger(u"IP:127.0.0.1"_s);
        const Certificate other(u"DNS:example.org,IP:127.0.0.2"_s);
        for (const auto &[shown, trusted] : {std::pair(&stranger, &other), {&other, &other}}) {
            HttpsServer server(*shown);
            server.setReply({wholeAnswer});
            HttpClient client(trusted->trust());
            const HttpAnswer answer = answerTo(client, address(server.port()));
            QVERIFY(!answer.body && !answer.error.isEmpty());
            QCOMPARE(server.requests().size(), 0);
        }
    }

    void connectsToNoOtherAddress()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        HttpClient client(trust, {1s});
        for (const QString &url : {u"http://127.0.0.1:%1/a"_s, u"127.0.0.1:%1"_s,
                                   u"https://user@127.0.0.1:%1/a"_s, u"https://:word@127.0.0.1:%1/a"_s}) {
            const HttpAnswer answer = answerTo(client, address(server.serverPort(), url));
            QVERIFY(!answer.body && !answer.error.isEmpty());
        }
        QCoreApplication::processEvents();
        QVERIFY(!server.hasPendingConnections());
    }

    void endsAtOnceAndTellsOfWhatWasUnderWay()
    {
        HttpsServer silent;
        HttpClient client(trust);
        auto answer =
            std::async(std::launch::async, [&] { return answerTo(client, address(silent.port())); });
        QTRY_COMPARE(silent.requests().size(), 1);
        const QDeadlineTimer latest(1000);
        client.stop();
        QCOMPARE(answer.get().error, u"The program is ending."_s);
        QCOMPARE(answerTo(client, address(silent.port())).error, u"The program is ending."_s);
        QVERIFY(!latest.hasExpired());
        QCOMPARE(silent.connections(), 1);
    }

private:
    HttpsServer m_other;
};

OBLINO_TEST(tst_httpclient, QCoreApplication)

#include "tst_httpclient.moc"
