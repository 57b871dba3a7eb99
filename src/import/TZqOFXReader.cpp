/*
 * Turns the lines of an OFX or OFC statement into transaction items. Both readers share LerBlocos,
 * which walks the lines once and hands each closed block to a lambda as a Bloco: raw texts with
 * their line numbers, placed by the position of their tag in the format's list. The lambda checks
 * and converts the texts and collects the item in a local vector, which replaces FItems only after
 * the whole text went through. FItems is cleared beforehand, so an exception on the way leaves the
 * reader with no items.
 */
#include "import/TZqOFXReader.h"

#include "data/StatementAmount.h"
#include "data/TextFile.h"
#include "import/TImportacao.h"

#include <QFileInfo>
#include <array>

namespace OfxTags {

QString DecodificarEntidades(QStringView aTexto)
{
    if (!aTexto.contains(u'&'))
        return aTexto.toString();
    QString out;
    out.reserve(aTexto.size());
    qsizetype i = 0;
    const qsizetype n = aTexto.size();
    while (i < n) {
        const QChar c = aTexto[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype fim = aTexto.indexOf(u';', i + 1);
        // References are short; a far ";" belongs to other text.
        if (fim < 0 || fim - i > 12) {
            out += c;
            ++i;
            continue;
        }
        const QStringView nome = aTexto.mid(i + 1, fim - i - 1);
        // Zero stands for "not recognised", which is why a numeric reference to character 0 is
        // refused below along with surrogates and values past 0x10FFFF.
        char32_t cp = 0;
        if (nome == u"amp") cp = u'&';
        else if (nome == u"lt") cp = u'<';
        else if (nome == u"gt") cp = u'>';
        else if (nome == u"quot") cp = u'"';
        else if (nome == u"apos") cp = u'\'';
        else if (nome.size() > 1 && nome.front() == u'#') {
            // For "&#x41;" nome is "#x41", so mid(2) gives "41", read in base 16 as 65, the letter
            // A.
            bool ok = false;
            const uint v = (nome.size() > 2 && (nome[1] == u'x' || nome[1] == u'X'))
                               ? nome.mid(2).toUInt(&ok, 16)
                               : nome.mid(1).toUInt(&ok, 10);
            if (ok && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                cp = char32_t(v);
        }
        // Only the "&" is copied and the scan goes on right after it, so a valid reference before
        // the same ";" is still found: "&x&amp;" becomes "&x&".
        if (cp == 0) {
            out += c;
            ++i;
            continue;
        }
        out += QString::fromUcs4(&cp, 1);
        // Going on past the ";" keeps decoded text from being decoded again: "&amp;lt;" gives
        // "&lt;", not "<".
        i = fim + 1;
    }
    return out;
}

} // namespace OfxTags

namespace {

// The fields a reader keeps from a transaction block, by tag name.
template <size_t N>
struct Bloco
{
    // Both arrays are indexed like the caller's tag list. A linha of 0 means the tag did not occur
    // in the block.
    std::array<QString, N> valor;
    std::array<int, N> linha{};
    int inicio = 0;
};

[[noreturn]] void SemFechamento(int aLinha)
{
    throw EImportacao(QStringLiteral("Transação sem fechamento iniciada na linha %1.").arg(aLinha));
}

// Walks the tags of the text: calls aoFechar(bloco) for each closed transaction block and
// returns whether the start tag was seen.
template <size_t N, typename AoFechar>
bool LerBlocos(const QStringList &aLinhas, QStringView aInicio, const std::array<QStringView, N> &aCampos,
               AoFechar aoFechar)
{
    // These flags and the block outlive a line, so comments and transactions may span several; a
    // tag and its value may not.
    bool ativo = false;
    bool dentro = false;
    bool comentario = false;
    Bloco<N> bloco;
    for (qsizetype li = 0; li < aLinhas.size(); ++li) {
        const QStringView L(aLinhas.at(li));
        const int nLinha = int(li) + 1;
        qsizetype pos = 0;
        while (pos < L.size()) {
            if (comentario) {
                const qsizetype e = L.indexOf(u"-->", pos);
                if (e < 0)
                    break;
                pos = e + 3;
                comentario = false;
                continue;
            }
            const qsizetype lt = L.indexOf(u'<', pos);
            if (lt < 0)
                break;
            if (L.mid(lt).startsWith(u"<!--")) {
                comentario = true;
                pos = lt + 4;
                continue;
            }
            // Without a ">" on this line there is no complete tag left, and the rest of the line
            // is skipped.
            const qsizetype gt = L.indexOf(u'>', lt + 1);
            if (gt < 0)
                break;
            const qsizetype outroLt = L.indexOf(u'<', lt + 1);
            if (outroLt >= 0 && outroLt < gt) {
                pos = outroLt;  // a stray "<" in text
                continue;
            }
            QStringView dentroTag = L.mid(lt + 1, gt - lt - 1).trimmed();
            // In "<TRNAMT>-12.50</TRNAMT>" gt is 7 and vFim 14, so the value is the 6 characters
            // from position 8, and the walk resumes at the closing tag.
            qsizetype vFim = L.indexOf(u'<', gt + 1);
            if (vFim < 0)
                vFim = L.size();
            pos = vFim;
            if (dentroTag.isEmpty() || dentroTag.front() == u'?' || dentroTag.front() == u'!')
                continue;
            const bool fecha = dentroTag.front() == u'/';
            if (fecha)
                dentroTag = dentroTag.mid(1).trimmed();
            if (dentroTag.endsWith(u'/'))
                dentroTag.chop(1);
            // The name ends at the first blank, which drops attributes.
            qsizetype fimNome = 0;
            while (fimNome < dentroTag.size() && !dentroTag[fimNome].isSpace())
                ++fimNome;
            const QStringView nome = dentroTag.left(fimNome);

            if (!ativo) {
                // Set once and not cleared by the closing tag, so blocks after "</OFX>" are still
                // read.
                ativo = !fecha && nome.compare(aInicio, Qt::CaseInsensitive) == 0;
                continue;
            }
            if (nome.compare(u"STMTTRN", Qt::CaseInsensitive) == 0) {
                if (!fecha) {
                    if (dentro)
                        SemFechamento(bloco.inicio);  // a block opened inside another
                    dentro = true;
                    // A fresh block keeps the texts of the previous transaction from showing
                    // through where this one lacks a tag.
                    bloco = Bloco<N>();
                    bloco.inicio = nLinha;
                } else if (dentro) {
                    aoFechar(bloco);
                    dentro = false;
                }
                // A closing tag with no block open ends up here without effect.
                continue;
            }
            if (!dentro || fecha)
                continue;
            for (size_t k = 0; k < N; ++k) {
                if (nome.compare(aCampos[k], Qt::CaseInsensitive) == 0) {
                    // When a tag is repeated inside a block the last one wins, even if it is
                    // empty.
                    bloco.valor[k] = OfxTags::DecodificarEntidades(L.mid(gt + 1, vFim - gt - 1).trimmed());
                    bloco.linha[k] = nLinha;
                    break;
                }
            }
        }
    }
    // The text ended inside a block. Blocks already handed over are lost too, since the exception
    // passes through the caller before it stores them.
    if (dentro)
        SemFechamento(bloco.inicio);
    return ativo;
}

// DTPOSTED: year, month and day in its first eight characters; any time after them ignored.
QDate DataOfx(QStringView v)
{
    // "20240315120000" gives 2024, 3 and 15. A short text or a non-digit yields an invalid date,
    // as does an impossible one such as month 13, so callers need just one isValid() test.
    if (v.size() < 8)
        return {};
    int n[8];
    for (int i = 0; i < 8; ++i) {
        if (v[i] < u'0' || v[i] > u'9')
            return {};
        n[i] = v[i].unicode() - u'0';
    }
    return QDate(n[0] * 1000 + n[1] * 100 + n[2] * 10 + n[3], n[4] * 10 + n[5], n[6] * 10 + n[7]);
}

template <size_t N>
QDate LerDataBloco(const Bloco<N> &b, size_t k)
{
    const QDate d = DataOfx(b.valor[k]);
    if (!d.isValid())
        TImportacao::ErroData(b.linha[k], b.valor[k]);
    return d;
}

// ErroValor must not return, because v is dereferenced right after it.
template <size_t N>
Money LerValorBloco(const Bloco<N> &b, size_t k)
{
    const auto v = StatementAmount::parse(b.valor[k], StatementAmount::LoneMark::Decimal);
    if (!v)
        TImportacao::ErroValor(b.linha[k], b.valor[k]);
    return *v;
}

// A missing file is reported through existe and not by an exception, while one above the limit
// raises. The size is checked before reading so that an oversized file is not loaded into memory.
QStringList LerArquivo(const QString &aArquivo, bool &existe)
{
    const QFileInfo info(aArquivo);
    existe = info.exists();
    if (!existe)
        return {};
    if (info.size() > TImportacao::MaxFileSize)
        throw EImportacao(QStringLiteral("O arquivo \"%1\" é grande demais para ser importado (limite de %2 MB).")
                              .arg(info.fileName())
                              .arg(TImportacao::MaxFileSize / (1024 * 1024)));
    return TextFile::readLines(aArquivo);
}

// The enumerators index CamposOfx, so both must keep the same order; oCount sizes the array and
// the block. The OFC pair below follows the same rule.
enum CampoOfx { oTipo, oData, oValor, oChk, oCheck, oMemo, oNome, oCount };
constexpr std::array<QStringView, oCount> CamposOfx{u"TRNTYPE", u"DTPOSTED", u"TRNAMT", u"CHKNUM",
                                                    u"CHECKNUM", u"MEMO", u"NAME"};
enum CampoOfc { cTipo, cData, cValor, cChk, cMemo, cNome, cCount };
constexpr std::array<QStringView, cCount> CamposOfc{u"TRNTYPE", u"DTPOSTED", u"TRNAMT", u"CHKNUM", u"MEMO",
                                                    u"NAME"};

} // namespace

bool TZqOFXReader::Process()
{
    // Cleared here as well as in the overload, which a missing or oversized file does not reach.
    FItems.clear();
    bool existe = false;
    const QStringList linhas = LerArquivo(OFXFile, existe);
    return existe && Process(linhas);
}

bool TZqOFXReader::Process(const QStringList &aLinhas)
{
    FItems.clear();
    std::vector<TOFXItem> itens;
    const bool achou = LerBlocos(aLinhas, u"OFX", CamposOfx, [&](const Bloco<oCount> &b) {
        // An empty value counts as a missing one. The error names the block's first line because
        // an absent tag has no line of its own.
        if (b.valor[oData].isEmpty() || b.valor[oValor].isEmpty())
            TImportacao::ErroAusente(b.inicio);
        TOFXItem it;
        it.Line = b.inicio;
        it.MovType = b.valor[oTipo];
        it.MovDate = LerDataBloco(b, oData);
        it.Value = LerValorBloco(b, oValor);
        // CHKNUM takes precedence; CHECKNUM serves only when it is empty.
        it.Document = b.valor[oChk].isEmpty() ? b.valor[oCheck] : b.valor[oChk];
        it.Desc = b.valor[oMemo].isEmpty() ? b.valor[oNome] : b.valor[oMemo];
        itens.push_back(std::move(it));
    });
    FItems = std::move(itens);
    return achou;
}

bool TZqOFCReader::Process()
{
    FItems.clear();
    bool existe = false;
    const QStringList linhas = LerArquivo(OFCFile, existe);
    return existe && Process(linhas);
}

bool TZqOFCReader::Process(const QStringList &aLinhas)
{
    FItems.clear();
    std::vector<TOFCItem> itens;
    const bool achou = LerBlocos(aLinhas, u"OFC", CamposOfc, [&](const Bloco<cCount> &b) {
        if (b.valor[cData].isEmpty() || b.valor[cValor].isEmpty())
            TImportacao::ErroAusente(b.inicio);
        TOFCItem it;
        it.Line = b.inicio;
        bool ok = false;
        it.MovType = b.valor[cTipo].toInt(&ok);
        // Unlike a bad date or amount, an unreadable type does not reject the file.
        if (!ok)
            it.MovType = 0;
        it.MovDate = LerDataBloco(b, cData);
        it.Value = LerValorBloco(b, cValor);
        it.Document = b.valor[cChk];
        it.Desc = b.valor[cMemo].isEmpty() ? b.valor[cNome] : b.valor[cMemo];
        itens.push_back(std::move(it));
    });
    // Reached only when no block raised, so the list is replaced whole or stays empty.
    FItems = std::move(itens);
    return achou;
}
