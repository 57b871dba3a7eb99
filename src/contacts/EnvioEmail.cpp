/*
 * Sends a plain-text message with attachments over SMTP through libcurl. EnviarMensagemEmail
 * checks the account, addresses and files first, builds one Envelope with finished headers and
 * body, and hands it to tentar until an attempt succeeds, an error rules out a repeat or the
 * attempts run out. Each attempt uses a curl handle of its own and follows the server's replies
 * through curl's trace, which helps to decide whether repeating could deliver the message twice.
 * The helpers above them encode text for the headers. The path of the certificate file is shared
 * state behind a mutex.
 */
#include "contacts/EnvioEmail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// Guards g_certificados; certificados() returns a copy made under the lock, so a sender never
// reads the string while it is being replaced.
std::mutex g_certificadosMutex;
QString g_certificados;

QString certificados()
{
    std::lock_guard<std::mutex> lock(g_certificadosMutex);
    return g_certificados;
}

void iniciarCurl()
{
    static std::once_flag once;
    // The global setup has to be complete before the first handle is made; call_once makes threads
    // arriving together wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool asciiImprimivel(const QString &s)
{
    // Tabs and line breaks fall below 0x20 and fail the test too; an empty text passes.
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 39 bytes of UTF-8 each, cut between characters and
// folded onto lines of their own, so every line stays within 78 characters.
QByteArray palavrasCodificadas(const QString &aTexto)
{
    QList<QByteArray> palavras;
    QByteArray atual;
    for (qsizetype i = 0; i < aTexto.size();) {
        // A surrogate pair is taken as one unit, since half of it cannot be converted to UTF-8.
        const qsizetype n = aTexto.at(i).isHighSurrogate() && i + 1 < aTexto.size() ? 2 : 1;
        const QByteArray c = aTexto.mid(i, n).toUtf8();
        // 39 bytes become 52 base64 characters without padding, and the 12 characters around them
        // make a word of 64, within the 75 that RFC 2047 allows.
        if (atual.size() + c.size() > 39) {
            palavras << atual;
            atual.clear();
        }
        atual += c;
        i += n;
    }
    if (!atual.isEmpty() || palavras.isEmpty())
        palavras << atual;
    QByteArray r;
    for (const QByteArray &p : palavras) {
        // Readers drop the white space between neighbouring encoded words, so the fold adds no
        // blank to the decoded text.
        if (!r.isEmpty())
            r += "\r\n ";
        r += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return r;
}

// A free-text header value (the subject).
QByteArray textoCabecalho(const QString &aTexto)
{
    const QString t = TextoEmUmaLinha(aTexto);
    // Plain text holding "=?" is encoded as well, or a reader could take it for an encoded word.
    // Long ASCII text is encoded to get it folded: 71 characters give words of 39 and 32 bytes.
    if (asciiImprimivel(t) && !t.contains(QLatin1String("=?")) && t.size() <= 70)
        return t.toLatin1();
    return palavrasCodificadas(t);
}

// The display name of an address header: as it is, quoted or encoded, as it needs.
QByteArray nomeExibicao(const QString &aNome)
{
    static const QRegularExpression atomos(QStringLiteral("^[A-Za-z0-9!#$%&'*+\\-/=?^_`{|}~ ]*$"));
    const QString nome = TextoEmUmaLinha(aNome).trimmed();
    if (!asciiImprimivel(nome) || nome.contains(QLatin1String("=?")))
        return palavrasCodificadas(nome);
    // An empty name matches here and comes back empty, which EnviarMensagemEmail takes to mean an
    // address without a display name.
    if (atomos.match(nome).hasMatch())
        return nome.toLatin1();
    QString q = nome;
    // Backslashes are doubled first; in the other order, the ones added before the quotes would be
    // doubled as well.
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + q.toLatin1() + '"';
}

// The bare address, or empty when it cannot go into an envelope or a header as it is.
QString enderecoValido(QString aEndereco)
{
    static const QRegularExpression forma(QStringLiteral("^[^\\s<>(),;:\"\\[\\]\\\\@]+@[^\\s<>(),;:\"\\[\\]\\\\@]+$"));
    aEndereco = aEndereco.trimmed();
    if (aEndereco.startsWith(QLatin1Char('<')) && aEndereco.endsWith(QLatin1Char('>')))
        aEndereco = aEndereco.mid(1, aEndereco.size() - 2);
    // Both sides of the pattern exclude "@", so exactly one is accepted. The pattern's "$" also
    // matches before a final line feed, which the ASCII test rules out.
    if (!asciiImprimivel(aEndereco) || !forma.match(aEndereco).hasMatch())
        return QString();
    return aEndereco;
}

QByteArray dataCabecalho()
{
    const QDateTime agora = QDateTime::currentDateTime();
    const int offset = agora.offsetFromUtc() / 60;
    // The sign comes from the whole offset and the digits from absolute values: -180 minutes gives
    // "-0300", and -30 gives "-0030", where the hour alone would have lost the sign.
    const QString zona = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                           std::abs(offset) % 60);
    // The C locale gives the English day and month names that a mail date requires, whatever the
    // user's language.
    return (QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zona).toLatin1();
}

// The file name parameter of an attachment: quoted when short plain ASCII, else in RFC 2231
// pieces of UTF-8, each on a line of its own.
QByteArray parametroNomeArquivo(const QString &aNome)
{
    const QString nome = TextoEmUmaLinha(aNome);
    if (asciiImprimivel(nome) && !nome.contains(QLatin1Char('"')) && !nome.contains(QLatin1Char('\\'))
        && nome.size() <= 50)
        return "filename=\"" + nome.toLatin1() + '"';
    const QByteArray codificado = nome.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    QByteArray r;
    int parte = 0;
    for (qsizetype i = 0; i < codificado.size(); ++parte) {
        qsizetype n = std::min<qsizetype>(50, codificado.size() - i);
        // A %XX triplet stays whole.
        if (n < codificado.size() - i) {
            // If the 50th byte is "%", the piece ends at 49; if the 49th is, it ends at 48. The
            // triplet then opens the next piece.
            if (codificado.at(i + n - 1) == '%')
                n -= 1;
            else if (codificado.at(i + n - 2) == '%')
                n -= 2;
        }
        if (parte > 0)
            r += ";\r\n ";
        // Pieces are numbered from 0, and only the first names the character set, as RFC 2231 lays
        // down.
        r += "filename*" + QByteArray::number(parte) + "*=" + (parte == 0 ? "UTF-8''" : "") + codificado.mid(i, n);
        i += n;
    }
    return r;
}

QByteArray textoCRLF(QString aTexto)
{
    // Line ends are first reduced to a line feed and then expanded, so an existing CR LF pair is
    // not doubled and a lone CR or LF becomes a full pair.
    aTexto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    aTexto.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return aTexto.toUtf8();
}

// Owns a curl string list. curl copies each string on append, so temporaries may be passed, but a
// handle given the list keeps only the pointer: the object must live until the transfer ends.
struct Lista
{
    curl_slist *p = nullptr;
    ~Lista() { curl_slist_free_all(p); }
    void add(const QByteArray &s) { p = curl_slist_append(p, s.constData()); }
};

// What the server said, seen through curl's trace of the incoming lines only (our own
// lines, which carry the login, are never looked at).
struct Conversa
{
    QByteArray ultimaLinha;
    bool dadosIniciados = false;   // the server asked for the message data (354)
};

int rastrear(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *usuario)
{
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    auto *conversa = static_cast<Conversa *>(usuario);
    // One call may bring several lines, and the data has no closing zero, so the given size sets
    // its end.
    for (const QByteArray &linha : QByteArray(dados, qsizetype(tamanho)).split('\n')) {
        const QByteArray l = linha.trimmed();
        if (l.size() < 3 || !std::isdigit(static_cast<unsigned char>(l.at(0))))
            continue;
        // Each reply replaces the one before, so after a failure this holds the server's last word
        // for the error text.
        conversa->ultimaLinha = l;
        if (l.startsWith("354"))
            conversa->dadosIniciados = true;
    }
    return 0;
}

struct Tentativa
{
    bool enviado = false;
    bool repetir = false;
    QString erro;
};

// The message in the form curl takes it. It is built once and passed as const, so repeated
// attempts carry the same Date and Message-ID.
struct Envelope
{
    QByteArray url;
    QByteArray de;
    QList<QByteArray> destinatarios;
    QList<QByteArray> cabecalhos;
    QByteArray corpo;
    QStringList arquivos;
};

Tentativa tentar(const TContaEmail &aConta, const Envelope &e)
{
    Tentativa r;
    std::unique_ptr<CURL, void (*)(CURL *)> h(curl_easy_init(), curl_easy_cleanup);
    if (!h) {
        r.erro = QStringLiteral("Falha ao iniciar o envio.");
        return r;
    }
    CURL *c = h.get();
    // Zeroed so that the first byte later tells whether curl wrote a message of its own.
    char erro[CURL_ERROR_SIZE] = {0};
    Conversa conversa;

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_URL, e.url.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Gives up when less than 1 byte per second moves for 60 seconds. No limit is set on the total
    // time, so a large attachment on a slow line can still finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // curl calls the trace function only in verbose mode; without this, dadosIniciados would stay
    // false and a message could be sent again after its data had gone out.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, rastrear);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &conversa);
    // TLS, when asked, is never optional; the peer and its name are always checked.
    if (!aConta.UsarSSL && aConta.UsarTLS)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no file set, curl keeps its default certificate store.
    const QByteArray ca = QFile::encodeName(certificados());
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const QByteArray usuario = aConta.Usuario.toUtf8();
    const QByteArray senha = aConta.Senha.toUtf8();
    // An account without a user name sends without logging in, and its password is then left
    // unused.
    if (!aConta.Usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }

    curl_easy_setopt(c, CURLOPT_MAIL_FROM, e.de.constData());
    Lista rcpt;
    for (const QByteArray &d : e.destinatarios)
        rcpt.add(d);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.p);
    Lista cabecalhos;
    for (const QByteArray &l : e.cabecalhos)
        cabecalhos.add(l);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.p);

    std::unique_ptr<curl_mime, void (*)(curl_mime *)> mime(curl_mime_init(c), curl_mime_free);
    curl_mimepart *texto = curl_mime_addpart(mime.get());
    curl_mime_data(texto, e.corpo.constData(), size_t(e.corpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    // Quoted-printable keeps the body in short ASCII lines, whatever the length or accents of the
    // text.
    curl_mime_encoder(texto, "quoted-printable");
    QMimeDatabase tipos;
    for (const QString &arquivo : e.arquivos) {
        curl_mimepart *parte = curl_mime_addpart(mime.get());
        // Only the file name is handed over here; curl reads the content during the transfer, so
        // the file must stay in place until then.
        curl_mime_filedata(parte, QFile::encodeName(arquivo).constData());
        // The type comes from the extension alone, without opening the file.
        curl_mime_type(parte, tipos.mimeTypeForFile(arquivo, QMimeDatabase::MatchExtension).name().toLatin1().constData());
        curl_mime_encoder(parte, "base64");
        curl_slist *disposicao = curl_slist_append(
            nullptr, ("Content-Disposition: inline;\r\n " + parametroNomeArquivo(QFileInfo(arquivo).fileName())).constData());
        // The final 1 passes ownership of the list to the part, so it must not be freed here or
        // held in a Lista.
        curl_mime_headers(parte, disposicao, 1);
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        r.enviado = true;
        return r;
    }
    // The code is the server's last reply, or 0 when there was none. By the rules below, 451 is
    // repeated even after the data and 550 is not; a failed connection with code 0 is repeated,
    // but a timeout after 354 is not.
    long codigo = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
    r.erro = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc));
    const QString linha = QString::fromUtf8(conversa.ultimaLinha);
    // Adds the server's own words to a refusal, unless curl's message already contains them.
    if (codigo >= 400 && !linha.isEmpty() && !r.erro.contains(linha))
        r.erro += QStringLiteral(" (") + linha + QLatin1Char(')');

    // A refusal (4xx) means the server kept nothing. Past the request for the data, a
    // failure without a clear refusal may still have been delivered: never sent twice.
    if (codigo >= 400 && codigo < 500)
        r.repetir = true;
    else if (!conversa.dadosIniciados && codigo < 400)
        r.repetir = rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_SEND_ERROR
                    || rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING;
    return r;
}

} // namespace

QString TextoEmUmaLinha(const QString &aTexto)
{
    QString t = aTexto;
    // The pair goes first so that it becomes one blank and not two. Header values rely on this,
    // because a line break left inside would end the header early.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

QStringList DividirEnderecosEmail(const QString &aTexto)
{
    // A comma does not separate: "a,b" stays one item, which enderecoValido would refuse.
    static const QRegularExpression separadores(QStringLiteral("[;\\s]+"));
    return aTexto.split(separadores, Qt::SkipEmptyParts);
}

void DefinirCertificadosEmail(const QString &aArquivoPem)
{
    // tentar reads the path for each attempt, so a change made during a send applies from its next
    // attempt.
    std::lock_guard<std::mutex> lock(g_certificadosMutex);
    g_certificados = aArquivoPem;
}

TResultadoEnvioEmail EnviarMensagemEmail(const TContaEmail &aConta, const TMensagemEmail &aMensagem)
{
    TResultadoEnvioEmail resultado;
    auto falha = [&resultado](const QString &erro) {
        resultado.Erro = erro;
        return resultado;
    };

    // Colons, slashes and "@" are excluded because the name goes straight into the URL, where they
    // would change its parts. An empty name fails as well.
    static const QRegularExpression nomeHost(QStringLiteral("^[A-Za-z0-9._-]+$"));
    const QString host = aConta.SMTP.trimmed();
    if (!nomeHost.match(host).hasMatch())
        return falha(QStringLiteral("Servidor SMTP inválido: \"%1\".").arg(TextoEmUmaLinha(host)));
    if (aConta.Porta < 0 || aConta.Porta > 65535)
        return falha(QStringLiteral("Porta SMTP inválida: %1.").arg(aConta.Porta));
    const QString remetente = enderecoValido(aConta.Email);
    if (remetente.isEmpty())
        return falha(QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(TextoEmUmaLinha(aConta.Email)));

    Envelope e;
    // Port 0 leaves the scheme's own port.
    e.url = (aConta.UsarSSL ? "smtps://" : "smtp://") + host.toLatin1()
            + (aConta.Porta > 0 ? ':' + QByteArray::number(aConta.Porta) : QByteArray());
    e.de = '<' + remetente.toLatin1() + '>';

    QList<QByteArray> para, cc;
    auto enderecos = [&](const QStringList &lista, QList<QByteArray> &destino) -> QString {
        for (const QString &item : lista) {
            const QString endereco = enderecoValido(item);
            if (endereco.isEmpty())
                return item;
            // An accepted address goes bare into its header list and in angle brackets into the
            // envelope, where the To and Cc addresses form one list of recipients.
            destino << endereco.toLatin1();
            e.destinatarios << '<' + endereco.toLatin1() + '>';
        }
        return QString();
    };
    for (auto [lista, destino] : {std::pair{&aMensagem.Para, &para}, std::pair{&aMensagem.CC, &cc}}) {
        const QString invalido = enderecos(*lista, *destino);
        if (!invalido.isEmpty())
            return falha(QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(TextoEmUmaLinha(invalido)));
    }
    // Copies alone are not enough; the To header needs at least one address.
    if (para.isEmpty())
        return falha(QStringLiteral("Nenhum destinatário informado."));

    // Attachments are checked before connecting, so an unreadable file is reported by name and
    // costs no attempt.
    for (const QString &arquivo : aMensagem.Arquivos) {
        const QFileInfo info(arquivo);
        if (!info.isFile() || !info.isReadable())
            return falha(QStringLiteral("Não foi possível ler o arquivo anexo \"%1\".").arg(arquivo));
    }
    e.arquivos = aMensagem.Arquivos;

    const QByteArray nome = nomeExibicao(aConta.Remetente);
    e.cabecalhos << "Date: " + dataCabecalho();
    e.cabecalhos << "From: " + (nome.isEmpty() ? remetente.toLatin1() : nome + "\r\n <" + remetente.toLatin1() + '>');
    // One address per line; the blank after the line break marks a continuation of the same
    // header.
    e.cabecalhos << "To: " + para.join(",\r\n ");
    if (!cc.isEmpty())
        e.cabecalhos << "Cc: " + cc.join(",\r\n ");
    e.cabecalhos << "Subject: " + textoCabecalho(aMensagem.Assunto);
    // A random identifier joined to the domain of the sender's address.
    e.cabecalhos << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                        + remetente.section(QLatin1Char('@'), 1).toLatin1() + '>';
    e.cabecalhos << "MIME-Version: 1.0";
    e.corpo = textoCRLF(aMensagem.Texto);

    iniciarCurl();
    // Attempts follow one another without a pause. After a failure, Erro holds the text of the
    // last attempt and Tentativas the number made.
    for (int i = 0; i < TentativasEnvioEmail; ++i) {
        ++resultado.Tentativas;
        const Tentativa t = tentar(aConta, e);
        if (t.enviado) {
            resultado.Enviado = true;
            // Removes the text that an earlier failed attempt may have left.
            resultado.Erro.clear();
            return resultado;
        }
        resultado.Erro = t.erro;
        if (!t.repetir)
            break;
    }
    return resultado;
}
