/*
 * Streams an XML export of accounts, cards, savings and categories into an object tree in one
 * forward pass, then answers lookups over that tree and prints it as text. The reading functions
 * start on an element's start and must consume it up to its end, or the nesting goes wrong for
 * their caller. Leaf texts are gathered in a TRwNo and converted only after the element has ended,
 * so the order of the children does not matter. The date used for two-digit years has to be set
 * before any date is read, which LerArquivo does. An error while reading empties the whole object
 * and is passed on.
 */
#include "import/TRWImportacao.h"

#include "data/BrFormat.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacao.h"

#include <QFile>
#include <QXmlStreamReader>
#include <array>
#include <bitset>
#include <string_view>
#include <unordered_map>

namespace {

// The element names the reader knows. Elements are matched by exact local name among the
// direct children of the element being read; the first child of a name is the one used.
enum TRwCampo : int {
    // leaves of an account
    cCodConta, cDataHoraCriacao, cSaldoAtual, cSaldoFinal, cLimite, cSaldoNaCriacao, cNumAgencia,
    // The order of these names carries meaning. LerConta takes the range cCodConta to cNome as
    // account leaves, LerLancamento takes cCodLancamento up to cFolhas, and LerArquivo takes
    // everything from cCaixa on as a section of the file. A new name has to go inside the block it
    // belongs to.
    cNumConta, cDiaVencimento, cDiaFechamentoFatura, cNome,
    // leaves of a transaction
    cCodLancamento, cCodLancDuplOriginal, cNumParcela, cNatureza, cFormaEfetivacao, cEfetivado,
    cComplemento, cHistoricoBancario, cNumDocumento, cValorPrevisto, cValorEfetivado, cDataVencimento,
    cDataEfetivacao, cDataRealizacao, cCodCategoria, cDescricaoHierarquica,
    // leaves of an invoice, its payment and a category
    cAno, cMes, cCodFaturaCartaoCredito, cValorPago, cValorTotal, cDataPagamento, cValorPagoPagamento,
    cCodContaEfetivacao, cCodCategoriaLancamento, cDescricao,
    cFolhas,  // the leaves above; the elements below hold others
    // Reusing the value of cFolhas keeps the numbering without a gap: cFolhas sizes the array of
    // texts and cTotal the set of names seen, so elements from here on have a flag but no text
    // slot.
    cDataEncerramento = cFolhas, cLancamentos, cFaturas, cRateio, cRateioLancamento, cCategoriaLancamento,
    cLancamentoVinculado, cConta, cPagamentos, cFaturaCartaoCreditoPagamento, cLancamentosFatura,
    cSubCategorias, cCaixa, cContasCorrentes, cCartoesCredito, cContasCofrinho, cCategoriasLancamentos,
    cTotal,
    cOutro = -1,
};

TRwCampo CampoPorNome(QStringView aNome)
{
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program, so nothing they point to can go away. Case matters: "rateio" and
    // "RateioLancamento" are spelled as the file has them.
    static const std::unordered_map<std::u16string_view, TRwCampo> nomes = {
        {u"codConta", cCodConta}, {u"dataHoraCriacao", cDataHoraCriacao}, {u"saldoAtual", cSaldoAtual},
        {u"saldoFinal", cSaldoFinal}, {u"limite", cLimite}, {u"saldoNaCriacao", cSaldoNaCriacao},
        {u"numAgencia", cNumAgencia}, {u"numConta", cNumConta}, {u"diaVencimento", cDiaVencimento},
        {u"diaFechamentoFatura", cDiaFechamentoFatura}, {u"nome", cNome},
        {u"codLancamento", cCodLancamento}, {u"codLancDuplOriginal", cCodLancDuplOriginal},
        {u"numParcela", cNumParcela}, {u"natureza", cNatureza}, {u"formaEfetivacao", cFormaEfetivacao},
        {u"efetivado", cEfetivado}, {u"complemento", cComplemento}, {u"historicoBancario", cHistoricoBancario},
        {u"numDocumento", cNumDocumento}, {u"valorPrevisto", cValorPrevisto}, {u"valorEfetivado", cValorEfetivado},
        {u"dataVencimento", cDataVencimento}, {u"dataEfetivacao", cDataEfetivacao},
        {u"dataRealizacao", cDataRealizacao}, {u"codCategoria", cCodCategoria},
        {u"descricaoHierarquica", cDescricaoHierarquica},
        {u"ano", cAno}, {u"mes", cMes}, {u"codFaturaCartaoCredito", cCodFaturaCartaoCredito},
        {u"valorPago", cValorPago}, {u"valorTotal", cValorTotal}, {u"dataPagamento", cDataPagamento},
        {u"valorPagoPagamento", cValorPagoPagamento}, {u"codContaEfetivacao", cCodContaEfetivacao},
        {u"codCategoriaLancamento", cCodCategoriaLancamento}, {u"descricao", cDescricao},
        {u"dataEncerramento", cDataEncerramento}, {u"lancamentos", cLancamentos}, {u"faturas", cFaturas},
        {u"rateio", cRateio}, {u"RateioLancamento", cRateioLancamento},
        {u"categoriaLancamento", cCategoriaLancamento}, {u"lancamentoVinculado", cLancamentoVinculado},
        {u"conta", cConta}, {u"pagamentos", cPagamentos},
        {u"FaturaCartaoCreditoPagamento", cFaturaCartaoCreditoPagamento},
        {u"lancamentosFatura", cLancamentosFatura}, {u"subCategorias", cSubCategorias}, {u"caixa", cCaixa},
        {u"contasCorrentes", cContasCorrentes}, {u"cartoesCredito", cCartoesCredito},
        {u"contasCofrinho", cContasCofrinho}, {u"categoriasLancamentos", cCategoriasLancamentos},
    };
    // The key is a view of the name's own characters, so no string is allocated per element; it is
    // used only for this search.
    const auto it = nomes.find(std::u16string_view(reinterpret_cast<const char16_t *>(aNome.utf16()), size_t(aNome.size())));
    return it == nomes.end() ? cOutro : it->second;
}

} // namespace

// What one element gave of its direct children: the leaves' texts and which names were seen
// (only the first child of a name counts), and whether dataEncerramento was xsi:nil.
struct TRwNo
{
    std::array<QString, cFolhas> texto;
    std::bitset<cTotal> visto;
    // Has a meaning only when visto[cDataEncerramento] is set; without the element it stays false.
    bool encerramentoNil = false;

    // Valid for leaves only, that is 0 <= c < cFolhas; a container name would index past the
    // array. A leaf the file did not have reads as a null string.
    const QString &operator[](TRwCampo c) const { return texto[size_t(c)]; }
    // Marks the first child of a name; false for the ones after it.
    bool Primeiro(TRwCampo c)
    {
        // Callers must rule out cOutro first, because -1 would index outside the bitset. That is
        // why their conditions test the name before they call Primeiro.
        if (visto[size_t(c)])
            return false;
        visto[size_t(c)] = true;
        return true;
    }
};

namespace {

const QString XsiUri = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Today's date for two-digit years, taken once per reading: asking the clock for every date
// reads the time zone each time. Per thread, so that readings never share it.
thread_local QDate tHoje;

[[noreturn]] void ErroXml(qint64 aLinha, qint64 aColuna, const QString &aMotivo)
{
    // The reason is inserted last, so a "%1" that happens to be in its text is not taken for a
    // placeholder. LerArquivo passes 0, 0 for a file that could not be opened, where no position
    // exists.
    throw EImportacao(QStringLiteral("O arquivo não é um XML válido (linha %1, coluna %2): %3")
                          .arg(aLinha)
                          .arg(aColuna)
                          .arg(aMotivo));
}

// The stream reader with what the reading needs around it: the nesting depth (bounded),
// the errors as EImportacao, and the prefixes bound to the XML Schema instance namespace.
// Namespace processing is off so that an undeclared "xsi" prefix is no error. DTDs, entity
// references left unresolved and comments come as tokens that are passed over: nothing
// outside the file is ever loaded.
class TRwLeitor
{
public:
    explicit TRwLeitor(QIODevice *aDispositivo) : r(aDispositivo)
    {
        r.setNamespaceProcessing(false);
        // Caps how far entities declared inside the document may grow when they are expanded.
        r.setEntityExpansionLimit(TRWImportacao::LimiteExpansaoEntidade);
    }

    // The single place that advances the stream: the level and the prefix list stay right only
    // while each token passes through here. An invalid token ends in an exception, so the loops
    // built on this method never have to handle one.
    QXmlStreamReader::TokenType Proximo()
    {
        const QXmlStreamReader::TokenType t = r.readNext();
        switch (t) {
        case QXmlStreamReader::StartElement:
            if (++m_nivel > TRWImportacao::MaxProfundidade)
                Erro(QStringLiteral("elementos aninhados além de %1 níveis").arg(TRWImportacao::MaxProfundidade));
            // The level has already been raised, so the bindings are stored with the depth of the
            // element that declares them.
            if (!r.attributes().isEmpty())
                LerPrefixos();
            break;
        case QXmlStreamReader::EndElement:
            // Bindings end with the element that declared them, so they are dropped before the
            // level goes down. One declared at level 3 goes when that element closes, while one
            // declared on the root, level 1, lasts to the end of the document.
            while (!m_prefixos.empty() && m_prefixos.back().nivel >= m_nivel)
                m_prefixos.pop_back();
            --m_nivel;
            break;
        case QXmlStreamReader::Invalid:
            Erro(r.errorString());
        default:
            break;
        }
        return t;
    }

    // On an element's start: calls aFilho(campo) for each direct child, on its start; a child
    // it returns false for (without reading it) is passed over. Ends on the element's end.
    template <class F>
    void Filhos(F &&aFilho)
    {
        while (!r.atEnd()) {
            const QXmlStreamReader::TokenType t = Proximo();
            if (t == QXmlStreamReader::StartElement) {
                // A callback that returns true must have read the child up to its end. If it had
                // not, the child's own children would be taken for direct ones and the child's end
                // would stop this loop too early.
                if (!aFilho(CampoPorNome(r.name())))
                    Pular();
            } else if (t == QXmlStreamReader::EndElement) {
                return;
            }
        }
    }

    // On an element's start: each direct child becomes one item (read by aItem).
    template <class F>
    void Itens(F &&aItem)
    {
        // The child's name is ignored, so an unknown element inside a list also becomes an item.
        // Returning true is right only because aItem reads the item to its end.
        Filhos([&](TRwCampo) {
            aItem();
            return true;
        });
    }

    // On an element's start: its text, read to its end; empty when it has child elements.
    QString Texto()
    {
        QString s;
        // Once a child element appears the text no longer counts: "<a>12<b/>3</a>" gives an empty
        // string, neither "12" nor "123". Comments or CDATA sections may break the text into
        // several tokens, and those are joined.
        bool filhos = false;
        while (!r.atEnd()) {
            const QXmlStreamReader::TokenType t = Proximo();
            if (t == QXmlStreamReader::Characters) {
                if (filhos)
                    continue;
                if (s.isNull())
                    s = r.text().toString();  // one token, one exact allocation
                else
                    s += r.text();
            } else if (t == QXmlStreamReader::StartElement) {
                filhos = true;
                Pular();
            } else if (t == QXmlStreamReader::EndElement) {
                break;
            }
        }
        return filhos ? QString() : s;
    }

    // Reads a leaf of aNo (the first of its name) or reports the child as passed over.
    bool Folha(TRwNo &aNo, TRwCampo c)
    {
        // The range test comes first because cOutro must not reach Primeiro. A repeated leaf gives
        // false, so Filhos passes over it and the first text stays.
        if (c < 0 || c >= cFolhas || !aNo.Primeiro(c))
            return false;
        aNo.texto[size_t(c)] = Texto();
        return true;
    }

    // On an element's start: to its end.
    void Pular()
    {
        // Starts at 1 for the element already open. For "<a><b/></a>" the count goes 1, 2, 1, 0,
        // since an empty element also yields a start and an end. Being a loop, it uses no stack
        // however deep the skipped part is.
        int d = 1;
        while (d > 0 && !r.atEnd()) {
            const QXmlStreamReader::TokenType t = Proximo();
            if (t == QXmlStreamReader::StartElement)
                ++d;
            else if (t == QXmlStreamReader::EndElement)
                --d;
        }
    }

    // The value of the current element's xsi attribute with that local name; empty when absent.
    QString Xsi(QStringView aLocal) const
    {
        // Attributes belong to the start token, so this has to be called before anything inside
        // the element is read.
        const QXmlStreamAttributes atributos = r.attributes();
        for (const QXmlStreamAttribute &a : atributos) {
            const QStringView qn = a.qualifiedName();
            const qsizetype dois = qn.indexOf(u':');
            // For "xsi:type" the colon is at 3, giving the prefix "xsi" and the local name "type".
            // An attribute without a prefix has no colon and fails the first test, and a
            // declaration such as "xmlns:type" is excluded by name.
            if (dois > 0 && qn.mid(dois + 1) == aLocal && qn.left(dois) != u"xmlns" && EhXsi(qn.left(dois))) {
                return a.value().toString();
            }
        }
        return {};
    }

    // The document element's start, past anything before it.
    bool Raiz()
    {
        while (!r.atEnd())
            if (Proximo() == QXmlStreamReader::StartElement)
                return true;
        return false;
    }
    // What follows the document element, so that a fault there is reported too.
    void Fim()
    {
        while (!r.atEnd())
            Proximo();
    }

private:
    // One prefix binding and the depth of the element that made it. Entries are added as elements
    // open, so the levels never decrease along the list and removal from the back is enough.
    struct Prefixo
    {
        QString prefixo;
        QString uri;
        int nivel;
    };

    [[noreturn]] void Erro(const QString &aMotivo) const
    {
        ErroXml(r.lineNumber(), r.columnNumber() + 1, aMotivo);  // columns from 1, as editors count
    }

    void LerPrefixos()
    {
        const QXmlStreamAttributes atributos = r.attributes();
        for (const QXmlStreamAttribute &a : atributos) {
            const QStringView qn = a.qualifiedName();
            // Only prefixed declarations are kept, the six characters of "xmlns:" cut off, so
            // xmlns:i="..." is stored as "i". A default namespace does not apply to attributes and
            // is left out.
            if (qn.startsWith(u"xmlns:"))
                m_prefixos.push_back({qn.mid(6).toString(), a.value().toString(), m_nivel});
        }
    }

    bool EhXsi(QStringView aPrefixo) const
    {
        // Searched from the newest, so an inner declaration hides an outer one of the same prefix.
        // A prefix that is declared with another address is refused even when it is spelled "xsi".
        for (auto it = m_prefixos.rbegin(); it != m_prefixos.rend(); ++it)
            if (it->prefixo == aPrefixo)
                return it->uri == XsiUri;
        return aPrefixo == u"xsi";  // an undeclared "xsi:" taken at its word
    }

    QXmlStreamReader r;
    int m_nivel = 0;
    std::vector<Prefixo> m_prefixos;
};

// Values of leaves: missing elements give empty values, never an error.
int Inteiro(const QString &aTexto)
{
    // Text that is not wholly a number, or that overflows an int, gives 0: " 12 " reads as 12 and
    // "12a" as 0. The caller cannot tell that from a real zero.
    bool ok = false;
    const int v = QStringView(aTexto).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The export writes amounts with a point: the first "." becomes the decimal comma, then
// the text is read as a Brazilian amount; 0 when it is not a plain signed number.
Money Valor(const QString &aTexto)
{
    QString s = aTexto.trimmed();
    if (s.isEmpty())
        return {};
    // Only the first point is replaced. "1234.56" becomes "1234,56", while "1.234.56" becomes
    // "1,234.56" and the point left over makes the check below return zero.
    const qsizetype ponto = s.indexOf(u'.');
    if (ponto >= 0)
        s[ponto] = u',';
    // A sign is accepted only in the first position. Inner spaces, currency marks and exponents
    // such as "1E3" give zero here, before Money::fromText sees the text.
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
QDate Data(const QString &aTexto)
{
    const QStringView s = QStringView(aTexto).trimmed();
    const qsizetype t = s.indexOf(u'T');
    if (t < 0)
        return {};
    const QStringView data = s.left(t);
    // Exactly two hyphens are wanted. In "2015-10-08" they are at 4 and 7, which gives "2015",
    // "10" and "08"; a third hyphen, and so also a year with a leading minus, gives no date.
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
    // The parts are put back in day/month/year order, here "08/10/2015", because
    // BrFormat::parseDate takes that form and settles short years against tHoje.
    QString dma;
    dma.reserve(data.size());
    dma += partes[2];
    dma += u'/';
    dma += partes[1];
    dma += u'/';
    dma += partes[0];
    return BrFormat::parseDate(dma, tHoje);
}

// Only the field is trimmed and upper-cased, so aValor must be given in capitals or it can never
// match.
bool Igual(const QString &aCampo, QStringView aValor)
{
    return aCampo.trimmed().toUpper() == aValor;
}

// On a transaction element's start.
std::unique_ptr<TRwLancamento> LerLancamento(TRwLeitor &aLeitor)
{
    auto l = std::make_unique<TRwLancamento>();
    // Taken before the children are read, while the start token and its attributes are still
    // current.
    l->Tipo = aLeitor.Xsi(u"type");
    // Three separate nodes, because codLancamento and formaEfetivacao exist both in the
    // transaction and inside its linked one. With a single node, whichever came first would block
    // the other.
    TRwNo no;
    TRwNo vinculado;
    TRwNo contaVinculada;
    aLeitor.Filhos([&](TRwCampo c) {
        switch (c) {
        case cRateio:
            // rateio / RateioLancamento / categoriaLancamento: the first of each.
            if (!no.Primeiro(cRateio))
                return false;
            // A transaction split over several categories therefore takes the category of its
            // first share. If that first RateioLancamento has no categoriaLancamento, the later
            // shares are not tried and the category stays empty.
            aLeitor.Filhos([&](TRwCampo c2) {
                if (c2 != cRateioLancamento || !no.Primeiro(cRateioLancamento))
                    return false;
                aLeitor.Filhos([&](TRwCampo c3) {
                    if (c3 != cCategoriaLancamento || !no.Primeiro(cCategoriaLancamento))
                        return false;
                    aLeitor.Filhos([&](TRwCampo c4) {
                        return (c4 == cCodCategoria || c4 == cDescricaoHierarquica) && aLeitor.Folha(no, c4);
                    });
                    return true;
                });
                return true;
            });
            return true;
        case cLancamentoVinculado:
            if (!no.Primeiro(cLancamentoVinculado))
                return false;
            aLeitor.Filhos([&](TRwCampo c2) {
                if (c2 == cCodLancamento)
                    return aLeitor.Folha(vinculado, c2);
                // codConta and formaEfetivacao of the linked side are inside its conta element,
                // one level below its codLancamento, hence the extra node and the extra pass.
                if (c2 != cConta || !vinculado.Primeiro(cConta))
                    return false;
                aLeitor.Filhos([&](TRwCampo c3) {
                    return (c3 == cCodConta || c3 == cFormaEfetivacao) && aLeitor.Folha(contaVinculada, c3);
                });
                return true;
            });
            return true;
        // Refused here because the nested reading above stores them in the same node; a stray
        // direct child would take the slot first and the real category would then be ignored.
        case cCodCategoria:
        case cDescricaoHierarquica:  // leaves of categoriaLancamento only
            return false;
        default:
            // The range also spans invoice and category names. Such a child is stored in the node
            // but not copied below.
            return c >= cCodLancamento && c < cFolhas && aLeitor.Folha(no, c);
        }
    });
    l->CodLancamento = no[cCodLancamento];
    l->CodLancDuplOriginal = no[cCodLancDuplOriginal];
    // The export marks copied installments with a negative code; only a leading sign goes.
    if (l->CodLancDuplOriginal.startsWith(u'-'))
        l->CodLancDuplOriginal.remove(0, 1);
    l->NumParcela = no[cNumParcela];
    l->Natureza = no[cNatureza];
    l->FormaEfetivacao = no[cFormaEfetivacao];
    l->Efetivado = no[cEfetivado];
    l->Complemento = no[cComplemento];
    l->HistoricoBancario = no[cHistoricoBancario];
    // A bank description that is missing or only spaces is replaced by the category's full
    // description, which the rateio branch left in the same node.
    if (l->HistoricoBancario.trimmed().isEmpty())
        l->HistoricoBancario = no[cDescricaoHierarquica];
    l->NumDocumento = no[cNumDocumento];
    l->ValorPrevisto = Valor(no[cValorPrevisto]);
    l->ValorEfetivado = Valor(no[cValorEfetivado]);
    l->DataVencimento = Data(no[cDataVencimento]);
    l->DataEfetivacao = Data(no[cDataEfetivacao]);
    l->DataRealizacao = Data(no[cDataRealizacao]);
    l->CodCategoria = no[cCodCategoria];
    // Transferencia() looks at Tipo, which was set on entry. Other kinds of transaction leave
    // LancamentoVinculado as it was constructed, even when the file has the element for them.
    if (l->Transferencia()) {
        l->LancamentoVinculado.CodConta = contaVinculada[cCodConta];
        l->LancamentoVinculado.FormaEfetivacao = contaVinculada[cFormaEfetivacao];
        l->LancamentoVinculado.CodLancamento = vinculado[cCodLancamento];
    }
    return l;
}

void LerLancamentos(TRwLeitor &aLeitor, TRwLancamentosList &aDestino)
{
    // Ownership of each transaction passes to the destination list. Its CodConta is still unset
    // here; TRWConta::Ler fills it in once the account's code is known.
    aLeitor.Itens([&] { aDestino.Add(LerLancamento(aLeitor)); });
}

// On an invoice element's start.
void LerFatura(TRwLeitor &aLeitor, TRWFatura &aFatura)
{
    TRwNo no;
    TRwNo pagamento;
    bool temPagamento = false;
    aLeitor.Filhos([&](TRwCampo c) {
        switch (c) {
        case cAno:
        case cMes:
        case cCodFaturaCartaoCredito:
        case cValorPago:
        case cValorTotal:
            return aLeitor.Folha(no, c);
        case cPagamentos:
            if (!no.Primeiro(c))
                return false;
            aLeitor.Filhos([&](TRwCampo c2) {
                // Only the first payment is read, so an invoice paid in several parts keeps just
                // that one in Pagamentos.
                if (c2 != cFaturaCartaoCreditoPagamento || !no.Primeiro(c2))
                    return false;
                // Set when the element starts, so a payment element without children still yields
                // a payment with empty fields, while an invoice without one keeps an empty list.
                temPagamento = true;
                aLeitor.Filhos([&](TRwCampo c3) {
                    return (c3 == cDataPagamento || c3 == cValorPagoPagamento || c3 == cCodContaEfetivacao) &&
                           aLeitor.Folha(pagamento, c3);
                });
                return true;
            });
            return true;
        case cLancamentosFatura:
            if (!no.Primeiro(c))
                return false;
            // The transactions go straight into the invoice, ahead of its own numbers, which are
            // assigned only after the element's end.
            LerLancamentos(aLeitor, aFatura.Lancamentos);
            return true;
        default:
            return false;
        }
    });
    aFatura.Ano = Inteiro(no[cAno]);
    aFatura.codFaturaCartaoCredito = no[cCodFaturaCartaoCredito];
    aFatura.Mes = Inteiro(no[cMes]);
    aFatura.valorPago = Valor(no[cValorPago]);
    aFatura.valorTotal = Valor(no[cValorTotal]);
    if (temPagamento) {
        // The list owns the payment; pg only borrows it to fill in the fields.
        TRWPagamento *pg = aFatura.Pagamentos.Add(std::make_unique<TRWPagamento>());
        pg->dataPagamento = Data(pagamento[cDataPagamento]);
        pg->valorPagoPagamento = Valor(pagamento[cValorPagoPagamento]);
        pg->codContaEfetivacao = pagamento[cCodContaEfetivacao];
    }
}

// On a category element's start; depth is bounded by the reader's nesting limit.
std::unique_ptr<TRWCategoria> LerCategoria(TRwLeitor &aLeitor)
{
    auto c = std::make_unique<TRWCategoria>();
    TRwNo no;
    aLeitor.Filhos([&](TRwCampo f) {
        if (f == cCodCategoriaLancamento || f == cDescricao || f == cNatureza)
            return aLeitor.Folha(no, f);
        if (f != cSubCategorias || !no.Primeiro(f))
            return false;
        // Each level of categories uses two levels of nesting, subCategorias and the item inside
        // it, so the recursion stops at about half the reader's limit.
        aLeitor.Itens([&] { c->SubCategorias.Add(LerCategoria(aLeitor)); });
        return true;
    });
    c->CodCategoriaLancamento = no[cCodCategoriaLancamento];
    c->Descricao = no[cDescricao];
    c->Natureza = no[cNatureza];
    return c;
}

int BuscarCategoria(const TRwLista<TRWCategoria> &aLista, const QString &aCodigo)
{
    // Depth first: a category is compared before its subcategories, and a whole branch is searched
    // before the next sibling. Since -1 means not found, an IDInterno that is in use has to be
    // some other number.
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
// Not the opposite of Receita: when Natureza is empty or holds another word, both are false.
bool TRwLancamento::Despesa() const { return Igual(Natureza, u"DEBITO"); }
// A missing or empty element counts as not settled; "true" in any letter case counts as settled.
bool TRwLancamento::Baixado() const { return Igual(Efetivado, u"TRUE"); }
// Tipo is the whole xsi:type value, so a type written with a namespace prefix, such as
// "x:LancamentoParcelado", matches none of these three tests.
bool TRwLancamento::Parcelado() const { return Igual(Tipo, u"LANCAMENTOPARCELADO"); }
bool TRwLancamento::Replicado() const { return Igual(Tipo, u"LANCAMENTOREPLICADO"); }
bool TRwLancamento::Transferencia() const { return Igual(Tipo, u"LANCAMENTOTRANSFERENCIA"); }

bool TRWCategoria::Receita() const { return Igual(Natureza, u"CREDITO"); }

// --- accounts ------------------------------------------------------------------------------

QString TRWConta::TipoContaAsString() const
{
    // Without a default branch, compilers can warn when a new account type has no name here; a
    // value outside the list gives an empty string.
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
    // The numbers are written out instead of cast from the enum, so changing the enum's order does
    // not alter them. An unknown type falls back to 0, the same as cash.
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

// Looks at the account's own transactions, not at those inside its invoices. The first match wins,
// so an empty code finds the first transaction that has none. The list keeps ownership, and
// nullptr means no match.
TRwLancamento *TRWConta::BuscarLancamento(const QString &aCodLancamento) const
{
    for (TRwLancamento *l : Lancamentos)
        if (l->CodLancamento == aCodLancamento)
            return l;
    return nullptr;
}

// To be called after the account element has been read to its end: Lancamentos and Faturas must
// already be filled, because the account's code is copied onto their transactions here. The
// overrides run this version first and then add their own fields.
void TRWConta::Ler(const TRwNo &aNo)
{
    CodConta = aNo[cCodConta];
    DataHoraCriacao = Data(aNo[cDataHoraCriacao]);
    SaldoAtual = Valor(aNo[cSaldoAtual]);
    SaldoFinal = Valor(aNo[cSaldoFinal]);
    Limite = Valor(aNo[cLimite]);
    SaldoNaCriacao = Valor(aNo[cSaldoNaCriacao]);
    // Open accounts carry dataEncerramento xsi:nil="true".
    Cancelada = aNo.visto[cDataEncerramento] && !aNo.encerramentoNil;
    // The transactions were read with the account; they belong to its code.
    for (TRwLancamento *l : Lancamentos)
        l->CodConta = CodConta;
    // Invoices hold their transactions in lists of their own, so those need the same code.
    // LerConta reads invoices for cards only, so for the other types this loop has nothing to do.
    for (TRWFatura *f : Faturas)
        for (TRwLancamento *l : f->Lancamentos)
            l->CodConta = CodConta;
}

QString TRWCaixa::GetNome() const { return QStringLiteral("Caixa"); }

QString TRWContaCorrente::GetNome() const
{
    // Agency "1234" and account "56789" give "Ag. 1234 - C/C 56789". The fixed parts stay even
    // when a number is missing.
    return QStringLiteral("Ag. ") + NumAgencia + QStringLiteral(" - C/C ") + NumConta;
}

void TRWContaCorrente::Ler(const TRwNo &aNo)
{
    TRWConta::Ler(aNo);
    NumAgencia = aNo[cNumAgencia];
    NumConta = aNo[cNumConta];
}

QString TRWCartaoCredito::GetNome() const { return Nome; }

void TRWCartaoCredito::Ler(const TRwNo &aNo)
{
    // The loop at the end examines the card's direct transactions only. Those inside invoices keep
    // their Importar value, and so do direct ones that are neither settled nor transfers.
    TRWConta::Ler(aNo);
    // A day that is missing or not a number becomes 0, which is no day of a month, so users of
    // these two fields must allow for it.
    DiaVencimento = Inteiro(aNo[cDiaVencimento]);
    DiaFechamentoFatura = Inteiro(aNo[cDiaFechamentoFatura]);
    Nome = aNo[cNome];
    // A card's settled purchases and its payments come in through its invoices.
    for (TRwLancamento *l : Lancamentos)
        if (l->Baixado() || l->Transferencia())
            l->Importar = false;
}

QString TRWCofrinho::GetNome() const { return Nome; }

void TRWCofrinho::Ler(const TRwNo &aNo)
{
    TRWConta::Ler(aNo);
    Nome = aNo[cNome];
}

// --- the reader ------------------------------------------------------------------------------

TRWImportacao::TRWImportacao(const QString &aXML) : Caixa(std::make_unique<TRWCaixa>())
{
    // A blank path gives an empty object and no error. With any other path a failed reading throws
    // out of the constructor, so no object comes into being.
    if (!aXML.trimmed().isEmpty())
        LerArquivo(aXML);
}

TRWImportacao::~TRWImportacao() = default;

void TRWImportacao::Limpar()
{
    // Replaced by a new one and not merely released: Caixa must never be null, since BuscarConta
    // and Dump use it without a test. Pointers to the old cash account stop being valid here.
    Caixa = std::make_unique<TRWCaixa>();
    ContasCorrentes.Clear();
    CartoesCredito.Clear();
    Cofrinhos.Clear();
    Categorias.Clear();
    Arquivo.clear();
}

namespace {

// On an account element's start: its leaves, dataEncerramento, its transactions and, for a
// card, its invoices; the account then takes its fields (TRWConta::Ler).
void LerConta(TRwLeitor &aLeitor, TRWConta &aConta, TRwNo &aNo)
{
    aLeitor.Filhos([&](TRwCampo c) {
        if (c >= cCodConta && c <= cNome)
            return aLeitor.Folha(aNo, c);
        // The three names are tested before Primeiro is asked, which keeps cOutro away from it. A
        // second lancamentos or faturas block in the same account is passed over whole.
        if ((c != cDataEncerramento && c != cLancamentos && c != cFaturas) || !aNo.Primeiro(c))
            return false;
        switch (c) {
        case cDataEncerramento: {
            const QString nil = aLeitor.Xsi(u"nil").trimmed();
            // An explicit xsi:nil="false" means the element has its value.
            aNo.encerramentoNil = nil == u"true" || nil == u"1";
            // Returning false lets Filhos skip the content: only the element's presence and its
            // nil mark matter, and the closing date is not kept. An account without the element at
            // all counts as open.
            return false;
        }
        case cLancamentos:
            LerLancamentos(aLeitor, aConta.Lancamentos);
            return true;
        case cFaturas:
            // Invoices under any other type of account are skipped unread.
            if (aConta.TipoConta != tpcCartaoCredito)
                return false;
            // Each invoice is added to the list first and filled in place afterwards. If the
            // reading fails halfway, the list still owns it and LerArquivo clears everything.
            aLeitor.Itens([&] { LerFatura(aLeitor, *aConta.Faturas.Add(std::make_unique<TRWFatura>())); });
            return true;
        default:
            return false;
        }
    });
}

} // namespace

void TRWImportacao::LerArquivo(const QString &aXML)
{
    const QString arquivo = aXML;  // aXML may be our own Arquivo, cleared next
    Limpar();
    QFile f(arquivo);
    // Limpar has already run, so a file that cannot be opened also costs the data of the previous
    // reading.
    if (!f.open(QIODevice::ReadOnly))
        ErroXml(0, 0, f.errorString());
    // Must come before the parsing: Data passes this date on for each date it reads, and it is
    // kept per thread, not per object.
    tHoje = QDate::currentDate();
    try {
        TRwLeitor leitor(&f);
        const auto conta = [&](TRWConta &aConta) {
            // A new node for each account, so the marks of names already seen in one account do
            // not hide the leaves of the next.
            TRwNo no;
            LerConta(leitor, aConta, no);
            aConta.Ler(no);
        };
        if (leitor.Raiz()) {
            // The root element's own name is not checked; only the sections inside it are looked
            // for. A section that appears twice is read the first time only.
            TRwNo raiz;
            leitor.Filhos([&](TRwCampo c) {
                // Leaves, inner containers and cOutro all have values below cCaixa, so only the
                // five sections get past this test. Four have their own case, which leaves the
                // default to cCategoriasLancamentos alone; a new section needs a case of its own.
                if (c < cCaixa || !raiz.Primeiro(c))
                    return false;
                switch (c) {
                case cCaixa:
                    // This section is itself the account, not a list, so it fills the existing
                    // object. When the file lacks it, Caixa stays empty but present.
                    conta(*Caixa);
                    break;
                case cContasCorrentes:
                    leitor.Itens([&] { conta(*ContasCorrentes.Add(std::make_unique<TRWContaCorrente>())); });
                    break;
                case cCartoesCredito:
                    leitor.Itens([&] { conta(*CartoesCredito.Add(std::make_unique<TRWCartaoCredito>())); });
                    break;
                case cContasCofrinho:
                    leitor.Itens([&] { conta(*Cofrinhos.Add(std::make_unique<TRWCofrinho>())); });
                    break;
                default:
                    leitor.Itens([&] { Categorias.Add(LerCategoria(leitor)); });
                    break;
                }
                return true;
            });
        }
        // Kept inside the try, so a fault after the root element also discards all that was read.
        leitor.Fim();
    } catch (...) {
        // No half-read data is left behind. The bare throw then passes on the same exception, with
        // its type and message intact.
        Limpar();
        throw;
    }
    // Set only after a complete reading, so a path here means the object holds that whole file.
    Arquivo = arquivo;
}

TRWConta *TRWImportacao::BuscarConta(const QString &aCodConta) const
{
    // The cash account is compared first. When the file gave it no code, an empty aCodConta
    // returns it, so callers should not take a result for an empty code as a real match. The
    // pointer stays owned by this object and is valid until the next Limpar or LerArquivo.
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
    // The code is compared with CodCategoriaLancamento, so it is a category's code that has to be
    // passed, not a transaction's. The answer is -1 when no category at any depth has it.
    return BuscarCategoria(Categorias, aCodigo);
}

void TRWImportacao::MarcarLancamentoTransfComoImportado(const QString &aCodLanc, const QString &aCodConta)
{
    // The two arguments correspond to CodLancamento and CodConta of a transfer's
    // LancamentoVinculado. An unknown account or transaction is ignored without notice, and
    // transactions inside invoices are not reached, because BuscarLancamento does not look there.
    if (TRWConta *conta = BuscarConta(aCodConta))
        if (TRwLancamento *l = conta->BuscarLancamento(aCodLanc))
            l->Importar = false;
}

// --- the dump ----------------------------------------------------------------------------------

namespace {

// Builds the text dump piece by piece in out. Linha opens a record and the Campo calls append to
// whatever line is current, so Linha has to come first. Texts are quoted and escaped; numbers,
// dates and flags are written bare.
class TRwDump
{
public:
    QString out;

    void Linha(int aNivel, QStringView aTipo)
    {
        // The break goes before each line except the first, so the text never ends in one; Dump
        // adds the last.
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
        // Keeps each record on one line and each quote unambiguous. A quote or backslash gets a
        // backslash and then falls to the last branch, which writes the character itself: a"b
        // becomes a\"b. A line break turns into the two characters \n.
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
        // A missing date leaves nothing after the equals sign, which keeps the field visible in
        // the line.
        Bruto(aNome, aData.isValid() ? aData.toString(u"yyyy-MM-dd") : QString());
    }
    void Campo(QStringView aNome, int aValor) { Bruto(aNome, QString::number(aValor)); }
    // Beware of passing a bare character literal as the value: a pointer converts to bool ahead of
    // QString, so this overload would be chosen and print "true". Texts have to arrive as QString.
    void Campo(QStringView aNome, bool aValor)
    {
        Bruto(aNome, aValor ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Nothing is quoted or escaped here, so it suits only values that have no spaces or quotes of
    // their own.
    void Bruto(QStringView aNome, const QString &aValor)
    {
        out += u' ';
        out += aNome;
        out += u'=';
        out += aValor;
    }

    void Conta(const TRWConta &c, QStringView aTipo)
    {
        // The nesting shows as indentation: accounts at 0 spaces, their transactions and invoices
        // at 2, an invoice's payments and transactions at 4.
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
            // The cast relies on TipoConta: only TRWContaCorrente objects may carry
            // tpcContaCorrente. The card's days and Nome are reached through the base class and
            // need no cast.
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
        // Written under the same condition by which LerLancamento fills these fields, so other
        // transactions do not show three empty ones.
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
        // Subcategories follow their parent directly, two spaces further in, so the tree can be
        // read from the indentation.
        for (const TRWCategoria *s : c.SubCategorias)
            Categoria(aNivel + 1, *s);
    }
};

} // namespace

QString TRWImportacao::Dump() const
{
    // The order of the sections is fixed here and does not follow the file. Importar shows its
    // present value, so a dump taken after MarcarLancamentoTransfComoImportado can differ from one
    // taken right after the reading.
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
