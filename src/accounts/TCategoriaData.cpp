#include "accounts/TCategoriaData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCentroDeCusto.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"
#include "app/App.Consts.h"
#include "data/Abort.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "base/kxDialogs.h"
#include "base/kxFuncAuxUtils.h"

#include <QSet>

TCategoriaData *CategoriaData = nullptr;

namespace {

TDialogosCategoria g_dialogos;

bool mostrar(const std::function<int(bool)> &aDialogo, bool Novo) { return aDialogo && aDialogo(Novo) == 1; }

// ---- chart of accounts and cost centres ---------------------------------------------------

const QString SqlPlanConta = QStringLiteral(
    "select ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO, DRE_ID, CRIADO, ATUALIZADO "
    "from PLAN_CONTA order by TIPO, PLANCONTA");
const QString SqlInsPlanConta = QStringLiteral(
    "insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO, DRE_ID, CRIADO, ATUALIZADO) "
    "values (:ID, :PLANCONTA, :TIPO, :ROOT, :PLANCONTA_ID, :INATIVO, :DRE_ID, :CRIADO, :ATUALIZADO)");
const QString SqlUpdPlanConta = QStringLiteral(
    "update PLAN_CONTA set ID = :ID, PLANCONTA = :PLANCONTA, TIPO = :TIPO, ROOT = :ROOT, "
    "PLANCONTA_ID = :PLANCONTA_ID, INATIVO = :INATIVO, DRE_ID = :DRE_ID, ATUALIZADO = :ATUALIZADO "
    "where ID = :OLD_ID");
const QString SqlDelPlanConta = QStringLiteral("delete from PLAN_CONTA where ID = :OLD_ID");

const QString SqlCCusto = QStringLiteral(
    "select ID, CCUSTO, CCUSTO_ID, INATIVO, CRIADO, ATUALIZADO from CENTRO_CUSTO");
const QString SqlInsCCusto = QStringLiteral(
    "insert into CENTRO_CUSTO (ID, CCUSTO, CCUSTO_ID, INATIVO, CRIADO, ATUALIZADO) "
    "values (:ID, :CCUSTO, :CCUSTO_ID, :INATIVO, :CRIADO, :ATUALIZADO)");
const QString SqlUpdCCusto = QStringLiteral(
    "update CENTRO_CUSTO set ID = :ID, CCUSTO = :CCUSTO, CCUSTO_ID = :CCUSTO_ID, INATIVO = :INATIVO, "
    "ATUALIZADO = :ATUALIZADO where ID = :OLD_ID");
const QString SqlDelCCusto = QStringLiteral("delete from CENTRO_CUSTO where ID = :OLD_ID");

const QString SqlFindPlanConta = QStringLiteral(
    "select id, planconta, tipo, root, planconta_id, criado, atualizado, inativo, dre_id "
    "from plan_conta where id = :pId");
const QString SqlFindCCusto = QStringLiteral(
    "select id, ccusto, ccusto_id, criado, atualizado, inativo from centro_custo where id = :pId");
const QString SqlRoot = QStringLiteral("SELECT ID FROM PLAN_CONTA P WHERE TIPO = %1 AND ROOT = 1");

// Column names below come from our own code (SqlIdentifier checks them); ids are bound.
const QString SqlLimparCatAgendamento = QStringLiteral(
    "update PROGRAMACAO set %1 = null where STATUS <> 0 and %1 = :pId");
const QString SqlLimparCatHistProg = QStringLiteral("update HISTORICO_PROG set %1 = null where %1 = :pId");
const QString SqlAgendamentoAberto = QStringLiteral(
    "select count(*) from PROGRAMACAO where STATUS = 0 and %1 = :pId");

// ---- catalogues -------------------------------------------------------------------------------

// One catalogue: its dataset, table, columns with their grid captions, and an order.
struct Catalogo
{
    const char *componente;
    const char *tabela;
    const char *colunas;  // "COLUMN=Caption" separated by ";" (ID, CRIADO, ATUALIZADO first and last)
    const char *onde;     // where clause, or empty
    const char *ordem;    // order by, or empty
};

const Catalogo Catalogos[] = {
    {"qrCargos", "CARGO", "DESCRICAO=Cargo", "", ""},
    {"qrPotencial", "POTENCIAL", "DESCRICAO=Potencial", "", ""},
    {"qrCategoriaCli", "CATEGORIA_CLI", "DESCRICAO=Categoria;USANOPDV=Usar PDV", "", ""},
    {"qrMoeda", "MOEDA",
     "NOME=Moeda;SIGLA=Sigla;COTACAO=Cotação;DATA_COTACAO=Data Cotação;EXTENSO=;EXTENSOPLURAL=", "", ""},
    {"qrBanco", "BANCO", "COD_COMP=Cod. Compensação;NOME=Banco;WEB=", "", ""},
    {"qrTipoConta", "TIPOCONTA", "DESCRICAO=Tipo de Conta;SUB_TIPO=Comportamento", "", ""},
    {"qrTipoDoc", "TIPODOCUMENTO", "DESCRICAO=Tipo de Documento", "", ""},
    {"qrTipoPag", "TIPOPAGAMENTO", "DESCRICAO=Meio de Pagamento;TPAG_NFE=Tipo do Pgto", "", ""},
    {"qrSitCredito", "SIT_CREDITO", "DESCRICAO=Descrição;TIPO=Tipo", "", ""},
    {"qrEstado", "ESTADO", "SIGLA=Sigla;NOME=Estado;CODIGO_IBGE=Cód. IBGE", "", "SIGLA"},
    {"qrCidade", "CIDADE", "NOME=Cidade;CODIGO_IBGE=Cód. IBGE;ESTADO_ID=Estado", "", ""},
    {"qrFrequencia", "FREQUENCIA", "NOME=Nome;FREQUENCIA=Intervalo;TIPO=Tipo;VISIVEL=", "VISIVEL = 1", ""},
};

const QString SqlCatSelect = QStringLiteral("select %2 from %1");
const QString SqlCatInsert = QStringLiteral("insert into %1 (%2) values (%3)");
const QString SqlCatUpdate = QStringLiteral("update %1 set %2 where ID = :OLD_ID");
const QString SqlCatDelete = QStringLiteral("delete from %1 where ID = :OLD_ID");

const QString SqlDelInstrucoesBanco = QStringLiteral("delete from INSTRUCOES_COBRANCA where banco_id = :pId");
const QString SqlDelCarteirasBanco = QStringLiteral("delete from CARTEIRA_COBRANCA where banco_id = :pId");
const QString SqlCidadesDoEstado = QStringLiteral("select count(*) from CIDADE where Estado_ID = :pId");

const QString SqlFrequencias = QStringLiteral("select ID, FREQUENCIA, TIPO, NOME, VISIVEL from FREQUENCIA");
const QString SqlFrequenciaPorNome = QStringLiteral(
    "select ID from FREQUENCIA where lower(NOME) like :pNome order by ID");
const QString SqlAtualizarCotacao = QStringLiteral(
    "update MOEDA set COTACAO = :pCotacao, DATA_COTACAO = :pData where ID = :pId");

// ---- messages -----------------------------------------------------------------------------

const QString MsgNaoExcluir = QStringLiteral("Não é possível excluir \"%1\"%2");
const QString MsgApagarItem = QStringLiteral("Tem certeza de que deseja apagar o item?");
const QString MsgItemSelecionado = QStringLiteral("o item selecionado");
const QString MsgItemEmUso = QStringLiteral("Não é possível apagar %1, pois está sendo utilizado em %2.");
const QString MsgConfirmarApagar = QStringLiteral("Tem certeza de que deseja apagar %1?");
const QString MsgErroApagarBanco = QStringLiteral("Ocorreu um erro ao tentar  apagar o banco.");
const QString MsgEstadoEmUso = QStringLiteral(
    "Não é possível apagar o Estado selecionado. Ele está sendo utilizado em alguma Cidade.");
const QString MsgCotacaoInvalida = QStringLiteral("O Valor da Cotação deve ser maior que 0,00.");

// Writes the dataset's cached edits; on failure they are dropped so that a later save of
// the same dataset does not write them again.
void GravarOuDescartar(TDataSet &aDataSet)
{
    try {
        ConexaoAtual().ApplyUpdates(&aDataSet);
    } catch (...) {
        aDataSet.cancelUpdates();
        throw;
    }
}


// Opens a query for a routine and closes it afterwards only when the routine opened it,
// so that a screen showing the query keeps it.
class UsoTemporario
{
public:
    explicit UsoTemporario(TDataSet &ds) : m_ds(ds), m_abriu(!ds.active())
    {
        if (m_abriu)
            m_ds.open();
    }
    ~UsoTemporario()
    {
        if (m_abriu && m_ds.active())
            m_ds.close();
    }

private:
    TDataSet &m_ds;
    bool m_abriu;
};

} // namespace

TCategoriaData::TCategoriaData(QObject *parent) : QObject(parent)
{
    CategoriaData = this;

    updPlanConta = TUpdateSQL(SqlInsPlanConta, SqlUpdPlanConta, SqlDelPlanConta);
    qrPlanConta.setObjectName(QStringLiteral("qrPlanConta"));
    qrPlanConta.setSQL(SqlPlanConta);
    qrPlanConta.setCachedUpdates(true);
    qrPlanConta.setUpdateObject(&updPlanConta);
    qrPlanConta.addCalcField(QStringLiteral("TipoImg"), ftInteger);
    qrPlanConta.onCalcFields = [](TDataSet &ds) {
        const int root = ds.fieldByName(QStringLiteral("ROOT")).asInteger() == 1 ? 2 : 0;
        ds.fieldByName(QStringLiteral("TipoImg")).setAsInteger(ds.fieldByName(QStringLiteral("TIPO")).asInteger() + root);
    };
    qrPlanConta.beforePost = [this](TDataSet &ds) { GerarIDeDatas(ds); };

    updCCusto = TUpdateSQL(SqlInsCCusto, SqlUpdCCusto, SqlDelCCusto);
    qrCCusto.setObjectName(QStringLiteral("qrCCusto"));
    qrCCusto.setSQL(SqlCCusto);
    qrCCusto.setCachedUpdates(true);
    qrCCusto.setUpdateObject(&updCCusto);
    qrCCusto.beforePost = [this](TDataSet &ds) { GerarIDeDatas(ds); };

    const QList<TIBQuery *> catalogos = Catalogos();
    for (int i = 0; i < catalogos.size(); ++i)
        configurarCatalogo(*catalogos[i], i);

    qrCategoriaCli.onNewRecord = [](TDataSet &ds) { ds.fieldByName(QStringLiteral("USANOPDV")).setAsInteger(1); };
    qrTipoConta.onNewRecord = [](TDataSet &ds) { ds.fieldByName(QStringLiteral("SUB_TIPO")).setAsInteger(0); };
    qrSitCredito.onNewRecord = [](TDataSet &ds) { ds.fieldByName(QStringLiteral("TIPO")).setAsInteger(0); };
    qrFrequencia.setCachedUpdates(true);
    qrFrequencia.beforePost = [this](TDataSet &ds) {
        GerarIDeDatas(ds);
        ds.fieldByName(QStringLiteral("VISIVEL")).setAsInteger(1);
    };
    // A quote of 0 would make every balance of an account in that currency divide by zero.
    qrMoeda.beforePost = [this](TDataSet &ds) {
        if (ds.fieldByName(QStringLiteral("COTACAO")).asFloat() <= 0) {
            MostrarInformacao(MsgCotacaoInvalida);
            Abort();
        }
        GerarIDeDatas(ds);
    };
    qrBanco.beforeDelete = [](TDataSet &ds) {
        const QVariantMap p{{QStringLiteral("pId"), ds.fieldByName(QStringLiteral("ID")).asInteger()}};
        try {
            // Inside DeleteItem's unit: the bank's own delete commits them with it.
            ExecutarComando(SqlDelInstrucoesBanco, p);
            ExecutarComando(SqlDelCarteirasBanco, p);
        } catch (const std::exception &) {
            MostrarInformacao(MsgErroApagarBanco);
            Abort();
        }
    };
    qrEstado.beforeDelete = [this](TDataSet &ds) {
        const QVariantMap p{{QStringLiteral("pId"), ds.fieldByName(QStringLiteral("ID")).asInteger()}};
        if (ConsultarValor(SqlCidadesDoEstado, p).toLongLong() > 0) {
            MostrarInformacao(MsgEstadoEmUso);
            Abort();
        }
        ConfirmDelete(ds);
    };

    PrepareDbRelations();
    LoadFrequencias();
}

void TCategoriaData::SetDialogos(const TDialogosCategoria &aDialogos) { g_dialogos = aDialogos; }

const TDialogosCategoria &TCategoriaData::Dialogos() { return g_dialogos; }

TCategoriaData::~TCategoriaData()
{
    if (CategoriaData == this)
        CategoriaData = nullptr;
}

QList<TIBQuery *> TCategoriaData::Catalogos()
{
    return {&qrCargos, &qrPotencial, &qrCategoriaCli, &qrMoeda, &qrBanco, &qrTipoConta, &qrTipoDoc,
            &qrTipoPag, &qrSitCredito, &qrEstado, &qrCidade, &qrFrequencia};
}

void TCategoriaData::configurarCatalogo(TIBQuery &aQuery, int aIndex)
{
    const Catalogo &c = ::Catalogos[aIndex];
    const QString tabela = QString::fromLatin1(c.tabela);
    QStringList colunas{QStringLiteral("ID")};
    QHash<QString, QString> legendas;
    for (const QString &par : QString::fromUtf8(c.colunas).split(QLatin1Char(';'))) {
        const QString nome = par.section(QLatin1Char('='), 0, 0);
        colunas << nome;
        legendas.insert(nome, par.section(QLatin1Char('='), 1));
    }
    colunas << QStringLiteral("CRIADO") << QStringLiteral("ATUALIZADO");

    QString select = SqlCatSelect.arg(tabela, colunas.join(QStringLiteral(", ")));
    if (*c.onde)
        select += QStringLiteral(" where ") + QString::fromLatin1(c.onde);
    if (*c.ordem)
        select += QStringLiteral(" order by ") + QString::fromLatin1(c.ordem);
    QStringList valores, atribuicoes;
    for (const QString &col : colunas) {
        valores << QLatin1Char(':') + col;
        if (col != QLatin1String("CRIADO"))
            atribuicoes << col + QStringLiteral(" = :") + col;
    }
    auto upd = std::make_unique<TUpdateSQL>(SqlCatInsert.arg(tabela, colunas.join(QStringLiteral(", ")),
                                                             valores.join(QStringLiteral(", "))),
                                            SqlCatUpdate.arg(tabela, atribuicoes.join(QStringLiteral(", "))),
                                            SqlCatDelete.arg(tabela));
    aQuery.setObjectName(QString::fromLatin1(c.componente));
    aQuery.setSQL(select);
    aQuery.setUpdateObject(upd.get());
    FUpdCatalogos.push_back(std::move(upd));
    aQuery.beforePost = [this](TDataSet &ds) { GerarIDeDatas(ds); };
    aQuery.afterOpen = [legendas](TDataSet &ds) {
        // A column without a grid caption (the key, the stamps, the words of a currency) is
        // not shown in the catalogue grids.
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (!ds.field(i).isCalculated())
                ds.field(i).setVisible(!legendas.value(ds.field(i).fieldName().toUpper()).isEmpty());
        for (auto it = legendas.begin(); it != legendas.end(); ++it)
            if (TField *f = ds.findField(it.key()); f && !it.value().isEmpty())
                f->setDisplayLabel(it.value());
        if (TField *f = ds.findField(QStringLiteral("COTACAO")))
            f->setDisplayFormat(QStringLiteral("#,#,#,#,0.00"));
    };
}

void TCategoriaData::GerarIDeDatas(TDataSet &DataSet)
{
    const QDateTime agora = QDateTime::currentDateTime();
    if (DataSet.state() == dsInsert) {
        TField &id = DataSet.fieldByName(QStringLiteral("ID"));
        if (id.isNull())
            id.setAsInteger(ConexaoAtual().IdGenerator());
        DataSet.fieldByName(QStringLiteral("CRIADO")).setAsDateTime(agora);
        if (TField *inativo = DataSet.findField(QStringLiteral("INATIVO")))
            inativo->setAsInteger(0);
    }
    DataSet.fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(agora);
}

// ---- chart of accounts ---------------------------------------------------------------------

bool TCategoriaData::AdicionarPlanConta(int anIDPai)
{
    qrPlanConta.append();
    qrPlanConta.fieldByName(QStringLiteral("ROOT")).setAsInteger(2);
    qrPlanConta.fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
    if (anIDPai > 0)
        qrPlanConta.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(anIDPai);
    if (!mostrar(g_dialogos.ShowPlanConta, true)) {
        qrPlanConta.cancel();
        return false;
    }
    GravarOuDescartar(qrPlanConta);
    if (CategoriaAux)
        CategoriaAux->UpdatePlanContaCache(qrPlanConta.fieldByName(QStringLiteral("ID")).asInteger());
    return true;
}

bool TCategoriaData::EditarPlanConta(int anID)
{
    if (qrPlanConta.isEmpty())
        return false;
    if (qrPlanConta.fieldByName(QStringLiteral("ID")).asInteger() != anID
        && !qrPlanConta.locate(QStringLiteral("ID"), anID))
        return false;
    if (!mostrar(g_dialogos.ShowPlanConta, false)) {
        qrPlanConta.cancel();
        qrPlanConta.cancelUpdates();
        return false;
    }
    GravarOuDescartar(qrPlanConta);
    if (CategoriaAux)
        CategoriaAux->UpdatePlanContaCache(anID);
    return true;
}

bool TCategoriaData::AdicionarCCustos(int anIDPai)
{
    qrCCusto.append();
    qrCCusto.fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
    if (anIDPai > 0)
        qrCCusto.fieldByName(QStringLiteral("CCUSTO_ID")).setAsInteger(anIDPai);
    if (!mostrar(g_dialogos.ShowCCusto, true)) {
        qrCCusto.cancel();
        return false;
    }
    GravarOuDescartar(qrCCusto);
    if (CategoriaAux)
        CategoriaAux->InvalidarCCustoCache();
    return true;
}

bool TCategoriaData::EditarCCustos(int anID)
{
    if (qrCCusto.isEmpty())
        return false;
    if (qrCCusto.fieldByName(QStringLiteral("ID")).asInteger() != anID && !qrCCusto.locate(QStringLiteral("ID"), anID))
        return false;
    if (!mostrar(g_dialogos.ShowCCusto, false)) {
        // A cancelled edit leaves nothing for a later apply to write.
        qrCCusto.cancel();
        qrCCusto.cancelUpdates();
        return false;
    }
    GravarOuDescartar(qrCCusto);
    if (CategoriaAux)
        CategoriaAux->InvalidarCCustoCache();
    return true;
}

bool TCategoriaData::FastAddPlanConta(int &NewId, int anIDPai)
{
    if (!qrPlanConta.active())
        qrPlanConta.open();
    qrPlanConta.append();
    qrPlanConta.fieldByName(QStringLiteral("ROOT")).setAsInteger(2);
    qrPlanConta.fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
    if (anIDPai > 0)
        qrPlanConta.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(anIDPai);
    NewId = -1;
    if (!mostrar(g_dialogos.ShowPlanConta, true)) {
        qrPlanConta.cancel();
        return false;
    }
    qrPlanConta.post();
    const int id = qrPlanConta.fieldByName(QStringLiteral("ID")).asInteger();
    GravarOuDescartar(qrPlanConta);
    NewId = id;
    if (CategoriaAux) {
        CategoriaAux->UpdatePlanContaCache(NewId);
        ReabrirDataSet(CategoriaAux->qrViewPlanConta);
    }
    return true;
}

bool TCategoriaData::FastAddPlanConta(int &NewId, const QString &aDescricao, int aTipo, int anIDPai, int aRoot)
{
    if (!qrPlanConta.active())
        qrPlanConta.open();
    NewId = ConexaoAtual().IdGenerator();
    qrPlanConta.append();
    qrPlanConta.fieldByName(QStringLiteral("ID")).setAsInteger(NewId);
    qrPlanConta.fieldByName(QStringLiteral("PLANCONTA")).setAsString(aDescricao);
    qrPlanConta.fieldByName(QStringLiteral("TIPO")).setAsInteger(aTipo);
    qrPlanConta.fieldByName(QStringLiteral("ROOT")).setAsInteger(aRoot);
    qrPlanConta.fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
    if (anIDPai > 0)
        qrPlanConta.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(anIDPai);
    qrPlanConta.post();
    GravarOuDescartar(qrPlanConta);
    if (CategoriaAux)
        CategoriaAux->UpdatePlanContaCache(NewId);
    qrPlanConta.close();
    return true;
}

bool TCategoriaData::FastAddCCustos(int &NewId, int anIDPai)
{
    if (!qrCCusto.active())
        qrCCusto.open();
    qrCCusto.append();
    qrCCusto.fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
    if (anIDPai > 0)
        qrCCusto.fieldByName(QStringLiteral("CCUSTO_ID")).setAsInteger(anIDPai);
    NewId = -1;
    if (!mostrar(g_dialogos.ShowCCusto, true)) {
        qrCCusto.cancel();
        return false;
    }
    qrCCusto.post();
    const int id = qrCCusto.fieldByName(QStringLiteral("ID")).asInteger();
    GravarOuDescartar(qrCCusto);
    if (CategoriaAux)
        CategoriaAux->InvalidarCCustoCache();
    NewId = id;
    if (CategoriaAux)
        CategoriaAux->qrViewCCusto.close();
    return true;
}

namespace {

// Reads an item and, before it, its ancestors; a parent chain that loops ends where it loops.
std::unique_ptr<TPlanoDeConta> lerPlanConta(int anId, QSet<int> &vistos)
{
    if (vistos.contains(anId))
        return nullptr;
    vistos.insert(anId);
    const auto linhas = ConsultarLinhas(SqlFindPlanConta, {{QStringLiteral("pId"), anId}});
    if (linhas.isEmpty())
        return nullptr;
    const QVariantList &r = linhas.first();
    std::unique_ptr<TPlanoDeConta> pai;
    if (r[4].isValid() && !r[4].isNull())
        pai = lerPlanConta(r[4].toInt(), vistos);
    auto item = TPlanoDeConta::ReCreate(r[0].toInt(), r[1].toString(), nullptr, TPlanoDeConta::PCTypeFromInt(r[2].toInt()));
    if (r[8].isValid() && !r[8].isNull())
        item->setDreID(r[8].toInt());
    if (pai)
        item->AdotarPai(std::move(pai));
    return item;
}

std::unique_ptr<TCentroDeCusto> lerCCusto(int anId, QSet<int> &vistos)
{
    if (vistos.contains(anId))
        return nullptr;
    vistos.insert(anId);
    const auto linhas = ConsultarLinhas(SqlFindCCusto, {{QStringLiteral("pId"), anId}});
    if (linhas.isEmpty())
        return nullptr;
    const QVariantList &r = linhas.first();
    std::unique_ptr<TCentroDeCusto> pai;
    if (r[2].isValid() && !r[2].isNull())
        pai = lerCCusto(r[2].toInt(), vistos);
    auto item = TCentroDeCusto::Create(r[0].toInt(), r[1].toString(), nullptr);
    if (pai)
        item->AdotarPai(std::move(pai));
    return item;
}

} // namespace

std::unique_ptr<TPlanoDeConta> TCategoriaData::FindPlanConta(int anId)
{
    QSet<int> vistos;
    return lerPlanConta(anId, vistos);
}

std::unique_ptr<TCentroDeCusto> TCategoriaData::FindCCusto(int anId)
{
    QSet<int> vistos;
    return lerCCusto(anId, vistos);
}

int TCategoriaData::GetRoot(int aTipo)
{
    const QVariant id = ConsultarValor(SqlRoot.arg(aTipo == 1 ? 1 : 0));
    return id.isValid() && !id.isNull() ? id.toInt() : 0;
}

int TCategoriaData::GetRootReceita() { return GetRoot(0); }
int TCategoriaData::GetRootDespesa() { return GetRoot(1); }

int TCategoriaData::buscaOuCadastra(TIBQuery &aQuery, const QString &aNome, int aTipo, bool aPlanConta)
{
    if (aNome.isEmpty())
        return -1;
    const QString campoNome = aPlanConta ? QStringLiteral("PLANCONTA") : QStringLiteral("CCUSTO");
    const QString campoPai = aPlanConta ? QStringLiteral("PLANCONTA_ID") : QStringLiteral("CCUSTO_ID");
    const QStringList partes = aNome.split(QLatin1Char(':'));
    const bool abriu = !aQuery.active();
    struct Fechar
    {
        TIBQuery &q;
        bool abriu;
        ~Fechar()
        {
            if (abriu && q.active())
                q.close();
        }
    } fechar{aQuery, abriu};
    if (abriu)
        aQuery.open();

    // Every part is looked up in the whole chart (exact, case-sensitive), of the same type.
    auto localizar = [&](const QString &parte) {
        return aPlanConta ? aQuery.locate(campoNome + QStringLiteral(";TIPO"), QVariantList{parte, aTipo})
                          : aQuery.locate(campoNome, parte);
    };
    if (!aQuery.isEmpty() && localizar(partes.last()))
        return aQuery.fieldByName(QStringLiteral("ID")).asInteger();

    int idAnterior = -1;
    for (const QString &parte : partes) {
        if (!aQuery.isEmpty() && localizar(parte)) {
            idAnterior = aQuery.fieldByName(QStringLiteral("ID")).asInteger();
            continue;
        }
        const int pai = idAnterior > 0 ? idAnterior : (aPlanConta ? GetRoot(aTipo) : -1);
        const int id = ConexaoAtual().IdGenerator();
        aQuery.append();
        aQuery.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        aQuery.fieldByName(campoNome).setAsString(parte);
        aQuery.fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
        if (aPlanConta) {
            aQuery.fieldByName(QStringLiteral("ROOT")).setAsInteger(2);
            aQuery.fieldByName(QStringLiteral("TIPO")).setAsInteger(aTipo);
        }
        if (pai > 0)
            aQuery.fieldByName(campoPai).setAsInteger(pai);
        aQuery.post();
        GravarOuDescartar(aQuery);
        if (aPlanConta && CategoriaAux)
            CategoriaAux->UpdatePlanContaCache(id);
        else if (CategoriaAux)
            CategoriaAux->InvalidarCCustoCache();
        idAnterior = id;
    }
    return idAnterior;
}

int TCategoriaData::PContaBuscaOuCadastra(const QString &aNome, int aTipo)
{
    return buscaOuCadastra(qrPlanConta, aNome, aTipo, true);
}

int TCategoriaData::CCustoBuscaOuCadastra(const QString &aNome)
{
    return buscaOuCadastra(qrCCusto, aNome, 0, false);
}

bool TCategoriaData::LimparCatAgendamento(int anId, const QString &aFieldName)
{
    ExecutarComando(SqlLimparCatAgendamento.arg(SqlIdentifier(aFieldName)), {{QStringLiteral("pId"), anId}});
    return true;
}

bool TCategoriaData::LimparCatHistProg(int anId, const QString &aFieldName)
{
    ExecutarComando(SqlLimparCatHistProg.arg(SqlIdentifier(aFieldName)), {{QStringLiteral("pId"), anId}});
    return true;
}

bool TCategoriaData::usadoPorAgendamentoAberto(int anId, const QString &aFieldName)
{
    return ConsultarValor(SqlAgendamentoAberto.arg(SqlIdentifier(aFieldName)), {{QStringLiteral("pId"), anId}}).toLongLong() > 0;
}

bool TCategoriaData::ExcluirPlanConta(int anID)
{
    return excluirItemArvore(qrPlanConta, anID, true);
}

bool TCategoriaData::ExcluirCCustos(int anID)
{
    return excluirItemArvore(qrCCusto, anID, false);
}

// Every check runs before anything is written: a refused or unconfirmed delete changes
// nothing. The clearing of closed schedules and of the history, the delete and its apply
// then go in one transaction.
bool TCategoriaData::excluirItemArvore(TIBQuery &aQuery, int anID, bool aPlanConta)
{
    if (!aQuery.active() || aQuery.isEmpty())
        return false;
    if (aQuery.fieldByName(QStringLiteral("ID")).asInteger() != anID && !aQuery.locate(QStringLiteral("ID"), anID))
        return false;
    const QString coluna = aPlanConta ? QStringLiteral("planconta_id") : QStringLiteral("ccusto_id");
    const QString nome = aQuery.fieldByName(aPlanConta ? QStringLiteral("PLANCONTA") : QStringLiteral("CCUSTO")).asString();
    auto recusar = [&](const QString &final) {
        MostrarInformacao(MsgNaoExcluir.arg(nome, final));
        return false;
    };

    if (ExisteRegistro(anID, QStringLiteral("LANCAMENTOS"), coluna))
        return recusar(aPlanConta ? QStringLiteral(". Ele está sendo utilizado em algum Lançamento.")
                                  : QStringLiteral(".Ele está sendo utilizado em algum Lançamento."));
    if (ExisteRegistro(anID, QStringLiteral("LANCAMENTOS_DIV"), coluna))
        return recusar(aPlanConta ? QStringLiteral(". Ele está sendo utilizado em algum Lançamento com Rateio.")
                                  : QStringLiteral(". Ele está sendo utilizado em algum Lançamentos."));
    if (usadoPorAgendamentoAberto(anID, coluna))
        return recusar(QStringLiteral(". Ele está sendo utilizado em algum Agendamento."));
    if (ExisteRegistro(anID, QStringLiteral("PROGRAMACAO_DIV"), coluna))
        return recusar(aPlanConta ? QStringLiteral(". Ele está sendo utilizado em algum Agendamento com Rateio.")
                                  : QStringLiteral(". Ele está sendo utilizado em algum Agendamento."));
    if (ExisteRegistro(anID, QStringLiteral("CLIENTE"), coluna))
        return recusar(QStringLiteral(". Ele está sendo utilizado em algum ") + TermoFavorecido + QLatin1Char('.'));
    if (aPlanConta ? ExisteRegistro(anID, QStringLiteral("PLAN_ORC_PCONTA"), QStringLiteral("PLAN_CONTA_ID"))
                   : ExisteRegistro(anID, QStringLiteral("PLAN_ORCAMENTO"), QStringLiteral("ccusto_id")))
        return recusar(QStringLiteral(". Ele está sendo utilizado em algum Orçamento."));
    // Sub-items left without their parent would drop out of every tree and total.
    if (aPlanConta ? ExisteRegistro(anID, QStringLiteral("PLAN_CONTA"), QStringLiteral("PLANCONTA_ID"))
                   : ExisteRegistro(anID, QStringLiteral("CENTRO_CUSTO"), QStringLiteral("CCUSTO_ID")))
        return recusar(aPlanConta ? QStringLiteral(". Ele possui alguma Subcategoria.")
                                  : QStringLiteral(". Ele possui algum Subcentro de Custos."));

    const QString pergunta = aPlanConta
        ? QStringLiteral("Tem certeza de que quer apagar ") + TermoACategoria + QStringLiteral(" \"") + nome + QStringLiteral("\"?")
        : QStringLiteral("Tem certeza de que quer apagar o Centro de Custos \"") + nome + QStringLiteral("\"?");
    if (ConfirmarPadraoNao(pergunta) != 6)
        return false;

    try {
        TransacaoUnica unidade;
        LimparCatAgendamento(anID, coluna);
        if (ExisteRegistro(anID, QStringLiteral("HISTORICO_PROG"), coluna))
            LimparCatHistProg(anID, coluna);
        aQuery.deleteRecord();
        GravarDataSet(aQuery);
        unidade.Confirmar();
    } catch (...) {
        aQuery.cancelUpdates();
        throw;
    }
    if (aPlanConta && CategoriaAux)
        CategoriaAux->DeletePlanContaCache(anID);
    else if (CategoriaAux)
        CategoriaAux->InvalidarCCustoCache();
    return true;
}

// ---- catalogues -------------------------------------------------------------------------------

void TCategoriaData::AddDbRelation(TDataSet *anOwner, const QString &aRelName, const QString &aKeyName,
                                   const QString &aRelDescription)
{
    FRelations[anOwner->objectName()].append(TznRelationItem(aRelName, aKeyName, aRelDescription));
}

void TCategoriaData::PrepareDbRelations()
{
    FRelations.clear();
    AddDbRelation(&qrCargos, QStringLiteral("Cliente"), QStringLiteral("Cargo_ID"), QStringLiteral("Colaboradores"));
    AddDbRelation(&qrPotencial, QStringLiteral("Cliente"), QStringLiteral("Potencial_ID"), TermoFavorecidos);
    AddDbRelation(&qrCategoriaCli, QStringLiteral("Cliente"), QStringLiteral("Categoria_ID"), TermoFavorecidos);
    AddDbRelation(&qrCategoriaCli, QStringLiteral("Empresa"), QStringLiteral("Categoria_ID"), QStringLiteral("Seus Dados"));
    AddDbRelation(&qrMoeda, QStringLiteral("Conta"), QStringLiteral("Moeda_ID"), QStringLiteral("Contas"));
    AddDbRelation(&qrMoeda, QStringLiteral("Boleto"), QStringLiteral("Moeda_ID"), QStringLiteral("Boletos"));
    AddDbRelation(&qrMoeda, QStringLiteral("Config"), QStringLiteral("Moeda_Def_ID"), QStringLiteral("Configurações"));
    AddDbRelation(&qrBanco, QStringLiteral("Conta"), QStringLiteral("Banco_ID"), QStringLiteral("Contas"));
    AddDbRelation(&qrBanco, QStringLiteral("Cliente"), QStringLiteral("Banco_ID"), TermoFavorecidos);
    AddDbRelation(&qrTipoConta, QStringLiteral("Conta"), QStringLiteral("TipoConta_ID"), QStringLiteral("Contas"));
    AddDbRelation(&qrTipoConta, QStringLiteral("Cliente"), QStringLiteral("TipoConta_ID"), TermoFavorecidos);
    AddDbRelation(&qrTipoDoc, QStringLiteral("Programacao"), QStringLiteral("TipoDoc_ID"), QStringLiteral("Agendamento de Contas"));
    AddDbRelation(&qrTipoDoc, QStringLiteral("Historico_Prog"), QStringLiteral("TipoDoc_ID"),
                  QStringLiteral("Contas Pagas e Recebidas"));
    AddDbRelation(&qrTipoPag, QStringLiteral("Programacao"), QStringLiteral("TipoPagamento_ID"),
                  QStringLiteral("Agendamento de Contas"));
    AddDbRelation(&qrTipoPag, QStringLiteral("Historico_Prog"), QStringLiteral("TipoPgto_ID"),
                  QStringLiteral("Contas Pagas e Recebidas"));
    AddDbRelation(&qrFrequencia, QStringLiteral("Programacao"), QStringLiteral("FREQUENCIA_ID"),
                  QStringLiteral("Agendamento de Contas"));
    // Scheduled transfers repeat by the same rules; deleting one in use would leave them without a rule.
    AddDbRelation(&qrFrequencia, QStringLiteral("Transferencia"), QStringLiteral("FREQUENCIA_ID"),
                  QStringLiteral("Agendamento de Contas"));
    AddDbRelation(&qrSitCredito, QStringLiteral("Cliente"), QStringLiteral("Sit_Cred_ID"), TermoFavorecidos);
    AddDbRelation(&qrEstado, QStringLiteral("Cidade"), QStringLiteral("Estado_ID"), QStringLiteral("Cidades"));
    AddDbRelation(&qrCidade, QStringLiteral("Empresa"), QStringLiteral("Cidade_ID"), QStringLiteral("Seus Dados"));
    AddDbRelation(&qrCidade, QStringLiteral("Cliente"), QStringLiteral("Cidade_ID"), TermoFavorecidos);
}

void TCategoriaData::ConfirmDelete(TDataSet &)
{
    if (ConfirmarPadraoNao(MsgApagarItem) != 6)
        Abort();
}

bool TCategoriaData::DeleteItem(TDataSet *aDataSet)
{
    if (!aDataSet || !aDataSet->active() || aDataSet->isEmpty())
        return false;
    try {
        QString nome;
        for (const char *campo : {"Descricao", "Nome", "Categoria", "Tipo", "Motivo"})
            if (TField *f = aDataSet->findField(QString::fromLatin1(campo))) {
                nome = f->asString();
                break;
            }
        nome = nome.trimmed().isEmpty() ? MsgItemSelecionado : QLatin1Char('"') + nome + QLatin1Char('"');

        const int id = aDataSet->fieldByName(QStringLiteral("ID")).asInteger();
        for (const TznRelationItem &rel : FRelations.value(aDataSet->objectName()))
            if (ExisteRegistro(id, rel.ObjectName(), rel.KeyName())) {
                MostrarInformacao(MsgItemEmUso.arg(nome, rel.Description()));
                return false;
            }
        if (ConfirmarPadraoNao(MsgConfirmarApagar.arg(nome)) != 6)
            return false;

        try {
            // Whatever a before-delete rule writes goes with the delete, or with its refusal.
            TransacaoUnica unidade;
            aDataSet->deleteRecord();
            if (aDataSet->cachedUpdates())
                GravarDataSet(*aDataSet);
            unidade.Confirmar();
        } catch (...) {
            if (aDataSet->cachedUpdates())
                aDataSet->cancelUpdates();
            throw;
        }
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        // A database error must not look like a plain refusal.
        MostrarErro(fb::errorText(e));
        return false;
    }
}

// ---- frequencies ----------------------------------------------------------------------------

void TCategoriaData::LoadFrequencias()
{
    QHash<int, std::shared_ptr<TFrequencia>> novas;
    for (const QVariantList &r : ConsultarLinhas(SqlFrequencias)) {
        const int id = r[0].toInt();
        novas.insert(id, std::make_shared<TFrequencia>(id, r[3].toString(), r[2].toInt(), r[1].toInt(),
                                                       r[4].toInt() == 1));
    }
    FFrequencias = std::move(novas);
}

std::shared_ptr<TFrequencia> TCategoriaData::FrequenciaById(int anId) const
{
    return FFrequencias.value(anId <= 0 ? 1 : anId);
}

int TCategoriaData::FrequenciaByNome(const QString &aNome)
{
    QString ascii = aNome;
    for (QChar &ch : ascii)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = ch.toLower();
    const QStringList tentativas{ascii, aNome.toLower(), RemoverAcentos(aNome).toLower()};
    for (const QString &texto : tentativas) {
        const QVariant id = ConsultarValor(SqlFrequenciaPorNome, {{QStringLiteral("pNome"), QLatin1Char('%') + texto + QLatin1Char('%')}});
        if (id.isValid() && !id.isNull())
            return id.toInt();
    }
    return 1;
}

bool TCategoriaData::AdicionarFrequencia()
{
    if (!qrFrequencia.active())
        qrFrequencia.open();
    qrFrequencia.append();
    qrFrequencia.fieldByName(QStringLiteral("FREQUENCIA")).setAsInteger(1);
    qrFrequencia.fieldByName(QStringLiteral("TIPO")).setAsInteger(3);
    if (!mostrar(g_dialogos.ShowFrequencia, true)) {
        qrFrequencia.cancel();
        return false;
    }
    SetCriadoAtualizado(qrFrequencia);
    GravarOuDescartar(qrFrequencia);
    return true;
}

bool TCategoriaData::EditarFrequencia(int anID)
{
    if (!qrFrequencia.active() || qrFrequencia.isEmpty())
        return false;
    if (qrFrequencia.fieldByName(QStringLiteral("ID")).asInteger() != anID
        && !qrFrequencia.locate(QStringLiteral("ID"), anID))
        return false;
    qrFrequencia.edit();
    if (!mostrar(g_dialogos.ShowFrequencia, false)) {
        // Nothing of a cancelled edit waits for a later apply.
        qrFrequencia.cancel();
        qrFrequencia.cancelUpdates();
        return false;
    }
    SetCriadoAtualizado(qrFrequencia);
    GravarOuDescartar(qrFrequencia);
    return true;
}

// ---- client categories, account types, quotes ---------------------------------------------------

int TCategoriaData::CatClienteBuscaOuCadastra(const QString &aCategoria)
{
    UsoTemporario uso(qrCategoriaCli);
    if (qrCategoriaCli.locate(QStringLiteral("DESCRICAO"), aCategoria, loCaseInsensitive))
        return qrCategoriaCli.fieldByName(QStringLiteral("ID")).asInteger();
    const int id = ConexaoAtual().IdGenerator();
    const QDateTime agora = QDateTime::currentDateTime();
    qrCategoriaCli.append();
    qrCategoriaCli.fieldByName(QStringLiteral("ID")).setAsInteger(id);
    qrCategoriaCli.fieldByName(QStringLiteral("DESCRICAO")).setAsString(aCategoria);
    qrCategoriaCli.fieldByName(QStringLiteral("CRIADO")).setAsDateTime(agora);
    qrCategoriaCli.fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(agora);
    qrCategoriaCli.post();
    return id;
}

bool TCategoriaData::AddTipoConta(int &NewId, const QString &aDescricao, int aSubTipo)
{
    UsoTemporario uso(qrTipoConta);
    NewId = ConexaoAtual().IdGenerator();
    const QDateTime agora = QDateTime::currentDateTime();
    qrTipoConta.append();
    qrTipoConta.fieldByName(QStringLiteral("DESCRICAO")).setAsString(aDescricao);
    qrTipoConta.fieldByName(QStringLiteral("SUB_TIPO")).setAsInteger(aSubTipo);
    qrTipoConta.fieldByName(QStringLiteral("ID")).setAsInteger(NewId);
    qrTipoConta.fieldByName(QStringLiteral("CRIADO")).setAsDateTime(agora);
    qrTipoConta.fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(agora);
    qrTipoConta.post();
    return true;
}

bool TCategoriaData::VerCotacao(int aMoedaId, const QString &aTituloMov, Money &Cotacao)
{
    bool atualizar = false;
    Money cotacao;
    if (!g_dialogos.LerCotacao || g_dialogos.LerCotacao(aMoedaId, aTituloMov, atualizar, cotacao) != 1)
        return false;
    Cotacao = cotacao;
    if (atualizar) {
        ExecutarComando(SqlAtualizarCotacao, {{QStringLiteral("pCotacao"), cotacao.toDouble()},
                                              {QStringLiteral("pData"), QDate::currentDate()},
                                              {QStringLiteral("pId"), aMoedaId}});
    }
    return true;
}
