/*
 * Reads four-part versions, compares them, and asks a site once for the newest one. A
 * TznVersionChecker goes from its start timer to buscar, then to recebido when the reply ends,
 * where LerDescritor turns the XML into version and priority. Success and failure come together in
 * reportar, which calls the notifier and lets the object delete itself. Aborting the reply for
 * size or time also ends in recebido and counts as a failure.
 */
#include "app/znVersion.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <stdexcept>

TznVersionInfo VersaoPrograma;

const QString TznVersionChecker::MsgFalha = QStringLiteral("Não foi possível verificar por novas versões.");

namespace {

// Pieces of a delimited text as the version record is read: "." and blanks separate, a
// double-quoted run is one piece (two quotes inside stand for one).
QStringList pecas(const QString &text)
{
    QStringList out;
    const QString t = text.trimmed();
    int i = 0;
    const int n = int(t.size());
    // n itself is allowed so that a final "." still gives an empty last piece: "1.2." becomes "1",
    // "2" and "".
    while (i <= n) {
        while (i < n && t.at(i).isSpace())
            ++i;
        QString piece;
        if (i < n && t.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (t.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && t.at(i + 1) == QLatin1Char('"')) {
                        piece += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece += t.at(i++);
            }
        }
        while (i < n && t.at(i) != QLatin1Char('.') && !t.at(i).isSpace())
            piece += t.at(i++);
        out << piece;
        while (i < n && t.at(i).isSpace())
            ++i;
        if (i < n && t.at(i) == QLatin1Char('.'))
            ++i;
        else if (i >= n)
            break;
    }
    return out;
}

int inteiro(const QString &piece)
{
    bool ok = false;
    const int v = piece.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("'" + piece.toStdString() + "' is not a valid integer value");
    return v;
}

// The text of the current element and its children. An entity that is not resolved (an
// external one) is no text to take as a version.
QString textoDoElemento(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    // The reader stands on the element's own start tag, so depth 1 is that element; stopping at
    // its end tag leaves the reader ready for the next sibling.
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::Characters: text += xml.text(); break;
        case QXmlStreamReader::EntityReference:
            if (xml.text().isEmpty())
                throw std::runtime_error("unresolved entity");
            text += xml.text();
            break;
        default: break;
        }
    }
    return text;
}

} // namespace

// Blank text leaves the default version. Pieces after the fourth are ignored; fewer than four, or
// one of the four that is no integer, raise std::invalid_argument.
TznVersionInfo::TznVersionInfo(const QString &StrVersion)
{
    if (StrVersion.trimmed().isEmpty())
        return;
    const QStringList p = pecas(StrVersion);
    if (p.size() < 4)
        throw std::invalid_argument("List index out of bounds");
    Major = inteiro(p.at(0));
    Minor = inteiro(p.at(1));
    Release = inteiro(p.at(2));
    Build = inteiro(p.at(3));
}

QString TznVersionInfo::AsString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Major).arg(Minor).arg(Release).arg(Build);
}

bool TznVersionInfo::Greater(const TznVersionInfo &anOther) const
{
    if (Major != anOther.Major)
        return Major > anOther.Major;
    if (Minor != anOther.Minor)
        return Minor > anOther.Minor;
    if (Release != anOther.Release)
        return Release > anOther.Release;
    return Build > anOther.Build;
}

TznVersionChecker::TznVersionChecker(const QString &anUrl, IznSiteVersionNotifier *aVersionNotifier, int WaitTime,
                                     QObject *anOwner, int LimitMs)
    : QObject(anOwner), m_url(anUrl), m_notifier(aVersionNotifier), m_limite(LimitMs)
{
    // Starting through the event loop, even with a wait of 0, keeps the notifier from being called
    // while the constructor runs.
    QTimer::singleShot(qMax(0, WaitTime), this, &TznVersionChecker::buscar);
}

TznVersionChecker::~TznVersionChecker()
{
    if (m_reply) {
        // abort emits finished; without the disconnect first, recebido would run on an object
        // being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

// Both results are assigned only after the checks have passed, so they are unchanged when this
// throws.
void TznVersionChecker::LerDescritor(const QByteArray &aXml, TznVersionInfo &aVersao, TznUpdatePriority &aPrioridade)
{
    // QXmlStreamReader resolves no external entity and loads no DTD.
    QXmlStreamReader xml(aXml);
    bool temVersao = false;
    QString versao;
    QString prioridade;
    // The root's own children; the root's name is not checked.
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"versao") {
                versao = textoDoElemento(xml);
                temVersao = true;
            } else if (xml.name() == u"prioridade") {
                prioridade = textoDoElemento(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Read to the end so that a malformed tail is still an error.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throw std::runtime_error(xml.errorString().toStdString());
    // A blank version (also what an external entity leaves, since none is loaded) is a
    // broken descriptor, not version 1.0.0.0.
    if (!temVersao || versao.trimmed().isEmpty())
        throw std::runtime_error("no versao");
    aVersao = TznVersionInfo(versao);
    const QString p = prioridade.trimmed();
    // A missing or unknown priority counts as upNormal.
    aPrioridade = p == QLatin1String("1") ? upUrgent : p == QLatin1String("2") ? upRequired : upNormal;
}

void TznVersionChecker::buscar()
{
    const QUrl url(m_url);
    if (m_url.trimmed().isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        reportar(MsgFalha);
        return;
    }
    m_rede = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    m_reply = m_rede->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &TznVersionChecker::recebido);
    // Stops an oversized body while it is still arriving, instead of after the whole of it is held
    // in memory.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > TamanhoMaximo && m_reply)
            m_reply->abort();
    });
    // The whole transfer, not only a silence, is limited.
    QTimer::singleShot(m_limite, Qt::PreciseTimer, this, [this] {
        // Null here means that recebido already took the reply, and the timer has nothing to do.
        if (m_reply)
            m_reply->abort();
    });
}

void TznVersionChecker::recebido()
{
    QNetworkReply *reply = m_reply;
    // Cleared first, so that the time limit and the destructor no longer touch a finished reply.
    // The reply is deleted later because this runs inside its own signal.
    m_reply = nullptr;
    reply->deleteLater();
    // Without an HTTP status the value is 0, which falls outside 200 to 299.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        reportar(MsgFalha);
        return;
    }
    // The one extra byte tells a body of exactly the limit from a longer one without reading the
    // rest.
    const QByteArray body = reply->read(TamanhoMaximo + 1);
    if (body.size() > TamanhoMaximo) {
        reportar(MsgFalha);
        return;
    }
    try {
        LerDescritor(body, m_versao, m_prioridade);
        reportar(QString());
    } catch (const std::exception &) {
        reportar(MsgFalha);
    }
}

void TznVersionChecker::reportar(const QString &anError)
{
    // Only the first outcome reaches the notifier.
    if (m_reportado)
        return;
    m_reportado = true;
    m_erro = anError;
    if (!anError.isEmpty()) {
        m_versao = TznVersionInfo();
        m_prioridade = upNormal;
    }
    if (m_notifier)
        m_notifier->VersionLoaded(m_versao, m_prioridade, m_erro);
    // The checker ends itself after reporting, so its pointer must not be used later; deleteLater
    // lets the calling method finish first.
    deleteLater();
}
