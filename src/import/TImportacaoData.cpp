/*
 * Brings a bank statement file into LANCAMENTOS. Each format's method runs its reader through Ler,
 * copies the rows into TLinhaExtrato items and hands them to Importar, which classifies each line
 * from earlier descriptions and inserts it or holds it as a possible duplicate. After that
 * transaction is confirmed, the held lines are offered to the user and the chosen ones are written
 * in a second one. The held lines live in mdtDuplicados and FRetidas together, so both must be
 * emptied together; FIndice exists just during the first pass.
 */
#include "import/TImportacaoData.h"

#include "accounts/TCategoriaData.h"
#include "base/kxFuncAuxUtils.h"
#include "contacts/TClienteData.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TIBQuery.h"
#include "data/TextFile.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacaoCSV.h"
#include "import/TImportacaoOFX.h"
#include "import/TImportacaoQIF.h"
#include "import/TImportacaoTxt.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

TImportacaoData *ImportacaoData = nullptr;

namespace {

// Shared by all instances. Each callback may be unset and is tested before its call: without
// AbrirArquivo nothing is imported, without Duplicados the held lines are dropped, and without
// MostrarErro messages are lost.
TDialogosImportacao g_dialogos;

const QString MsgErroAbrir = QStringLiteral(
    "Erro ao abrir o arquivo. Talvez ele esteja aberto em outro programa. Feche o arquivo e tente novamente.");
const QString MsgNenhumLancamento = QStringLiteral("Nenhum lançamento encontrado no arquivo.");
const QString MsgFormato =
    QStringLiteral("Formato de arquivo não reconhecido. Escolha um arquivo OFX, OFC, QIF, CSV ou TXT.");
const QString MsgSemData = QStringLiteral("O arquivo possui um lançamento sem data.");

// Every stored description with its classification, read once per import.
const QString SqlAutoCategorizacao = QStringLiteral(
    "select DESCRICAO, PLANCONTA_ID, CCUSTO_ID, CLIENTE_ID from LANCAMENTOS where DESCRICAO is not null");
// The account's rows over the file's dates, through the (CONTA_ID, DATA, ID) index.
const QString SqlDuplicados = QStringLiteral(
    "select TIPO, VALOR, DATA from LANCAMENTOS where CONTA_ID = :pConta and DATA between :pDe and :pAte");
// GEN_ID moves the generator forward by the given step and returns its new value, which is the
// last id of the reserved block.
const QString SqlReservarIds = QStringLiteral("select GEN_ID(ID_GENERATOR, %1) from RDB$DATABASE");
// The constants mark the row as imported, with no transfer and a rate of 1. AGORA appears twice,
// so both timestamps of a row are equal.
const QString SqlInserirLanc = QStringLiteral(
    "insert into LANCAMENTOS (ID, TIPO, CRIADO, ATUALIZADO, TRANSFERENCIA, COTACAO, TEM_DIVIDIDO, RES_FATURA,"
    " IMPORTADO, RECONCILIADO, CONTA_ID, FATURA_ID, STATUS, DESCRICAO, NUMERO, VALOR, DATA, PLANCONTA_ID,"
    " CCUSTO_ID, CLIENTE_ID) values (:ID, :TIPO, :AGORA, :AGORA, 0, 1, :TEM_DIVIDIDO, 0, 1, 0, :CONTA_ID,"
    " :FATURA_ID, 0, :DESCRICAO, :NUMERO, :VALOR, :DATA, :PLANCONTA_ID, :CCUSTO_ID, :CLIENTE_ID)");
const QString SqlInserirDiv = QStringLiteral(
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, DESCRICAO, VALOR, CRIADO, ATUALIZADO, PLANCONTA_ID, CCUSTO_ID)"
    " values (:ID, :LANC, :DESCRICAO, :VALOR, :AGORA, :AGORA, :PLANCONTA_ID, :CCUSTO_ID)");

// Zero and the -1 that Nomes returns for a missing name both become SQL null.
QVariant IdOuNulo(int anId) { return anId > 0 ? QVariant(anId) : QVariant(); }
// An empty description is stored as null, which also keeps the row out of SqlAutoCategorizacao.
QVariant TextoOuNulo(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QString TextoErro(const std::exception &e)
{
    // The specific types are tried first because they carry their own text; whatever remains goes
    // to the database's error text.
    if (const auto *i = dynamic_cast<const EImportacao *>(&e))
        return i->message();
    if (const auto *t = dynamic_cast<const TextFile::Error *>(&e))
        return t->message();
    return fb::errorText(e);
}

// Descriptions lose every "'", and outside QIF every double quote.
QString LimparDescricao(QString s, bool aAspasDuplas)
{
    s.remove(u'\'');
    if (aAspasDuplas)
        s.remove(u'"');
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The descriptions index: the engine's CONTAINING over the stored descriptions, in memory.

// Text as the data file holds it (ISO-8859-1: anything else is "?") and upper-cased as the
// engine does for that character set: a to z and the accented letters that have a capital
// within it; "ß", "µ" and "ÿ" stay.
static QString MaiusculasLatin1(QStringView aTexto)
{
    QString s(aTexto.size(), Qt::Uninitialized);
    QChar *o = s.data();
    for (QChar c : aTexto) {
        // One unit in gives one unit out, so the length never changes: "ã" (0xE3) becomes "Ã"
        // (0xC3). 0xF7 is the division sign, which lies among the lower-case letters but has no
        // capital.
        char16_t u = c.unicode();
        if (u > 0xFF)
            u = u'?';
        else if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            u = char16_t(u - 0x20);
        *o++ = QChar(u);
    }
    return s;
}

// Answers which classification the descriptions containing a text agree on. Carregar must run once
// before Buscar; later inserts are not seen, so every line of an import is judged by the same
// data.
class TImportacaoData::Indice
{
public:
    // Rows whose descriptions are equal after upper-casing share one group, which keeps the first
    // row's classification and notes whether another row differs. The three-letter lists are built
    // afterwards, from the finished groups.
    void Carregar()
    {
        TConnection &c = ConexaoAtual();
        c.Transaction().startIfNeeded();
        fb::Statement st(c.Database(), c.Transaction());
        st.prepare(SqlAutoCategorizacao);
        st.execute();
        QHash<QString, int> porTexto;
        while (st.fetch()) {
            const QString desc = MaiusculasLatin1(st.asString(0));
            // A null id counts as 0, so a row without a category disagrees with an equal
            // description that has one.
            const Classif cl{st.isNull(1) ? 0 : st.asInt(1), st.isNull(2) ? 0 : st.asInt(2),
                             st.isNull(3) ? 0 : st.asInt(3)};
            const auto it = porTexto.constFind(desc);
            if (it == porTexto.cend()) {
                porTexto.insert(desc, int(FGrupos.size()));
                FGrupos.push_back({desc, cl, false});
            } else {
                Grupo &g = FGrupos[size_t(*it)];
                // Once mixed, a group stays mixed, even if later rows agree with the first.
                g.misto = g.misto || !(g.cl == cl);
            }
        }
        for (int i = 0; i < int(FGrupos.size()); ++i) {
            const QString &d = FGrupos[size_t(i)].desc;
            for (qsizetype k = 0; k + 3 <= d.size(); ++k) {
                std::vector<int> &lista = FTrigramas[Trigrama(d, k)];
                // Groups are visited in rising order, so a repeat of the same three letters, as in
                // "ANA ANA", can be seen at the end of the list and is added once.
                if (lista.empty() || lista.back() != i)
                    lista.push_back(i);
            }
        }
    }

    // Leaves the three outputs untouched when it returns false. Failed searches are remembered
    // too, so a description repeated through the file costs one search.
    bool Buscar(const QString &aTexto, int &aPlanContaId, int &aCCustoId, int &aClienteId)
    {
        const QString t = MaiusculasLatin1(aTexto);
        auto it = FRespostas.constFind(t);
        if (it == FRespostas.cend())
            it = FRespostas.insert(t, Procurar(t));
        if (!it->achou)
            return false;
        aPlanContaId = it->cl.planConta;
        aCCustoId = it->cl.cCusto;
        aClienteId = it->cl.cliente;
        return true;
    }

private:
    struct Classif
    {
        int planConta = 0, cCusto = 0, cliente = 0;
        bool operator==(const Classif &) const = default;
    };
    // One distinct upper-cased description; FTrigramas refers to it by its position in FGrupos.
    struct Grupo
    {
        QString desc;
        Classif cl;
        bool misto;  // rows of this description disagree
    };
    // achou is false both when nothing contains the text and when the matches disagree.
    struct Resposta
    {
        bool achou = false;
        Classif cl;
    };

    // Packs three 16-bit units into one number without collisions: "ABC" gives 0x004100420043. The
    // caller keeps k + 3 within the text.
    static quint64 Trigrama(const QString &s, qsizetype k)
    {
        return quint64(s[k].unicode()) << 32 | quint64(s[k + 1].unicode()) << 16 | quint64(s[k + 2].unicode());
    }

    // A proposal needs agreement: if "PADARIA SOL" and "PADARIA LUA" have the same classification,
    // "PADARIA" returns it; if they differ in any of the three ids, it returns nothing.
    Resposta Procurar(const QString &t) const
    {
        Resposta r;
        bool algum = false;
        // Returns false to end the search at the first disagreement; a group that does not contain
        // the text has no say.
        auto examinar = [&](const Grupo &g) {
            if (!g.desc.contains(t))
                return true;
            if (g.misto || (algum && !(g.cl == r.cl)))
                return false;
            r.cl = g.cl;
            algum = true;
            return true;
        };
        // One or two letters form no key for the lists, so every group is examined.
        if (t.size() < 3) {
            for (const Grupo &g : FGrupos)
                if (!examinar(g))
                    return {};
        } else {
            // Candidates: the descriptions holding the search text's rarest three letters.
            const std::vector<int> *menor = nullptr;
            // A description containing the text also contains each of its three-letter pieces. One
            // piece without a list therefore proves there is no match, and the shortest list is
            // enough to find them all.
            for (qsizetype k = 0; k + 3 <= t.size(); ++k) {
                const auto it = FTrigramas.constFind(Trigrama(t, k));
                if (it == FTrigramas.cend())
                    return {};
                if (!menor || it->size() < menor->size())
                    menor = &*it;
            }
            // Sharing three letters does not make a match, so examinar still tests the whole text.
            for (int i : *menor)
                if (!examinar(FGrupos[size_t(i)]))
                    return {};
        }
        r.achou = algum;
        return r;
    }

    std::vector<Grupo> FGrupos;
    // For each three-letter key, the positions in FGrupos of the descriptions that hold it, rising
    // and without repeats.
    QHash<quint64, std::vector<int>> FTrigramas;
    // Answers by upper-cased search text; they hold because FGrupos does not change after
    // Carregar.
    QHash<QString, Resposta> FRespostas;
};

// ---------------------------------------------------------------------------------------
// One import's writing: the account's rows that may be duplicates, counted, and the
// prepared inserts with a block of reserved ids.

class TImportacaoData::Sessao
{
public:
    Sessao(int anIdConta, int anIdFatura) : conta(anIdConta), fatura(anIdFatura) {}

    // Counts the account's rows between the file's first and last date. It runs before the first
    // insert, so equal lines within one file are not taken for duplicates of each other.
    void CarregarExistentes(const std::vector<TLinhaExtrato> &aLinhas)
    {
        QDate de, ate;
        for (const TLinhaExtrato &l : aLinhas) {
            if (!de.isValid() || l.Data < de)
                de = l.Data;
            if (!ate.isValid() || l.Data > ate)
                ate = l.Data;
        }
        // Without a valid date among the lines there is no range to query, and nothing will be
        // held.
        if (!de.isValid())
            return;
        TConnection &c = ConexaoAtual();
        c.Transaction().startIfNeeded();
        fb::Statement st(c.Database(), c.Transaction());
        st.prepare(SqlDuplicados);
        st.setParam(QStringLiteral("pConta"), conta);
        st.setParam(QStringLiteral("pDe"), de);
        st.setParam(QStringLiteral("pAte"), ate);
        st.execute();
        while (st.fetch()) {
            // A row without kind, value or date cannot equal a statement line.
            if (st.isNull(0) || st.isNull(1) || st.isNull(2))
                continue;
            // The value goes through Money so that the key compares whole numbers and not doubles.
            ++existentes[Chave(st.asInt(0), Money::fromDouble(st.asDouble(1)), st.asDate(2))];
        }
    }

    // A line is held while the account held an equal row that no earlier line matched.
    bool Duplicado(const TLinhaExtrato &l)
    {
        const auto it = existentes.find(Chave(l.Tipo, l.Valor, l.Data));
        if (it == existentes.end() || *it <= 0)
            return false;
        // Each stored row accounts for one line: with two equal rows in the account and three such
        // lines in the file, the first two are held and the third is written.
        --*it;
        return true;
    }

    // Must run before Inserir or InserirDivisao, as it creates the insert statement, takes the
    // timestamp shared by all rows and reserves the ids. The parameters that do not vary between
    // lines are set here once.
    void Preparar(int aQuantasIds)
    {
        TConnection &c = ConexaoAtual();
        agora = Relogio::Agora();
        if (aQuantasIds > 0) {
            // Reserving 5 ids when the generator stands at 100 returns 105, so the block is 101 to
            // 105.
            const qint64 ultimo = ConsultarValor(SqlReservarIds.arg(aQuantasIds)).toLongLong();
            proximoId = ultimo - aQuantasIds + 1;
            ultimoId = ultimo;
        }
        ins = std::make_unique<fb::Statement>(c.Database(), c.Transaction());
        ins->prepare(SqlInserirLanc);
        ins->setParam(QStringLiteral("AGORA"), agora);
        ins->setParam(QStringLiteral("CONTA_ID"), conta);
        ins->setParam(QStringLiteral("FATURA_ID"), IdOuNulo(fatura));
    }

    // Hands out the reserved block in rising order. With no block, or once it is used up, it asks
    // the connection for one id at a time.
    int NovoId()
    {
        if (proximoId <= 0 || proximoId > ultimoId)
            return ConexaoAtual().IdGenerator();
        return int(proximoId++);
    }

    // Returns the new id because the split lines need it as their LANCAMENTO_ID. The statement is
    // reused, so each parameter that varies is set again, null included, or the previous line's
    // value would remain.
    int Inserir(const TLinhaExtrato &l)
    {
        const int id = NovoId();
        ins->setParam(QStringLiteral("ID"), id);
        ins->setParam(QStringLiteral("TIPO"), l.Tipo);
        ins->setParam(QStringLiteral("TEM_DIVIDIDO"), l.Divisoes.empty() ? 0 : 1);
        ins->setParam(QStringLiteral("DESCRICAO"), TextoOuNulo(l.Descricao));
        ins->setParam(QStringLiteral("NUMERO"), TextoOuNulo(l.Numero));
        ins->setParam(QStringLiteral("VALOR"), l.Valor.toDouble());
        ins->setParam(QStringLiteral("DATA"), l.Data);
        ins->setParam(QStringLiteral("PLANCONTA_ID"), IdOuNulo(l.PlanContaId));
        ins->setParam(QStringLiteral("CCUSTO_ID"), IdOuNulo(l.CCustoId));
        ins->setParam(QStringLiteral("CLIENTE_ID"), IdOuNulo(l.ClienteId));
        ins->execute();
        escritos = true;
        return id;
    }

    void InserirDivisao(int aLancId, const TLinhaExtrato::Divisao &d)
    {
        // Prepared at the first split line, since many statements have none, and kept for the rest
        // of the session.
        if (!div) {
            TConnection &c = ConexaoAtual();
            div = std::make_unique<fb::Statement>(c.Database(), c.Transaction());
            div->prepare(SqlInserirDiv);
            div->setParam(QStringLiteral("AGORA"), agora);
        }
        // Split lines draw from the same block as the transactions, so the count given to Preparar
        // must include them.
        div->setParam(QStringLiteral("ID"), NovoId());
        div->setParam(QStringLiteral("LANC"), aLancId);
        div->setParam(QStringLiteral("DESCRICAO"), TextoOuNulo(d.Descricao));
        div->setParam(QStringLiteral("VALOR"), d.Valor.toDouble());
        div->setParam(QStringLiteral("PLANCONTA_ID"), IdOuNulo(d.PlanContaId));
        div->setParam(QStringLiteral("CCUSTO_ID"), IdOuNulo(d.CCustoId));
        div->execute();
    }

    const int conta;
    const int fatura;
    // Set at the first insert, before the transaction is confirmed; it counts as a result just
    // once Confirmar has returned.
    bool escritos = false;

private:
    static QPair<qint64, qint64> Chave(int aTipo, Money aValor, const QDate &aData)
    {
        // Kind and date share one number: day 2460000 with kind 1 gives 9840001. The factor 4
        // leaves room for kinds 0 to 3 without running into the next day.
        return {aValor.raw(), aData.toJulianDay() * 4 + aTipo};
    }

    // How many stored rows of each key are still unmatched; Duplicado counts it down.
    QHash<QPair<qint64, qint64>, int> existentes;
    QDateTime agora;
    // The next id to hand out and the last of the block; 0 means that none was reserved.
    qint64 proximoId = 0, ultimoId = 0;
    std::unique_ptr<fb::Statement> ins, div;
};

// ---------------------------------------------------------------------------------------

TImportacaoData::TImportacaoData(QObject *parent)
    : QObject(parent), FLeitorTxt(LeitoresExtrato::NovoLeitorTxt()), FLeitorCSV(LeitoresExtrato::NovoLeitorCSV()),
      FLeitorOFX(LeitoresExtrato::NovoLeitorOFX()), FLeitorOFC(LeitoresExtrato::NovoLeitorOFC()),
      FLeitorQIF(LeitoresExtrato::NovoLeitorQIF()), FLeitorClientesCSV(NovoLeitorClientesCSV()),
      FLeitorPlanContaCSV(NovoLeitorPlanoDeContasCSV()), FLeitorProgramacaoCSV(NovoLeitorProgramacaoCSV())
{
    mdtDuplicados.setObjectName(QStringLiteral("mdtDuplicados"));
    mdtDuplicados.addField(QStringLiteral("Data"), ftDate);
    mdtDuplicados.addField(QStringLiteral("Tipo"), ftSmallint);
    mdtDuplicados.addField(QStringLiteral("Histórico"), ftString, 100);
    mdtDuplicados.addField(QStringLiteral("NumeroDoc"), ftString, 20);
    mdtDuplicados.addField(QStringLiteral("Valor"), ftCurrency);
    mdtDuplicados.addField(QStringLiteral("Importar"), ftSmallint);
    mdtDuplicados.addField(QStringLiteral("Planconta_ID"), ftInteger);
    mdtDuplicados.addField(QStringLiteral("CCusto_ID"), ftInteger);
    mdtDuplicados.addField(QStringLiteral("Cliente_ID"), ftInteger);
    mdtDuplicados.addField(QStringLiteral("Fatura_ID"), ftInteger);
    // The row's position in FRetidas, hidden from the user. It leads back to the split lines, for
    // which this table has no columns.
    mdtDuplicados.addField(QStringLiteral("Linha"), ftInteger).setVisible(false);
    mdtDuplicados.open();
    memPlanConta.setObjectName(QStringLiteral("memPlanConta"));
    memPlanConta.addField(QStringLiteral("id"), ftInteger);
    memPlanConta.addField(QStringLiteral("planconta_id"), ftInteger);
    memPlanConta.addField(QStringLiteral("tipo"), ftInteger);
    memPlanConta.addField(QStringLiteral("descricao"), ftString, 100);
    memPlanConta.addField(QStringLiteral("ID_GEN"), ftInteger);
    ImportacaoData = this;
}

TImportacaoData::~TImportacaoData()
{
    // The global is cleared just when no later instance has replaced it.
    if (ImportacaoData == this)
        ImportacaoData = nullptr;
}

void TImportacaoData::SetDialogos(const TDialogosImportacao &aDialogos) { g_dialogos = aDialogos; }

const TDialogosImportacao &TImportacaoData::Dialogos() { return g_dialogos; }

TEscolhaArquivo TImportacaoData::EscolhaExtrato()
{
    TEscolhaArquivo e;
    e.Titulo = QStringLiteral("Importar Extrato");
    e.ExtensaoPadrao = QStringLiteral("*.ofx");
    e.Tipos = {
        {QStringLiteral("Arquivos de Extrato(*.ofx;*.ofc;*.qif;*.csv,*.txt)"),
         QStringLiteral("*.ofx;*.ofc;*.qif;*.csv;*.txt")},
        {QStringLiteral("Arquivos OFX(*.ofx)"), QStringLiteral("*.ofx")},
        {QStringLiteral("Arquivos OFC(*.ofc)"), QStringLiteral("*.ofc")},
        {QStringLiteral("Arquivos QIF(*.qif)"), QStringLiteral("*.qif")},
        {QStringLiteral("Arquivos CSV(*.csv)"), QStringLiteral("*.csv")},
        {QStringLiteral("Arquivos TXT(*.txt)"), QStringLiteral("*.txt")},
        {QStringLiteral("Todos os arquivos(*.*)"), QStringLiteral("*.*")},
    };
    return e;
}

void TImportacaoData::Mostrar(const QString &aMensagem)
{
    if (g_dialogos.MostrarErro)
        g_dialogos.MostrarErro(aMensagem);
}

void TImportacaoData::FecharProgresso()
{
    if (g_dialogos.FecharProgresso)
        g_dialogos.FecharProgresso();
}

// Chooses the reader by the extension alone, whatever its letter case. False means that nothing
// was written: the user cancelled, the format is unknown, the file failed or no line was taken.
bool TImportacaoData::ImportarExtrato(int anIdConta, int anIdFatura)
{
    if (!g_dialogos.AbrirArquivo)
        return false;
    const QString arquivo = g_dialogos.AbrirArquivo(EscolhaExtrato());
    if (arquivo.isEmpty())
        return false;
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == u"ofx")
        return ImportarOFX(arquivo, anIdConta, anIdFatura);
    if (ext == u"ofc")
        return ImportarOFC(arquivo, anIdConta, anIdFatura);
    if (ext == u"qif")
        return ImportarQif(arquivo, anIdConta, anIdFatura);
    if (ext == u"csv")
        return ImportarCSV(arquivo, anIdConta, anIdFatura);
    if (ext == u"txt")
        return ImportarTXT(arquivo, anIdConta, anIdFatura);
    Mostrar(MsgFormato);
    return false;
}

// On success the reader's table stays open at its first row and the caller must call EndImport
// after copying. On failure the user has already been told, so callers just return false.
bool TImportacaoData::Ler(TImportacao &aLeitor, const QString &aFileName)
{
    // Closing and reopening empties the table; together with FRetidas it drops whatever an earlier
    // import held.
    mdtDuplicados.close();
    mdtDuplicados.open();
    FRetidas.clear();
    if (g_dialogos.LendoArquivo)
        g_dialogos.LendoArquivo();
    aLeitor.FileName = aFileName;
    try {
        aLeitor.Import();
        return true;
    } catch (const TextFile::Error &) {
        // Handled ahead of the general case so that an unreadable file gets advice on what to do;
        // the progress window closes before the message shows.
        FecharProgresso();
        Mostrar(MsgErroAbrir);
    } catch (const std::exception &e) {
        FecharProgresso();
        Mostrar(TextoErro(e));
    }
    return false;
}

namespace {

// Payees, categories and cost centres named in a file, found or created once per name.
// Each is written at once: a later failure of the import leaves them for a retry to find.
class Nomes
{
public:
    // Returns -1 when the name is blank or there is no contacts module. Otherwise the trimmed name
    // is looked up, or registered, once per import and its id is remembered.
    int Cliente(const QString &aNome)
    {
        const QString n = aNome.trimmed();
        if (n.isEmpty() || !ClienteData)
            return -1;
        auto it = FClientes.constFind(n);
        if (it == FClientes.cend())
            it = FClientes.insert(n, ClienteData->BuscaClienteOuCadastra(n, 0, 0));
        return *it;
    }
    int PlanConta(const QString &aCaminho, int aTipo)
    {
        const QString n = aCaminho.trimmed();
        if (n.isEmpty() || !CategoriaData)
            return -1;
        // The kind is part of the key, because the same path is looked up separately for each
        // kind: "0|Aluguel" and "1|Aluguel" are two entries.
        const QString chave = QString::number(aTipo) + u'|' + n;
        auto it = FCategorias.constFind(chave);
        if (it == FCategorias.cend())
            it = FCategorias.insert(chave, CategoriaData->PContaBuscaOuCadastra(n, aTipo));
        return *it;
    }
    int CCusto(const QString &aCaminho)
    {
        const QString n = aCaminho.trimmed();
        if (n.isEmpty() || !CategoriaData)
            return -1;
        auto it = FCentros.constFind(n);
        if (it == FCentros.cend())
            it = FCentros.insert(n, CategoriaData->CCustoBuscaOuCadastra(n));
        return *it;
    }

private:
    // One map for each sort of name, so a payee and a cost centre with the same text do not mix.
    QHash<QString, int> FClientes, FCategorias, FCentros;
};

} // namespace

// Copies the OFX rows into lines and passes them on; with Sugestao left at its default, the
// classification comes from Importar.
bool TImportacaoData::ImportarOFX(const QString &aFileName, int anIdConta, int anIdFatura)
{
    if (!Ler(*FLeitorOFX, aFileName))
        return false;
    TDataSet &ds = *FLeitorOFX->GetDataSet();
    // The field references are taken once and give the values of whichever row the table stands
    // on, so the loop needs no lookup by name.
    const TField &desc = ds.fieldByName(QStringLiteral("Desc")), &valor = ds.fieldByName(QStringLiteral("Value")),
                 &data = ds.fieldByName(QStringLiteral("MovDate")), &doc = ds.fieldByName(QStringLiteral("Document")),
                 &tipo = ds.fieldByName(QStringLiteral("MovType"));
    std::vector<TLinhaExtrato> linhas;
    for (ds.first(); !ds.eof(); ds.next()) {
        TLinhaExtrato l;
        const Money v = valor.asMoney();
        // Either sign is enough for kind 1: a DEBIT of 50.00 and an untyped -50.00 both become
        // kind 1 with value 50.00.
        const QString mov = tipo.asString();
        const bool despesa = mov.compare(u"DEBIT", Qt::CaseInsensitive) == 0
                             || mov.compare(u"PAYMENT", Qt::CaseInsensitive) == 0 || v.raw() < 0;
        l.Tipo = despesa ? 1 : 0;
        l.Descricao = LimparDescricao(desc.asString(), true);
        l.Numero = doc.asString();
        l.Data = data.asDate();
        // The value is kept without its sign, since Tipo carries the direction; the duplicate key
        // relies on this.
        l.Valor = v.abs();
        linhas.push_back(std::move(l));
    }
    // The lines hold their own copies by now, so the reader's table can be released before the
    // long part starts.
    FLeitorOFX->EndImport();
    return Importar(linhas, anIdConta, anIdFatura);
}

bool TImportacaoData::ImportarOFC(const QString &aFileName, int anIdConta, int anIdFatura)
{
    if (!Ler(*FLeitorOFC, aFileName))
        return false;
    TDataSet &ds = *FLeitorOFC->GetDataSet();
    const TField &desc = ds.fieldByName(QStringLiteral("Desc")), &valor = ds.fieldByName(QStringLiteral("Value")),
                 &data = ds.fieldByName(QStringLiteral("MovDate")), &doc = ds.fieldByName(QStringLiteral("Document")),
                 &tipo = ds.fieldByName(QStringLiteral("MovType"));
    std::vector<TLinhaExtrato> linhas;
    for (ds.first(); !ds.eof(); ds.next()) {
        TLinhaExtrato l;
        // Here the movement type alone decides the kind; the sign of the amount is dropped below.
        l.Tipo = tipo.asString().compare(u"DEBIT", Qt::CaseInsensitive) == 0 ? 1 : 0;
        l.Descricao = LimparDescricao(desc.asString(), true);
        l.Numero = doc.asString();
        l.Data = data.asDate();
        l.Valor = valor.asMoney().abs();
        linhas.push_back(std::move(l));
    }
    FLeitorOFC->EndImport();
    return Importar(linhas, anIdConta, anIdFatura);
}

bool TImportacaoData::ImportarTXT(const QString &aFileName, int anIdConta, int anIdFatura)
{
    if (!Ler(*FLeitorTxt, aFileName))
        return false;
    // An OFX statement saved as .txt is read again by the OFX reader. This reader and the progress
    // window are closed first, because ImportarOFX goes through Ler and starts both steps anew.
    if (FLeitorTxt->IsOfx()) {
        FLeitorTxt->EndImport();
        FecharProgresso();
        return ImportarOFX(aFileName, anIdConta, anIdFatura);
    }
    TDataSet &ds = *FLeitorTxt->GetDataSet();
    const TField &hist = ds.fieldByName(QStringLiteral("HISTORICO")), &valor = ds.fieldByName(QStringLiteral("VALOR")),
                 &data = ds.fieldByName(QStringLiteral("DATA")), &num = ds.fieldByName(QStringLiteral("NUMERO")),
                 &tipo = ds.fieldByName(QStringLiteral("TIPO"));
    std::vector<TLinhaExtrato> linhas;
    for (ds.first(); !ds.eof(); ds.next()) {
        TLinhaExtrato l;
        // The comparison is exact; any other text gives kind 0.
        l.Tipo = tipo.asString() == u"debito" ? 1 : 0;
        l.Descricao = LimparDescricao(hist.asString(), true);
        l.Numero = num.asString();
        l.Data = data.asDate();
        l.Valor = valor.asMoney().abs();
        linhas.push_back(std::move(l));
    }
    FLeitorTxt->EndImport();
    return Importar(linhas, anIdConta, anIdFatura);
}

bool TImportacaoData::ImportarCSV(const QString &aFileName, int anIdConta, int anIdFatura)
{
    if (!Ler(*FLeitorCSV, aFileName))
        return false;
    TDataSet &ds = *FLeitorCSV->GetDataSet();
    const TField &hist = ds.fieldByName(QStringLiteral("HISTORICO")), &valor = ds.fieldByName(QStringLiteral("VALOR")),
                 &data = ds.fieldByName(QStringLiteral("DATA")), &num = ds.fieldByName(QStringLiteral("NUMERO")),
                 &fav = ds.fieldByName(QStringLiteral("FAVORECIDO")), &pconta = ds.fieldByName(QStringLiteral("PCONTA")),
                 &ccusto = ds.fieldByName(QStringLiteral("CCUSTO"));
    std::vector<TLinhaExtrato> linhas;
    // Looking up a name may register it in the database and fail, so the loop is guarded and the
    // reader is closed on that path too.
    Nomes nomes;
    try {
        for (ds.first(); !ds.eof(); ds.next()) {
            TLinhaExtrato l;
            // On an account -30.00 becomes kind 1 and 30.00 kind 0; on an invoice it is the
            // reverse, and zero falls in kind 1.
            const Money v = valor.asMoney();
            // On a card invoice the statement's positive amounts are purchases.
            l.Tipo = (anIdFatura > 0 ? v.raw() >= 0 : v.raw() < 0) ? 1 : 0;
            l.Descricao = LimparDescricao(hist.asString(), true);
            l.Numero = num.asString();
            l.Data = data.asDate();
            l.Valor = v.abs();
            // The classification comes from the file's own columns, so earlier descriptions are
            // not consulted, and blank cells stay unclassified.
            l.Sugestao = TLinhaExtrato::SemSugestao;
            l.ClienteId = nomes.Cliente(fav.asString());
            // Tipo must be set before this call, because the category is searched within that
            // kind.
            l.PlanContaId = nomes.PlanConta(pconta.asString(), l.Tipo);
            l.CCustoId = nomes.CCusto(ccusto.asString());
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception &e) {
        FLeitorCSV->EndImport();
        FecharProgresso();
        Mostrar(TextoErro(e));
        return false;
    }
    FLeitorCSV->EndImport();
    return Importar(linhas, anIdConta, anIdFatura);
}

bool TImportacaoData::ImportarQif(const QString &aFileName, int anIdConta, int anIdFatura)
{
    if (!Ler(*FLeitorQIF, aFileName))
        return false;
    TDataSet &ds = *FLeitorQIF->GetDataSet();
    const TField &amount = ds.fieldByName(QStringLiteral("Amount")), &memo = ds.fieldByName(QStringLiteral("Memo")),
                 &date = ds.fieldByName(QStringLiteral("Date")), &cat = ds.fieldByName(QStringLiteral("Category")),
                 &payee = ds.fieldByName(QStringLiteral("Payee")), &num = ds.fieldByName(QStringLiteral("Num")),
                 &type = ds.fieldByName(QStringLiteral("Type")), &div = ds.fieldByName(QStringLiteral("Div")),
                 &ccusto = ds.fieldByName(QStringLiteral("CCusto"));
    std::vector<TLinhaExtrato> linhas;
    Nomes nomes;
    try {
        // The transaction that the following split lines belong to, or null. It points into
        // linhas, which may move its items when it grows, so it is set again after each push_back
        // and used just until the next one.
        TLinhaExtrato *dividida = nullptr;
        for (ds.first(); !ds.eof(); ds.next()) {
            // Div tells the rows apart: 2 is a split line, 1 a transaction with split lines after
            // it, and other values a plain transaction.
            if (div.asInteger() == 2) {
                // A split line of the transaction before it, in that transaction's kind.
                if (!dividida || amount.asMoney().isZero())
                    continue;
                TLinhaExtrato::Divisao d;
                d.Descricao = LimparDescricao(memo.asString(), false);
                d.Valor = amount.asMoney();
                d.PlanContaId = nomes.PlanConta(cat.asString(), dividida->Tipo);
                d.CCustoId = nomes.CCusto(ccusto.asString());
                dividida->Divisoes.push_back(std::move(d));
                continue;
            }
            // One transaction without a date rejects the whole file; no statement line has been
            // written at this point.
            if (date.isNull())
                throw EImportacao(MsgSemData);
            TLinhaExtrato l;
            l.Tipo = type.asString() == u"DEBIT" ? 1 : 0;
            l.Descricao = LimparDescricao(memo.asString(), false);
            l.Numero = num.asString();
            l.Data = date.asDate();
            l.Valor = amount.asMoney().abs();
            // What the file names is kept, and suggestions fill just the ids that are still
            // missing.
            l.Sugestao = TLinhaExtrato::SoVazios;
            l.ClienteId = nomes.Cliente(payee.asString());
            // A divided transaction gets no category of its own, as each split line brings one.
            const bool temDivisoes = div.asInteger() == 1;
            if (!temDivisoes)
                l.PlanContaId = nomes.PlanConta(cat.asString(), l.Tipo);
            l.CCustoId = nomes.CCusto(ccusto.asString());
            linhas.push_back(std::move(l));
            // A plain transaction resets the pointer, so a stray split line after it is ignored
            // and not added to an older one.
            dividida = temDivisoes ? &linhas.back() : nullptr;
        }
    } catch (const std::exception &e) {
        FLeitorQIF->EndImport();
        FecharProgresso();
        Mostrar(TextoErro(e));
        return false;
    }
    FLeitorQIF->EndImport();
    return Importar(linhas, anIdConta, anIdFatura);
}

// ---------------------------------------------------------------------------------------

bool TImportacaoData::Importar(std::vector<TLinhaExtrato> &aLinhas, int anIdConta, int anIdFatura)
{
    if (aLinhas.empty()) {
        FecharProgresso();
        Mostrar(MsgNenhumLancamento);
        return false;
    }
    const int total = int(aLinhas.size());
    Sessao sessao(anIdConta, anIdFatura);
    try {
        // What the account and the classification see is the data before the import.
        sessao.CarregarExistentes(aLinhas);
        // Loading the index reads every stored description, so it is skipped when no line asks for
        // a suggestion, as with CSV.
        if (std::any_of(aLinhas.begin(), aLinhas.end(),
                        [](const TLinhaExtrato &l) { return l.Sugestao != TLinhaExtrato::SemSugestao; })) {
            FIndice = std::make_unique<Indice>();
            FIndice->Carregar();
        }
        // One id for each line and one for each split line: three lines, one of them with two
        // splits, need 5. Lines held as duplicates leave their ids unused.
        int ids = 0;
        for (const TLinhaExtrato &l : aLinhas)
            ids += 1 + int(l.Divisoes.size());
        // All inserts of the file share this unit, and Confirmar is reached just when every line
        // has passed.
        TransacaoUnica unidade;
        sessao.Preparar(ids);
        for (int i = 0; i < total; ++i) {
            if (g_dialogos.AtualizarProgresso)
                g_dialogos.AtualizarProgresso(total, i + 1);
            ImportarLinhaExtrato(sessao, aLinhas[size_t(i)]);
        }
        unidade.Confirmar();
    } catch (const std::exception &e) {
        // Held lines of a failed import are dropped as well, so the user is not asked about them.
        FIndice.reset();
        mdtDuplicados.close();
        mdtDuplicados.open();
        FRetidas.clear();
        FecharProgresso();
        Mostrar(TextoErro(e));
        return false;
    }
    // Released once the lines are written, so that a later question outside an import reads
    // current data.
    FIndice.reset();
    FecharProgresso();
    bool escritos = sessao.escritos;
    // The call stands on the left of "||" on purpose: the other way round, an import that had
    // already written rows would never offer the duplicates.
    escritos = ImportarDuplicados(anIdConta, anIdFatura) || escritos;
    mdtDuplicados.close();
    mdtDuplicados.open();
    FRetidas.clear();
    return escritos;
}

// Returns true when the line was held and false when it was inserted. Suggestions are applied
// first, so a held line shows the user its proposed classification too.
bool TImportacaoData::ImportarLinhaExtrato(Sessao &aSessao, TLinhaExtrato &aLinha)
{
    if (aLinha.Sugestao != TLinhaExtrato::SemSugestao) {
        int planConta = 0, cCusto = 0, cliente = 0;
        if (SugerirClassificacao(aLinha.Descricao, planConta, cCusto, cliente)) {
            const bool sempre = aLinha.Sugestao == TLinhaExtrato::Substituir;
            // A proposal of 0 never erases an id. With current 7 and proposed 9, Substituir gives
            // 9 and SoVazios keeps 7; with current -1 both give 9.
            auto aplicar = [sempre](int &aAtual, int aProposto) {
                if (aProposto > 0 && (sempre || aAtual <= 0))
                    aAtual = aProposto;
            };
            // A split transaction's categories are its split lines'.
            if (aLinha.Divisoes.empty())
                aplicar(aLinha.PlanContaId, planConta);
            aplicar(aLinha.CCustoId, cCusto);
            aplicar(aLinha.ClienteId, cliente);
        }
    }
    if (aSessao.Duplicado(aLinha)) {
        mdtDuplicados.append();
        mdtDuplicados.fieldByName(QStringLiteral("Data")).setAsDate(aLinha.Data);
        mdtDuplicados.fieldByName(QStringLiteral("Tipo")).setAsInteger(aLinha.Tipo);
        // Text is cut to the sizes the constructor declared for these columns.
        mdtDuplicados.fieldByName(QStringLiteral("Histórico")).setAsString(aLinha.Descricao.left(100));
        mdtDuplicados.fieldByName(QStringLiteral("NumeroDoc")).setAsString(aLinha.Numero.left(20));
        mdtDuplicados.fieldByName(QStringLiteral("Valor")).setAsMoney(aLinha.Valor);
        // A held line is left out unless the user marks it.
        mdtDuplicados.fieldByName(QStringLiteral("Importar")).setAsInteger(0);
        // An id that is zero or negative leaves its column null.
        const auto id = [this](const char *nome, int v) {
            if (v > 0)
                mdtDuplicados.fieldByName(QString::fromLatin1(nome)).setAsInteger(v);
        };
        id("Planconta_ID", aLinha.PlanContaId);
        id("CCusto_ID", aLinha.CCustoId);
        id("Cliente_ID", aLinha.ClienteId);
        id("Fatura_ID", aSessao.fatura);
        // Taken before the push_back below, when the size of FRetidas is the very position this
        // line is about to get.
        mdtDuplicados.fieldByName(QStringLiteral("Linha")).setAsInteger(int(FRetidas.size()));
        mdtDuplicados.post();
        FRetidas.push_back(aLinha);
        return true;
    }
    const int id = aSessao.Inserir(aLinha);
    AdicionarDivisoesQif(aSessao, aLinha, id);
    return false;
}

void TImportacaoData::AdicionarDivisoesQif(Sessao &aSessao, const TLinhaExtrato &aLinha, int aLancId)
{
    for (const TLinhaExtrato::Divisao &d : aLinha.Divisoes)
        aSessao.InserirDivisao(aLancId, d);
}

// Offers the held lines and writes the marked ones. False means that none was written, whether the
// user declined, marked nothing or the writing failed; rows from the first pass stay in every
// case.
bool TImportacaoData::ImportarDuplicados(int anIdConta, int anIdFatura)
{
    if (mdtDuplicados.isEmpty())
        return false;
    if (!g_dialogos.Duplicados || !g_dialogos.Duplicados(mdtDuplicados))
        return false;
    std::vector<TLinhaExtrato> escolhidas;
    TDataSet &m = mdtDuplicados;
    // Settles an edit still open in the current row before the table is walked.
    m.checkBrowseMode();
    for (m.first(); !m.eof(); m.next()) {
        if (m.fieldByName(QStringLiteral("Importar")).asInteger() != 1)
            continue;
        TLinhaExtrato l;
        const int linha = m.fieldByName(QStringLiteral("Linha")).asInteger();
        // Split lines come from the held copy, while the other values are read from the table, so
        // changes made in the dialog take effect.
        if (linha >= 0 && linha < int(FRetidas.size()))
            l.Divisoes = FRetidas[size_t(linha)].Divisoes;
        l.Tipo = m.fieldByName(QStringLiteral("Tipo")).asInteger();
        l.Descricao = m.fieldByName(QStringLiteral("Histórico")).asString();
        l.Numero = m.fieldByName(QStringLiteral("NumeroDoc")).asString();
        l.Valor = m.fieldByName(QStringLiteral("Valor")).asMoney();
        l.Data = m.fieldByName(QStringLiteral("Data")).asDate();
        l.PlanContaId = m.fieldByName(QStringLiteral("Planconta_ID")).asInteger();
        l.CCustoId = m.fieldByName(QStringLiteral("CCusto_ID")).asInteger();
        l.ClienteId = m.fieldByName(QStringLiteral("Cliente_ID")).asInteger();
        escolhidas.push_back(std::move(l));
    }
    if (escolhidas.empty())
        return false;
    try {
        int ids = 0;
        for (const TLinhaExtrato &l : escolhidas)
            ids += 1 + int(l.Divisoes.size());
        // A new session without CarregarExistentes: the user has already decided on these lines,
        // so they are not compared again.
        Sessao sessao(anIdConta, anIdFatura);
        TransacaoUnica unidade;
        sessao.Preparar(ids);
        // The argument is evaluated before the call, so the transaction's row exists before its
        // split lines refer to it.
        for (const TLinhaExtrato &l : escolhidas)
            AdicionarDivisoesQif(sessao, l, sessao.Inserir(l));
        unidade.Confirmar();
    } catch (const std::exception &e) {
        Mostrar(TextoErro(e));
        return false;
    }
    return true;
}

// Tries three texts, from the most specific to the least, and stops at the first on which the
// stored descriptions agree: the whole description, its first two thirds of words, then its first
// word.
bool TImportacaoData::SugerirClassificacao(const QString &aDescricao, int &aPlanContaId, int &aCCustoId,
                                           int &aClienteId)
{
    const QString texto = RemoverAcentos(aDescricao.trimmed());
    if (texto.isEmpty())
        return false;
    if (BuscarClassificacaoPorDescricao(texto, aPlanContaId, aCCustoId, aClienteId))
        return true;
    QStringList palavras = texto.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts);
    // Whole-number division: the five words "COMPRA CARTAO PADARIA CENTRAL SP" give 3, so "COMPRA
    // CARTAO PADARIA" is tried, then "COMPRA". A single word gives 0 and skips this step.
    const int n = int(palavras.size()) * 2 / 3;
    if (n >= 1 && BuscarClassificacaoPorDescricao(palavras.mid(0, n).join(u' '), aPlanContaId, aCCustoId, aClienteId))
        return true;
    // A text of blanks and commas alone leaves no words, and first() needs at least one.
    return !palavras.isEmpty()
           && BuscarClassificacaoPorDescricao(palavras.first(), aPlanContaId, aCCustoId, aClienteId);
}

bool TImportacaoData::BuscarClassificacaoPorDescricao(const QString &aTexto, int &aPlanContaId, int &aCCustoId,
                                                      int &aClienteId)
{
    // An empty text is contained in every description, so it is refused before the search.
    if (aTexto.isEmpty())
        return false;
    // Outside an import the index is read for this one question.
    std::unique_ptr<Indice> proprio;
    // During the first pass of Importar this is the index loaded there, which spares a read of the
    // table for each line.
    Indice *indice = FIndice.get();
    if (!indice) {
        proprio = std::make_unique<Indice>();
        proprio->Carregar();
        indice = proprio.get();
    }
    return indice->Buscar(aTexto, aPlanContaId, aCCustoId, aClienteId);
}
