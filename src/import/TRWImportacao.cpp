#include "import/TRWImportacao.h"

#include "data/BrFormat.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacao.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <initializer_list>
#include <unordered_map>

// The parsed document, compact: elements in one array linked to their first child and next
// sibling, names as numbers, leaf texts as spans of one buffer. An export of 50,000
// transactions has over a million elements; a node object and a string each would cost
// more than the parsing itself.
class TRwDocumento
{
public:
    struct Elemento
    {
        int nome = -1;
        int primeiroFilho = -1;
        int ultimoFilho = -1;
        int proximo = -1;
        int xsiType = -1;  // index in atributos
        int xsiNil = -1;
        qsizetype textoInicio = 0;
        qsizetype textoTamanho = 0;
    };

    std::vector<Elemento> elementos;  // [0] is the document element
    std::vector<QString> nomes;
    std::vector<QString> atributos;
    QString textos;

    int IdNome(QStringView aNome) const
    {
        const auto it = m_ids.find(qHash(aNome));
        if (it != m_ids.end() && nomes[size_t(it->second)] == aNome)
            return it->second;
        for (size_t i = 0; i < nomes.size(); ++i)  // a hash shared by two names
            if (nomes[i] == aNome)
                return int(i);
        return -1;
    }
    int NovoNome(QStringView aNome)
    {
        const int id = IdNome(aNome);
        if (id >= 0)
            return id;
        nomes.push_back(aNome.toString());
        m_ids.emplace(qHash(aNome), int(nomes.size() - 1));
        return int(nomes.size() - 1);
    }

private:
    std::unordered_map<size_t, int> m_ids;
};

// One element of the document, or none (indice -1).
struct TRwNo
{
    const TRwDocumento *doc = nullptr;
    int indice = -1;

    explicit operator bool() const { return indice >= 0; }
    const TRwDocumento::Elemento &e() const { return doc->elementos[size_t(indice)]; }
    TRwNo PrimeiroFilho() const { return {doc, *this ? e().primeiroFilho : -1}; }
    TRwNo Proximo() const { return {doc, e().proximo}; }
    bool Folha() const { return e().primeiroFilho < 0; }

    // The first direct child with exactly that name.
    TRwNo Filho(QStringView aNome) const
    {
        if (!*this)
            return {};
        const int id = doc->IdNome(aNome);
        if (id < 0)
            return {};
        for (TRwNo f = PrimeiroFilho(); f; f = f.Proximo())
            if (f.e().nome == id)
                return f;
        return {};
    }
    TRwNo Caminho(std::initializer_list<QStringView> aNomes) const
    {
        TRwNo no = *this;
        for (QStringView n : aNomes)
            no = no.Filho(n);
        return no;
    }
    // The element's own text; empty for none and for an element with child elements.
    QStringView Texto() const
    {
        if (!*this || !Folha())
            return {};
        return QStringView(doc->textos).mid(e().textoInicio, e().textoTamanho);
    }
    QString XsiType() const { return *this && e().xsiType >= 0 ? doc->atributos[size_t(e().xsiType)] : QString(); }
    bool TemXsiNil() const { return *this && e().xsiNil >= 0; }
    QString XsiNil() const { return TemXsiNil() ? doc->atributos[size_t(e().xsiNil)] : QString(); }
};

namespace {

const QString XsiUri = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Today's date for two-digit years, taken once per reading: asking the clock for every date
// reads the time zone each time. Per thread, so that readings never share it.
thread_local QDate tHoje;

[[noreturn]] void ErroXml(qint64 aLinha, qint64 aColuna, const QString &aMotivo)
{
    throw EImportacao(QStringLiteral("O arquivo não é um XML válido (linha %1, coluna %2): %3")
                          .arg(aLinha)
                          .arg(aColuna)
                          .arg(aMotivo));
}

// Reads the file into a TRwDocumento. Namespace processing is off so that an undeclared
// "xsi" prefix is no error; the prefixes bound to the XML Schema instance namespace are
// followed here instead.
class TRwLeitorXml
{
public:
    void Ler(const QString &aArquivo, TRwDocumento &aDoc)
    {
        QFile f(aArquivo);
        if (!f.open(QIODevice::ReadOnly))
            ErroXml(0, 0, f.errorString());
        QXmlStreamReader r(&f);
        r.setNamespaceProcessing(false);
        r.setEntityExpansionLimit(TRWImportacao::LimiteExpansaoEntidade);
        auto &els = aDoc.elementos;
        // An export spends about 50 bytes per element and a third of its bytes on text.
        const qint64 tamanho = std::min<qint64>(f.size(), qint64(1) << 30);
        els.reserve(size_t(tamanho / 48));
        aDoc.textos.reserve(qsizetype(tamanho / 3));
        std::vector<int> pilha;
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (pilha.empty() && !els.empty())
                    break;  // a second root: the stream reader refuses it itself
                if (int(pilha.size()) >= TRWImportacao::MaxProfundidade)
                    ErroXml(r.lineNumber(), r.columnNumber() + 1,
                            QStringLiteral("elementos aninhados além de %1 níveis")
                                .arg(TRWImportacao::MaxProfundidade));
                const int i = int(els.size());
                els.emplace_back();
                els.back().nome = aDoc.NovoNome(r.name());
                if (!pilha.empty()) {
                    TRwDocumento::Elemento &pai = els[size_t(pilha.back())];
                    if (pai.primeiroFilho < 0) {
                        pai.primeiroFilho = i;
                        // Text before the first child is no leaf's text: give its room back.
                        if (pai.textoTamanho > 0 && pai.textoInicio + pai.textoTamanho == aDoc.textos.size())
                            aDoc.textos.truncate(pai.textoInicio);
                        pai.textoTamanho = 0;
                    } else {
                        els[size_t(pai.ultimoFilho)].proximo = i;
                    }
                    pai.ultimoFilho = i;
                }
                pilha.push_back(i);
                LerAtributos(r, aDoc, i, int(pilha.size()));
                break;
            }
            case QXmlStreamReader::EndElement:
                if (!pilha.empty()) {
                    while (!m_prefixos.empty() && m_prefixos.back().nivel >= int(pilha.size()))
                        m_prefixos.pop_back();
                    pilha.pop_back();
                }
                break;
            case QXmlStreamReader::Characters:
                if (!pilha.empty()) {
                    TRwDocumento::Elemento &e = els[size_t(pilha.back())];
                    // Leaves only: their text tokens follow one another in the buffer.
                    if (e.primeiroFilho < 0) {
                        if (e.textoTamanho == 0)
                            e.textoInicio = aDoc.textos.size();
                        aDoc.textos += r.text();
                        e.textoTamanho += r.text().size();
                    }
                }
                break;
            default:  // DTD, entity references left unresolved, comments: nothing loaded
                break;
            }
        }
        if (r.hasError())
            ErroXml(r.lineNumber(), r.columnNumber() + 1, r.errorString());  // columns from 1, as editors count
        if (els.empty())
            els.emplace_back();  // cannot happen without an error; keeps [0] valid
    }

private:
    struct Prefixo
    {
        QString prefixo;
        QString uri;
        int nivel;
    };

    bool EhXsi(QStringView aPrefixo) const
    {
        for (auto it = m_prefixos.rbegin(); it != m_prefixos.rend(); ++it)
            if (it->prefixo == aPrefixo)
                return it->uri == XsiUri;
        return aPrefixo == u"xsi";  // an undeclared "xsi:" taken at its word
    }

    void LerAtributos(const QXmlStreamReader &r, TRwDocumento &aDoc, int aIndice, int aNivel)
    {
        const QXmlStreamAttributes atributos = r.attributes();
        if (atributos.isEmpty())
            return;
        for (const QXmlStreamAttribute &a : atributos) {
            const QStringView qn = a.qualifiedName();
            if (qn.startsWith(u"xmlns:"))
                m_prefixos.push_back({qn.mid(6).toString(), a.value().toString(), aNivel});
        }
        for (const QXmlStreamAttribute &a : atributos) {
            const QStringView qn = a.qualifiedName();
            const qsizetype dois = qn.indexOf(u':');
            if (dois <= 0)
                continue;
            const QStringView local = qn.mid(dois + 1);
            if (local != u"type" && local != u"nil")
                continue;
            const QStringView prefixo = qn.left(dois);
            if (prefixo == u"xmlns" || !EhXsi(prefixo))
                continue;
            aDoc.atributos.push_back(a.value().toString());
            TRwDocumento::Elemento &e = aDoc.elementos[size_t(aIndice)];
            (local == u"type" ? e.xsiType : e.xsiNil) = int(aDoc.atributos.size() - 1);
        }
    }

    std::vector<Prefixo> m_prefixos;
};

// Values of direct children: missing elements give empty values, never an error.
QString Texto(TRwNo aNo, QStringView aNome)
{
    return aNo.Filho(aNome).Texto().toString();
}

int Inteiro(TRwNo aNo, QStringView aNome)
{
    bool ok = false;
    const int v = aNo.Filho(aNome).Texto().trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The export writes amounts with a point: the first "." becomes the decimal comma, then
// the text is read as a Brazilian amount; 0 when it is not a plain signed number.
Money Valor(TRwNo aNo, QStringView aNome)
{
    const QStringView texto = aNo.Filho(aNome).Texto().trimmed();
    if (texto.isEmpty())
        return {};
    QString s = texto.toString();
    const qsizetype ponto = s.indexOf(u'.');
    if (ponto >= 0)
        s[ponto] = u',';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const bool sinal = i == 0 && (c == u'-' || c == u'+');
        if (!sinal && c != u',' && !(c >= u'0' && c <= u'9'))
            return {};
    }
    return Money::fromText(s).value_or(Money());
}

// "2015-10-08T00:00:00": the part before the first "T" read as year-month-day; no date
// without a "T" or when that part is not a date.
QDate Data(TRwNo aNo, QStringView aNome)
{
    const QStringView s = aNo.Filho(aNome).Texto().trimmed();
    const qsizetype t = s.indexOf(u'T');
    if (t < 0)
        return {};
    const QStringView data = s.left(t);
    const qsizetype h1 = data.indexOf(u'-');
    const qsizetype h2 = h1 < 0 ? -1 : data.indexOf(u'-', h1 + 1);
    if (h2 < 0 || data.indexOf(u'-', h2 + 1) >= 0)
        return {};
    const QStringView partes[] = {data.left(h1), data.mid(h1 + 1, h2 - h1 - 1), data.mid(h2 + 1)};
    for (QStringView p : partes) {
        if (p.isEmpty())
            return {};
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return {};
    }
    QString dma;
    dma.reserve(data.size());
    dma += partes[2];
    dma += u'/';
    dma += partes[1];
    dma += u'/';
    dma += partes[0];
    return BrFormat::parseDate(dma, tHoje);
}

bool Igual(const QString &aCampo, QStringView aValor)
{
    return aCampo.trimmed().toUpper() == aValor;
}

std::unique_ptr<TRwLancamento> LerLancamento(TRwNo aNo, const QString &aCodConta)
{
    auto l = std::make_unique<TRwLancamento>();
    l->Tipo = aNo.XsiType();
    l->CodConta = aCodConta;
    l->CodLancamento = Texto(aNo, u"codLancamento");
    l->CodLancDuplOriginal = Texto(aNo, u"codLancDuplOriginal");
    // The export marks copied installments with a negative code; only a leading sign goes.
    if (l->CodLancDuplOriginal.startsWith(u'-'))
        l->CodLancDuplOriginal.remove(0, 1);
    l->NumParcela = Texto(aNo, u"numParcela");
    l->Natureza = Texto(aNo, u"natureza");
    l->FormaEfetivacao = Texto(aNo, u"formaEfetivacao");
    l->Efetivado = Texto(aNo, u"efetivado");
    l->Complemento = Texto(aNo, u"complemento");
    const TRwNo categoria = aNo.Caminho({u"rateio", u"RateioLancamento", u"categoriaLancamento"});
    l->HistoricoBancario = Texto(aNo, u"historicoBancario");
    if (l->HistoricoBancario.trimmed().isEmpty())
        l->HistoricoBancario = Texto(categoria, u"descricaoHierarquica");
    l->NumDocumento = Texto(aNo, u"numDocumento");
    l->ValorPrevisto = Valor(aNo, u"valorPrevisto");
    l->ValorEfetivado = Valor(aNo, u"valorEfetivado");
    l->DataVencimento = Data(aNo, u"dataVencimento");
    l->DataEfetivacao = Data(aNo, u"dataEfetivacao");
    l->DataRealizacao = Data(aNo, u"dataRealizacao");
    l->CodCategoria = Texto(categoria, u"codCategoria");
    if (l->Transferencia()) {
        const TRwNo vinculado = aNo.Filho(u"lancamentoVinculado");
        const TRwNo conta = vinculado.Filho(u"conta");
        l->LancamentoVinculado.CodConta = Texto(conta, u"codConta");
        l->LancamentoVinculado.FormaEfetivacao = Texto(conta, u"formaEfetivacao");
        l->LancamentoVinculado.CodLancamento = Texto(vinculado, u"codLancamento");
    }
    return l;
}

void LerLancamentos(TRwNo aLista, TRwLancamentosList &aDestino, const QString &aCodConta)
{
    for (TRwNo f = aLista.PrimeiroFilho(); f; f = f.Proximo())
        aDestino.Add(LerLancamento(f, aCodConta));
}

std::unique_ptr<TRWCategoria> LerCategoria(TRwNo aNo)
{
    auto c = std::make_unique<TRWCategoria>();
    c->CodCategoriaLancamento = Texto(aNo, u"codCategoriaLancamento");
    c->Descricao = Texto(aNo, u"descricao");
    c->Natureza = Texto(aNo, u"natureza");
    // Depth is bounded by the reader's nesting limit.
    for (TRwNo f = aNo.Filho(u"subCategorias").PrimeiroFilho(); f; f = f.Proximo())
        c->SubCategorias.Add(LerCategoria(f));
    return c;
}

int BuscarCategoria(const TRwLista<TRWCategoria> &aLista, const QString &aCodigo)
{
    for (TRWCategoria *c : aLista) {
        if (c->CodCategoriaLancamento == aCodigo)
            return c->IDInterno;
        const int id = BuscarCategoria(c->SubCategorias, aCodigo);
        if (id != -1)
            return id;
    }
    return -1;
}

} // namespace

// --- transactions and categories -------------------------------------------------------

bool TRwLancamento::Receita() const { return Igual(Natureza, u"CREDITO"); }
bool TRwLancamento::Despesa() const { return Igual(Natureza, u"DEBITO"); }
bool TRwLancamento::Baixado() const { return Igual(Efetivado, u"TRUE"); }
bool TRwLancamento::Parcelado() const { return Igual(Tipo, u"LANCAMENTOPARCELADO"); }
bool TRwLancamento::Replicado() const { return Igual(Tipo, u"LANCAMENTOREPLICADO"); }
bool TRwLancamento::Transferencia() const { return Igual(Tipo, u"LANCAMENTOTRANSFERENCIA"); }

bool TRWCategoria::Receita() const { return Igual(Natureza, u"CREDITO"); }

// --- accounts ------------------------------------------------------------------------------

QString TRWConta::TipoContaAsString() const
{
    switch (TipoConta) {
    case tpcCaixa:
        return QStringLiteral("Dinheiro");
    case tpcContaCorrente:
        return QStringLiteral("Conta Corrente");
    case tpcCofrinho:
        return QStringLiteral("Poupança");
    case tpcCartaoCredito:
        return QStringLiteral("Cartão de Crédito");
    }
    return {};
}

int TRWConta::SubTipoInterno() const
{
    switch (TipoConta) {
    case tpcCaixa:
        return 0;
    case tpcContaCorrente:
        return 1;
    case tpcCartaoCredito:
        return 2;
    case tpcCofrinho:
        return 3;
    }
    return 0;
}

TRwLancamento *TRWConta::BuscarLancamento(const QString &aCodLancamento) const
{
    for (TRwLancamento *l : Lancamentos)
        if (l->CodLancamento == aCodLancamento)
            return l;
    return nullptr;
}

void TRWConta::Ler(const TRwNo &aNo)
{
    CodConta = Texto(aNo, u"codConta");
    DataHoraCriacao = Data(aNo, u"dataHoraCriacao");
    SaldoAtual = Valor(aNo, u"saldoAtual");
    SaldoFinal = Valor(aNo, u"saldoFinal");
    Limite = Valor(aNo, u"limite");
    SaldoNaCriacao = Valor(aNo, u"saldoNaCriacao");
    // Open accounts carry dataEncerramento xsi:nil="true"; an explicit xsi:nil="false"
    // means the element has its value, as a missing attribute does.
    if (const TRwNo enc = aNo.Filho(u"dataEncerramento")) {
        const QString nil = enc.XsiNil().trimmed();
        Cancelada = !(enc.TemXsiNil() && (nil == u"true" || nil == u"1"));
    }
    LerLancamentos(aNo.Filho(u"lancamentos"), Lancamentos, CodConta);
}

QString TRWCaixa::GetNome() const { return QStringLiteral("Caixa"); }

QString TRWContaCorrente::GetNome() const
{
    return QStringLiteral("Ag. ") + NumAgencia + QStringLiteral(" - C/C ") + NumConta;
}

void TRWContaCorrente::Ler(const TRwNo &aNo)
{
    TRWConta::Ler(aNo);
    NumAgencia = Texto(aNo, u"numAgencia");
    NumConta = Texto(aNo, u"numConta");
}

QString TRWCartaoCredito::GetNome() const { return Nome; }

void TRWCartaoCredito::Ler(const TRwNo &aNo)
{
    TRWConta::Ler(aNo);
    DiaVencimento = Inteiro(aNo, u"diaVencimento");
    DiaFechamentoFatura = Inteiro(aNo, u"diaFechamentoFatura");
    Nome = Texto(aNo, u"nome");
    // A card's settled purchases and its payments come in through its invoices.
    for (TRwLancamento *l : Lancamentos)
        if (l->Baixado() || l->Transferencia())
            l->Importar = false;
    for (TRwNo f = aNo.Filho(u"faturas").PrimeiroFilho(); f; f = f.Proximo()) {
        TRWFatura *fatura = Faturas.Add(std::make_unique<TRWFatura>());
        fatura->Ano = Inteiro(f, u"ano");
        fatura->codFaturaCartaoCredito = Texto(f, u"codFaturaCartaoCredito");
        fatura->Mes = Inteiro(f, u"mes");
        fatura->valorPago = Valor(f, u"valorPago");
        fatura->valorTotal = Valor(f, u"valorTotal");
        if (const TRwNo p = f.Filho(u"pagamentos").Filho(u"FaturaCartaoCreditoPagamento")) {
            TRWPagamento *pg = fatura->Pagamentos.Add(std::make_unique<TRWPagamento>());
            pg->dataPagamento = Data(p, u"dataPagamento");
            pg->valorPagoPagamento = Valor(p, u"valorPagoPagamento");
            pg->codContaEfetivacao = Texto(p, u"codContaEfetivacao");
        }
        LerLancamentos(f.Filho(u"lancamentosFatura"), fatura->Lancamentos, CodConta);
    }
}

QString TRWCofrinho::GetNome() const { return Nome; }

void TRWCofrinho::Ler(const TRwNo &aNo)
{
    TRWConta::Ler(aNo);
    Nome = Texto(aNo, u"nome");
}

// --- the reader ------------------------------------------------------------------------------

TRWImportacao::TRWImportacao(const QString &aXML) : Caixa(std::make_unique<TRWCaixa>())
{
    if (!aXML.trimmed().isEmpty())
        LerArquivo(aXML);
}

TRWImportacao::~TRWImportacao() = default;

void TRWImportacao::Limpar()
{
    Caixa = std::make_unique<TRWCaixa>();
    ContasCorrentes.Clear();
    CartoesCredito.Clear();
    Cofrinhos.Clear();
    Categorias.Clear();
    Arquivo.clear();
}

void TRWImportacao::LerArquivo(const QString &aXML)
{
    const QString arquivo = aXML;  // aXML may be our own Arquivo, cleared next
    Limpar();
    TRwDocumento doc;
    TRwLeitorXml().Ler(arquivo, doc);
    tHoje = QDate::currentDate();
    Arquivo = arquivo;
    const TRwNo raiz{&doc, 0};
    const auto ler = [](TRWConta *aConta, TRwNo aNo) { aConta->Ler(aNo); };
    if (const TRwNo caixa = raiz.Filho(u"caixa"))
        ler(Caixa.get(), caixa);
    for (TRwNo f = raiz.Filho(u"contasCorrentes").PrimeiroFilho(); f; f = f.Proximo())
        ler(ContasCorrentes.Add(std::make_unique<TRWContaCorrente>()), f);
    for (TRwNo f = raiz.Filho(u"cartoesCredito").PrimeiroFilho(); f; f = f.Proximo())
        ler(CartoesCredito.Add(std::make_unique<TRWCartaoCredito>()), f);
    for (TRwNo f = raiz.Filho(u"contasCofrinho").PrimeiroFilho(); f; f = f.Proximo())
        ler(Cofrinhos.Add(std::make_unique<TRWCofrinho>()), f);
    for (TRwNo f = raiz.Filho(u"categoriasLancamentos").PrimeiroFilho(); f; f = f.Proximo())
        Categorias.Add(LerCategoria(f));
}

TRWConta *TRWImportacao::BuscarConta(const QString &aCodConta) const
{
    if (Caixa->CodConta == aCodConta)
        return Caixa.get();
    for (TRWConta *c : ContasCorrentes)
        if (c->CodConta == aCodConta)
            return c;
    for (TRWConta *c : Cofrinhos)
        if (c->CodConta == aCodConta)
            return c;
    for (TRWConta *c : CartoesCredito)
        if (c->CodConta == aCodConta)
            return c;
    return nullptr;
}

int TRWImportacao::BuscarIDInternoPorCodLancamento(const QString &aCodigo) const
{
    return BuscarCategoria(Categorias, aCodigo);
}

void TRWImportacao::MarcarLancamentoTransfComoImportado(const QString &aCodLanc, const QString &aCodConta)
{
    if (TRWConta *conta = BuscarConta(aCodConta))
        if (TRwLancamento *l = conta->BuscarLancamento(aCodLanc))
            l->Importar = false;
}

// --- the dump ----------------------------------------------------------------------------------

namespace {

class TRwDump
{
public:
    QString out;

    void Linha(int aNivel, QStringView aTipo)
    {
        if (!out.isEmpty())
            out += u'\n';
        out += QString(aNivel * 2, u' ');
        out += aTipo;
    }
    void Campo(QStringView aNome, const QString &aTexto)
    {
        out += u' ';
        out += aNome;
        out += QStringLiteral("=\"");
        for (QChar c : aTexto) {
            if (c == u'"' || c == u'\\')
                out += u'\\';
            if (c == u'\n')
                out += QStringLiteral("\\n");
            else if (c == u'\r')
                out += QStringLiteral("\\r");
            else if (c == u'\t')
                out += QStringLiteral("\\t");
            else
                out += c;
        }
        out += u'"';
    }
    void Campo(QStringView aNome, Money aValor) { Bruto(aNome, LeitoresExtrato::TextoValor(aValor)); }
    void Campo(QStringView aNome, const QDate &aData)
    {
        Bruto(aNome, aData.isValid() ? aData.toString(u"yyyy-MM-dd") : QString());
    }
    void Campo(QStringView aNome, int aValor) { Bruto(aNome, QString::number(aValor)); }
    void Campo(QStringView aNome, bool aValor)
    {
        Bruto(aNome, aValor ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void Bruto(QStringView aNome, const QString &aValor)
    {
        out += u' ';
        out += aNome;
        out += u'=';
        out += aValor;
    }

    void Conta(const TRWConta &c, QStringView aTipo)
    {
        Linha(0, aTipo);
        Campo(u"CodConta", c.CodConta);
        Campo(u"DataHoraCriacao", c.DataHoraCriacao);
        Campo(u"SaldoAtual", c.SaldoAtual);
        Campo(u"SaldoFinal", c.SaldoFinal);
        Campo(u"Limite", c.Limite);
        Campo(u"SaldoNaCriacao", c.SaldoNaCriacao);
        Campo(u"Cancelada", c.Cancelada);
        Campo(u"TipoConta", c.TipoContaAsString());
        if (c.TipoConta == tpcCartaoCredito) {
            Campo(u"DiaVencimento", c.DiaVencimento);
            Campo(u"DiaFechamentoFatura", c.DiaFechamentoFatura);
        }
        if (c.TipoConta == tpcCartaoCredito || c.TipoConta == tpcCofrinho)
            Campo(u"Nome", c.Nome);
        if (c.TipoConta == tpcContaCorrente) {
            const auto &cc = static_cast<const TRWContaCorrente &>(c);
            Campo(u"NumAgencia", cc.NumAgencia);
            Campo(u"NumConta", cc.NumConta);
        }
        Campo(u"GetNome", c.GetNome());
        for (const TRwLancamento *l : c.Lancamentos)
            Lancamento(1, *l);
        for (const TRWFatura *f : c.Faturas) {
            Linha(1, u"Fatura");
            Campo(u"Ano", f->Ano);
            Campo(u"Mes", f->Mes);
            Campo(u"codFaturaCartaoCredito", f->codFaturaCartaoCredito);
            Campo(u"valorPago", f->valorPago);
            Campo(u"valorTotal", f->valorTotal);
            for (const TRWPagamento *p : f->Pagamentos) {
                Linha(2, u"Pagamento");
                Campo(u"dataPagamento", p->dataPagamento);
                Campo(u"valorPagoPagamento", p->valorPagoPagamento);
                Campo(u"codContaEfetivacao", p->codContaEfetivacao);
            }
            for (const TRwLancamento *l : f->Lancamentos)
                Lancamento(2, *l);
        }
    }

    void Lancamento(int aNivel, const TRwLancamento &l)
    {
        Linha(aNivel, u"Lancamento");
        Campo(u"Tipo", l.Tipo);
        Campo(u"CodConta", l.CodConta);
        Campo(u"CodLancamento", l.CodLancamento);
        Campo(u"CodLancDuplOriginal", l.CodLancDuplOriginal);
        Campo(u"NumParcela", l.NumParcela);
        Campo(u"Natureza", l.Natureza);
        Campo(u"FormaEfetivacao", l.FormaEfetivacao);
        Campo(u"Efetivado", l.Efetivado);
        Campo(u"Complemento", l.Complemento);
        Campo(u"HistoricoBancario", l.HistoricoBancario);
        Campo(u"NumDocumento", l.NumDocumento);
        Campo(u"ValorPrevisto", l.ValorPrevisto);
        Campo(u"ValorEfetivado", l.ValorEfetivado);
        Campo(u"DataVencimento", l.DataVencimento);
        Campo(u"DataEfetivacao", l.DataEfetivacao);
        Campo(u"DataRealizacao", l.DataRealizacao);
        Campo(u"CodCategoria", l.CodCategoria);
        if (l.Transferencia()) {
            Campo(u"Vinculado.CodConta", l.LancamentoVinculado.CodConta);
            Campo(u"Vinculado.FormaEfetivacao", l.LancamentoVinculado.FormaEfetivacao);
            Campo(u"Vinculado.CodLancamento", l.LancamentoVinculado.CodLancamento);
        }
        Campo(u"Importar", l.Importar);
    }

    void Categoria(int aNivel, const TRWCategoria &c)
    {
        Linha(aNivel, u"Categoria");
        Campo(u"CodCategoriaLancamento", c.CodCategoriaLancamento);
        Campo(u"Descricao", c.Descricao);
        Campo(u"Natureza", c.Natureza);
        Campo(u"Tipo", c.Tipo());
        for (const TRWCategoria *s : c.SubCategorias)
            Categoria(aNivel + 1, *s);
    }
};

} // namespace

QString TRWImportacao::Dump() const
{
    TRwDump d;
    d.Conta(*Caixa, u"Caixa");
    for (const TRWConta *c : ContasCorrentes)
        d.Conta(*c, u"ContaCorrente");
    for (const TRWConta *c : CartoesCredito)
        d.Conta(*c, u"CartaoCredito");
    for (const TRWConta *c : Cofrinhos)
        d.Conta(*c, u"Cofrinho");
    for (const TRWCategoria *c : Categorias)
        d.Categoria(0, *c);
    return d.out + u'\n';
}
