/*
 * Serves scripted HTTP replies to a client under test, from the event loop of the thread that made
 * it. The constructor starts listening; a socket collects bytes until the blank line that ends the
 * headers, and then the request is counted, logged and answered. The answer is looked up at that
 * moment, so a test may change Body, Status or a preset between requests, but nothing is served
 * unless the event loop runs.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1: each request gets the answer preset for its path (status
// and body, or no answer at all: the connection stays open and silent), else the default
// Status and Body. Every request's path is logged, as it came.

#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class HttpTestServer
{
public:
    HttpTestServer()
    {
        // No port is given, so the system picks a free one and Url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // Kept between readyRead signals, because the headers may arrive in several
                // pieces.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    ++Requests;
                    RequestLine = buffer->left(buffer->indexOf("\r\n"));
                    buffer->clear();
                    // "GET /a%20b HTTP/1.1" gives "/a%20b"; a line without a space gives an empty
                    // path.
                    const QByteArray path = RequestLine.split(' ').value(1);
                    Log << path;
                    const auto preset = m_paths.constFind(path);
                    const bool silent = preset != m_paths.cend() ? preset->silent : Silent;
                    // By now the request has been counted and logged, so a test can see that a
                    // silent one arrived.
                    if (silent)
                        return;
                    const int status = preset != m_paths.cend() ? preset->status : Status;
                    const QByteArray body = preset != m_paths.cend() ? preset->body : Body;
                    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n"
                                       "Content-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                                       + QByteArray::number(body.size()) + "\r\n\r\n" + body;
                    s->write(reply);
                    // Closes only after the bytes just written have gone out.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString Url(const QString &path = QStringLiteral("/quarelo plus/5.0/update.xml")) const
    {
        QUrl u;
        u.setScheme(QStringLiteral("http"));
        u.setHost(QStringLiteral("127.0.0.1"));
        u.setPort(m_server.serverPort());
        // Takes the decoded form: a "%20" passed in here would become a literal percent sign.
        u.setPath(path);
        return u.toString();
    }

    // The answer to requests for one path (as sent, percent-encoding included).
    void Answer(const QByteArray &path, int status, const QByteArray &body) { m_paths[path] = {status, body, false}; }
    void AnswerSilently(const QByteArray &path) { m_paths[path] = {0, QByteArray(), true}; }

    // The descriptor's usual form.
    static QByteArray Descritor(const QByteArray &versao, const QByteArray &prioridade = "0")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<atualizacao>\n  <versao>" + versao
               + "</versao>\n  <prioridade>" + prioridade + "</prioridade>\n</atualizacao>\n";
    }

    QByteArray Body;
    int Status = 200;
    bool Silent = false;
    int Requests = 0;
    QByteArray RequestLine;
    QList<QByteArray> Log;

private:
    struct Preset
    {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };
    QMap<QByteArray, Preset> m_paths;
    // Declared last, so it is destroyed first, with its sockets, while the members their handlers
    // read still exist.
    QTcpServer m_server;
};
