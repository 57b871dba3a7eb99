/*
 * Keeps budgets of twelve monthly amounts per chart item: creates, edits and deletes them, shows
 * one as an editable tree grid with totals, and compares it with realised and scheduled amounts.
 * Budget edits wait in cached datasets until editar writes them in one transaction, while the grid
 * saves a row as soon as it is posted. MontarOrcamento rebuilds the in-memory grid and
 * CalcTotaisOrcamento fills its sums; FPreparing and FCalcTotal keep those posts from being saved
 * as user edits. The comparison fills SQL macros, reads sums as integers, keys them by kind, year
 * and month, and writes two more in-memory tables. Kind 0 is income and kind 1 is expense.
 */
#include "reports/TOrcamentoData.h"

#include "app/TConfigData.h"
#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "base/kxFuncAuxUtils.h"
#include "base/znDialogs.h"
#include "data/CondicaoSQL.h"
#include "data/DB.Utils.h"
#include "data/MoneyRound.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "reports/LegendaMes.h"
#include "schedules/TProgramacaoData.h"

#include "data/BrFormat.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <vector>

// Points to the instance built last; the constructor sets it and the destructor clears it.
TOrcamentoData *OrcamentoData = nullptr;

namespace {

// Shared by all instances and replaced as a whole by SetDialogos. As long as EditOrcamento is
// empty, editar behaves as if the user had cancelled.
TDialogosOrcamento g_dialogos;

// Ties together the numbered MES_k and VALOR_k columns in the SQL, the grid's Valor_k fields and
// the arrays used for sums, so it can't change without the table changing too.
constexpr int Meses = 12;

// INATIVO splits the budgets between this list and the next one, so a budget changes lists when
// that flag is edited.
const QString SqlViewPlanOrc = QStringLiteral(
    "select po.ID, po.NOME, po.INICIO, po.FIM, po.INATIVO, po.CCUSTO_ID, po.CRIADO, po.ATUALIZADO\n"
    "from PLAN_ORCAMENTO po\n"
    "where po.INATIVO = 0\n"
    "order by po.INICIO, po.NOME");

const QString SqlPlanOrcInativos = QStringLiteral(
    "select po.ID, po.NOME, po.INICIO, po.FIM, po.INATIVO, po.CCUSTO_ID, po.CRIADO, po.ATUALIZADO\n"
    "from PLAN_ORCAMENTO po\n"
    "where po.INATIVO = 1\n"
    "order by po.INICIO, po.NOME");

// Reads the same columns the insert and update statements name, so a cached row can supply each of
// their parameters.
const QString SqlPlanOrc = QStringLiteral(
    "select po.ID, po.NOME, po.INICIO, po.FIM, po.INATIVO, po.CCUSTO_ID, po.CRIADO, po.ATUALIZADO\n"
    "from PLAN_ORCAMENTO po\n"
    "where po.ID = :pId");

const QString SqlInsertPlanOrc = QStringLiteral(
    "insert into PLAN_ORCAMENTO (ID, NOME, INICIO, FIM, INATIVO, CCUSTO_ID, CRIADO, ATUALIZADO)\n"
    "values (:ID, :NOME, :INICIO, :FIM, :INATIVO, :CCUSTO_ID, :CRIADO, :ATUALIZADO)");

// The where clause needs the ID as it was read, hence OLD_ID, while the set clause writes the
// current field values.
const QString SqlModifyPlanOrc = QStringLiteral(
    "update PLAN_ORCAMENTO set\n"
    "  ID = :ID, NOME = :NOME, INICIO = :INICIO, FIM = :FIM, INATIVO = :INATIVO, CCUSTO_ID = :CCUSTO_ID,\n"
    "  CRIADO = :CRIADO, ATUALIZADO = :ATUALIZADO\n"
    "where ID = :OLD_ID");

const QString SqlDeletePlanOrc = QStringLiteral("delete from PLAN_ORCAMENTO where ID = :OLD_ID");

const QString SqlPlanOrcSel = QStringLiteral(
    "select po.ID, po.NOME, po.INICIO, po.CCUSTO_ID from PLAN_ORCAMENTO po where po.ID = :pPlanOrcId");

// The month columns "MES_1, VALOR_1, ..." with an optional alias.
QString colunasMeses(const QString &aAlias)
{
    // The alias fills %1 in both places and the month fills %2: with "opc." the list starts
    // "opc.MES_1, opc.VALOR_1, opc.MES_2". An empty alias gives bare column names.
    QStringList c;
    for (int k = 1; k <= Meses; ++k)
        c << QStringLiteral("%1MES_%2, %1VALOR_%2").arg(aAlias).arg(k);
    return c.join(QStringLiteral(", "));
}

// Holds the budget's rows without looking at the chart, so rows of inactive items are present too.
// GravarLinhaOrc searches this set by chart item when the grid saves a row.
const QString SqlPOrcPConta = QStringLiteral(
    "select opc.ID, opc.PLAN_ORC_ID, opc.PLAN_CONTA_ID, %1\n"
    "from PLAN_ORC_PCONTA opc\n"
    "where opc.PLAN_ORC_ID = :pPlanOrcId\n"
    "order by opc.ID").arg(colunasMeses(QStringLiteral("opc.")));

// Adds name, kind and parent from the chart for the edit dialog and leaves inactive items out. The
// joined columns are read-only in effect, since the update statements name just the
// PLAN_ORC_PCONTA columns.
const QString SqlPOrcPContaEdit = QStringLiteral(
    "select opc.ID, opc.PLAN_ORC_ID, opc.PLAN_CONTA_ID, %1, pc.PLANCONTA, pc.TIPO, pc.PLANCONTA_ID\n"
    "from PLAN_ORC_PCONTA opc\n"
    "  join PLAN_CONTA pc on pc.ID = opc.PLAN_CONTA_ID\n"
    "where opc.PLAN_ORC_ID = :pPlanOrcId and pc.INATIVO = 0\n"
    "order by opc.ID").arg(colunasMeses(QStringLiteral("opc.")));

// Column names and parameters come from one list, so the two halves of the statement can't get out
// of step: MES_1 is paired with :MES_1, VALOR_1 with :VALOR_1.
QString sqlInsertPOrcPConta()
{
    QStringList cols{QStringLiteral("ID"), QStringLiteral("PLAN_ORC_ID"), QStringLiteral("PLAN_CONTA_ID")};
    for (int k = 1; k <= Meses; ++k)
        cols << QStringLiteral("MES_%1").arg(k) << QStringLiteral("VALOR_%1").arg(k);
    QStringList params;
    for (const QString &c : cols)
        params << QLatin1Char(':') + c;
    return QStringLiteral("insert into PLAN_ORC_PCONTA (%1)\nvalues (%2)")
        .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// Changes months and amounts only. The row's budget and chart item are fixed when it is inserted,
// so they are not in the set list.
QString sqlModifyPOrcPConta()
{
    QStringList sets;
    for (int k = 1; k <= Meses; ++k)
        sets << QStringLiteral("MES_%1 = :MES_%1, VALOR_%1 = :VALOR_%1").arg(k);
    return QStringLiteral("update PLAN_ORC_PCONTA set\n  %1\nwhere ID = :OLD_ID").arg(sets.join(QStringLiteral(",\n  ")));
}

// Built once during static initialisation; the two builder functions use nothing but Meses, so
// they don't depend on other globals being ready.
const QString SqlInsertPOrcPConta = sqlInsertPOrcPConta();
const QString SqlModifyPOrcPConta = sqlModifyPOrcPConta();
const QString SqlDeletePOrcPConta = QStringLiteral("delete from PLAN_ORC_PCONTA where ID = :OLD_ID");

// A null parent makes an item a root. There is no INATIVO test here, so an inactive root still
// heads its group, which gruposDoOrcamento mirrors by accepting roots whatever their state.
const QString SqlRootOrcPC = QStringLiteral(
    "select opc.PLAN_ORC_ID, opc.ID as PLAN_ORC_PC_ID, pc.ID as PC_ID, pc.PLANCONTA_ID, pc.PLANCONTA, pc.TIPO\n"
    "from PLAN_ORC_PCONTA opc\n"
    "  join PLAN_CONTA pc on pc.ID = opc.PLAN_CONTA_ID\n"
    "where opc.PLAN_ORC_ID = :pPlanOrcId and pc.PLANCONTA_ID is null\n"
    "order by pc.ID");

// The budgeted active children of one item, by name, with their twelve amounts.
const QString SqlFilhosOrc = QStringLiteral(
    "select pc.ID, pc.PLANCONTA, pc.TIPO, %1\n"
    "from PLAN_ORC_PCONTA opc\n"
    "  join PLAN_CONTA pc on pc.ID = opc.PLAN_CONTA_ID\n"
    "where opc.PLAN_ORC_ID = :pPlanOrcId and pc.PLANCONTA_ID = :pPaiId and pc.INATIVO = 0\n"
    "order by pc.PLANCONTA, pc.ID").arg([] {
        // Three columns come before these, so VALOR_1 is at position 3 of the result row.
        // AdicionarFilhosOrc cuts the amounts out by that position, so a column added in front
        // must be matched there.
        QStringList c;
        for (int k = 1; k <= Meses; ++k)
            c << QStringLiteral("opc.VALOR_%1").arg(k);
        return c.join(QStringLiteral(", "));
    }());

// The active chart items under one parent (or the roots) with the number of rows the
// budget holds for each.
const QString SqlItensPlanConta = QStringLiteral(
    "select pc.ID, pc.PLANCONTA, pc.TIPO,\n"
    "  (select count(*) from PLAN_ORC_PCONTA opc where opc.PLAN_ORC_ID = :pPlanOrcId and opc.PLAN_CONTA_ID = pc.ID)\n"
    "from PLAN_CONTA pc\n"
    "where pc.INATIVO = 0 and %1\n"
    "order by pc.TIPO, pc.PLANCONTA, pc.ID");

const QString SqlDelPlanOrcPConta = QStringLiteral("delete from PLAN_ORC_PCONTA where PLAN_ORC_ID = :pPlanOrcId");
const QString SqlDelPlanOrc = QStringLiteral("delete from PLAN_ORCAMENTO where ID = :pId");

// Inactive budgets don't count, so TemOrcamento answers false when they are the only ones left.
const QString SqlTemOrcamento = QStringLiteral(
    "select count(po.id) QtdeOrc from plan_orcamento po where po.inativo = 0");

// Shows whole units, with negative amounts in parentheses. It affects the display and not the
// value held in the field.
const QString FmtValorOrc = QStringLiteral("#,#,#,#,#0;(#,#,#,#,#0)");

TField &campo(TDataSet &ds, const QString &aNome) { return ds.fieldByName(aNome); }
// Valor_k names a field of the in-memory grid and VALOR_k a column of PLAN_ORC_PCONTA; keep to the
// helper that fits the dataset at hand.
QString valorK(int k) { return QStringLiteral("Valor_%1").arg(k); }
QString valorDbK(int k) { return QStringLiteral("VALOR_%1").arg(k); }
QString mesDbK(int k) { return QStringLiteral("MES_%1").arg(k); }

// Shows the year, or both years when the budget crosses one: January to December 2025 gives
// "2025", July 2025 to June 2026 gives "2025 - 2026". Without a valid start the text is empty even
// if there is an end.
void periodoStr(TDataSet &ds)
{
    const QDate inicio = campo(ds, QStringLiteral("INICIO")).asDate();
    const QDate fim = campo(ds, QStringLiteral("FIM")).asDate();
    QString texto = inicio.isValid() ? QString::number(inicio.year()) : QString();
    if (inicio.isValid() && fim.isValid() && fim.year() != inicio.year())
        texto += QStringLiteral(" - ") + QString::number(fim.year());
    campo(ds, QStringLiteral("PeriodoStr")).setAsString(texto);
}

// Common set-up of the active and the inactive list. The calculated period reads INICIO and FIM,
// so the SQL passed in must select both.
void prepararLista(TIBQuery &q, const char *aNome, const QString &aSql)
{
    q.setObjectName(QString::fromLatin1(aNome));
    q.setSQL(aSql);
    q.addField(QStringLiteral("NOME"), ftString, 80);
    q.addCalcField(QStringLiteral("PeriodoStr"), ftString, 30);
    q.onCalcFields = periodoStr;
}

// Drops whatever a cached query holds that was not written, and closes it.
void descartar(TDataSet &ds)
{
    // A closed dataset has nothing to drop, which lets callers use this before opening and in
    // error paths without checking first.
    if (!ds.active())
        return;
    // A row still being edited has not reached the update cache, so it is cancelled before the
    // cached changes are thrown away.
    if (ds.state() == dsEdit || ds.state() == dsInsert)
        ds.cancel();
    ds.cancelUpdates();
    ds.close();
}

// The grid's controls stay disabled for the lifetime of the object, also when an error passes.
struct ControlesDesligados
{
    explicit ControlesDesligados(TDataSet &ds) : FDs(ds) { FDs.disableControls(); }
    ~ControlesDesligados() { FDs.enableControls(); }
    // A reference, so the dataset has to outlive this object.
    TDataSet &FDs;
};

// A flag set for the lifetime of the object.
struct Marca
{
    explicit Marca(bool &aFlag) : FFlag(aFlag), FAntes(aFlag) { FFlag = true; }
    // Puts back the earlier value instead of false, so an inner mark on the same flag doesn't end
    // an outer one early.
    ~Marca() { FFlag = FAntes; }
    bool &FFlag;
    bool FAntes;
};

} // namespace

// Wires each query to its SQL and update statements, defines the grid's fields and handlers, and
// opens the grid empty. The update objects are assigned before the datasets take their address,
// and they are members, so those pointers stay valid.
TOrcamentoData::TOrcamentoData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TOrcamentoData"));

    prepararLista(qrViewPlanOrc, "qrViewPlanOrc", SqlViewPlanOrc);
    // The dates and the cost centre are not declared by prepararLista but come from the query, so
    // their formats and captions are set after each open.
    qrViewPlanOrc.afterOpen = [](TDataSet &ds) {
        campo(ds, QStringLiteral("INICIO")).setDisplayFormat(QStringLiteral("mmm/yyyy"));
        campo(ds, QStringLiteral("FIM")).setDisplayFormat(QStringLiteral("mmm/yyyy"));
        campo(ds, QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Orçamento"));
        campo(ds, QStringLiteral("INICIO")).setDisplayLabel(QStringLiteral("Início"));
        campo(ds, QStringLiteral("FIM")).setDisplayLabel(QStringLiteral("Fim"));
        campo(ds, QStringLiteral("CCUSTO_ID")).setDisplayLabel(QStringLiteral("Centro de Custos"));
    };
    prepararLista(qrPlanOrcInativos, "qrPlanOrcInativos", SqlPlanOrcInativos);
    qrPlanOrcInativos.afterOpen = [](TDataSet &ds) {
        campo(ds, QStringLiteral("INICIO")).setDisplayFormat(QStringLiteral("mmm/yyyy"));
        campo(ds, QStringLiteral("FIM")).setDisplayFormat(QStringLiteral("mmm/yyyy"));
        campo(ds, QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome"));
    };

    updPlanOrc = TUpdateSQL(SqlInsertPlanOrc, SqlModifyPlanOrc, SqlDeletePlanOrc);
    qrPlanOrc.setObjectName(QStringLiteral("qrPlanOrc"));
    qrPlanOrc.setSQL(SqlPlanOrc);
    qrPlanOrc.addField(QStringLiteral("NOME"), ftString, 100);
    qrPlanOrc.setUpdateObject(&updPlanOrc);
    // With cached updates a post stays in memory. Nothing reaches the database until
    // GravarDataSets runs in editar, which is what makes cancelling the dialog possible.
    qrPlanOrc.setCachedUpdates(true);

    qrPlanOrcSel.setObjectName(QStringLiteral("qrPlanOrcSel"));
    qrPlanOrcSel.setSQL(SqlPlanOrcSel);

    updPOrcPConta = TUpdateSQL(SqlInsertPOrcPConta, SqlModifyPOrcPConta, SqlDeletePOrcPConta);
    qrPOrcPConta.setObjectName(QStringLiteral("qrPOrcPConta"));
    qrPOrcPConta.setSQL(SqlPOrcPConta);
    qrPOrcPConta.setUpdateObject(&updPOrcPConta);
    qrPOrcPConta.setCachedUpdates(true);
    qrPOrcPContaEdit.setObjectName(QStringLiteral("qrPOrcPContaEdit"));
    qrPOrcPContaEdit.setSQL(SqlPOrcPContaEdit);
    // Both item datasets use the same update object, so a row saved from the dialog and one saved
    // from the grid go through identical statements.
    qrPOrcPContaEdit.setUpdateObject(&updPOrcPConta);
    qrPOrcPContaEdit.setCachedUpdates(true);

    qrRootOrcPC.setObjectName(QStringLiteral("qrRootOrcPC"));
    qrRootOrcPC.setSQL(SqlRootOrcPC);

    // The budget grid.
    TDataSet &m = mdtOrcamento;
    m.setObjectName(QStringLiteral("mdtOrcamento"));
    m.addField(QStringLiteral("Orcamento_ID"), ftInteger);
    // This is the chart item's id, not that of its PLAN_ORC_PCONTA row. A root's header and its
    // total row carry the same one, and the two closing rows have -1.
    m.addField(QStringLiteral("ID"), ftInteger);
    // The parent item. Null marks a top-level row, and both the calculated fields and
    // CalcTotaisOrcamento test it that way.
    m.addField(QStringLiteral("PlanConta_Id"), ftInteger);
    m.addField(QStringLiteral("Nivel"), ftInteger);
    m.addField(QStringLiteral("Tipo"), ftInteger);
    // 1 for a group, whose amounts are recomputed from below, and 0 for a leaf, whose own amounts
    // feed the sums.
    m.addField(QStringLiteral("TemFilhos"), ftInteger);
    m.addField(QStringLiteral("PlanConta_Nome"), ftString, 100);
    m.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    for (int k = 1; k <= Meses; ++k)
        m.addField(QStringLiteral("Data_%1").arg(k), ftDate);
    for (int k = 1; k <= Meses; ++k) {
        TField &v = m.addField(valorK(k), ftCurrency);
        v.setDisplayFormat(FmtValorOrc);
        // A first caption by position; AdicionarLinhaOrc replaces it with one for the real month
        // once a budget is loaded.
        v.setDisplayLabel(BrFormat::monthShortName(k));
    }
    m.addCalcField(QStringLiteral("Total"), ftCurrency).setDisplayFormat(FmtValorOrc);
    m.addCalcField(QStringLiteral("Root"), ftInteger);
    // Tells the ordinary rows (loComum) from the root totals, the final result and the accumulated
    // balance.
    m.addField(QStringLiteral("IsTotal"), ftInteger);
    m.onCalcFields = [](TDataSet &ds) {
        // The name is indented by three per level, so a level 2 item is moved in by 6.
        const int nivel = campo(ds, QStringLiteral("Nivel")).asInteger();
        campo(ds, QStringLiteral("PlanContaStr"))
            .setAsString(EspacosAEsquerda(3 * nivel, campo(ds, QStringLiteral("PlanConta_Nome")).asString()));
        const bool raiz = campo(ds, QStringLiteral("PlanConta_Id")).isNull();
        campo(ds, QStringLiteral("Root")).setAsInteger(raiz ? 1 : 0);
        const int isTotal = campo(ds, QStringLiteral("IsTotal")).asInteger();
        // A root's header row and the accumulated balance get no total. For the balance, adding up
        // twelve running figures would count the early months again and again.
        if (!raiz || isTotal == loTotalRaiz || isTotal == loResultadoFinal) {
            Money total;
            for (int k = 1; k <= Meses; ++k)
                total += campo(ds, valorK(k)).asMoney();
            campo(ds, QStringLiteral("Total")).setAsMoney(total);
        }
    };
    // Fires for each post on the grid, including those made by the code here, which is why
    // salvarLinha looks at the two flags first.
    m.afterPost = [this](TDataSet &) { salvarLinha(); };
    m.open();

    criarTabelasRealizado();

    // Done last, so that whoever finds the pointer set gets an instance with its datasets and
    // tables already defined.
    OrcamentoData = this;
}

TOrcamentoData::~TOrcamentoData()
{
    // Another instance may have taken over the pointer since, and then it must stay.
    if (OrcamentoData == this)
        OrcamentoData = nullptr;
}

void TOrcamentoData::SetDialogos(const TDialogosOrcamento &aDialogos) { g_dialogos = aDialogos; }

const TDialogosOrcamento &TOrcamentoData::Dialogos() { return g_dialogos; }

// ---------------------------------------------------------------------------------------
// Creating, editing and deleting budgets

void TOrcamentoData::abrirEdicao(int anId)
{
    // Drops an edit left open earlier before the parameters change. Both datasets stay open
    // afterwards for the dialog, and editar or the caller's error path has to close them.
    descartarEdicao();
    qrPlanOrc.paramByName(QStringLiteral("pId")).setAsInteger(anId);
    qrPlanOrc.open();
    qrPOrcPContaEdit.paramByName(QStringLiteral("pPlanOrcId")).setAsInteger(anId);
    qrPOrcPContaEdit.open();
}

void TOrcamentoData::descartarEdicao()
{
    descartar(qrPlanOrc);
    descartar(qrPOrcPContaEdit);
}

// Shows the dialog on the open budget and, when it is saved, writes the budget and its items
// in one transaction. Both datasets are closed in every case.
bool TOrcamentoData::editar(bool Novo, bool &Inativado, bool UpdateView, int anId)
{
    try {
        // A missing dialog handler gives mrCancel, so a new budget is then discarded instead of
        // being written unseen.
        const int resposta = g_dialogos.EditOrcamento ? g_dialogos.EditOrcamento(Novo) : int(kit::mrCancel);
        if (resposta != kit::mrOk) {
            descartarEdicao();
            return false;
        }
        // The dialog may leave the row posted or still in edit, so it is brought into an editable
        // state before the time stamps are set.
        EditarDataSet(qrPlanOrc);
        const QDateTime agora = Relogio::Agora();
        // The creation time is set once, for a new budget; a later edit changes ATUALIZADO alone.
        if (Novo)
            campo(qrPlanOrc, QStringLiteral("CRIADO")).setAsDateTime(agora);
        campo(qrPlanOrc, QStringLiteral("ATUALIZADO")).setAsDateTime(agora);
        qrPlanOrc.post();
        // Has to be read here, because descartarEdicao closes the dataset below.
        Inativado = campo(qrPlanOrc, QStringLiteral("INATIVO")).asInteger() == 1;
        // Posts an item row the dialog left in edit, so that it gets into the update cache and is
        // written with the others.
        qrPOrcPContaEdit.checkBrowseMode();
        {
            // Confirmar is reached only after both datasets were written. The budget is listed
            // before its items, which refer to it through PLAN_ORC_ID.
            TransacaoUnica unidade;
            GravarDataSets({&qrPlanOrc, &qrPOrcPContaEdit});
            unidade.Confirmar();
        }
        descartarEdicao();
        // The view is reopened after the commit, to show the saved data, and is asked to go to
        // this budget.
        if (UpdateView)
            ReabrirLocalizar(qrViewPlanOrc, anId, QStringLiteral("ID"));
        return true;
    } catch (...) {
        // Without this, a failed save would leave half-written edits open for the next budget; the
        // error still goes on to the caller.
        descartarEdicao();
        throw;
    }
}

// Returns true with the new id when the dialog was saved. On cancel or error IdPlanOrc ends as -1,
// though it holds the new id while the dialog is open.
bool TOrcamentoData::NovoOrcamento(int &IdPlanOrc)
{
    IdPlanOrc = -1;
    // Opens both datasets on an id no budget is expected to have, just to get empty sets to append
    // to.
    abrirEdicao(-1);
    int id = -1;
    try {
        qrPlanOrc.append();
        // The id is drawn before the dialog opens, since items chosen there need it for
        // PLAN_ORC_ID. Cancelling leaves a gap in the numbering.
        id = ConexaoAtual().IdGenerator();
        const QDate hoje = Relogio::Hoje();
        // Starts on the first day of next month: on 15 December 2025 this gives 1 January 2026.
        // Going to day 1 before adding the month avoids the shortening addMonths does for days
        // such as the 31st.
        const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(1);
        campo(qrPlanOrc, QStringLiteral("ID")).setAsInteger(id);
        campo(qrPlanOrc, QStringLiteral("NOME")).setAsString(QStringLiteral("Novo Orçamento"));
        campo(qrPlanOrc, QStringLiteral("INICIO")).setAsDate(inicio);
        // Eleven months on, because the last month counts too: 1 January to 1 December makes
        // twelve.
        campo(qrPlanOrc, QStringLiteral("FIM")).setAsDate(inicio.addMonths(11));
        campo(qrPlanOrc, QStringLiteral("INATIVO")).setAsInteger(0);
    } catch (...) {
        descartarEdicao();
        throw;
    }
    IdPlanOrc = id;
    bool inativado = false;
    try {
        if (editar(true, inativado, true, id))
            return true;
    } catch (...) {
        IdPlanOrc = -1;
        throw;
    }
    IdPlanOrc = -1;
    return false;
}

// Returns false both when the budget doesn't exist and when the dialog is cancelled. Inativado is
// assigned only on the way to a save, so the caller should set it beforehand.
bool TOrcamentoData::EditarOrcamento(int anId, bool &Inativado, bool UpdateView)
{
    abrirEdicao(anId);
    if (qrPlanOrc.isEmpty()) {
        descartarEdicao();
        return false;
    }
    return editar(false, Inativado, UpdateView, anId);
}

// Reports a database error in a message and returns false, whereas creating and editing let the
// error through to the caller.
bool TOrcamentoData::ApagarOrcamento(int anId, bool UpdateView)
{
    try {
        TransacaoUnica unidade;
        // Items go first, so that no row is left pointing to a deleted budget at any moment; the
        // transaction makes the two deletes one step.
        ExecutarComando(SqlDelPlanOrcPConta, {{QStringLiteral("pPlanOrcId"), anId}});
        ExecutarComando(SqlDelPlanOrc, {{QStringLiteral("pId"), anId}});
        unidade.Confirmar();
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        return false;
    }
    // A list nobody has opened is left closed.
    if (UpdateView && qrViewPlanOrc.active())
        ReabrirDataSet(qrViewPlanOrc);
    return true;
}

// Adds chart items to the budget in edit, or re-dates the ones it has. It works on the cached
// dataset opened by abrirEdicao, so nothing is stored until editar writes it.
void TOrcamentoData::InsertUpdatePOrcPConta(int anOrcId, const QList<int> &aPContaList, const QDate &anInicio)
{
    TDataSet &q = qrPOrcPContaEdit;
    for (int id : aPContaList) {
        // An existing row keeps its amounts. An id listed twice is found the second time, so it
        // doesn't produce a second row.
        if (q.locate(QStringLiteral("PLAN_CONTA_ID"), id)) {
            q.edit();
        } else {
            q.append();
            campo(q, QStringLiteral("ID")).setAsInteger(ConexaoAtual().IdGenerator());
            campo(q, QStringLiteral("PLAN_ORC_ID")).setAsInteger(anOrcId);
            campo(q, QStringLiteral("PLAN_CONTA_ID")).setAsInteger(id);
            // New items start with zeros instead of nulls.
            for (int k = 1; k <= Meses; ++k)
                campo(q, valorDbK(k)).setAsMoney(Money());
        }
        // The months follow the start date for old and new rows alike: a start of 1 March 2025
        // gives MES_1 = 1 March 2025 and MES_12 = 1 February 2026.
        for (int k = 1; k <= Meses; ++k)
            campo(q, mesDbK(k)).setAsDate(anInicio.addMonths(k - 1));
        q.post();
    }
}

// Ids not in the budget are skipped. The deletions stay in the cache like other edits, so
// cancelling the dialog brings the rows back.
void TOrcamentoData::DeletePOrcPConta(const QList<int> &aPContaList)
{
    TDataSet &q = qrPOrcPContaEdit;
    for (int id : aPContaList)
        if (q.locate(QStringLiteral("PLAN_CONTA_ID"), id))
            q.deleteRecord();
}

bool TOrcamentoData::TemOrcamento() { return ConsultarValor(SqlTemOrcamento).toInt() > 0; }

QList<TOrcamentoData::ItemPlanConta> TOrcamentoData::ItensPlanConta(int aPlanOrcId, int aPaiId)
{
    // A parent of zero or less asks for the top-level items. "= null" would match nothing in SQL,
    // hence the separate "is null" text.
    const QString sql = SqlItensPlanConta.arg(aPaiId > 0 ? QStringLiteral("pc.PLANCONTA_ID = :pPaiId")
                                                         : QStringLiteral("pc.PLANCONTA_ID is null"));
    QVariantMap params{{QStringLiteral("pPlanOrcId"), aPlanOrcId}};
    // The parameter is passed only when the chosen text contains it.
    if (aPaiId > 0)
        params.insert(QStringLiteral("pPaiId"), aPaiId);
    QList<ItemPlanConta> itens;
    // Values are taken by position: id, name, kind, then the number of budget rows, reduced to
    // whether the budget holds the item.
    for (const QVariantList &r : ConsultarLinhas(sql, params))
        itens.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt(), r.value(3).toInt() > 0});
    return itens;
}

// ---------------------------------------------------------------------------------------
// The budget grid

void TOrcamentoData::AbrirOrcamento(int aPlanOrcId)
{
    // Must precede MontarOrcamento, because AdicionarLinhaOrc takes the captions' start month from
    // this query. For an id of zero or less, or one not found, the grid is not rebuilt.
    qrPlanOrcSel.close();
    qrPlanOrcSel.paramByName(QStringLiteral("pPlanOrcId")).setAsInteger(aPlanOrcId);
    qrPlanOrcSel.open();
    FCalcTotal = false;
    if (aPlanOrcId > 0 && !qrPlanOrcSel.isEmpty())
        MontarOrcamento(aPlanOrcId);
}

// Fills the grid in display order: for each root a header, its descendants and a total row, then
// the final result and the accumulated balance. CalcTotaisOrcamento relies on the balance being
// the last row.
void TOrcamentoData::MontarOrcamento(int aPlanOrcId)
{
    CursorOcupado cursor;
    // Covers the whole method: each row added below fires the after-post handler, which would
    // otherwise write it straight back to the database.
    Marca preparando(FPreparing);
    {
        ControlesDesligados desligados(mdtOrcamento);
        // Closing and reopening empties the in-memory table.
        mdtOrcamento.close();
        mdtOrcamento.open();
        // Drops the former budget's cached rows before the parameter changes, so GravarLinhaOrc
        // can't find a row of the wrong budget.
        descartar(qrPOrcPConta);
        qrPOrcPConta.paramByName(QStringLiteral("pPlanOrcId")).setAsInteger(aPlanOrcId);
        qrPOrcPConta.open();
        qrRootOrcPC.close();
        qrRootOrcPC.paramByName(QStringLiteral("pPlanOrcId")).setAsInteger(aPlanOrcId);
        qrRootOrcPC.open();
        try {
            for (qrRootOrcPC.first(); !qrRootOrcPC.eof(); qrRootOrcPC.next()) {
                const int id = campo(qrRootOrcPC, QStringLiteral("PC_ID")).asInteger();
                const QString nome = campo(qrRootOrcPC, QStringLiteral("PLANCONTA")).asString();
                const int tipo = campo(qrRootOrcPC, QStringLiteral("TIPO")).asInteger();
                // Header and total rows are added without amounts; the total is filled in once the
                // leaves are known.
                AdicionarLinhaOrc(aPlanOrcId, id, -1, nome, tipo, 0, loComum, {});
                AdicionarFilhosOrc(aPlanOrcId, id, 0);
                AdicionarLinhaOrc(aPlanOrcId, id, -1, QStringLiteral("Total ") + nome, tipo, 0, loTotalRaiz, {});
            }
            AdicionarLinhaOrc(aPlanOrcId, -1, -1, QStringLiteral("Resultado Final"), 0, 0, loResultadoFinal, {});
            AdicionarLinhaOrc(aPlanOrcId, -1, -1, QStringLiteral("Saldo Acumulado"), 0, 0, loSaldoAcumulado, {});
        } catch (...) {
            // Leaves the grid usable on its first row after a failed load and passes the error on.
            // The sums are then not computed.
            qrRootOrcPC.close();
            mdtOrcamento.first();
            throw;
        }
        qrRootOrcPC.close();
        mdtOrcamento.first();
    }
    // Needs the complete grid, since a total depends on rows that come after its header.
    CalcTotaisOrcamento();
}

// Appends one row. aPaiId of zero or less leaves the parent null, which makes the row top-level;
// an empty aValores leaves the amounts null.
void TOrcamentoData::AdicionarLinhaOrc(int anOrcId, int anId, int aPaiId, const QString &aNome, int aTipo, int aNivel,
                                       int anIsTotal, const QVariantList &aValores)
{
    TDataSet &m = mdtOrcamento;
    m.append();
    campo(m, QStringLiteral("Orcamento_ID")).setAsInteger(anOrcId);
    campo(m, QStringLiteral("ID")).setAsInteger(anId);
    if (aPaiId > 0)
        campo(m, QStringLiteral("PlanConta_Id")).setAsInteger(aPaiId);
    campo(m, QStringLiteral("PlanConta_Nome")).setAsString(aNome);
    campo(m, QStringLiteral("Nivel")).setAsInteger(aNivel);
    campo(m, QStringLiteral("Tipo")).setAsInteger(aTipo);
    // Each row starts as a group; AdicionarFilhosOrc changes it to 0 when it finds no children.
    campo(m, QStringLiteral("TemFilhos")).setAsInteger(1);
    campo(m, QStringLiteral("IsTotal")).setAsInteger(anIsTotal);
    // Level 0 rows take no stored amounts unless they are root totals, because a header's own
    // figures are not shown.
    const bool copiar = !aValores.isEmpty() && (aNivel != 0 || anIsTotal == loTotalRaiz);
    const QDate inicio = campo(qrPlanOrcSel, QStringLiteral("INICIO")).asDate();
    for (int k = 1; k <= Meses; ++k) {
        if (copiar)
            campo(m, valorK(k)).setValue(aValores.value(k - 1));
        // Captions belong to the columns and not to the row, so each added row just sets the same
        // twelve again.
        campo(m, valorK(k)).setDisplayLabel(LegendaMes(inicio.addMonths(k - 1)));
    }
    m.post();
}

// Adds the descendants of one item depth first, so each child is followed directly by its own
// subtree. Returns whether the query found children, which tells the caller if the item is a group
// or a leaf.
bool TOrcamentoData::AdicionarFilhosOrc(int anOrcId, int aPaiId, int aNivel)
{
    const QList<QVariantList> filhos = ConsultarLinhas(
        SqlFilhosOrc, {{QStringLiteral("pPlanOrcId"), anOrcId}, {QStringLiteral("pPaiId"), aPaiId}});
    TDataSet &m = mdtOrcamento;
    for (const QVariantList &r : filhos) {
        const int id = r.value(0).toInt();
        // An item already in the grid is not added again, which also stops the recursion if items
        // are each other's ancestors.
        if (m.locate(QStringLiteral("ID"), id))
            continue;
        // The amounts begin at position 3 of the row, after id, name and kind.
        AdicionarLinhaOrc(anOrcId, id, aPaiId, r.value(1).toString(), r.value(2).toInt(), aNivel + 1, loComum,
                          r.mid(3, Meses));
        // Remembered because the recursion appends rows and moves the cursor away from this one.
        const int linha = m.currentRow();
        if (!AdicionarFilhosOrc(anOrcId, id, aNivel + 1)) {
            m.moveTo(linha);
            m.edit();
            campo(m, QStringLiteral("TemFilhos")).setAsInteger(0);
            m.post();
        }
        // Puts the cursor back at the end after the jump to the leaf's row, ready for the next
        // child.
        m.last();
    }
    return !filhos.isEmpty();
}

// Saves the grid's current row (after-post); a save that fails drops the pending edit and
// rebuilds the grid from the data file before the error goes on to the screen.
void TOrcamentoData::salvarLinha()
{
    // Posts made while loading or totalling are not user edits; saving them would write sums as if
    // they had been typed and call the totals again from within themselves.
    if (FCalcTotal || FPreparing)
        return;
    // Both ids are read first, because the rebuild in the error path moves the grid to other rows.
    const int orcId = campo(mdtOrcamento, QStringLiteral("Orcamento_ID")).asInteger();
    const int id = campo(mdtOrcamento, QStringLiteral("ID")).asInteger();
    try {
        GravarLinhaOrc(orcId, id);
    } catch (...) {
        // The rebuild lists the same items in the same order, so the row number brings the user
        // back to the line being edited.
        const int linha = mdtOrcamento.currentRow();
        descartar(qrPOrcPConta);
        if (orcId > 0) {
            try {
                MontarOrcamento(orcId);
                mdtOrcamento.moveTo(linha);
            } catch (const std::exception &) {
                // The save's error is the one to show.
            }
        }
        // The inner handler has ended by now, so this rethrows the save's error and not the one
        // from the rebuild.
        throw;
    }
    CalcTotaisOrcamento();
}

// Copies the grid row's twelve amounts into the item's budget row, adding one if the budget has
// none, and writes it at once.
void TOrcamentoData::GravarLinhaOrc(int anOrcId, int anId)
{
    if (anOrcId <= 0)
        return;
    TIBQuery &q = qrPOrcPConta;
    // The failure path in salvarLinha closes this dataset, so it may need opening again here.
    if (!q.active()) {
        q.paramByName(QStringLiteral("pPlanOrcId")).setAsInteger(anOrcId);
        q.open();
    }
    if (q.locate(QStringLiteral("PLAN_CONTA_ID"), anId)) {
        q.edit();
    } else {
        q.append();
        campo(q, QStringLiteral("ID")).setAsInteger(ConexaoAtual().IdGenerator());
        campo(q, QStringLiteral("PLAN_ORC_ID")).setAsInteger(anOrcId);
        campo(q, QStringLiteral("PLAN_CONTA_ID")).setAsInteger(anId);
    }
    // Copied as raw values, so a month left blank in the grid is stored as null and not as zero.
    for (int k = 1; k <= Meses; ++k)
        campo(q, valorDbK(k)).setValue(campo(mdtOrcamento, valorK(k)).value());
    q.post();
    GravarDataSet(q);
}

// Recomputes the grid's sums in memory and writes back just the rows concerned. It runs after a
// load and after each saved row. Leaves are the input; groups, root totals, the result and the
// balance are derived from them.
void TOrcamentoData::CalcTotaisOrcamento()
{
    TDataSet &m = mdtOrcamento;
    if (!m.active() || m.isEmpty())
        return;
    // The posts at the end fire the after-post handler; this flag makes it return at once.
    Marca calculando(FCalcTotal);
    CursorOcupado cursor;
    ControlesDesligados desligados(m);
    // The write-back moves through the grid, so the user's row is noted here and restored at the
    // end.
    const int lembrada = m.currentRow();

    struct Linha
    {
        int id;
        // Kept as a variant because null, not a number, marks a top-level row.
        QVariant pai;
        int nivel, tipo, temFilhos, isTotal;
        std::array<Money, Meses> valores;
        // Set for rows whose amounts are derived; leaves and root headers stay untouched in the
        // grid.
        bool mudou = false;
    };
    const int n = m.recordCount();
    std::vector<Linha> linhas;
    linhas.reserve(size_t(n));
    // Field positions are looked up once, so the loop over rows and months doesn't search by name
    // each time.
    const auto idx = [&m](const char *nome) { return m.fieldByName(QString::fromLatin1(nome)).index(); };
    const int iId = idx("ID"), iPai = idx("PlanConta_Id"), iNivel = idx("Nivel"), iTipo = idx("Tipo"),
              iFilhos = idx("TemFilhos"), iTotal = idx("IsTotal");
    std::array<int, Meses> iValor{};
    for (int k = 1; k <= Meses; ++k)
        iValor[size_t(k - 1)] = m.fieldByName(valorK(k)).index();
    for (int r = 0; r < n; ++r) {
        Linha l{m.valueAt(r, iId).toInt(), m.valueAt(r, iPai), m.valueAt(r, iNivel).toInt(),
                m.valueAt(r, iTipo).toInt(), m.valueAt(r, iFilhos).toInt(), m.valueAt(r, iTotal).toInt(), {}};
        for (int k = 0; k < Meses; ++k) {
            const QVariant v = m.valueAt(r, iValor[size_t(k)]);
            // A blank month counts as zero.
            l.valores[size_t(k)] = v.isValid() && !v.isNull() ? Money::fromDouble(v.toDouble()) : Money();
        }
        linhas.push_back(l);
    }
    const auto raiz = [](const Linha &l) { return l.pai.isNull() || !l.pai.isValid(); };

    // Group rows are sums of their leaves.
    for (Linha &l : linhas)
        if (l.temFilhos == 1 && !raiz(l)) {
            // Cleared before the leaves are added, otherwise each run would add to the sums of the
            // run before.
            l.valores.fill(Money());
            l.mudou = true;
        }
    std::array<Money, Meses> receitas{}, despesas{};
    for (size_t r = 0; r < linhas.size(); ++r) {
        const Linha &l = linhas[r];
        if (l.temFilhos == 0) {
            QVariant pai = l.pai;
            // Adds the leaf to each group above it and stops at the root. A leaf of 100 in group
            // B, itself in group A, adds 100 to B and 100 to A. The root's figures go to its total
            // row instead.
            while (!(pai.isNull() || !pai.isValid())) {
                auto it = std::find_if(linhas.begin(), linhas.end(),
                                       [&](const Linha &x) { return x.id == pai.toInt(); });
                if (it == linhas.end() || raiz(*it))
                    break;
                for (int k = 0; k < Meses; ++k)
                    it->valores[size_t(k)] += l.valores[size_t(k)];
                pai = it->pai;
            }
            // Each leaf enters its kind's sum once, however deep it lies; group rows are left out
            // so nothing is counted twice. Kinds other than 0 and 1 enter neither sum.
            if (l.isTotal == loComum) {
                std::array<Money, Meses> &soma = l.tipo == 0 ? receitas : despesas;
                if (l.tipo == 0 || l.tipo == 1)
                    for (int k = 0; k < Meses; ++k)
                        soma[size_t(k)] += l.valores[size_t(k)];
            }
        }
    }
    // Points into the vector, which gets no more rows after this, so the pointer stays valid.
    Linha *resultado = nullptr;
    for (Linha &l : linhas) {
        if (l.nivel != 0)
            continue;
        if (l.isTotal == loTotalRaiz && (l.tipo == 0 || l.tipo == 1)) {
            // A root's total row takes the sum of the leaves of its whole kind.
            l.valores = l.tipo == 0 ? receitas : despesas;
            l.mudou = true;
        } else if (l.isTotal == loResultadoFinal && l.tipo == 0) {
            for (int k = 0; k < Meses; ++k)
                l.valores[size_t(k)] = receitas[size_t(k)] - despesas[size_t(k)];
            l.mudou = true;
            resultado = &l;
        }
    }
    Linha &ultima = linhas.back();
    // The balance is the running sum of the monthly results: 100, -30 and 50 give 100, 70 and 120.
    // Without a result row it stays at zero.
    if (ultima.isTotal == loSaldoAcumulado) {
        Money saldo;
        for (int k = 0; k < Meses; ++k) {
            saldo += resultado ? resultado->valores[size_t(k)] : Money();
            ultima.valores[size_t(k)] = saldo;
        }
        ultima.mudou = true;
    }

    // Posting doesn't change the number or order of rows, so a position in the vector is still the
    // row number in the grid.
    for (int r = 0; r < n; ++r) {
        const Linha &l = linhas[size_t(r)];
        if (!l.mudou)
            continue;
        m.moveTo(r);
        m.edit();
        for (int k = 0; k < Meses; ++k)
            m.field(iValor[size_t(k)]).setAsMoney(l.valores[size_t(k)]);
        m.post();
    }
    if (lembrada >= 0 && lembrada < n)
        m.moveTo(lembrada);
}

// Spreads a value over months of the current row. anOrigem 1 to 12 fills from that month to the
// last, and -1 means from the first. 101 to 112 fills backwards from that month to the first,
// without the increase. Other values change nothing.
void TOrcamentoData::RepetirValor(Money aValor, int anOrigem, Money anAcrescimo)
{
    TDataSet &m = mdtOrcamento;
    if (!m.active() || m.isEmpty())
        return;
    int o = anOrigem == -1 ? 0 : anOrigem - 1;
    ControlesDesligados desligados(m);
    std::array<std::optional<Money>, Meses> novos{};
    // For 105, o is 104 and then 4, so months 5 down to 1 get the value. Past 112 the start
    // becomes -1 and the loop doesn't run.
    if (o > 99) {
        o -= 100;
        for (int k = o < Meses ? o : -1; k >= 0; --k)
            novos[size_t(k)] = aValor;
    } else if (o >= 0 && o <= Meses - 1) {
        Money v = aValor;
        novos[size_t(o)] = v;
        for (int k = o + 1; k < Meses; ++k) {
            // The percentage is applied to the month before, so it compounds: 1000 with 10 percent
            // gives 1000, 1100, 1210. A negative increase is taken as its absolute value and
            // subtracted.
            if (anAcrescimo > Money())
                v = v + PercentualDe(v, anAcrescimo);
            else if (anAcrescimo < Money())
                v = v - PercentualDe(v, anAcrescimo.abs());
            novos[size_t(k)] = v;
        }
    }
    // Returns before the row is put in edit, so an origin out of range causes no save.
    if (std::none_of(novos.begin(), novos.end(), [](const std::optional<Money> &x) { return x.has_value(); }))
        return;
    EditarDataSet(m);
    // Months without a new value keep the amount they have.
    for (int k = 0; k < Meses; ++k)
        if (novos[size_t(k)])
            campo(m, valorK(k + 1)).setAsMoney(*novos[size_t(k)]);
    // A single post for all months, so the after-post handler saves and totals once.
    m.post();
}

// ---------------------------------------------------------------------------------------
// Budget against actual

namespace {

const QString FmtResOrc = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");

// Amounts summed exactly, in 1/10,000 units.
QString unidades(const QString &aValor)
{
    // An amount of 12.34 becomes 123400. The engine then adds integers, and Money::fromRaw takes
    // the sum back without going through floating point.
    return QStringLiteral("cast(round(") + aValor + QStringLiteral(" * 10000, 0) as bigint)");
}

// The %names are macros replaced with SQL text before opening. FieldsSum comes from
// GetTotalOrcado, the four conditions from macrosOrcado.
const QString SqlTotalOrc = QStringLiteral(
    "select sum(") + unidades(QStringLiteral("( %FieldsSum )")) + QStringLiteral(") as TOTAL\n"
    "from PLAN_ORC_PCONTA pop\n"
    "  left join PLAN_CONTA pc on pc.ID = pop.PLAN_CONTA_ID\n"
    "where %TipoCondition and %PlanOrcCondition and %PlanContaCondition and %GrupoCondition ");

// Unlike the query above, this one expects the sums and the conversion to units inside FieldsSum,
// with one column per month.
const QString SqlTotalDetOrc = QStringLiteral(
    "select %FieldsSum \n"
    "from PLAN_ORC_PCONTA pop\n"
    "  left join PLAN_CONTA pc on pc.ID = pop.PLAN_CONTA_ID\n"
    "where %TipoCondition and %PlanOrcCondition and %PlanContaCondition and %GrupoCondition ");

// The budget's items with their parent and whether they are active: enough to know which
// of them the editor shows as groups.
const QString SqlItensDoOrcamento = QStringLiteral(
    "select pc.ID, pc.PLANCONTA_ID, coalesce(pc.INATIVO, 0)\n"
    "from PLAN_ORC_PCONTA pop\n"
    "  join PLAN_CONTA pc on pc.ID = pop.PLAN_CONTA_ID\n"
    "where pop.PLAN_ORC_ID = :pPlanOrcId");

// A split transaction is counted through its lines, so its own amount is left out here to avoid
// counting it twice. A null flag counts as not split.
const QString SemDivisao = QStringLiteral("coalesce(lanc.TEM_DIVIDIDO, 0) = 0");
// A split line counts in its transaction's kind, a negative one (a refund) in the other,
// sign reversed.
const QString TipoLinha = QStringLiteral("iif(ld.VALOR > 0, lanc.TIPO, 1 - lanc.TIPO)");
// Goes with TipoLinha: a line of -20 in an expense (kind 1) is counted as 20 of income (kind 0),
// and a line of 20 as 20 of expense.
const QString ValorLinha = QStringLiteral("abs(ld.VALOR)");

// Builds one half of the union. Both halves must yield T, PC, ANO, MES and V in this order. The
// tests on STATUS and TIPO also drop the empty rows the outer joins give for accounts without
// transactions.
QString parteRealizada(const QString &aTipo, const QString &aItem, const QString &aDia, const QString &aValor,
                       const QString &aDe, const QString &aOnde)
{
    // A macro's name ends at a blank.
    return QStringLiteral(" select ") + aTipo + QStringLiteral(" as T, ") + aItem
        + QStringLiteral(" as PC, extract(year from ") + aDia
        + QStringLiteral(" ) as ANO, extract(month from ") + aDia + QStringLiteral(" ) as MES, ") + unidades(aValor)
        + QStringLiteral(" as V\n ") + aDe + QStringLiteral("\n where lanc.STATUS in (0, 1) and lanc.TIPO in (0, 1) and ")
        + aOnde + QStringLiteral("\n");
}

// What was realised, by kind, item and month, in one pass over the span: plain transactions
// and split lines, those on a card invoice dated and filtered by the invoice settings.
// Reached from the listed accounts through outer joins, which keep that order, so that the
// engine reads each account's span through the account-and-date index; the item lists
// are applied to the sums by item.
const QString DeLancamentos = QStringLiteral(
    "from CONTA ct left join LANCAMENTOS lanc on lanc.CONTA_ID = ct.ID and %LancFatCondition \n"
    " left join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID");
// A transaction without an invoice is chosen by its own date, one on an invoice by the invoice
// conditions. The two branches exclude each other, so none is picked twice.
const QString NoPeriodo = QStringLiteral(
    " and %ContaCondition and ( ( lanc.FATURA_ID is null and %DateCondition )"
    " or ( ft.ID is not null and %SituacaoCondition and %VencCondition ) ) ");
// The day that decides the month an amount falls in. For invoices it uses the same column as the
// filter, so an amount that passes can't land in a month outside the span.
const QString DiaRealizado = QStringLiteral("iif(lanc.FATURA_ID is null, lanc.DATA, %DiaFatura )");

// The outer select merges plain transactions and split lines of the same kind, item and month.
// "ld.VALOR <> 0" also removes transactions with no split line, whose joined value is null.
const QString SqlTotalRecDesp = QStringLiteral("select e.T, e.PC, e.ANO, e.MES, sum(e.V) as TOTAL from (\n")
    + parteRealizada(QStringLiteral("lanc.TIPO"), QStringLiteral("lanc.PLANCONTA_ID"), DiaRealizado,
                     QStringLiteral("lanc.VALOR"), DeLancamentos, SemDivisao + NoPeriodo)
    + QStringLiteral(" union all\n")
    + parteRealizada(TipoLinha, QStringLiteral("ld.PLANCONTA_ID"), DiaRealizado, ValorLinha,
                     DeLancamentos + QStringLiteral(" left join LANCAMENTOS_DIV ld on ld.LANCAMENTO_ID = lanc.ID"),
                     QStringLiteral("ld.VALOR <> 0") + NoPeriodo)
    + QStringLiteral(") e\nwhere e.PC is not null\ngroup by e.T, e.PC, e.ANO, e.MES");

// Open receivables (0) and payables (1) of the occurrence cache by month of their due date.
const QString SqlProgramadoPorMes = QStringLiteral(
    "select pl.TIPO, extract(year from pl.VENCIMENTO), extract(month from pl.VENCIMENTO), sum(pl.VALOR)"
    " from PROGCACHELIST pl where %1 and pl.TIPO in (0, 1) group by 1, 2, 3");

// The month positions of the range: all twelve, 1 to aMes, or aMes alone.
QList<int> mesesDoIntervalo(int aMes, bool SomenteMes)
{
    // Month 0 gives 1 to 12, month 5 gives 1 to 5, and month 5 with SomenteMes gives 5 alone.
    // Outside 1 to 12 SomenteMes has no effect.
    QList<int> meses;
    if (aMes <= 0 || aMes > Meses) {
        for (int m = 1; m <= Meses; ++m)
            meses << m;
    } else if (SomenteMes) {
        meses << aMes;
    } else {
        for (int m = 1; m <= aMes; ++m)
            meses << m;
    }
    return meses;
}

QString entreDatas(const QString &aColuna, const QDate &De, const QDate &Ate)
{
    // The parentheses keep the pair of date tests together wherever the text is put among other
    // conditions.
    return QStringLiteral("( ") + CondicaoSQL().DataDe(aColuna, De).DataAte(aColuna, Ate).Texto() + QStringLiteral(" )");
}

QString valorOrcK(int k) { return QStringLiteral("ValorOrc_%1").arg(k); }
QString valorRealK(int k) { return QStringLiteral("ValorReal_%1").arg(k); }
QString valorDifK(int k) { return QStringLiteral("ValorDif_%1").arg(k); }


} // namespace

// The items the budget editor shows as groups (reached from a budgeted root through active
// budgeted items, with a budgeted active child): their stored amounts are not what the
// editor shows, so they stay out of the sums.
static QList<int> gruposDoOrcamento(int aPlanOrcId)
{
    // Maps a parent to its active budgeted children. Roots are collected whether active or not,
    // and an inactive non-root is left out along with whatever hangs below it.
    QHash<int, QList<int>> filhosAtivos;
    QList<int> raizes;
    for (const QVariantList &r : ConsultarLinhas(SqlItensDoOrcamento, {{QStringLiteral("pPlanOrcId"), aPlanOrcId}})) {
        const int id = r.value(0).toInt();
        if (r.value(1).isNull())
            raizes << id;
        else if (r.value(2).toInt() == 0)
            filhosAtivos[r.value(1).toInt()] << id;
    }
    QList<int> grupos;
    QSet<int> vistos;
    QList<int> pendentes = raizes;
    // Walks down from the roots. With root 1, child 2 and grandchild 3 the groups are 1 and 2, and
    // 3 stays in the sums. Items that can't be reached are not groups, so their amounts count.
    while (!pendentes.isEmpty()) {
        const int id = pendentes.takeLast();
        // Protects the walk from visiting an item twice, and so from looping if the parent links
        // form a circle.
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        const QList<int> filhos = filhosAtivos.value(id);
        if (!filhos.isEmpty()) {
            grupos << id;
            pendentes << filhos;
        }
    }
    // Makes the SQL text independent of the order in which the rows arrived.
    std::sort(grupos.begin(), grupos.end());
    return grupos;
}

// Fills the conditions common to both budget queries. The caller closes the query first, sets
// FieldsSum itself and opens it afterwards.
void TOrcamentoData::macrosOrcado(THIBQuery &q, int aTipo, int aPlanOrcId, const QList<int> &aPlanContas)
{
    q.MacroByName(QStringLiteral("TipoCondition")).setAsString(CondicaoSQL().Igual(QStringLiteral("pc.tipo"), aTipo).Texto());
    q.MacroByName(QStringLiteral("PlanOrcCondition"))
        .setAsString(CondicaoSQL().Igual(QStringLiteral("pop.plan_orc_id"), aPlanOrcId).Texto());
    q.MacroByName(QStringLiteral("PlanContaCondition"))
        .setAsString(CondicaoSQL().Em(QStringLiteral("pop.Plan_Conta_ID"), aPlanContas).Texto());
    const QList<int> grupos = gruposDoOrcamento(aPlanOrcId);
    // Without groups there is nothing to exclude, and an always true condition keeps the SQL
    // valid.
    q.MacroByName(QStringLiteral("GrupoCondition"))
        .setAsString(grupos.isEmpty() ? QStringLiteral("0=0")
                                      : QStringLiteral("not ") + CondicaoSQL().Em(QStringLiteral("pop.Plan_Conta_ID"), grupos).Texto());
}

Money TOrcamentoData::GetTotalOrcado(int aTipo, int aPlanOrcId, const QList<int> &aPlanContas, int aMes,
                                     bool SomenteMes)
{
    QStringList soma;
    // Month 2 gives "coalesce( pop.valor_1, 0 ) + coalesce( pop.valor_2, 0 )" in effect. Without
    // the coalesce one blank month would turn the row's whole sum into null.
    for (int m : mesesDoIntervalo(aMes, SomenteMes))
        soma << QStringLiteral(" coalesce( pop.valor_%1, 0 )").arg(m);
    THIBQuery &q = qrTotalOrc;
    q.close();
    q.MacroByName(QStringLiteral("FieldsSum")).setAsString(soma.join(QStringLiteral(" + ")));
    macrosOrcado(q, aTipo, aPlanOrcId, aPlanContas);
    q.open();
    const auto fechar = qScopeGuard([&q] { q.close(); });
    // A sum over no rows is null in SQL and is returned as zero.
    if (q.isEmpty() || campo(q, QStringLiteral("TOTAL")).isNull())
        return Money();
    return Money::fromRaw(campo(q, QStringLiteral("TOTAL")).asLargeInt());
}

// The key of a kind's month in realizadoPorMes.
static int chaveMes(int aTipo, int anAno, int aMes) { return aTipo * 1000000 + anAno * 100 + aMes; }

// Reads both kinds over the span in one query and returns the sums by kind and month. Months
// without movement have no entry, so a lookup gives zero.
QHash<int, Money> TOrcamentoData::realizadoPorMes(const QList<int> &aContas, const QList<int> &aPlanContas,
                                                  const QDate &De, const QDate &Ate)
{
    THIBQuery &q = qrTotalRecDesp;
    q.close();
    q.MacroByName(QStringLiteral("ContaCondition")).setAsString(CondicaoSQL().Em(QStringLiteral("ct.ID"), aContas).Texto());
    q.MacroByName(QStringLiteral("DateCondition")).setAsString(entreDatas(QStringLiteral("lanc.Data"), De, Ate));
    // The setting decides whether an invoice's transactions belong to its due date or to their own
    // date. Without ConfigData their own date is used.
    const bool porVencimento = ConfigData && ConfigData->UsarVencFatResDesp();
    const QString diaFatura = porVencimento ? QStringLiteral("ft.VENCIMENTO") : QStringLiteral("lanc.DATA");
    q.MacroByName(QStringLiteral("DiaFatura")).setAsString(diaFatura);
    q.MacroByName(QStringLiteral("VencCondition")).setAsString(entreDatas(diaFatura, De, Ate));
    // When the invoice's due date decides, a transaction may lie before the span and still belong
    // to it, so the join must not limit it by its own date. Otherwise the limit can be applied
    // early.
    q.MacroByName(QStringLiteral("LancFatCondition"))
        .setAsString(porVencimento ? QStringLiteral("0=0") : entreDatas(QStringLiteral("lanc.Data"), De, Ate));
    // As in every other report: an invoice counts once it is no longer open.
    const bool soFechadas = ConfigData && ConfigData->UsarFatFechadaRel();
    q.MacroByName(QStringLiteral("SituacaoCondition"))
        .setAsString(soFechadas ? QStringLiteral("ft.situacao <> 0") : QStringLiteral("0=0"));
    q.open();
    const auto fechar = qScopeGuard([&q] { q.close(); });
    // The SQL doesn't filter by item, so it is done here. An empty list of items therefore gives
    // an empty result.
    const QSet<int> itens(aPlanContas.cbegin(), aPlanContas.cend());
    QHash<int, Money> totais;
    for (q.first(); !q.eof(); q.next())
        if (itens.contains(campo(q, QStringLiteral("PC")).asInteger()))
            totais[chaveMes(campo(q, QStringLiteral("T")).asInteger(), campo(q, QStringLiteral("ANO")).asInteger(),
                        campo(q, QStringLiteral("MES")).asInteger())] += Money::fromRaw(campo(q, QStringLiteral("TOTAL")).asLargeInt());
    return totais;
}

// What GetTotalProcRec and GetTotalProcDesp give month by month, in one query after
// extending the occurrence cache once.
static QHash<int, Money> programadoPorMes(const QList<int> &aContas, const QList<int> &aPlanContas, const QDate &De,
                                          const QDate &Ate)
{
    QHash<int, Money> totais;
    // Without the schedule module nothing counts as scheduled.
    if (!ProgramacaoData)
        return totais;
    // The query below reads the cache table, so the occurrences up to the end date have to be
    // there first.
    ProgramacaoData->VerificarProgCache(De, Ate);
    CondicaoSQL c;
    c.Igual(QStringLiteral("pl.status"), 0)
        .Em(QStringLiteral("pl.CONTA_ID"), aContas)
        .DataDe(QStringLiteral("pl.VENCIMENTO"), De)
        .DataAte(QStringLiteral("pl.VENCIMENTO"), Ate)
        .Em(QStringLiteral("pl.PLANCONTA_ID"), aPlanContas);
    for (const QVariantList &r : ConsultarLinhas(SqlProgramadoPorMes.arg(c.Texto())))
        if (!r.value(3).isNull())
            totais[chaveMes(r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt())] +=
                Money::fromDouble(r.value(3).toDouble());
    return totais;
}

// The query returns both kinds, and the one asked for is picked out by key.
Money TOrcamentoData::GetTotalRealizado(int aTipo, const QList<int> &aContas, const QList<int> &aPlanContas,
                                        const QDate &De, const QDate &Ate)
{
    Money total;
    const QHash<int, Money> totais = realizadoPorMes(aContas, aPlanContas, De, Ate);
    for (auto it = totais.cbegin(); it != totais.cend(); ++it)
        if (it.key() / 1000000 == aTipo)
            total += it.value();
    return total;
}

// Fills the one-row summary. The budget side is chosen by month position and the other side by
// dates, so the caller has to pass a month range and a date span that mean the same period.
void TOrcamentoData::CalcTotaisOrcRealizado(int aPlanOrcId, const QList<int> &aContas, const QList<int> &aPlanContas,
                                            const QDate &aDataDe, const QDate &aDataAte, int aMes, bool SomenteMes)
{
    TDataSet &t = mdtResOrcamento;
    ControlesDesligados desligados(t);
    t.close();
    t.open();
    t.append();
    try {
        // Read once for both kinds; within CalcTotaisOrcEDet the month table may reuse it.
        const QHash<int, Money> realizado = realizadoDoIntervalo(aContas, aPlanContas, aDataDe, aDataAte);
        // Computes one kind and stores it in the fields starting with the given prefix: "Rec" for
        // kind 0, "Desp" for kind 1.
        const auto lado = [&](int aTipo, const char *aPrefixo) {
            const QString p = QString::fromLatin1(aPrefixo);
            const Money orcado = GetTotalOrcado(aTipo, aPlanOrcId, aPlanContas, aMes, SomenteMes);
            Money real;
            for (auto it = realizado.cbegin(); it != realizado.cend(); ++it)
                if (it.key() / 1000000 == aTipo)
                    real += it.value();
            Money prog;
            if (ProgramacaoData)
                prog = aTipo == 0 ? ProgramacaoData->GetTotalProcRec(aDataDe, aDataAte, aContas, aPlanContas)
                                  : ProgramacaoData->GetTotalProcDesp(aDataDe, aDataAte, aContas, aPlanContas);
            // The difference is stored without its sign, which goes to DifTipo. A budget of 1000
            // with 700 realised and 400 scheduled gives -100, stored as 100 with DifTipo 1.
            Money dif = orcado - (prog + real);
            int difTipo = 0;
            if (dif < Money()) {
                difTipo = 1;
                dif = -dif;
            }
            campo(t, p + QStringLiteral("Orc")).setAsMoney(orcado);
            campo(t, p + QStringLiteral("Real")).setAsMoney(real);
            campo(t, p + QStringLiteral("Prog")).setAsMoney(prog);
            campo(t, p + QStringLiteral("Dif")).setAsMoney(dif);
            campo(t, p + QStringLiteral("DifTipo")).setAsInteger(difTipo);
        };
        lado(0, "Rec");
        lado(1, "Desp");
        t.post();
    } catch (...) {
        // Takes back the half-filled row, so the table doesn't stay in insert state.
        t.cancel();
        throw;
    }
}

// Leaves qrTotalDetOrc open with one row of sums, for AdicionarTotalDetOrc to read.
// CalcTotaisDetOrc closes it.
void TOrcamentoData::AbrirTotaisDetOrc(int aTipo, int aPlanOrcId, const QList<int> &aPlanContas, int aMes,
                                       bool SomenteMes)
{
    QStringList campos;
    // The column keeps the month's position in its name: for month 5 alone the result has just
    // total_5.
    for (int m : mesesDoIntervalo(aMes, SomenteMes))
        campos << QStringLiteral(" sum( ") + unidades(QStringLiteral("pop.valor_%1").arg(m))
                      + QStringLiteral(" ) total_%1").arg(m);
    THIBQuery &q = qrTotalDetOrc;
    q.close();
    q.MacroByName(QStringLiteral("FieldsSum")).setAsString(campos.join(QStringLiteral(", ")));
    macrosOrcado(q, aTipo, aPlanOrcId, aPlanContas);
    q.open();
}

// Adds one row to the month table. With both hashes it fills the amounts of its kind; with null
// pointers it adds a blank row for CalcResultadoDetOrc to fill.
void TOrcamentoData::AdicionarTotalDetOrc(int aTipo, const QString &aNome, int aPlanOrcId, const QDate &aDataDe,
                                          int aMes, bool SomenteMes, const QHash<int, Money> *aRealizado,
                                          const QHash<int, Money> *aProgramado)
{
    TDataSet &t = mdtResDetOrc;
    t.append();
    campo(t, QStringLiteral("Orcamento_Id")).setAsInteger(aPlanOrcId);
    campo(t, QStringLiteral("ID")).setAsInteger(0);
    campo(t, QStringLiteral("Nivel")).setAsInteger(0);
    campo(t, QStringLiteral("TemFilhos")).setAsInteger(0);
    campo(t, QStringLiteral("Tipo")).setAsInteger(aTipo);
    campo(t, QStringLiteral("PlanConta_Nome")).setAsString(aNome);
    // The two kinds share the mark 1, while for the closing rows aTipo already is the code to
    // store.
    campo(t, QStringLiteral("IsTotal")).setAsInteger(aTipo <= 1 ? 1 : aTipo);
    if (aRealizado && aProgramado) {
        // The date moves along with the month positions, so aDataDe has to lie in the month of the
        // first position. For month 5 alone, total_5 is set against aDataDe's own month.
        QDate d = aDataDe;
        for (int m : mesesDoIntervalo(aMes, SomenteMes)) {
            const TField *total = qrTotalDetOrc.active() ? qrTotalDetOrc.findField(QStringLiteral("Total_%1").arg(m))
                                                         : nullptr;
            // Months outside the range are not touched and stay null, which the calculated fields
            // use to pass over them.
            campo(t, valorOrcK(m)).setAsMoney(total && !total->isNull() ? Money::fromRaw(total->asLargeInt()) : Money());
            const int chave = chaveMes(aTipo, d.year(), d.month());
            // Amounts still scheduled count as realised in this table; the summary shows them
            // apart.
            campo(t, valorRealK(m)).setAsMoney(aProgramado->value(chave) + aRealizado->value(chave));
            // Going through day 1 moves exactly one month on, whatever day the start date has.
            d = QDate(d.year(), d.month(), 1).addMonths(1);
        }
    }
    t.post();
}

// Derives the result and the balance from the two total rows, so those must have been added and
// posted before.
void TOrcamentoData::CalcResultadoDetOrc()
{
    TDataSet &t = mdtResDetOrc;
    std::array<Money, Meses> orcRec{}, orcDesp{}, realRec{}, realDesp{};
    bool temRec = false, temDesp = false;
    for (t.first(); !t.eof(); t.next()) {
        const int tipo = campo(t, QStringLiteral("Tipo")).asInteger();
        // Takes the first row of each kind and passes over the closing rows, whose kind is above
        // 1.
        if ((tipo == 0 && temRec) || (tipo == 1 && temDesp) || tipo > 1)
            continue;
        auto &orc = tipo == 0 ? orcRec : orcDesp;
        auto &real = tipo == 0 ? realRec : realDesp;
        for (int k = 1; k <= Meses; ++k) {
            orc[size_t(k - 1)] = campo(t, valorOrcK(k)).asMoney();
            real[size_t(k - 1)] = campo(t, valorRealK(k)).asMoney();
        }
        (tipo == 0 ? temRec : temDesp) = true;
    }
    std::array<Money, Meses> resOrc{}, resReal{};
    for (size_t k = 0; k < Meses; ++k) {
        resOrc[k] = orcRec[k] - orcDesp[k];
        resReal[k] = realRec[k] - realDesp[k];
    }
    if (t.locate(QStringLiteral("IsTotal"), int(loResultadoFinal))) {
        t.edit();
        for (int k = 1; k <= Meses; ++k) {
            campo(t, valorOrcK(k)).setAsMoney(resOrc[size_t(k - 1)]);
            campo(t, valorRealK(k)).setAsMoney(resReal[size_t(k - 1)]);
        }
        t.post();
    }
    // The balance row is recognised as the last one, so it has to be added after the others.
    t.last();
    if (!t.isEmpty() && campo(t, QStringLiteral("IsTotal")).asInteger() == loSaldoAcumulado) {
        t.edit();
        Money orc, real;
        for (int k = 1; k <= Meses; ++k) {
            // Budget and realised amounts are accumulated separately from month to month.
            orc += resOrc[size_t(k - 1)];
            real += resReal[size_t(k - 1)];
            campo(t, valorOrcK(k)).setAsMoney(orc);
            campo(t, valorRealK(k)).setAsMoney(real);
        }
        t.post();
    }
}

void TOrcamentoData::CalcTotaisDetOrc(int aPlanOrcId, const QList<int> &aContas, const QList<int> &aPlanContas,
                                      const QDate &aDataDe, const QDate &aDataAte, int aMes, bool SomenteMes)
{
    // The span is worked out from aDataDe and the number of months, so that it consists of whole
    // months.
    Q_UNUSED(aDataAte);
    TDataSet &t = mdtResDetOrc;
    ControlesDesligados desligados(t);
    ControlesDesligados desligadosRealizado(qrTotalRecDesp);
    // Runs on normal exit and on errors. Being declared after the two control locks it runs before
    // they are released, so the grid comes back already on its first row.
    const auto fim = qScopeGuard([this, &t] {
        qrTotalDetOrc.close();
        if (t.state() == dsEdit || t.state() == dsInsert)
            t.cancel();
        t.first();
    });
    t.close();
    t.open();
    // What was realised in the months of the range, read once for both kinds.
    const int meses = mesesDoIntervalo(aMes, SomenteMes).size();
    // A start of 10 March 2025 with three months gives 1 March to 31 May 2025.
    const QDate inicio(aDataDe.year(), aDataDe.month(), 1);
    const QDate fimIntervalo = inicio.addMonths(meses).addDays(-1);
    const QHash<int, Money> realizado = realizadoDoIntervalo(aContas, aPlanContas, inicio, fimIntervalo);
    const QHash<int, Money> programado = programadoPorMes(aContas, aPlanContas, inicio, fimIntervalo);
    // Each kind's query has to be open when its row is added, and opening the second replaces the
    // first, so the two pairs can't be interleaved.
    AbrirTotaisDetOrc(0, aPlanOrcId, aPlanContas, aMes, SomenteMes);
    AdicionarTotalDetOrc(0, QStringLiteral("Total de Receitas"), aPlanOrcId, aDataDe, aMes,
                         SomenteMes, &realizado, &programado);
    AbrirTotaisDetOrc(1, aPlanOrcId, aPlanContas, aMes, SomenteMes);
    AdicionarTotalDetOrc(1, QStringLiteral("Total de Despesas"), aPlanOrcId, aDataDe, aMes,
                         SomenteMes, &realizado, &programado);
    AdicionarTotalDetOrc(loResultadoFinal, QStringLiteral("Resultado Final"), aPlanOrcId,
                         aDataDe, aMes, SomenteMes, nullptr, nullptr);
    // Added last because CalcResultadoDetOrc looks for the balance on the last row.
    AdicionarTotalDetOrc(loSaldoAcumulado, QStringLiteral("Saldo Acumulado"), aPlanOrcId,
                         aDataDe, aMes, SomenteMes, nullptr, nullptr);
    CalcResultadoDetOrc();
}

// Fills the summary and the month table for the same period, reading the realised amounts once if
// both cover the same dates.
void TOrcamentoData::CalcTotaisOrcEDet(int aPlanOrcId, const QList<int> &aContas, const QList<int> &aPlanContas,
                                       const QDate &aDataDe, const QDate &aDataAte, int aMes, bool SomenteMes)
{
    // The month table reads whole months from the first of aDataDe's month; when those are
    // the summary's span too, the realised amounts (most of the time of each) serve both.
    const QDate inicio(aDataDe.year(), aDataDe.month(), 1);
    const QDate fim = inicio.addMonths(int(mesesDoIntervalo(aMes, SomenteMes).size())).addDays(-1);
    // January to December 2025 in whole months is shared; a start on 10 January is not, because
    // the month table would begin on the 1st and the summary on the 10th.
    FCompartilharRealizado = inicio == aDataDe && fim == aDataAte;
    FRealizadoLido.reset();
    // Clears the stored amounts on errors as well, so a later call with other accounts or dates
    // can't receive them.
    const auto limpar = qScopeGuard([this] {
        FCompartilharRealizado = false;
        FRealizadoLido.reset();
    });
    CalcTotaisOrcRealizado(aPlanOrcId, aContas, aPlanContas, aDataDe, aDataAte, aMes, SomenteMes);
    CalcTotaisDetOrc(aPlanOrcId, aContas, aPlanContas, aDataDe, aDataAte, aMes, SomenteMes);
}

// The stored result is not checked against the arguments. Sharing is therefore right only while
// the callers pass the same accounts, items and dates, which CalcTotaisOrcEDet sees to before it
// sets the flag.
QHash<int, Money> TOrcamentoData::realizadoDoIntervalo(const QList<int> &aContas, const QList<int> &aPlanContas,
                                                       const QDate &De, const QDate &Ate)
{
    if (!FCompartilharRealizado)
        return realizadoPorMes(aContas, aPlanContas, De, Ate);
    // The first caller reads and the second gets a copy of the same sums.
    if (!FRealizadoLido)
        FRealizadoLido = realizadoPorMes(aContas, aPlanContas, De, Ate);
    return *FRealizadoLido;
}

// Called once from the constructor. Sets the macro SQL of the three comparison queries and defines
// and opens the two in-memory result tables.
void TOrcamentoData::criarTabelasRealizado()
{
    qrTotalOrc.setObjectName(QStringLiteral("qrTotalOrc"));
    qrTotalOrc.setHSQL(SqlTotalOrc);
    qrTotalDetOrc.setObjectName(QStringLiteral("qrTotalDetOrc"));
    qrTotalDetOrc.setHSQL(SqlTotalDetOrc);
    qrTotalRecDesp.setObjectName(QStringLiteral("qrTotalRecDesp"));
    qrTotalRecDesp.setHSQL(SqlTotalRecDesp);

    TDataSet &r = mdtResOrcamento;
    r.setObjectName(QStringLiteral("mdtResOrcamento"));
    // The names made here, such as RecOrc and DespDifTipo, are put together from the same parts in
    // CalcTotaisOrcRealizado, so a change to a part is needed in both places.
    for (const char *lado : {"Rec", "Desp"}) {
        const QString p = QString::fromLatin1(lado);
        for (const char *parte : {"Orc", "Real", "Prog", "Dif"})
            r.addField(p + QString::fromLatin1(parte), ftCurrency).setDisplayFormat(FmtResOrc);
        r.addField(p + QStringLiteral("DifTipo"), ftInteger);
    }
    for (const char *calc : {"ResOrcado", "RecRealTotal", "DespRealTotal", "ResRealizado", "ResDifTotal"})
        r.addCalcField(QString::fromLatin1(calc), ftCurrency).setDisplayFormat(FmtResOrc);
    r.onCalcFields = [](TDataSet &ds) {
        const auto v = [&ds](const char *n) { return campo(ds, QString::fromLatin1(n)).asMoney(); };
        const Money resOrcado = v("RecOrc") - v("DespOrc");
        // The totals on the realised side include what is still scheduled.
        const Money recTotal = v("RecReal") + v("RecProg");
        const Money despTotal = v("DespReal") + v("DespProg");
        const Money resRealizado = recTotal - despTotal;
        campo(ds, QStringLiteral("ResOrcado")).setAsMoney(resOrcado);
        campo(ds, QStringLiteral("RecRealTotal")).setAsMoney(recTotal);
        campo(ds, QStringLiteral("DespRealTotal")).setAsMoney(despTotal);
        campo(ds, QStringLiteral("ResRealizado")).setAsMoney(resRealizado);
        // Stored without its sign, like the two differences of the single kinds.
        campo(ds, QStringLiteral("ResDifTotal")).setAsMoney((resOrcado - resRealizado).abs());
    };
    r.open();

    TDataSet &d = mdtResDetOrc;
    d.setObjectName(QStringLiteral("mdtResDetOrc"));
    d.addField(QStringLiteral("Orcamento_Id"), ftInteger);
    d.addField(QStringLiteral("ID"), ftInteger);
    d.addField(QStringLiteral("PlanConta_Id"), ftInteger);
    d.addField(QStringLiteral("Nivel"), ftInteger);
    d.addField(QStringLiteral("Tipo"), ftInteger);
    d.addField(QStringLiteral("TemFilhos"), ftInteger);
    d.addField(QStringLiteral("PlanConta_Nome"), ftString, 100);
    d.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    d.addCalcField(QStringLiteral("Root"), ftInteger);
    d.addField(QStringLiteral("IsTotal"), ftInteger);
    // Gives the plain and the calculated money columns the same format; the reference to d is used
    // only while this method runs.
    const auto dinheiro = [&d](const QString &aNome, const QString &aLegenda, bool aCalculado) {
        TField &f = aCalculado ? d.addCalcField(aNome, ftCurrency) : d.addField(aNome, ftCurrency);
        f.setDisplayFormat(FmtValorOrc);
        f.setDisplayLabel(aLegenda);
    };
    const QString orcado = QStringLiteral("orçado"), realizado = QStringLiteral("realizado"),
                  diferenca = QStringLiteral("falta/exced.");
    for (int k = 1; k <= Meses; ++k) {
        dinheiro(valorOrcK(k), orcado, false);
        dinheiro(valorRealK(k), realizado, false);
        dinheiro(valorDifK(k), diferenca, true);
    }
    dinheiro(QStringLiteral("ValorOrc_T"), orcado, true);
    dinheiro(QStringLiteral("ValorReal_T"), realizado, true);
    dinheiro(QStringLiteral("ValorDif_T"), diferenca, true);
    d.onCalcFields = [](TDataSet &ds) {
        Money orc, real;
        for (int k = 1; k <= Meses; ++k) {
            if (campo(ds, valorOrcK(k)).isNull() && campo(ds, valorRealK(k)).isNull())
                continue;  // a month outside the span
            const Money o = campo(ds, valorOrcK(k)).asMoney();
            const Money r = campo(ds, valorRealK(k)).asMoney();
            // Null months have been skipped, so their difference stays blank instead of showing
            // zero.
            campo(ds, valorDifK(k)).setAsMoney(o - r);
            orc += o;
            real += r;
        }
        // The balance row gets no row total, since its months already are running sums.
        if (campo(ds, QStringLiteral("IsTotal")).asInteger() != loSaldoAcumulado) {
            campo(ds, QStringLiteral("ValorOrc_T")).setAsMoney(orc);
            campo(ds, QStringLiteral("ValorReal_T")).setAsMoney(real);
            campo(ds, QStringLiteral("ValorDif_T")).setAsMoney(orc - real);
        }
    };
    d.open();
}
