/*
 * Reads addresses, states and cities from the database and returns them as objects the caller
 * owns. Address lookups put a condition into the macro of a common select, open one of the two
 * member queries, copy what they need and close it again before returning. State and city lookups
 * instead run a parameterised select through ConsultarLinhas and convert its first row by column
 * position. In both routes a search that finds nothing gives nullptr.
 */
#include "contacts/TEnderecosData.h"

#include "data/DataSet.h"
#include "data/TransacaoUnica.h"

TEnderecosData *EnderecosData = nullptr;

namespace {

// The left joins keep an address whose city is missing; its city and state columns are then null.
// Ordering by ID is what makes "the first address" mean the one with the lowest ID.
const QString SqlEnderecos = QStringLiteral(
    "select en.ID, en.CLIENTE_ID, en.NOME, en.LOGRADOURO, en.NUMERO, en.COMPLEMENTO, en.BAIRRO, en.CEP,\n"
    "  en.CIDADE_ID, cid.NOME as CIDADE_NOME, cid.CODIGO_IBGE as CIDADE_CODIBGE, uf.SIGLA as ESTADO_SIGLA,\n"
    "  en.REFERENCIA, en.CONTATO, en.TELEFONE\n"
    "from ENDERECOS en\n"
    "left join CIDADE cid on cid.ID = en.CIDADE_ID\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n"
    "where %Condition1\n"
    "order by en.ID");

// The label patterns of each use (lower-cased label contains any of them).
QString condicaoDoUso(TTipoUsoEndereco aTipoUso)
{
    // Patterns are written in lower case because they are compared with the lower-cased label, and
    // they match anywhere in it. With tueResidencial, the label "Casa da praia" becomes "casa da
    // praia" and fits through "casa".
    QStringList padroes;
    switch (aTipoUso) {
    case tueComercial:
        padroes = {QStringLiteral("comercial"), QStringLiteral("com"), QStringLiteral("empresarial"),
                   QStringLiteral("empresa")};
        break;
    case tueResidencial:
        padroes = {QStringLiteral("residencial"), QStringLiteral("res"), QStringLiteral("residencia"),
                   QStringLiteral("casa"), QStringLiteral("pessoal")};
        break;
    case tueEntrega: padroes = {QStringLiteral("entrega"), QStringLiteral("ent")}; break;
    case tueNotaFiscal:
        padroes = {QStringLiteral("nota"), QStringLiteral("nota fiscal"), QStringLiteral("fiscal"),
                   QStringLiteral("nf"), QStringLiteral("n.f.")};
        break;
    // Both spellings are listed so that a label typed without the cedilla is found too.
    case tueCobranca:
        padroes = {QStringLiteral("cobrança"), QStringLiteral("cobranca"), QStringLiteral("cob"),
                   QStringLiteral("financeiro"), QStringLiteral("faturamento"), QStringLiteral("fat")};
        break;
    // The empty text tells GetEnderecoDeCliente to skip the search by label.
    default: return QString();
    }
    QStringList partes;
    for (const QString &p : std::as_const(padroes))
        partes << QStringLiteral("lower(en.nome) like '%") + p + QStringLiteral("%'");
    // The outer parentheses hold the alternatives together once the payee condition is joined with
    // "and". Since "and" binds tighter than "or", without them every pattern after the first would
    // also match other payees' addresses.
    return QStringLiteral("(") + partes.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// Null columns, such as the state fields of a city without state, become an empty text.
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

// Closes the dataset when the scope ends, by return or by exception. It keeps a reference, so the
// dataset must outlive it.
struct Fechar
{
    TDataSet &ds;
    ~Fechar() { ds.close(); }
};

constexpr int TamanhoSigla = 2;     // ESTADO.SIGLA
constexpr int TamanhoCodIBGE = 10;  // CIDADE.CODIGO_IBGE

// estadoDe reads these columns by position, so their order must change in both places together.
// The text stops after "where " for the caller to append its condition.
const QString SqlEstado = QStringLiteral("select ID, SIGLA, NOME, CODIGO_IBGE from ESTADO where ");
// Columns 0 to 2 belong to the city and 3 to 6 to its state, as cidadeDe expects. NOME and
// CODIGO_IBGE occur twice, which positions keep apart.
const QString SqlCidade = QStringLiteral(
    "select cid.ID, cid.NOME, cid.CODIGO_IBGE, cid.ESTADO_ID, uf.SIGLA, uf.NOME, uf.CODIGO_IBGE\n"
    "from CIDADE cid left join ESTADO uf on uf.ID = cid.ESTADO_ID\nwhere ");

std::unique_ptr<TznEstado> estadoDe(const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return nullptr;
    const QVariantList &r = rows.first();
    auto e = TznEntity::ReCreate<TznEstado>(r.value(0).toInt(), false);
    e->setSigla(texto(r.value(1)));
    e->setNome(texto(r.value(2)));
    e->setCodIBGE(texto(r.value(3)));
    return e;
}

std::unique_ptr<TznCidade> cidadeDe(const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return nullptr;
    const QVariantList &r = rows.first();
    auto c = TznEntity::ReCreate<TznCidade>(r.value(0).toInt(), false);
    c->setCodIBGE(texto(r.value(2)));
    c->setNome(texto(r.value(1)));
    // A city without state gets an empty state with id 0.
    auto e = TznEntity::ReCreate<TznEstado>(r.value(3).isNull() ? 0 : r.value(3).toInt(), false);
    e->setSigla(texto(r.value(4)));
    e->setNome(texto(r.value(5)));
    e->setCodIBGE(texto(r.value(6)));
    // The city takes over the state object; e is empty from here on.
    c->setEstado(std::move(e));
    return c;
}

} // namespace

TEnderecosData::TEnderecosData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TEnderecosData"));
    qrEndList.setObjectName(QStringLiteral("qrEndList"));
    qrEndList.setHSQL(SqlEnderecos);
    qrEndCliente.setObjectName(QStringLiteral("qrEndCliente"));
    qrEndCliente.setHSQL(SqlEnderecos);
    // The instance created last becomes the global one.
    EnderecosData = this;
}

TEnderecosData::~TEnderecosData()
{
    // Clears the global only if it still points here, so destroying an older instance leaves a
    // newer one in place.
    if (EnderecosData == this)
        EnderecosData = nullptr;
}

// Copies the row under the cursor without moving it, so the caller must have placed the cursor on
// a row.
std::unique_ptr<TznEndereco> TEnderecosData::enderecoDaLinha(TDataSet &ds)
{
    auto t = [&ds](const char *n) { return ds.fieldByName(QString::fromLatin1(n)).asString(); };
    auto e = std::make_unique<TznEndereco>();
    e->setID(ds.fieldByName(QStringLiteral("ID")).asInteger());
    e->setNome(t("NOME"));
    e->setLogradouro(t("LOGRADOURO"));
    e->setNumero(t("NUMERO"));
    e->setComplemento(t("COMPLEMENTO"));
    e->setBairro(t("BAIRRO"));
    const TField &cid = ds.fieldByName(QStringLiteral("CIDADE_ID"));
    // A null city is stored as id 0.
    e->setCidadeId(cid.isNull() ? 0 : cid.asInteger());
    e->setCidadeNome(t("CIDADE_NOME"));
    e->setCidadeCodIbge(t("CIDADE_CODIBGE"));
    e->setUFSigla(t("ESTADO_SIGLA"));
    e->setCEP(t("CEP"));
    e->setReferencia(t("REFERENCIA"));
    e->setContato(t("CONTATO"));
    e->setTelefone(t("TELEFONE"));
    return e;
}

std::unique_ptr<TListaEnderecos> TEnderecosData::GetEnderecos(int aClienteId)
{
    qrEndList.close();
    qrEndList.MacroByName(QStringLiteral("Condition1"))
        .setAsString(QStringLiteral("en.Cliente_ID = ") + QString::number(aClienteId));
    qrEndList.open();
    // Declared after the open, so the query is closed on the nullptr return, the normal return and
    // an exception while reading.
    const Fechar fechar{qrEndList};
    if (qrEndList.isEmpty())
        return nullptr;
    auto lista = std::make_unique<TListaEnderecos>();
    for (qrEndList.first(); !qrEndList.eof(); qrEndList.next()) {
        std::unique_ptr<TznEndereco> e = enderecoDaLinha(qrEndList);
        const int id = e->ID();
        (*lista)[id] = std::move(e);
    }
    return lista;
}

std::unique_ptr<TznEndereco> TEnderecosData::GetEnderecoDeCliente(int aClienteId, TTipoUsoEndereco aTipoUso)
{
    const QString doCliente = QStringLiteral("en.cliente_id = ") + QString::number(aClienteId);
    // Runs the query for one condition and converts the row the cursor stands on after opening.
    // The address is built before the guard closes the query, because the return value is made
    // before locals are destroyed.
    auto primeiro = [this](const QString &aCondicao) -> std::unique_ptr<TznEndereco> {
        qrEndCliente.close();
        qrEndCliente.MacroByName(QStringLiteral("Condition1")).setAsString(aCondicao);
        qrEndCliente.open();
        const Fechar fechar{qrEndCliente};
        return qrEndCliente.isEmpty() ? nullptr : enderecoDaLinha(qrEndCliente);
    };
    const QString uso = condicaoDoUso(aTipoUso);
    // For payee 7 and tueEntrega the first search asks for "( en.cliente_id = 7) and (...)" with
    // the label patterns; only when it finds nothing does the second search use the payee
    // condition alone.
    if (!uso.isEmpty())
        if (std::unique_ptr<TznEndereco> e = primeiro(QStringLiteral("( ") + doCliente + QStringLiteral(") and ") + uso))
            return e;
    return primeiro(doCliente);
}

std::unique_ptr<TznEstado> TEnderecosData::FindEstadoById(int anId)
{
    return estadoDe(ConsultarLinhas(SqlEstado + QStringLiteral("ID = :p"), {{QStringLiteral("p"), anId}}));
}

// A text longer than its column matches no row (and would make the engine refuse the value).
std::unique_ptr<TznEstado> TEnderecosData::FindEstadoBySigla(const QString &aSigla)
{
    if (aSigla.size() > TamanhoSigla)
        return nullptr;
    return estadoDe(ConsultarLinhas(SqlEstado + QStringLiteral("SIGLA = :p"), {{QStringLiteral("p"), aSigla}}));
}

std::unique_ptr<TznCidade> TEnderecosData::FindCidadeByID(int anId)
{
    return cidadeDe(ConsultarLinhas(SqlCidade + QStringLiteral("cid.ID = :p"), {{QStringLiteral("p"), anId}}));
}

std::unique_ptr<TznCidade> TEnderecosData::FindCidadeByCodIBGE(const QString &aCodigo)
{
    // Same guard as in FindEstadoBySigla: a code of 11 characters returns nullptr before any query
    // runs.
    if (aCodigo.size() > TamanhoCodIBGE)
        return nullptr;
    return cidadeDe(
        ConsultarLinhas(SqlCidade + QStringLiteral("cid.CODIGO_IBGE = :p"), {{QStringLiteral("p"), aCodigo}}));
}
