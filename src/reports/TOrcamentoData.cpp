#include "reports/TOrcamentoData.h"

#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "base/kxFuncAuxUtils.h"
#include "base/znDialogs.h"
#include "data/DB.Utils.h"
#include "data/MoneyRound.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "reports/LegendaMes.h"

#include "data/BrFormat.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <vector>

TOrcamentoData *OrcamentoData = nullptr;

namespace {

TDialogosOrcamento g_dialogos;

constexpr int Meses = 12;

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

const QString SqlPlanOrc = QStringLiteral(
    "select po.ID, po.NOME, po.INICIO, po.FIM, po.INATIVO, po.CCUSTO_ID, po.CRIADO, po.ATUALIZADO\n"
    "from PLAN_ORCAMENTO po\n"
    "where po.ID = :pId");

const QString SqlInsertPlanOrc = QStringLiteral(
    "insert into PLAN_ORCAMENTO (ID, NOME, INICIO, FIM, INATIVO, CCUSTO_ID, CRIADO, ATUALIZADO)\n"
    "values (:ID, :NOME, :INICIO, :FIM, :INATIVO, :CCUSTO_ID, :CRIADO, :ATUALIZADO)");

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
    QStringList c;
    for (int k = 1; k <= Meses; ++k)
        c << QStringLiteral("%1MES_%2, %1VALOR_%2").arg(aAlias).arg(k);
    return c.join(QStringLiteral(", "));
}

const QString SqlPOrcPConta = QStringLiteral(
    "select opc.ID, opc.PLAN_ORC_ID, opc.PLAN_CONTA_ID, %1\n"
    "from PLAN_ORC_PCONTA opc\n"
    "where opc.PLAN_ORC_ID = :pPlanOrcId\n"
    "order by opc.ID").arg(colunasMeses(QStringLiteral("opc.")));

const QString SqlPOrcPContaEdit = QStringLiteral(
    "select opc.ID, opc.PLAN_ORC_ID, opc.PLAN_CONTA_ID, %1, pc.PLANCONTA, pc.TIPO, pc.PLANCONTA_ID\n"
    "from PLAN_ORC_PCONTA opc\n"
    "  join PLAN_CONTA pc on pc.ID = opc.PLAN_CONTA_ID\n"
    "where opc.PLAN_ORC_ID = :pPlanOrcId and pc.INATIVO = 0\n"
    "order by opc.ID").arg(colunasMeses(QStringLiteral("opc.")));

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

QString sqlModifyPOrcPConta()
{
    QStringList sets;
    for (int k = 1; k <= Meses; ++k)
        sets << QStringLiteral("MES_%1 = :MES_%1, VALOR_%1 = :VALOR_%1").arg(k);
    return QStringLiteral("update PLAN_ORC_PCONTA set\n  %1\nwhere ID = :OLD_ID").arg(sets.join(QStringLiteral(",\n  ")));
}

const QString SqlInsertPOrcPConta = sqlInsertPOrcPConta();
const QString SqlModifyPOrcPConta = sqlModifyPOrcPConta();
const QString SqlDeletePOrcPConta = QStringLiteral("delete from PLAN_ORC_PCONTA where ID = :OLD_ID");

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

const QString SqlTemOrcamento = QStringLiteral(
    "select count(po.id) QtdeOrc from plan_orcamento po where po.inativo = 0");

const QString FmtValorOrc = QStringLiteral("#,#,#,#,#0;(#,#,#,#,#0)");

TField &campo(TDataSet &ds, const QString &aNome) { return ds.fieldByName(aNome); }
QString valorK(int k) { return QStringLiteral("Valor_%1").arg(k); }
QString valorDbK(int k) { return QStringLiteral("VALOR_%1").arg(k); }
QString mesDbK(int k) { return QStringLiteral("MES_%1").arg(k); }

void periodoStr(TDataSet &ds)
{
    const QDate inicio = campo(ds, QStringLiteral("INICIO")).asDate();
    const QDate fim = campo(ds, QStringLiteral("FIM")).asDate();
    QString texto = inicio.isValid() ? QString::number(inicio.year()) : QString();
    if (inicio.isValid() && fim.isValid() && fim.year() != inicio.year())
        texto += QStringLiteral(" - ") + QString::number(fim.year());
    campo(ds, QStringLiteral("PeriodoStr")).setAsString(texto);
}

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
    if (!ds.active())
        return;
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
    TDataSet &FDs;
};

// A flag set for the lifetime of the object.
struct Marca
{
    explicit Marca(bool &aFlag) : FFlag(aFlag), FAntes(aFlag) { FFlag = true; }
    ~Marca() { FFlag = FAntes; }
    bool &FFlag;
    bool FAntes;
};

} // namespace

TOrcamentoData::TOrcamentoData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TOrcamentoData"));

    prepararLista(qrViewPlanOrc, "qrViewPlanOrc", SqlViewPlanOrc);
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
    qrPOrcPContaEdit.setUpdateObject(&updPOrcPConta);
    qrPOrcPContaEdit.setCachedUpdates(true);

    qrRootOrcPC.setObjectName(QStringLiteral("qrRootOrcPC"));
    qrRootOrcPC.setSQL(SqlRootOrcPC);

    // The budget grid.
    TDataSet &m = mdtOrcamento;
    m.setObjectName(QStringLiteral("mdtOrcamento"));
    m.addField(QStringLiteral("Orcamento_ID"), ftInteger);
    m.addField(QStringLiteral("ID"), ftInteger);
    m.addField(QStringLiteral("PlanConta_Id"), ftInteger);
    m.addField(QStringLiteral("Nivel"), ftInteger);
    m.addField(QStringLiteral("Tipo"), ftInteger);
    m.addField(QStringLiteral("TemFilhos"), ftInteger);
    m.addField(QStringLiteral("PlanConta_Nome"), ftString, 100);
    m.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    for (int k = 1; k <= Meses; ++k)
        m.addField(QStringLiteral("Data_%1").arg(k), ftDate);
    for (int k = 1; k <= Meses; ++k) {
        TField &v = m.addField(valorK(k), ftCurrency);
        v.setDisplayFormat(FmtValorOrc);
        v.setDisplayLabel(BrFormat::monthShortName(k));
    }
    m.addCalcField(QStringLiteral("Total"), ftCurrency).setDisplayFormat(FmtValorOrc);
    m.addCalcField(QStringLiteral("Root"), ftInteger);
    m.addField(QStringLiteral("IsTotal"), ftInteger);
    m.onCalcFields = [](TDataSet &ds) {
        const int nivel = campo(ds, QStringLiteral("Nivel")).asInteger();
        campo(ds, QStringLiteral("PlanContaStr"))
            .setAsString(EspacosAEsquerda(3 * nivel, campo(ds, QStringLiteral("PlanConta_Nome")).asString()));
        const bool raiz = campo(ds, QStringLiteral("PlanConta_Id")).isNull();
        campo(ds, QStringLiteral("Root")).setAsInteger(raiz ? 1 : 0);
        const int isTotal = campo(ds, QStringLiteral("IsTotal")).asInteger();
        if (!raiz || isTotal == loTotalRaiz || isTotal == loResultadoFinal) {
            Money total;
            for (int k = 1; k <= Meses; ++k)
                total += campo(ds, valorK(k)).asMoney();
            campo(ds, QStringLiteral("Total")).setAsMoney(total);
        }
    };
    m.afterPost = [this](TDataSet &) { salvarLinha(); };
    m.open();

    OrcamentoData = this;
}

TOrcamentoData::~TOrcamentoData()
{
    if (OrcamentoData == this)
        OrcamentoData = nullptr;
}

void TOrcamentoData::SetDialogos(const TDialogosOrcamento &aDialogos) { g_dialogos = aDialogos; }

const TDialogosOrcamento &TOrcamentoData::Dialogos() { return g_dialogos; }

// ---------------------------------------------------------------------------------------
// Creating, editing and deleting budgets

void TOrcamentoData::abrirEdicao(int anId)
{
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
        const int resposta = g_dialogos.EditOrcamento ? g_dialogos.EditOrcamento(Novo) : int(kit::mrCancel);
        if (resposta != kit::mrOk) {
            descartarEdicao();
            return false;
        }
        EditarDataSet(qrPlanOrc);
        const QDateTime agora = Relogio::Agora();
        if (Novo)
            campo(qrPlanOrc, QStringLiteral("CRIADO")).setAsDateTime(agora);
        campo(qrPlanOrc, QStringLiteral("ATUALIZADO")).setAsDateTime(agora);
        qrPlanOrc.post();
        Inativado = campo(qrPlanOrc, QStringLiteral("INATIVO")).asInteger() == 1;
        qrPOrcPContaEdit.checkBrowseMode();
        {
            TransacaoUnica unidade;
            GravarDataSets({&qrPlanOrc, &qrPOrcPContaEdit});
            unidade.Confirmar();
        }
        descartarEdicao();
        if (UpdateView)
            ReabrirLocalizar(qrViewPlanOrc, anId, QStringLiteral("ID"));
        return true;
    } catch (...) {
        descartarEdicao();
        throw;
    }
}

bool TOrcamentoData::NovoOrcamento(int &IdPlanOrc)
{
    IdPlanOrc = -1;
    abrirEdicao(-1);
    int id = -1;
    try {
        qrPlanOrc.append();
        id = ConexaoAtual().IdGenerator();
        const QDate hoje = Relogio::Hoje();
        const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(1);
        campo(qrPlanOrc, QStringLiteral("ID")).setAsInteger(id);
        campo(qrPlanOrc, QStringLiteral("NOME")).setAsString(QStringLiteral("Novo Orçamento"));
        campo(qrPlanOrc, QStringLiteral("INICIO")).setAsDate(inicio);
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

bool TOrcamentoData::EditarOrcamento(int anId, bool &Inativado, bool UpdateView)
{
    abrirEdicao(anId);
    if (qrPlanOrc.isEmpty()) {
        descartarEdicao();
        return false;
    }
    return editar(false, Inativado, UpdateView, anId);
}

bool TOrcamentoData::ApagarOrcamento(int anId, bool UpdateView)
{
    try {
        TransacaoUnica unidade;
        ExecutarComando(SqlDelPlanOrcPConta, {{QStringLiteral("pPlanOrcId"), anId}});
        ExecutarComando(SqlDelPlanOrc, {{QStringLiteral("pId"), anId}});
        unidade.Confirmar();
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        return false;
    }
    if (UpdateView && qrViewPlanOrc.active())
        ReabrirDataSet(qrViewPlanOrc);
    return true;
}

void TOrcamentoData::InsertUpdatePOrcPConta(int anOrcId, const QList<int> &aPContaList, const QDate &anInicio)
{
    TDataSet &q = qrPOrcPContaEdit;
    for (int id : aPContaList) {
        if (q.locate(QStringLiteral("PLAN_CONTA_ID"), id)) {
            q.edit();
        } else {
            q.append();
            campo(q, QStringLiteral("ID")).setAsInteger(ConexaoAtual().IdGenerator());
            campo(q, QStringLiteral("PLAN_ORC_ID")).setAsInteger(anOrcId);
            campo(q, QStringLiteral("PLAN_CONTA_ID")).setAsInteger(id);
            for (int k = 1; k <= Meses; ++k)
                campo(q, valorDbK(k)).setAsMoney(Money());
        }
        for (int k = 1; k <= Meses; ++k)
            campo(q, mesDbK(k)).setAsDate(anInicio.addMonths(k - 1));
        q.post();
    }
}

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
    const QString sql = SqlItensPlanConta.arg(aPaiId > 0 ? QStringLiteral("pc.PLANCONTA_ID = :pPaiId")
                                                         : QStringLiteral("pc.PLANCONTA_ID is null"));
    QVariantMap params{{QStringLiteral("pPlanOrcId"), aPlanOrcId}};
    if (aPaiId > 0)
        params.insert(QStringLiteral("pPaiId"), aPaiId);
    QList<ItemPlanConta> itens;
    for (const QVariantList &r : ConsultarLinhas(sql, params))
        itens.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt(), r.value(3).toInt() > 0});
    return itens;
}

// ---------------------------------------------------------------------------------------
// The budget grid

void TOrcamentoData::AbrirOrcamento(int aPlanOrcId)
{
    qrPlanOrcSel.close();
    qrPlanOrcSel.paramByName(QStringLiteral("pPlanOrcId")).setAsInteger(aPlanOrcId);
    qrPlanOrcSel.open();
    FCalcTotal = false;
    if (aPlanOrcId > 0 && !qrPlanOrcSel.isEmpty())
        MontarOrcamento(aPlanOrcId);
}

void TOrcamentoData::MontarOrcamento(int aPlanOrcId)
{
    CursorOcupado cursor;
    Marca preparando(FPreparing);
    {
        ControlesDesligados desligados(mdtOrcamento);
        mdtOrcamento.close();
        mdtOrcamento.open();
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
                AdicionarLinhaOrc(aPlanOrcId, id, -1, nome, tipo, 0, loComum, {});
                AdicionarFilhosOrc(aPlanOrcId, id, 0);
                AdicionarLinhaOrc(aPlanOrcId, id, -1, QStringLiteral("Total ") + nome, tipo, 0, loTotalRaiz, {});
            }
            AdicionarLinhaOrc(aPlanOrcId, -1, -1, QStringLiteral("Resultado Final"), 0, 0, loResultadoFinal, {});
            AdicionarLinhaOrc(aPlanOrcId, -1, -1, QStringLiteral("Saldo Acumulado"), 0, 0, loSaldoAcumulado, {});
        } catch (...) {
            qrRootOrcPC.close();
            mdtOrcamento.first();
            throw;
        }
        qrRootOrcPC.close();
        mdtOrcamento.first();
    }
    CalcTotaisOrcamento();
}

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
    campo(m, QStringLiteral("TemFilhos")).setAsInteger(1);
    campo(m, QStringLiteral("IsTotal")).setAsInteger(anIsTotal);
    const bool copiar = !aValores.isEmpty() && (aNivel != 0 || anIsTotal == loTotalRaiz);
    const QDate inicio = campo(qrPlanOrcSel, QStringLiteral("INICIO")).asDate();
    for (int k = 1; k <= Meses; ++k) {
        if (copiar)
            campo(m, valorK(k)).setValue(aValores.value(k - 1));
        campo(m, valorK(k)).setDisplayLabel(LegendaMes(inicio.addMonths(k - 1)));
    }
    m.post();
}

bool TOrcamentoData::AdicionarFilhosOrc(int anOrcId, int aPaiId, int aNivel)
{
    const QList<QVariantList> filhos = ConsultarLinhas(
        SqlFilhosOrc, {{QStringLiteral("pPlanOrcId"), anOrcId}, {QStringLiteral("pPaiId"), aPaiId}});
    TDataSet &m = mdtOrcamento;
    for (const QVariantList &r : filhos) {
        const int id = r.value(0).toInt();
        if (m.locate(QStringLiteral("ID"), id))
            continue;
        AdicionarLinhaOrc(anOrcId, id, aPaiId, r.value(1).toString(), r.value(2).toInt(), aNivel + 1, loComum,
                          r.mid(3, Meses));
        const int linha = m.currentRow();
        if (!AdicionarFilhosOrc(anOrcId, id, aNivel + 1)) {
            m.moveTo(linha);
            m.edit();
            campo(m, QStringLiteral("TemFilhos")).setAsInteger(0);
            m.post();
        }
        m.last();
    }
    return !filhos.isEmpty();
}

// Saves the grid's current row (after-post); a save that fails drops the pending edit and
// rebuilds the grid from the data file before the error goes on to the screen.
void TOrcamentoData::salvarLinha()
{
    if (FCalcTotal || FPreparing)
        return;
    const int orcId = campo(mdtOrcamento, QStringLiteral("Orcamento_ID")).asInteger();
    const int id = campo(mdtOrcamento, QStringLiteral("ID")).asInteger();
    try {
        GravarLinhaOrc(orcId, id);
    } catch (...) {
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
        throw;
    }
    CalcTotaisOrcamento();
}

void TOrcamentoData::GravarLinhaOrc(int anOrcId, int anId)
{
    if (anOrcId <= 0)
        return;
    TIBQuery &q = qrPOrcPConta;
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
    for (int k = 1; k <= Meses; ++k)
        campo(q, valorDbK(k)).setValue(campo(mdtOrcamento, valorK(k)).value());
    q.post();
    GravarDataSet(q);
}

void TOrcamentoData::CalcTotaisOrcamento()
{
    TDataSet &m = mdtOrcamento;
    if (!m.active() || m.isEmpty())
        return;
    Marca calculando(FCalcTotal);
    CursorOcupado cursor;
    ControlesDesligados desligados(m);
    const int lembrada = m.currentRow();

    struct Linha
    {
        int id;
        QVariant pai;
        int nivel, tipo, temFilhos, isTotal;
        std::array<Money, Meses> valores;
        bool mudou = false;
    };
    const int n = m.recordCount();
    std::vector<Linha> linhas;
    linhas.reserve(size_t(n));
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
            l.valores[size_t(k)] = v.isValid() && !v.isNull() ? Money::fromDouble(v.toDouble()) : Money();
        }
        linhas.push_back(l);
    }
    const auto raiz = [](const Linha &l) { return l.pai.isNull() || !l.pai.isValid(); };

    // Group rows are sums of their leaves.
    for (Linha &l : linhas)
        if (l.temFilhos == 1 && !raiz(l)) {
            l.valores.fill(Money());
            l.mudou = true;
        }
    std::array<Money, Meses> receitas{}, despesas{};
    for (size_t r = 0; r < linhas.size(); ++r) {
        const Linha &l = linhas[r];
        if (l.temFilhos == 0) {
            QVariant pai = l.pai;
            while (!(pai.isNull() || !pai.isValid())) {
                auto it = std::find_if(linhas.begin(), linhas.end(),
                                       [&](const Linha &x) { return x.id == pai.toInt(); });
                if (it == linhas.end() || raiz(*it))
                    break;
                for (int k = 0; k < Meses; ++k)
                    it->valores[size_t(k)] += l.valores[size_t(k)];
                pai = it->pai;
            }
            if (l.isTotal == loComum) {
                std::array<Money, Meses> &soma = l.tipo == 0 ? receitas : despesas;
                if (l.tipo == 0 || l.tipo == 1)
                    for (int k = 0; k < Meses; ++k)
                        soma[size_t(k)] += l.valores[size_t(k)];
            }
        }
    }
    Linha *resultado = nullptr;
    for (Linha &l : linhas) {
        if (l.nivel != 0)
            continue;
        if (l.isTotal == loTotalRaiz && (l.tipo == 0 || l.tipo == 1)) {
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
    if (ultima.isTotal == loSaldoAcumulado) {
        Money saldo;
        for (int k = 0; k < Meses; ++k) {
            saldo += resultado ? resultado->valores[size_t(k)] : Money();
            ultima.valores[size_t(k)] = saldo;
        }
        ultima.mudou = true;
    }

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

void TOrcamentoData::RepetirValor(Money aValor, int anOrigem, Money anAcrescimo)
{
    TDataSet &m = mdtOrcamento;
    if (!m.active() || m.isEmpty())
        return;
    int o = anOrigem == -1 ? 0 : anOrigem - 1;
    ControlesDesligados desligados(m);
    std::array<std::optional<Money>, Meses> novos{};
    if (o > 99) {
        o -= 100;
        for (int k = o < Meses ? o : -1; k >= 0; --k)
            novos[size_t(k)] = aValor;
    } else if (o >= 0 && o <= Meses - 1) {
        Money v = aValor;
        novos[size_t(o)] = v;
        for (int k = o + 1; k < Meses; ++k) {
            if (anAcrescimo > Money())
                v = v + PercentualDe(v, anAcrescimo);
            else if (anAcrescimo < Money())
                v = v - PercentualDe(v, anAcrescimo.abs());
            novos[size_t(k)] = v;
        }
    }
    if (std::none_of(novos.begin(), novos.end(), [](const std::optional<Money> &x) { return x.has_value(); }))
        return;
    EditarDataSet(m);
    for (int k = 0; k < Meses; ++k)
        if (novos[size_t(k)])
            campo(m, valorK(k + 1)).setAsMoney(*novos[size_t(k)]);
    m.post();
}
