/*
 * Looks up Brazilian addresses over HTTP and carries a found one into a dataset row.
 * RegraBuscaEndereco sorts typed text into a postal code or a street search; BuscarPorCep and
 * BuscarPorEndereco build the matching path; consultar sends it, waits, and turns the JSON into
 * TEnderecoCep entries. AplicarEnderecoEncontrado writes one entry into a form's row, matching the
 * city by its IBGE code. The base address is read from the settings at each request, while the
 * time limit is one value for the whole process.
 */
#include "contacts/TBuscaCep.h"

#include "accounts/TCategoriaAux.h"
#include "app/TSettings.h"
#include "contacts/TEmpresaData.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

// RegraBuscaEndereco compares the box's text with this whole string, so the form must show exactly
// this text for it to count as empty.
const QString DicaBuscaEndereco = QStringLiteral("Ex: 81760300 ou Logradouro, Cidade, UF");

namespace {

const QString BasePadrao = QStringLiteral("https://viacep.com.br/ws/");
int g_timeoutMs = 10000;
// An answer is a few hundred bytes; anything far larger is not one.
constexpr qint64 TamanhoMaximo = 1024 * 1024;

// Accepts ASCII digits alone, not those of other scripts, so the later toLatin1 loses nothing.
// "81760-300" gives "81760300".
QString soDigitos(const QString &aTexto)
{
    QString d;
    for (const QChar c : aTexto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

// A path segment from typed text, percent-encoded ("/", "?", "#" and blanks too); empty
// for a segment that could only name a folder ("", ".", "..").
QByteArray segmento(const QString &aTexto)
{
    const QString t = aTexto.trimmed();
    // A segment of points alone would be resolved as a step in the path and change the address
    // asked for. Other text is encoded, so "São Paulo" becomes "S%C3%A3o%20Paulo".
    if (t.isEmpty() || t.count(QLatin1Char('.')) == t.size())
        return QByteArray();
    return QUrl::toPercentEncoding(t);
}

// Accepts a code sent as text or as a number; a missing key, null or another type gives empty
// text.
QString textoJson(const QJsonObject &o, const char *aChave)
{
    const QJsonValue v = o.value(QLatin1String(aChave));
    return v.isString() ? v.toString().trimmed() : v.isDouble() ? QString::number(v.toInteger()) : QString();
}

// Codes and UF are cut here to 8, 10 and 2 characters. Street and district stay whole until
// AplicarEnderecoEncontrado cuts them to their fields, and Tipo stays empty.
TEnderecoCep enderecoDe(const QJsonObject &o, int anId)
{
    TEnderecoCep e;
    e.ID = anId;
    e.CEP = soDigitos(textoJson(o, "cep")).left(8);
    e.Logradouro = textoJson(o, "logradouro");
    e.Bairro = textoJson(o, "bairro");
    e.Municipio = textoJson(o, "localidade");
    e.CodIBGE = soDigitos(textoJson(o, "ibge")).left(10);
    e.UF = textoJson(o, "uf").left(2);
    return e;
}

// The key's presence decides, whatever its value: {"erro": true} and {"erro": "true"} both count.
bool naoEncontrado(const QJsonDocument &doc)
{
    return doc.isObject() && doc.object().contains(QLatin1String("erro"));
}

// GET base + path, waiting with the event loop turning; the answer's addresses.
TResultadoBuscaCep consultar(const QByteArray &aCaminho, bool aLista, QList<TEnderecoCep> &aEnderecos)
{
    // The path arrives already encoded, and fromEncoded keeps its escapes instead of encoding them
    // twice. Strict mode makes a malformed base address invalid, which ends as Falha, rather than
    // quietly repairing it.
    const QUrl url = QUrl::fromEncoded(TBuscaCep::BaseUrl().toUtf8() + aCaminho, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return TResultadoBuscaCep::Falha;
    QNetworkAccessManager rede;
    QNetworkRequest pedido(url);
    // Redirects are followed, except from https down to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply is a child of rede, so leaving the function by any return frees it.
    QNetworkReply *resposta = rede.get(pedido);
    QEventLoop laco;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // Stops an oversized download while it is still arriving. abort also emits finished, so this
    // limit and the timer both end the loop below.
    QObject::connect(resposta, &QNetworkReply::downloadProgress, resposta, [resposta](qint64 recebido, qint64) {
        if (recebido > TamanhoMaximo)
            resposta->abort();
    });
    // The whole request is limited, not only a silence.
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, resposta, &QNetworkReply::abort);
    limite.start(TBuscaCep::TimeoutMs());
    // If the reply had already finished, its quit would have come before the loop started and exec
    // would wait for a signal that does not return.
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    limite.stop();
    // Without an HTTP answer the attribute is empty and converts to 0, which falls outside 200 to
    // 299.
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (resposta->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return TResultadoBuscaCep::Falha;
    // Reads one byte past the limit, so a body of exactly 1048576 bytes passes and a longer one is
    // recognised.
    const QByteArray corpo = resposta->read(TamanhoMaximo + 1);
    if (corpo.size() > TamanhoMaximo)
        return TResultadoBuscaCep::Falha;

    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError)
        return TResultadoBuscaCep::Falha;
    // Tested before the shape of the answer, since an "erro" object replying to a list request
    // would otherwise be reported as Falha.
    if (naoEncontrado(doc))
        return TResultadoBuscaCep::NaoEncontrado;
    if (aLista) {
        if (!doc.isArray())
            return TResultadoBuscaCep::Falha;
        const QJsonArray a = doc.array();
        // Numbered by the entries kept, not by array position: object, number, object gives IDs 0
        // and 1.
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i).isObject())
                aEnderecos << enderecoDe(a.at(i).toObject(), int(aEnderecos.size()));
    } else {
        if (!doc.isObject())
            return TResultadoBuscaCep::Falha;
        aEnderecos << enderecoDe(doc.object(), 0);
    }
    return aEnderecos.isEmpty() ? TResultadoBuscaCep::NaoEncontrado : TResultadoBuscaCep::Encontrado;
}

QString textoDaEmpresa(const char *aCampo)
{
    // With no open view or no row the text is empty. An empty city or UF then makes
    // BuscarPorEndereco return NaoEncontrado without a request.
    if (!EmpresaData || !EmpresaData->qrViewEmpresa->active() || EmpresaData->qrViewEmpresa->isEmpty())
        return QString();
    const TField *f = EmpresaData->qrViewEmpresa->findField(QString::fromLatin1(aCampo));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

QString TBuscaCep::BaseUrl()
{
    QString base = Settings ? Settings->ServicoCep().trimmed() : QString();
    if (base.isEmpty())
        base = BasePadrao;
    // consultar joins base and path by plain concatenation, so the final slash is needed here.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

int TBuscaCep::TimeoutMs() { return g_timeoutMs; }

// Affects later requests; one already waiting keeps the limit it started with.
void TBuscaCep::SetTimeoutMs(int ms) { g_timeoutMs = ms; }

TResultadoBuscaCep TBuscaCep::BuscarPorCep(const QString &aCep, QList<TEnderecoCep> &aEnderecos)
{
    aEnderecos.clear();
    const QString cep = soDigitos(aCep);
    // Text without digits is answered here, without using the network.
    if (cep.isEmpty())
        return TResultadoBuscaCep::NaoEncontrado;
    return consultar(cep.toLatin1() + "/json/", false, aEnderecos);
}

TResultadoBuscaCep TBuscaCep::BuscarPorEndereco(const QString &aLogradouro, const QString &aCidade,
                                                const QString &aUF, QList<TEnderecoCep> &aEnderecos)
{
    aEnderecos.clear();
    const QByteArray uf = segmento(aUF), cidade = segmento(aCidade), rua = segmento(aLogradouro);
    if (uf.isEmpty() || cidade.isEmpty() || rua.isEmpty())
        return TResultadoBuscaCep::NaoEncontrado;
    // The path runs from the widest part to the narrowest, the reverse of the parameters:
    // "PR/Curitiba/Rua%20XV/json/".
    return consultar(uf + '/' + cidade + '/' + rua + "/json/", true, aEnderecos);
}

TPedidoBuscaEndereco RegraBuscaEndereco(const QString &aTexto, const QString &aCidadeEmpresa,
                                        const QString &aUFEmpresa)
{
    TPedidoBuscaEndereco p;
    const QString t = aTexto.trimmed();
    if (t.isEmpty() || aTexto == DicaBuscaEndereco)
        return p;
    // Nine characters is a CEP typed with its hyphen, "81760-300". Short text without digits, such
    // as "Rua XV", goes on as a street.
    if (t.size() <= 9) {
        const QString digitos = soDigitos(t);
        if (!digitos.isEmpty()) {
            p.tipo = TPedidoBuscaEndereco::PorCep;
            p.cep = digitos;
            return p;
        }
    }
    // "Rua XV" takes both company values, and "Rua XV, Londrina" takes just the UF. A part typed
    // but left blank counts as present and is not filled in.
    QStringList partes = t.split(QLatin1Char(','));
    if (partes.size() == 1)
        partes << aCidadeEmpresa << aUFEmpresa;
    else if (partes.size() == 2)
        partes << aUFEmpresa;
    p.tipo = TPedidoBuscaEndereco::PorEndereco;
    p.logradouro = partes.value(0).trimmed();
    p.cidade = partes.value(1).trimmed();
    p.uf = partes.value(2).trimmed();
    return p;
}

QString CidadeDaEmpresa() { return textoDaEmpresa("CIDADE_NOME"); }

QString UFDaEmpresa() { return textoDaEmpresa("ESTADO_SIGLA"); }

// Leaves the row in edit state without posting it, so the caller decides whether to save or
// cancel.
void AplicarEnderecoEncontrado(TDataSet &aDataSet, const TEnderecoCep &anEndereco, const QString &aCampoCep,
                               const QString &aCampoLogradouro, const QString &aCampoBairro,
                               const QString &aCampoCidade, const QString &aCampoCidadeNome, const QString &aCampoUF)
{
    EditarDataSet(aDataSet);
    // A field that reports no size takes the text uncut.
    auto cortado = [](TField &f, const QString &v) { f.setAsString(f.size() > 0 ? v.left(f.size()) : v); };
    cortado(aDataSet.fieldByName(aCampoCep), soDigitos(anEndereco.CEP));
    cortado(aDataSet.fieldByName(aCampoLogradouro), anEndereco.Logradouro);
    cortado(aDataSet.fieldByName(aCampoBairro), anEndereco.Bairro);
    const QString codigo = soDigitos(anEndereco.CodIBGE);
    // The CEP, street and district are already written by now, so the returns from here on skip
    // just the city fields.
    if (codigo.isEmpty() || !CategoriaAux)
        return;
    TDataSet &cidades = CategoriaAux->qrViewCidade;
    if (!cidades.active())
        cidades.open();
    // locate moves the cursor of the shared city view, and the reads below depend on that
    // position.
    if (!cidades.locate(QStringLiteral("CODIGO_IBGE"), codigo))
        return;
    aDataSet.fieldByName(aCampoCidade).setAsInteger(cidades.fieldByName(QStringLiteral("ID")).asInteger());
    if (!aCampoCidadeNome.isEmpty())
        if (TField *f = aDataSet.findField(aCampoCidadeNome))
            f->setAsString(cidades.fieldByName(QStringLiteral("NOME")).asString());
    // City name and state code are taken from the located row, not from the service's answer, so
    // they agree with the ID stored above.
    if (!aCampoUF.isEmpty())
        if (TField *f = aDataSet.findField(aCampoUF))
            f->setAsString(cidades.fieldByName(QStringLiteral("SIGLA")).asString());
}
