#pragma once
// A tiny HTTP server on 127.0.0.1 for the update descriptor: each request gets the preset
// status and body, or no answer at all (the connection stays open and silent).

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class HttpTestServer
{
public:
    HttpTestServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    ++Requests;
                    RequestLine = buffer->left(buffer->indexOf("\r\n"));
                    buffer->clear();
                    if (Silent)
                        return;
                    QByteArray reply = "HTTP/1.1 " + QByteArray::number(Status) + " X\r\n"
                                       "Content-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                                       + QByteArray::number(Body.size()) + "\r\n\r\n" + Body;
                    s->write(reply);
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
        u.setPath(path);
        return u.toString();
    }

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

private:
    QTcpServer m_server;
};
