/*
 * Serves shared lookups over the finance tables: a set of public queries for callers to open, and
 * functions that run one statement and turn its result into a plain value, often -1 or an empty
 * string when nothing matches. Full names of categories and cost centres are built by walking
 * parent links over the loaded rows and kept in hashes; the chart's hash is filled by the
 * constructor, the cost centres' on first use. Period totals go from one grouped statement into a
 * hash by category, then into an in-memory tree where parents add up their descendants. Several
 * functions close, refilter or move the public queries, so a caller sharing one must expect its
 * state to change.
 */
#include "accounts/TCategoriaAux.h"

#include "accounts/TCategoriaData.h"
#include "accounts/TCentroDeCusto.h"
#include "accounts/TPlanoDeConta.h"
#include "app/TConfigData.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QSet>
#include <functional>

TCategoriaAux *CategoriaAux = nullptr;

namespace {

// ---- published views ------------------------------------------------------------------------

const QString SqlViewPlanConta = QStringLiteral(
    "select id, planconta, tipo, root, planconta_id, criado, atualizado, inativo\n"
    "from plan_conta\n"
    "where %Condition1 \n"
    "order by %OrderFields \n");
const QString SqlViewCCusto = QStringLiteral("select id, ccusto_id, ccusto from centro_custo order by ccusto");
const QString SqlViewTipoConta = QStringLiteral("select ID, DESCRICAO, SUB_TIPO from TIPOCONTA\nwhere %Condition1 \n");
const QString SqlViewMoeda = QStringLiteral("select id, sigla, nome, cotacao from moeda");
const QString SqlViewBanco = QStringLiteral("select id, cod_comp, nome, web from banco order by cod_comp");
const QString SqlViewFrequencias = QStringLiteral("select ID, NOME, FREQUENCIA, TIPO from FREQUENCIA order by ID");
const QString SqlViewTipoDoc = QStringLiteral("select id, descricao, criado, atualizado from tipodocumento");
const QString SqlViewTipoPag = QStringLiteral("select id, descricao, criado, atualizado, tpag_nfe from tipopagamento");
// The left join keeps cities that have no matching state; their SIGLA is then null.
const QString SqlViewCidade = QStringLiteral(
    "select cid.id, cid.nome, cid.codigo_ibge, cid.estado_id, uf.sigla\n"
    "from cidade cid left join estado uf on uf.id = cid.estado_id\n"
    "order by cid.nome");
const QString SqlViewEstado = QStringLiteral(
    "select id, sigla, nome, codigo_ibge, criado, atualizado from estado order by sigla");
const QString SqlViewPais = QStringLiteral("select CODIGO, NOME from PAIS order by NOME");
const QString SqlViewCategoriaCli = QStringLiteral(
    "select id, descricao, criado, atualizado from categoria_cli order by descricao");
const QString SqlViewPotencial = QStringLiteral(
    "select id, descricao, criado, atualizado from potencial order by descricao");
const QString SqlViewSitCredito = QStringLiteral("select id, descricao, tipo, criado, atualizado from sit_credito");
const QString SqlCargo = QStringLiteral("select * from cargo order by descricao");
const QString SqlViewDRE = QStringLiteral(
    "select id, item, ordem, operacao, descricao, criado, atualizado from dre_base where operacao < 3 order by ordem");
const QString SqlViewMoedaTodos = QStringLiteral("select id, sigla, nome from moeda ");
// A prefix for SqlViewMoedaTodos, hence the trailing "union ". The literal row comes out once per
// currency and the union folds the copies into one; with an empty moeda table there is no
// "(Todas)" row at all.
const QString SqlViewMoedaTodosComTodas = QStringLiteral(
    "select -1 as id, '(Todas)' as sigla, '(Todas)' as nome from moeda union ");

// ---- single statements ------------------------------------------------------------------------

const QString SqlCachePlanConta = QStringLiteral("select id, planconta, root, planconta_id from plan_conta order by id");
const QString SqlCacheCCusto = QStringLiteral("select id, ccusto, ccusto_id from centro_custo order by id");
const QString SqlPlanContaTipo = QStringLiteral("SELECT TIPO FROM PLAN_CONTA WHERE ID = :pId");
const QString SqlFindCidade = QStringLiteral("select ID from CIDADE where UPPER(NOME) = UPPER(:pCidade)");
const QString SqlFindCidadeByCodIBGE = QStringLiteral("select ID from CIDADE where CODIGO_IBGE = :pCODIGO");
// GetCotacao and GetMoeda read the columns by position: 0 sigla, 1 nome, 2 cotacao.
const QString SqlGetMoeda = QStringLiteral("select sigla, nome, cotacao from moeda where id = :pId");
const QString SqlIdTipoCartao = QStringLiteral("select first 1 id from tipoconta where sub_tipo = 2 order by id");
const QString SqlNumBanco = QStringLiteral("select cod_comp from banco where id = :pId");
const QString SqlTipoPag = QStringLiteral("select descricao from tipopagamento where id = :pId");
const QString SqlFrequencia = QStringLiteral("select frequencia from frequencia where id = :pId");
// %1 takes the condition on the parent, which ItensPlanConta fills in; the column order is what
// its callers receive in each row.
const QString SqlItensPlanConta = QStringLiteral(
    "select pc.id, pc.planconta_id, pc.planconta, pc.root, pc.tipo from plan_conta pc\n"
    "where pc.inativo = 0 and %1\n"
    "order by pc.tipo, pc.planconta");
const QString SqlItensCCusto = QStringLiteral(
    "select cc.id, cc.ccusto_id, cc.ccusto from centro_custo cc\n"
    "where cc.inativo = 0 and %1\n"
    "order by cc.ccusto");

// ---- period totals ------------------------------------------------------------------------------
// Macros (each followed by a blank): Condition1 from the type, OrderFields a constant list.
// The conditions of the pass below are built from two dates and constants.

const QString SqlPlanContaTotalLanc = QStringLiteral(
    "select p.id, p.planconta, p.tipo, p.root, p.planconta_id\n"
    "from plan_conta p\n"
    "where %Condition1 \n"
    "order by %OrderFields \n");

// The period's amounts per category and kind in one pass over the transactions of the
// accounts shown in summaries (the chart item has no index on the transactions, so a sum per
// item would read them all once per item): a transaction's own amount under its category,
// its split lines' amounts (counted positive) under theirs; a transaction with neither
// category nor split lines under a null category. %1 is the rows' source, %2 their condition.
const QString SqlTotaisPeriodo = QStringLiteral(
    "select lanc.PLANCONTA_ID, lanc.TIPO, sum(lanc.VALOR)\n"
    "%1\n"
    "where c.SHOW_RES_FIN = 1 and lanc.STATUS in (0, 1) and %2\n"
    "  and (lanc.PLANCONTA_ID is not null\n"
    "       or not exists (select 1 from LANCAMENTOS_DIV d where d.LANCAMENTO_ID = lanc.ID))\n"
    "group by lanc.PLANCONTA_ID, lanc.TIPO\n"
    "union all\n"
    "select div.PLANCONTA_ID, lanc.TIPO, sum(abs(div.VALOR))\n"
    "%1\n"
    "  join LANCAMENTOS_DIV div on div.LANCAMENTO_ID = lanc.ID + 0\n"
    "where c.SHOW_RES_FIN = 1 and lanc.STATUS in (0, 1) and %2\n"
    "group by div.PLANCONTA_ID, lanc.TIPO\n");
// By the transaction's date, along the index on (CONTA_ID, DATA) from each account. The
// "+ 0" keeps the engine from walking the joins the other way round (every split line of the
// file, then its transaction): the period's rows are read, then their split lines.
const QString PorData = QStringLiteral("from CONTA c\n  join LANCAMENTOS lanc on lanc.CONTA_ID = c.ID + 0");
// Card entries by their invoice's due date, from the invoices due in the period.
const QString PorVencimento = QStringLiteral(
    "from FATURA_CONTA ft\n  join LANCAMENTOS lanc on lanc.FATURA_ID = ft.ID + 0\n  join CONTA c on c.ID = lanc.CONTA_ID");

const QString CondicaoAtivos = QStringLiteral("inativo = 0");

// Tested before toInt(), because a null converts to 0 and would pass for a real id or type 0.
bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The full name by the cache's rule: walk up through the parents, stopping before a root
// (ROOT 1) or where the parent is missing.
struct ItemNome
{
    QString nome;
    // 1 marks an item whose name is left out of its descendants' names; cost centres are loaded
    // with 0, so their topmost name stays in.
    int root = 0;
    // Kept as a variant so that "no parent" (null) stays distinct from a parent id of 0.
    QVariant pai;
};

// Builds the name from the item upwards, putting each parent in front. With 1 "Despesas" (root 1),
// 2 "Casa" under 1 and 3 "Luz" under 2, id 3 starts as "Luz", becomes "Casa:Luz", and stops before
// 1. The root test looks at the parent, not at the item itself, so id 1 still gives "Despesas".
QString nomeCompletoCache(int anId, const QHash<int, ItemNome> &itens)
{
    QString nome;
    // Ids already in the name. Without it two items that are each other's parent would keep the
    // loop running forever; with it, A under B under A gives "B:A" for A.
    QSet<int> vistos;
    int atual = anId;
    for (;;) {
        vistos.insert(atual);
        // On a const hash an unknown id reads as an empty item with a null parent, so the result
        // is an empty string and nothing is inserted.
        const ItemNome &item = itens[atual];
        nome.prepend(item.nome);
        if (nulo(item.pai))
            break;
        const int pai = item.pai.toInt();
        const auto it = itens.constFind(pai);
        // The separator is added only after this test, so a name never begins with a stray ":"
        // when the walk ends here.
        if (it == itens.constEnd() || it->root == 1 || vistos.contains(pai))
            break;
        nome.prepend(QLatin1Char(':'));
        atual = pai;
    }
    return nome;
}

// One pair for the whole program, not per instance. Both functions are empty until SetDialogos
// replaces the pair, and the SelMulti methods then return false.
TDialogosCategoriaAux g_dialogos;

} // namespace

// Each model is bound to the address of its query. The header declares the queries before the
// models, so they are constructed first and destroyed last; keep that order when adding a pair.
TCategoriaAux::TCategoriaAux(QObject *parent)
    : QObject(parent),
      dsViewPlanConta(&qrViewPlanConta), dsViewCCusto(&qrViewCCusto), dsViewTipoConta(&qrViewTipoConta),
      dsViewMoeda(&qrViewMoeda), dsViewBanco(&qrViewBanco), dsViewFrequencias(&qrViewFrequencias),
      dsViewTipoDoc(&qrViewTipoDoc), dsViewTipoPag(&qrViewTipoPag), dsViewCidade(&qrViewCidade),
      dsViewEstado(&qrViewEstado), dsViewPais(&qrViewPais), dsViewCategoriaCli(&qrViewCategoriaCli),
      dsViewPotencial(&qrViewPotencial), dsViewSitCredito(&qrViewSitCredito), dsCargo(&qrCargo),
      dsViewDre(&qrViewDRE), dsViewMoedaTodos(&qrViewMoedaTodos)
{
    CategoriaAux = this;

    // One row per query that needs nothing beyond a name and fixed SQL. Queries whose SQL contains
    // macros are set up separately below through setHSQL.
    struct View
    {
        TIBQuery *q;
        const char *nome;
        const QString *sql;
    };
    const View views[] = {
        {&qrViewCCusto, "qrViewCCusto", &SqlViewCCusto},
        {&qrViewMoeda, "qrViewMoeda", &SqlViewMoeda},
        {&qrViewBanco, "qrViewBanco", &SqlViewBanco},
        {&qrViewFrequencias, "qrViewFrequencias", &SqlViewFrequencias},
        {&qrViewTipoDoc, "qrViewTipoDoc", &SqlViewTipoDoc},
        {&qrViewTipoPag, "qrViewTipoPag", &SqlViewTipoPag},
        {&qrViewCidade, "qrViewCidade", &SqlViewCidade},
        {&qrViewEstado, "qrViewEstado", &SqlViewEstado},
        {&qrViewPais, "qrViewPais", &SqlViewPais},
        {&qrViewCategoriaCli, "qrViewCategoriaCli", &SqlViewCategoriaCli},
        {&qrViewPotencial, "qrViewPotencial", &SqlViewPotencial},
        {&qrViewSitCredito, "qrViewSitCredito", &SqlViewSitCredito},
        {&qrCargo, "qrCargo", &SqlCargo},
        {&qrViewDRE, "qrViewDRE", &SqlViewDRE},
        {&qrViewMoedaTodos, "qrViewMoedaTodos", &SqlViewMoedaTodos},
    };
    for (const View &v : views) {
        v.q->setObjectName(QString::fromLatin1(v.nome));
        v.q->setSQL(*v.sql);
    }

    qrViewPlanConta.setObjectName(QStringLiteral("qrViewPlanConta"));
    qrViewPlanConta.setHSQL(SqlViewPlanConta);
    qrViewPlanConta.MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("tipo, planconta"));
    qrViewPlanConta.addCalcField(QStringLiteral("PlanConta_Original"), ftString, 100);
    qrViewTipoConta.setObjectName(QStringLiteral("qrViewTipoConta"));
    qrViewTipoConta.setHSQL(SqlViewTipoConta);
    qrViewTipoConta.addCalcField(QStringLiteral("Key"), ftString, 20);
    qrViewTipoConta.onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("Key")).setAsString(ds.fieldByName(QStringLiteral("ID")).asString());
    };
    qrViewCCusto.addCalcField(QStringLiteral("CCusto_Original"), ftString, 100);
    qrViewBanco.addCalcField(QStringLiteral("Key"), ftString, 20);
    qrViewBanco.onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("Key")).setAsString(ds.fieldByName(QStringLiteral("ID")).asString());
    };
    qrViewEstado.addCalcField(QStringLiteral("EstadoComUF"), ftString, 30);
    // Joins name and abbreviation, for example "Bahia, BA".
    qrViewEstado.onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("EstadoComUF"))
            .setAsString(ds.fieldByName(QStringLiteral("NOME")).asString() + QStringLiteral(", ")
                         + ds.fieldByName(QStringLiteral("SIGLA")).asString());
    };
    // COTACAO is not declared in this constructor, so the format is put on the field after an
    // open, when the result set has supplied it.
    qrViewMoeda.afterOpen = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("COTACAO")).setDisplayFormat(QStringLiteral("#,#,#0.00#"));
    };
    qrViewTipoPag.afterOpen = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("DESCRICAO")).setDisplayLabel(QStringLiteral("Tipo de Pagamento"));
    };

    // Both tables need identical columns, because PreparePlanContaTree fills whichever one it is
    // given by field name. SubTotal holds an item's own amount and Total adds its descendants;
    // Filhos counts direct children, and Nivel is the depth, 0 for a row without a parent.
    for (TDataSet *t : {&mdtPlanContaRec, &mdtPlanContaDesp}) {
        t->addField(QStringLiteral("ID"), ftInteger);
        t->addField(QStringLiteral("PlanContaID"), ftInteger);
        t->addField(QStringLiteral("PlanConta"), ftString, 100);
        t->addField(QStringLiteral("Tipo"), ftInteger);
        t->addField(QStringLiteral("SubTotal"), ftCurrency);
        t->addField(QStringLiteral("Total"), ftCurrency);
        t->addField(QStringLiteral("Root"), ftInteger);
        t->addField(QStringLiteral("Filhos"), ftInteger);
        t->addField(QStringLiteral("Nivel"), ftInteger);
    }
    mdtPlanContaRec.setObjectName(QStringLiteral("mdtPlanContaRec"));
    mdtPlanContaDesp.setObjectName(QStringLiteral("mdtPlanContaDesp"));
    mdtPlanContaRec.addCalcField(QStringLiteral("PlanContaText"), ftString, 200);
    // Indents by two blanks per level, so a Nivel of 2 puts four blanks before the name.
    mdtPlanContaRec.onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("PlanContaText"))
            .setAsString(QString(2 * ds.fieldByName(QStringLiteral("Nivel")).asInteger(), QLatin1Char(' '))
                         + ds.fieldByName(QStringLiteral("PlanConta")).asString());
    };

    qrPlanContaTotalLanc.setObjectName(QStringLiteral("qrPlanContaTotalLanc"));
    qrPlanContaTotalLanc.setHSQL(SqlPlanContaTotalLanc);
    qrPlanContaTotalLanc.MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("tipo, planconta"));

    // Opened here and left open, because GetCidade and GetCidadeEstado search its rows; both
    // reopen it if someone has closed it.
    qrViewCidade.open();
    // Runs last since it opens qrViewPlanConta, whose SQL and macros must be in place. It also
    // leaves that view ordered by id and filtered to active items.
    PreparePlanContaCache(false);
}

TCategoriaAux::~TCategoriaAux()
{
    if (qrViewCidade.active())
        qrViewCidade.close();
    // A newer instance may have taken over the global pointer; it is cleared only while it still
    // points here.
    if (CategoriaAux == this)
        CategoriaAux = nullptr;
}

// ---- name cache --------------------------------------------------------------------------------

void TCategoriaAux::PreparePlanContaCache(bool WithInactive)
{
    // Emptied before the query runs, so if the query throws, the cache stays empty rather than
    // keeping old names.
    FPlanContaList.clear();
    qrViewPlanConta.disableControls();
    // Closes the view and enables its controls again on every way out, exceptions included;
    // otherwise attached controls could stay disabled. It pairs with the disableControls call just
    // above.
    struct Liberar
    {
        TDataSet &ds;
        ~Liberar()
        {
            if (ds.active())
                ds.close();
            ds.enableControls();
        }
    } liberar{qrViewPlanConta};
    qrViewPlanConta.close();
    // The macros are changed while the view is closed and take part in the open below. They keep
    // these values afterwards, so the next code to open the view gets this order and filter unless
    // it sets its own.
    qrViewPlanConta.MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("id"));
    qrViewPlanConta.MacroByName(QStringLiteral("Condition1"))
        .setAsString(WithInactive ? QStringLiteral("0=0") : QStringLiteral("Inativo = 0"));
    qrViewPlanConta.open();

    QHash<int, ItemNome> itens;
    QList<int> ordem;
    const TField &id = qrViewPlanConta.fieldByName(QStringLiteral("ID"));
    const TField &nome = qrViewPlanConta.fieldByName(QStringLiteral("PLANCONTA"));
    const TField &root = qrViewPlanConta.fieldByName(QStringLiteral("ROOT"));
    const TField &pai = qrViewPlanConta.fieldByName(QStringLiteral("PLANCONTA_ID"));
    for (qrViewPlanConta.first(); !qrViewPlanConta.eof(); qrViewPlanConta.next()) {
        itens.insert(id.asInteger(), {nome.asString(), root.asInteger(), pai.value()});
        ordem << id.asInteger();
    }
    // A second pass, because ids say nothing about depth: a parent may come after its child, and
    // every row has to be in the hash before a name can be put together.
    for (int i : ordem)
        FPlanContaList.insert(i, nomeCompletoCache(i, itens));
}

// Recomputes one entry from a separate statement, so the rows of qrViewPlanConta are not used.
// Names of descendants contain this item's name but are not touched; they need their own call or a
// full rebuild. As inactive parents are loaded here, a name may come out longer than after a
// rebuild without them.
void TCategoriaAux::UpdatePlanContaCache(int aPlanContaID)
{
    // Inactive items count here; the shared view's macros end as the full rebuild leaves them.
    qrViewPlanConta.MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("id"));
    qrViewPlanConta.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    QHash<int, ItemNome> itens;
    for (const QVariantList &r : ConsultarLinhas(SqlCachePlanConta))
        itens.insert(r[0].toInt(), {r[1].toString(), r[2].toInt(), r[3]});
    // An id no longer in the table leaves the cache as it is; removing an entry is the job of
    // DeletePlanContaCache.
    if (!itens.contains(aPlanContaID))
        return;
    FPlanContaList.insert(aPlanContaID, nomeCompletoCache(aPlanContaID, itens));
}

void TCategoriaAux::DeletePlanContaCache(int aPlanContaID)
{
    FPlanContaList.remove(aPlanContaID);
}

QString TCategoriaAux::GetPlanContaStr(int PlanContaID) const
{
    // An id that is not cached gives an empty string. That includes inactive items after a rebuild
    // without them, until UpdatePlanContaCache adds them one by one.
    return FPlanContaList.value(PlanContaID);
}

void TCategoriaAux::carregarCCustoCache()
{
    QHash<int, ItemNome> itens;
    // Root is passed as 0 for every row, so the walk continues to the topmost centre and keeps its
    // name, unlike in the chart of accounts.
    for (const QVariantList &r : ConsultarLinhas(SqlCacheCCusto))
        itens.insert(r[0].toInt(), {r[1].toString(), 0, r[2]});
    QHash<int, QString> nomes;
    for (auto it = itens.constBegin(); it != itens.constEnd(); ++it)
        nomes.insert(it.key(), nomeCompletoCache(it.key(), itens));
    // Assigned only once complete: if the query throws, the optional stays unset and the next
    // GetCCustoStr tries again.
    FCCustoList = std::move(nomes);
}

QString TCategoriaAux::GetCCustoStr(int CCustoId)
{
    if (CCustoId <= 0)
        return QString();
    // An unset optional means "not loaded", while an empty hash means "loaded, no cost centres".
    // InvalidarCCustoCache resets it, and the reload waits for the next lookup.
    if (!FCCustoList)
        carregarCCustoCache();
    return FCCustoList->value(CCustoId);
}

int TCategoriaAux::GetPlanContaTipo(int PlanContaID)
{
    const auto r = ConsultarLinhas(SqlPlanContaTipo, {{QStringLiteral("pId"), PlanContaID}});
    // -1 stands for both an unknown id and a null type, since 0 is a valid type.
    return r.isEmpty() || nulo(r.first().first()) ? -1 : r.first().first().toInt();
}

// Collects the active ids through the public view and leaves it open, past its last row and still
// filtered to active items. The ids come in whatever order OrderFields last held, which is id
// after a cache rebuild.
QList<int> TCategoriaAux::GetPlanContasIds()
{
    qrViewPlanConta.close();
    qrViewPlanConta.MacroByName(QStringLiteral("Condition1")).setAsString(CondicaoAtivos);
    qrViewPlanConta.open();
    QList<int> ids;
    const TField &id = qrViewPlanConta.fieldByName(QStringLiteral("ID"));
    for (qrViewPlanConta.first(); !qrViewPlanConta.eof(); qrViewPlanConta.next())
        ids << id.asInteger();
    return ids;
}

// ---- period totals ----------------------------------------------------------------------------

void TCategoriaAux::PreparePlanContaTreeRec(const QDate &De, const QDate &Ate)
{
    // Type 0 is income and type 1 expense; the number selects both the chart items and the
    // uncategorised transactions that count.
    PreparePlanContaTree(0, mdtPlanContaRec, De, Ate);
}

void TCategoriaAux::PreparePlanContaTreeDesp(const QDate &De, const QDate &Ate)
{
    PreparePlanContaTree(1, mdtPlanContaDesp, De, Ate);
}

// Fills aTabela in stages: sum the period per category, read the chart items of the type, write
// them depth first with their own amounts, add those amounts to their ancestors, and append a row
// for uncategorised transactions. Both dates are inclusive.
void TCategoriaAux::PreparePlanContaTree(int aTipo, TDataSet &aTabela, const QDate &De, const QDate &Ate)
{
    // Totals are later written to rows 0, 1, 2 and so on, which requires the table to start empty
    // here.
    aTabela.close();
    aTabela.open();
    qrPlanContaTotalLanc.close();

    const QString de = De.toString(QStringLiteral("yyyy-MM-dd"));
    const QString ate = Ate.toString(QStringLiteral("yyyy-MM-dd"));
    const QString condData = QStringLiteral("lanc.DATA >= '%1' and lanc.DATA <= '%2'").arg(de, ate);
    // Without ConfigData both options count as off, and everything goes by transaction date.
    const bool porVencimento = ConfigData && ConfigData->UsarVencFatResDesp();
    const bool soFechadas = ConfigData && ConfigData->UsarFatFechadaRel();
    // Starts with " and" so that it can be appended to either form of the invoice condition.
    const QString fechada = QStringLiteral(" and ft.SITUACAO <> 0");
    QString sql;
    if (porVencimento) {
        // "+ 0": not the index on FATURA_ID, which holds nearly every row under null.
        sql = SqlTotaisPeriodo.arg(PorData, condData + QStringLiteral(" and lanc.FATURA_ID + 0 is null"))
            + QStringLiteral("union all\n")
            + SqlTotaisPeriodo.arg(PorVencimento, QStringLiteral("ft.VENCIMENTO >= '%1' and ft.VENCIMENTO <= '%2'")
                                                      .arg(de, ate)
                                                      + (soFechadas ? fechada : QString()));
    } else {
        // All transactions go by their own date here. When only closed invoices count, an invoiced
        // transaction also needs its invoice's SITUACAO to differ from 0, while those without an
        // invoice always pass.
        sql = SqlTotaisPeriodo.arg(
            PorData, soFechadas ? condData
                                      + QStringLiteral(" and (lanc.FATURA_ID is null or exists (select 1 from FATURA_CONTA"
                                                       " ft where ft.ID = lanc.FATURA_ID%1))")
                                            .arg(fechada)
                                : condData);
    }
    // Amounts are added up because a category can come back in several rows: one per transaction
    // kind, one from split lines, and more when the due-date half is joined on.
    QHash<int, Money> totalPorItem;
    Money semCategoria;
    for (const QVariantList &r : ConsultarLinhas(sql)) {
        const Money v = Money::fromDouble(r[2].toDouble());
        // A categorised amount counts whatever its transaction's kind, as the category's own type
        // decides the table it belongs to. Without a category only the transaction's kind can
        // decide, so it is compared with aTipo.
        if (!nulo(r[0]))
            totalPorItem[r[0].toInt()] += v;
        else if (r[1].toInt() == aTipo)
            semCategoria += v;
    }

    // Filters by type only, not by INATIVO, so amounts booked under inactive categories still have
    // a row.
    if (aTipo >= 0)
        qrPlanContaTotalLanc.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("Tipo = %1").arg(aTipo));
    qrPlanContaTotalLanc.open();
    struct Fechar
    {
        TDataSet &ds;
        ~Fechar() { ds.close(); }
    } fechar{qrPlanContaTotalLanc};

    // The rows as a tree: rows without a parent are roots, children in the query's order.
    struct Linha
    {
        int id;
        QString nome;
        int tipo;
        int root;
        QVariant pai;
        Money total;
    };
    std::vector<Linha> linhasLidas;
    TDataSet &q = qrPlanContaTotalLanc;
    for (q.first(); !q.eof(); q.next())
        linhasLidas.push_back({q.fieldByName(QStringLiteral("ID")).asInteger(), q.fieldByName(QStringLiteral("PLANCONTA")).asString(),
                               q.fieldByName(QStringLiteral("TIPO")).asInteger(), q.fieldByName(QStringLiteral("ROOT")).asInteger(),
                               q.fieldByName(QStringLiteral("PLANCONTA_ID")).value(),
                               totalPorItem.value(q.fieldByName(QStringLiteral("ID")).asInteger())});
    // Rows are reached from the parentless ones downwards through this map, so an item whose
    // parent is not among the rows read is not written to the table.
    QHash<int, QList<int>> filhos;  // parent id -> rows, in query order
    QList<int> raizes;
    for (int i = 0; i < int(linhasLidas.size()); ++i) {
        if (nulo(linhasLidas[size_t(i)].pai))
            raizes << i;
        else
            filhos[linhasLidas[size_t(i)].pai.toInt()] << i;
    }

    // The row number must equal the item's index in totais; this holds because each append to the
    // table is matched by one push_back.
    QHash<int, int> posicao;  // id -> row of the memory table
    QHash<int, int> paiNaTabela;
    std::vector<Money> totais;
    QSet<int> escritos;
    // A std::function because the lambda calls itself. A row is written before its children, so a
    // subtree lies in consecutive rows right under its parent.
    std::function<void(int, int)> escrever = [&](int i, int nivel) {
        const Linha &l = linhasLidas[size_t(i)];
        if (escritos.contains(l.id))
            return;  // a parent chain that loops is written once
        escritos.insert(l.id);
        const QList<int> meus = filhos.value(l.id);
        aTabela.append();
        aTabela.fieldByName(QStringLiteral("ID")).setAsInteger(l.id);
        aTabela.fieldByName(QStringLiteral("PlanConta")).setAsString(l.nome);
        aTabela.fieldByName(QStringLiteral("PlanContaID")).setAsInteger(nulo(l.pai) ? 0 : l.pai.toInt());
        aTabela.fieldByName(QStringLiteral("Tipo")).setAsInteger(l.tipo);
        aTabela.fieldByName(QStringLiteral("Root")).setAsInteger(l.root);
        aTabela.fieldByName(QStringLiteral("Filhos")).setAsInteger(int(meus.size()));
        aTabela.fieldByName(QStringLiteral("Nivel")).setAsInteger(nivel);
        aTabela.fieldByName(QStringLiteral("SubTotal")).setAsMoney(l.total);
        aTabela.post();
        posicao.insert(l.id, aTabela.currentRow());
        if (!nulo(l.pai))
            paiNaTabela.insert(l.id, l.pai.toInt());
        // Starts from the item's own amount, so the pass below only has to add what comes from
        // descendants.
        totais.push_back(l.total);
        for (int f : meus)
            escrever(f, nivel + 1);
    };
    for (int r : raizes)
        escrever(r, 0);

    // Each row's own amount goes into every ancestor in the table.
    for (const Linha &l : linhasLidas) {
        // Example: "Casa" has 10 of its own, "Luz" under it 30, and "Taxa" under "Luz" 5. The 5
        // goes to "Luz" and "Casa" and the 30 to "Casa", giving totals of 45, 35 and 5 while
        // SubTotal stays 10, 30 and 5. The visited set stops a looping chain from adding an amount
        // twice.
        QSet<int> vistos{l.id};
        for (auto it = paiNaTabela.constFind(l.id); it != paiNaTabela.constEnd() && posicao.contains(*it)
                                                    && !vistos.contains(*it);
             it = paiNaTabela.constFind(*it)) {
            vistos.insert(*it);
            totais[size_t(posicao.value(*it))] += l.total;
        }
    }
    // Total is written in a separate pass because a parent's row is posted before its children's
    // amounts have been added.
    for (int row = 0; row < int(totais.size()); ++row) {
        aTabela.moveTo(row);
        aTabela.edit();
        aTabela.fieldByName(QStringLiteral("Total")).setAsMoney(totais[size_t(row)]);
        aTabela.post();
    }

    // Appended after the loop over totais, which has no entry for this row. It is added even when
    // the amount is zero, and with no children its SubTotal and Total are equal.
    aTabela.append();
    aTabela.fieldByName(QStringLiteral("ID")).setAsInteger(-1);
    aTabela.fieldByName(QStringLiteral("PlanConta")).setAsString(QStringLiteral("(Não Informado)"));
    aTabela.fieldByName(QStringLiteral("PlanContaID")).setAsInteger(-1);
    aTabela.fieldByName(QStringLiteral("Tipo")).setAsInteger(aTipo);
    aTabela.fieldByName(QStringLiteral("Root")).setAsInteger(1);
    aTabela.fieldByName(QStringLiteral("Filhos")).setAsInteger(0);
    aTabela.fieldByName(QStringLiteral("Nivel")).setAsInteger(1);
    aTabela.fieldByName(QStringLiteral("SubTotal")).setAsMoney(semCategoria);
    aTabela.fieldByName(QStringLiteral("Total")).setAsMoney(semCategoria);
    aTabela.post();
    aTabela.first();
}

// ---- picker trees -------------------------------------------------------------------------------

QList<QVariantList> TCategoriaAux::ItensPlanConta(int anIdPai)
{
    // The top level needs its own condition, because in SQL "planconta_id = null" matches no row.
    if (anIdPai == -1)
        return ConsultarLinhas(SqlItensPlanConta.arg(QStringLiteral("pc.planconta_id is null")));
    return ConsultarLinhas(SqlItensPlanConta.arg(QStringLiteral("pc.planconta_id = :pPai")), {{QStringLiteral("pPai"), anIdPai}});
}

QList<QVariantList> TCategoriaAux::ItensCCusto(int anIdPai)
{
    if (anIdPai == -1)
        return ConsultarLinhas(SqlItensCCusto.arg(QStringLiteral("cc.ccusto_id is null")));
    return ConsultarLinhas(SqlItensCCusto.arg(QStringLiteral("cc.ccusto_id = :pPai")), {{QStringLiteral("pPai"), anIdPai}});
}

void TCategoriaAux::SetDialogos(const TDialogosCategoriaAux &aDialogos) { g_dialogos = aDialogos; }

const TDialogosCategoriaAux &TCategoriaAux::Dialogos() { return g_dialogos; }

bool TCategoriaAux::SelMultiPlanConta(std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter)
{
    // The function is tested first, since calling an empty std::function throws.
    return g_dialogos.SelMultiPlanConta && g_dialogos.SelMultiPlanConta(anIds, aLeft, aTop, alCenter) == 1;
}

bool TCategoriaAux::SelMultiCCusto(std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter)
{
    return g_dialogos.SelMultiCCusto && g_dialogos.SelMultiCCusto(anIds, aLeft, aTop, alCenter) == 1;
}

// ---- currencies ---------------------------------------------------------------------------------

Money TCategoriaAux::GetCotacao(int aMoedaId)
{
    const auto r = ConsultarLinhas(SqlGetMoeda, {{QStringLiteral("pId"), aMoedaId}});
    // Only an unknown currency falls back to 1, which leaves an amount unchanged when multiplied.
    if (r.isEmpty())
        return Money::fromInt(1);
    return Money::fromDouble(r.first()[2].toDouble());
}

bool TCategoriaAux::GetMoeda(int aMoedaId, QString &Sigla, QString &Nome, Money &Cotacao)
{
    const auto r = ConsultarLinhas(SqlGetMoeda, {{QStringLiteral("pId"), aMoedaId}});
    // On failure the two texts are cleared but Cotacao keeps the caller's value, so it may be used
    // only when the result is true.
    if (r.isEmpty()) {
        Sigla.clear();
        Nome.clear();
        return false;
    }
    Sigla = r.first()[0].toString();
    Nome = r.first()[1].toString();
    Cotacao = Money::fromDouble(r.first()[2].toDouble());
    return true;
}

void TCategoriaAux::AbrirMoedasView(bool ComTodas)
{
    qrViewMoedaTodos.close();
    qrViewMoedaTodos.setSQL(ComTodas ? SqlViewMoedaTodosComTodas + SqlViewMoedaTodos : SqlViewMoedaTodos);
    qrViewMoedaTodos.open();
}

void TCategoriaAux::FecharMoedasView()
{
    qrViewMoedaTodos.close();
    // Puts the plain list back, so that opening the query directly afterwards does not show
    // "(Todas)".
    qrViewMoedaTodos.setSQL(SqlViewMoedaTodos);
}

// ---- cities, account types, banks, payment types, frequencies ---------------------------------------

QString TCategoriaAux::GetCidade(int anId)
{
    if (!qrViewCidade.active())
        qrViewCidade.open();
    // locate moves the cursor of the shared view, so anything bound to dsViewCidade may see its
    // current row change.
    if (!qrViewCidade.locate(QStringLiteral("ID"), anId))
        return QString();
    return qrViewCidade.fieldByName(QStringLiteral("NOME")).asString();
}

QString TCategoriaAux::GetCidadeEstado(int anId)
{
    if (!qrViewCidade.active())
        qrViewCidade.open();
    if (!qrViewCidade.locate(QStringLiteral("ID"), anId))
        return QString();
    // Gives, for example, "Campinas - SP"; the abbreviation comes from the state joined into the
    // view.
    return qrViewCidade.fieldByName(QStringLiteral("NOME")).asString() + QStringLiteral(" - ")
           + qrViewCidade.fieldByName(QStringLiteral("SIGLA")).asString();
}

int TCategoriaAux::FindCidadeByName(const QString &aNome)
{
    // Case is ignored by converting both sides to upper case. The statement sets no order, so when
    // several cities share a name the first row delivered is used.
    const auto r = ConsultarLinhas(SqlFindCidade, {{QStringLiteral("pCidade"), aNome}});
    return r.isEmpty() ? -1 : r.first().first().toInt();
}

int TCategoriaAux::FindCidadeByCodIBGE(int aCodigo)
{
    const auto r = ConsultarLinhas(SqlFindCidadeByCodIBGE, {{QStringLiteral("pCODIGO"), QString::number(aCodigo)}});
    return r.isEmpty() ? -1 : r.first().first().toInt();
}

// Finds an account type by description and creates it when there is none. aSubTipo matters only
// for a new type: an existing one is returned even if its subtype differs.
int TCategoriaAux::GetTipoContaID(const QString &aTipoContaDescricao, int aSubTipo)
{
    // Reopened so that the search runs over freshly read rows. The guard closes the view on
    // return, even if it was open before the call.
    qrViewTipoConta.close();
    qrViewTipoConta.open();
    struct Fechar
    {
        TDataSet &ds;
        ~Fechar() { ds.close(); }
    } fechar{qrViewTipoConta};
    if (qrViewTipoConta.locate(QStringLiteral("DESCRICAO"), aTipoContaDescricao))
        return qrViewTipoConta.fieldByName(QStringLiteral("ID")).asInteger();
    int novoId = -1;
    // Needs the global CategoriaData to be set. novoId is handed over to receive the new id and
    // starts as -1.
    CategoriaData->AddTipoConta(novoId, aTipoContaDescricao, aSubTipo);
    return novoId;
}

int TCategoriaAux::GetIdTipoCartao()
{
    const auto r = ConsultarLinhas(SqlIdTipoCartao);
    return r.isEmpty() ? -1 : r.first().first().toInt();
}

int TCategoriaAux::GetNumBanco(int aBancoID)
{
    // No bank chosen and a bank with a null code both give 1, while an id that is not in the table
    // gives -1.
    if (aBancoID <= 0)
        return 1;
    const auto r = ConsultarLinhas(SqlNumBanco, {{QStringLiteral("pId"), aBancoID}});
    if (r.isEmpty())
        return -1;
    if (nulo(r.first().first()))
        return 1;
    // The code is stored as text: "033 " is trimmed and becomes 33, and text that is not a number
    // becomes 0.
    return r.first().first().toString().trimmed().toInt();
}

QString TCategoriaAux::GetTipoPagSigla(int aTipoPagID)
{
    if (aTipoPagID <= 0)
        return QString();
    const auto r = ConsultarLinhas(SqlTipoPag, {{QStringLiteral("pId"), aTipoPagID}});
    if (r.isEmpty() || nulo(r.first().first()))
        return QString();
    // One capital letter, such as "D" for "dinheiro"; types that begin with the same letter share
    // it.
    return r.first().first().toString().left(1).toUpper();
}

QDate TCategoriaAux::ProximoVencimento(int anId, const QDate &aVencAtual, bool &Fim)
{
    const auto r = ConsultarLinhas(SqlFrequencia, {{QStringLiteral("pId"), anId}});
    // An unknown rule and a null interval both count as 0, which ends the series.
    const int intervalo = r.isEmpty() || nulo(r.first().first()) ? 0 : r.first().first().toInt();
    Fim = intervalo == 0;
    if (Fim)
        return QDate();
    // An interval of 30 means one calendar month: 15 January leads to 15 February, where 30 days
    // would give 14 February. addMonths falls back to the last valid day, so 31 January gives the
    // end of February, and the following step starts from that shorter date.
    if (intervalo == 30)
        return aVencAtual.addMonths(1);
    return aVencAtual.addDays(intervalo);
}
