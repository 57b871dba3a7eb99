/*
 * Reads, edits, deletes, searches and imports the payees of the CLIENTE table, with their
 * addresses, telephones and attachments. The constructor gives each dataset its statement,
 * calculated fields and posting rules; the methods then set a macro or parameter and open it.
 * Adding and editing share one path: open the record, show an editor through the registered dialog
 * handlers, write the cached changes in one go, discard the buffers and reload the open list.
 * qrCliente and qrEnderecos are shared by add, edit, delete and import, so starting one of these
 * drops whatever another left unsaved. Lists and pickers have datasets of their own, and some
 * look-ups leave their query open for the caller to read.
 */
#include "contacts/TClienteData.h"

#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "base/kxFuncAuxUtils.h"
#include "base/znDialogs.h"
#include "contacts/TAnexosData.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "import/TznCSVFileParser.h"
#include "import/TznImporterController.h"

#include <QDateTime>
#include <QSet>

// Points at the most recently constructed instance. The constructor sets it and the destructor
// clears it, so it is null before the module is created and after it is gone.
TClienteData *ClienteData = nullptr;

namespace {

// The dialog handlers, shared by all instances because SetDialogos is static. A handler may be
// empty: each use tests it first and takes a missing one as a cancelled dialog.
TDialogosCliente g_dialogos;

// The name under which AnexosData is asked for a payee's attachments, for both writing and closing
// them. SqlExcluirAnexosCliente spells the same table out again, so the two must change together.
const QString TabelaAnexosCliente = QStringLiteral("CLIENTE_ANEXOS");
// Display text used by listCalcFields for a category, city or state that is missing or empty. It
// goes into calculated fields and is not written to a table.
const QString NaoInformado = QStringLiteral("<não informado>");

// Every column the payee editors and imports write, in the table's order.
const QStringList ColunasCliente = {
    QStringLiteral("ID"), QStringLiteral("TIPO_CLIENTE"), QStringLiteral("TIPO_PESSOA"),
    QStringLiteral("CATEGORIA_ID"), QStringLiteral("POTENCIAL_ID"), QStringLiteral("INATIVO"),
    QStringLiteral("IMPORTADO"), QStringLiteral("NOME"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CPF"),
    QStringLiteral("RG"), QStringLiteral("NASCIMENTO"), QStringLiteral("SEXO"), QStringLiteral("CNPJ"),
    QStringLiteral("INSCESTADUAL"), QStringLiteral("INSCMUNICIPAL"), QStringLiteral("OPCAOSIMPLES"),
    QStringLiteral("EMPRESA"), QStringLiteral("CONTATO"), QStringLiteral("TELEFONE"), QStringLiteral("CELULAR"),
    QStringLiteral("TELEFONE_OUTRO"), QStringLiteral("EMAIL"), QStringLiteral("WEB"), QStringLiteral("ENVIA_MAIL"),
    QStringLiteral("CEP"), QStringLiteral("CIDADE_ID"), QStringLiteral("ENDERECO"), QStringLiteral("ENDERECO_NUM"),
    QStringLiteral("ENDERECO_COMP"), QStringLiteral("BAIRRO"), QStringLiteral("BANCO_ID"),
    QStringLiteral("TIPOCONTA_ID"), QStringLiteral("NUM_CONTA"), QStringLiteral("DIG_NUM_CONTA"),
    QStringLiteral("NUM_AGENCIA"), QStringLiteral("DIG_NUM_AGENCIA"), QStringLiteral("CARGO_ID"),
    QStringLiteral("ADMISSAO"), QStringLiteral("DEMISSAO"), QStringLiteral("SALARIO"), QStringLiteral("PIS"),
    QStringLiteral("CTPS"), QStringLiteral("TIT_ELEITORAL"), QStringLiteral("RESERVISTA"), QStringLiteral("MAE"),
    QStringLiteral("PAI"), QStringLiteral("NATURALIDADE"), QStringLiteral("NACIONALIDADE"),
    QStringLiteral("ESTADO_CIVIL"), QStringLiteral("CONJUGE"), QStringLiteral("NASC_CONJUGE"),
    QStringLiteral("DEPENDENTES"), QStringLiteral("OBSERVACOES"), QStringLiteral("CRIADO"),
    QStringLiteral("ATUALIZADO"), QStringLiteral("LIMITE_CRED"), QStringLiteral("SIT_CRED_ID"),
    QStringLiteral("TIPO_CONTRIBUINTE"), QStringLiteral("PAIS_CODIGO"), QStringLiteral("PLANCONTA_ID"),
    QStringLiteral("CCUSTO_ID"), QStringLiteral("REGRA_FISCAL_ID"), QStringLiteral("INSCSUFRAMA"),
    QStringLiteral("TIPO1"), QStringLiteral("TIPO2"), QStringLiteral("TIPO3"), QStringLiteral("TIPO4"),
    QStringLiteral("TIPO5"), QStringLiteral("TIPO6"), QStringLiteral("TIPO7"), QStringLiteral("TAB_PRECO_ID"),
    QStringLiteral("TRANSP_ID"), QStringLiteral("VENDEDOR_ID"), QStringLiteral("TIPO_CERTIFICADO"),
    QStringLiteral("CODIGO_CERTIFICADO"), QStringLiteral("USA_SIS_TORA"), QStringLiteral("SIS_TORA_PROVEDOR"),
    QStringLiteral("SIS_TORA_TOKEN"), QStringLiteral("COD_EMISSOR"), QStringLiteral("EMISSOR_GID"),
    QStringLiteral("NUM_LICENCA"), QStringLiteral("TEM_CONTA"), QStringLiteral("TEM_COMISSAO"),
    QStringLiteral("REGRA_COM_GID"), QStringLiteral("VENDE_COM_AG"), QStringLiteral("INFO_ADD_PED"),
    QStringLiteral("PIX_TIPO"), QStringLiteral("PIX_CHAVE"), QStringLiteral("PDV_FAV")};

// Builds the editing select from ColunasCliente, so that reading, inserting and updating share one
// list of columns. Conditions put in Condition1 must use the alias cli, as in "cli.id = 5", and
// the macro has to be set before the query is opened.
QString sqlCliente()
{
    QStringList cols;
    for (const QString &c : ColunasCliente)
        cols << QStringLiteral("cli.") + c;
    return QStringLiteral("select ") + cols.join(QStringLiteral(", "))
        + QStringLiteral("\nfrom CLIENTE cli\nwhere %Condition1");
}

// Builds the three write statements from the same list. A column such as NOME gives ":NOME" among
// the insert values and "NOME = :NOME" in the update. The row is found by OLD_ID, the key as it
// was read. A column added to ColunasCliente is therefore read and written without a change here,
// but it must exist in the table.
TUpdateSQL updateCliente()
{
    QStringList valores, atribuicoes;
    for (const QString &c : ColunasCliente) {
        valores << QLatin1Char(':') + c;
        // An update leaves the creation stamp and the import mark alone.
        if (c != QLatin1String("ID") && c != QLatin1String("CRIADO") && c != QLatin1String("IMPORTADO"))
            atribuicoes << c + QStringLiteral(" = :") + c;
    }
    return TUpdateSQL(QStringLiteral("insert into CLIENTE (") + ColunasCliente.join(QStringLiteral(", "))
                          + QStringLiteral(")\nvalues (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      QStringLiteral("update CLIENTE set ") + atribuicoes.join(QStringLiteral(", "))
                          + QStringLiteral("\nwhere ID = :OLD_ID"),
                      QStringLiteral("delete from CLIENTE where ID = :OLD_ID"));
}

// The addresses of one payee for the editor. The city is joined with left joins so that an address
// without a city is still listed. CIDADE_NOME and ESTADO_SIGLA are there to be shown; UpdEnderecos
// leaves them out because they belong to other tables.
const QString SqlEnderecos = QStringLiteral(
    "select e.ID, e.CLIENTE_ID, e.NOME, e.LOGRADOURO, e.NUMERO, e.COMPLEMENTO, e.BAIRRO, e.CEP, e.CIDADE_ID,\n"
    "  e.REFERENCIA, e.CONTATO, e.TELEFONE, cid.NOME as CIDADE_NOME, uf.SIGLA as ESTADO_SIGLA\n"
    "from ENDERECOS e\n"
    "left join CIDADE cid on cid.ID = e.CIDADE_ID\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n"
    "where e.CLIENTE_ID = :pClienteId\n"
    "order by e.ID");
// Writes the columns of ENDERECOS itself and none of the joined ones. A new column must be added
// to the insert, to the update and to SqlEnderecos, since here the lists are written by hand.
const TUpdateSQL UpdEnderecos(
    QStringLiteral("insert into ENDERECOS (ID, CLIENTE_ID, NOME, LOGRADOURO, NUMERO, COMPLEMENTO, BAIRRO, CEP,\n"
                   "  CIDADE_ID, REFERENCIA, CONTATO, TELEFONE)\n"
                   "values (:ID, :CLIENTE_ID, :NOME, :LOGRADOURO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CEP,\n"
                   "  :CIDADE_ID, :REFERENCIA, :CONTATO, :TELEFONE)"),
    QStringLiteral("update ENDERECOS set CLIENTE_ID = :CLIENTE_ID, NOME = :NOME, LOGRADOURO = :LOGRADOURO,\n"
                   "  NUMERO = :NUMERO, COMPLEMENTO = :COMPLEMENTO, BAIRRO = :BAIRRO, CEP = :CEP,\n"
                   "  CIDADE_ID = :CIDADE_ID, REFERENCIA = :REFERENCIA, CONTATO = :CONTATO, TELEFONE = :TELEFONE\n"
                   "where ID = :OLD_ID"),
    QStringLiteral("delete from ENDERECOS where ID = :OLD_ID"));

// A telephone is tied to its owner by the pair TIPO_ORIGEM and ORIGEM_ID rather than by a payee
// column, so a filter needs both: the same ORIGEM_ID may occur under another TIPO_ORIGEM.
const QString SqlTelefones = QStringLiteral(
    "select ID, TIPO_ORIGEM, ORIGEM_ID, DESCRICAO, NUMERO from TELEFONES\nwhere %Condition1");
const TUpdateSQL UpdTelefones(
    QStringLiteral("insert into TELEFONES (ID, TIPO_ORIGEM, ORIGEM_ID, DESCRICAO, NUMERO)\n"
                   "values (:ID, :TIPO_ORIGEM, :ORIGEM_ID, :DESCRICAO, :NUMERO)"),
    QStringLiteral("update TELEFONES set TIPO_ORIGEM = :TIPO_ORIGEM, ORIGEM_ID = :ORIGEM_ID,\n"
                   "  DESCRICAO = :DESCRICAO, NUMERO = :NUMERO\nwhere ID = :OLD_ID"),
    QStringLiteral("delete from TELEFONES where ID = :OLD_ID"));

// The payees screen's list: the payee's own columns, walked along the index on NOME, so the
// rows are never sorted whole. The category, the credit situation and the first address
// (the lowest id) with its city and state are calculated fields from the look-ups below,
// read once per opening: joined per payee they cost the engine more than the list itself.
const QString SqlListCliente = QStringLiteral(
    "select cli.ID, cli.TIPO_CLIENTE, cli.TIPO_PESSOA, cli.NOME, cli.RAZAO_SOCIAL, cli.EMPRESA, cli.CPF, cli.RG,\n"
    "  cli.CNPJ, cli.INSCESTADUAL, cli.INSCMUNICIPAL, cli.OPCAOSIMPLES, cli.CONTATO, cli.TELEFONE, cli.CELULAR,\n"
    "  cli.TELEFONE_OUTRO, cli.EMAIL, cli.WEB, cli.INATIVO, cli.IMPORTADO, cli.TIPO1, cli.TIPO2, cli.TIPO3,\n"
    "  cli.TIPO4, cli.TIPO5, cli.TIPO6, cli.TIPO7, cli.CATEGORIA_ID, cli.SIT_CRED_ID, cli.LIMITE_CRED,\n"
    "  cli.NASCIMENTO, cli.CRIADO, cli.ATUALIZADO,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as NOMESTR\n"
    "from CLIENTE cli\n"
    "where %Condition1\n"
    "order by cli.NOME");
// Read whole by lerTabelasDaLista into a table keyed by ID, with column 0 as the key and column 1
// as the text. The credit situations below are read the same way.
const QString SqlListCategorias = QStringLiteral("select ID, DESCRICAO from CATEGORIA_CLI");
const QString SqlListSitCredito = QStringLiteral("select ID, DESCRICAO from SIT_CREDITO");
// Every address in one pass, for a list of many payees; a few payees' addresses by their
// ids (SqlListEnderecosDe + the batch of ids).
const QString SqlListEnderecos = QStringLiteral(
    "select e.CLIENTE_ID, e.ID, e.LOGRADOURO, e.NUMERO, e.COMPLEMENTO, e.BAIRRO, e.CEP, e.CIDADE_ID\n"
    "from ENDERECOS e");
// The trailing "in " is left open on purpose: lerPorIds appends the bracketed list of parameters.
// It is built from SqlListEnderecos, so it must stay below it in this file, as constants are
// initialised in the order they are written.
const QString SqlListEnderecosDe = SqlListEnderecos + QStringLiteral("\nwhere e.CLIENTE_ID in ");
// Also ends in "in " for lerPorIds. The columns are read by position: 0 is the city's id, 1 its
// name and 2 the state's abbreviation. The left join keeps a city whose state is missing.
const QString SqlListCidadesDe = QStringLiteral(
    "select cid.ID, cid.NOME, uf.SIGLA from CIDADE cid\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n"
    "where cid.ID in ");
// From this many payees on, reading every address is cheaper than looking them up by id.
constexpr int ListaVarrerEnderecos = 2000;
// Ids bound per run of a look-up by ids; unused places are bound to null, which matches nothing.
constexpr int IdsPorLote = 100;

// The columns a picker or a look-up needs: names either way round, the document of the
// person kind, the row's own address with city, state, IBGE codes and country, the credit
// situation and the suggestions.
const QString ColunasViewCliente = QStringLiteral(
    "cli.ID, cli.NOME, cli.RAZAO_SOCIAL,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as NOMESTR,\n"
    "  case when cli.RAZAO_SOCIAL is null or cli.RAZAO_SOCIAL = '' then cli.NOME else cli.RAZAO_SOCIAL end"
    " as NOMESTRRS,\n"
    "  case when cli.TIPO_PESSOA = 1 then cli.CNPJ else cli.CPF end as CPFSTR,\n"
    "  cli.TIPO_PESSOA, cli.TIPO_CLIENTE, cli.TIPO1, cli.TIPO2, cli.TIPO3, cli.TIPO4, cli.CPF, cli.CNPJ, cli.RG,\n"
    "  cli.INSCESTADUAL, cli.TELEFONE, cli.CELULAR, cli.EMAIL, cli.WEB, cli.CONTATO, cli.ENDERECO,\n"
    "  cli.ENDERECO_NUM, cli.ENDERECO_COMP, cli.BAIRRO, cli.CEP, cli.CIDADE_ID, cid.NOME as CIDADE_NOME,\n"
    "  cid.CODIGO_IBGE as CIDADE_IBGE, uf.SIGLA as ESTADO_SIGLA, uf.CODIGO_IBGE as ESTADO_IBGE,\n"
    "  cli.PAIS_CODIGO, pais.NOME as PAIS_NOME, cli.SIT_CRED_ID, sit.DESCRICAO as SIT_CREDITO,\n"
    "  cli.PLANCONTA_ID, cli.CCUSTO_ID, cli.INATIVO\n");
// Joins that go with ColunasViewCliente and the pickers. They are left joins, so a payee without a
// city, country or credit situation still appears, with nulls in those columns. The text relies on
// the alias cli and has to follow the from clause.
const QString JuncaoCidade = QStringLiteral(
    "left join CIDADE cid on cid.ID = cli.CIDADE_ID\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n"
    "left join PAIS pais on pais.CODIGO = cli.PAIS_CODIGO\n"
    "left join SIT_CREDITO sit on sit.ID = cli.SIT_CRED_ID\n");

// The same columns serve a whole list here and one payee in SqlViewOneCli. AbrirViewLastCli copies
// rows from the single form into its own table by field name, so a column renamed in
// ColunasViewCliente would silently stop being copied there.
const QString SqlViewCliente = QStringLiteral("select ") + ColunasViewCliente + QStringLiteral("from CLIENTE cli\n")
    + JuncaoCidade + QStringLiteral("where %Condition1\norder by cli.NOME");
// One payee by a bound id, with no macro, which is why it is set with setSQL rather than setHSQL.
const QString SqlViewOneCli = QStringLiteral("select ") + ColunasViewCliente + QStringLiteral("from CLIENTE cli\n")
    + JuncaoCidade + QStringLiteral("where cli.ID = :pId");
// Any of the columns, lower-cased, contains the pattern pTexto. The pattern is cast to one
// type: otherwise each use would take the width of its column and a longer text would fail.
QString contem(const QStringList &aColunas)
{
    // For two columns the result has the shape "(lower(cli.NOME) like cast(:pTexto as
    // varchar(302)) or lower(cli.RAZAO_SOCIAL) like cast(...))". The outer brackets matter because
    // the caller puts " and " before it. The width of 302 leaves 300 characters of text beside the
    // two wildcards padraoPesquisa adds. The column is lower-cased here and the pattern there,
    // which makes the search ignore case.
    QStringList partes;
    for (const QString &c : aColunas)
        partes << QStringLiteral("lower(") + c + QStringLiteral(") like cast(:pTexto as varchar(302))");
    return QStringLiteral("(") + partes.join(QStringLiteral("\n    or ")) + QLatin1Char(')');
}

// The pickers: CPFStr is calculated here. The search text reaches the statement only as a
// parameter (a pattern with wildcards); Condition1 carries the kind rules only. Each search
// has a statement of its own: the engine would test the full search's columns on every row
// even when told they do not count. The rows found are put in order on their sort columns
// and id alone and then joined to the rest (a left join, so the sorted rows lead): the
// engine sorts whole rows, which for these wide ones took longer than the search itself.
QString sqlSelCliente(const QString &aPesquisa, bool aPesquisaCidade = false)
{
    // The inner select named k finds and orders the payees; the outer one fetches the wide columns
    // by id. The city join enters the inner select only when aPesquisaCidade is set, which a
    // search on cid.NOME needs, as the outer cid is not visible there. With an empty aPesquisa the
    // statement has no pTexto parameter, so nothing may be bound to it.
    return QStringLiteral(
        "select cli.ID, cli.NOME, cli.RAZAO_SOCIAL,\n"
        "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as NOMESTR,\n"
        "  case when cli.RAZAO_SOCIAL is null or cli.RAZAO_SOCIAL = '' then cli.NOME else cli.RAZAO_SOCIAL end"
        " as NOMESTRRS,\n"
        "  cli.TIPO_PESSOA, cli.TIPO_CLIENTE, cli.TIPO1, cli.TIPO2, cli.TIPO3, cli.TIPO4, cli.TELEFONE, cli.EMAIL,\n"
        "  cli.CONTATO, cli.WEB, cli.SIT_CRED_ID, sit.DESCRICAO as SIT_CREDITO, cli.CPF, cli.CNPJ, cli.INSCESTADUAL,\n"
        "  cli.ENDERECO, cli.ENDERECO_NUM, cli.ENDERECO_COMP, cli.BAIRRO, cli.CEP, cli.CIDADE_ID,\n"
        "  cid.NOME as CIDADE_NOME, cid.CODIGO_IBGE as CIDADE_IBGE, uf.SIGLA as ESTADO_SIGLA,\n"
        "  uf.CODIGO_IBGE as ESTADO_IBGE, cli.PAIS_CODIGO, pais.NOME as PAIS_NOME, cli.PLANCONTA_ID, cli.CCUSTO_ID,\n"
        "  cli.INATIVO, cli.RG, cli.CELULAR, cli.TELEFONE_OUTRO, cli.EMPRESA\n"
        "from (select cli.ID, cli.TIPO_CLIENTE, cli.TIPO_PESSOA, cli.NOME from CLIENTE cli\n")
        + (aPesquisaCidade ? QStringLiteral("  left join CIDADE cid on cid.ID = cli.CIDADE_ID\n") : QString())
        + QStringLiteral("  where %Condition1") + (aPesquisa.isEmpty() ? QString() : QStringLiteral(" and ") + aPesquisa)
        + QStringLiteral("\n  order by cli.TIPO_CLIENTE, cli.TIPO_PESSOA, cli.NOME) k\n"
                         "left join CLIENTE cli on cli.ID = k.ID\n")
        + JuncaoCidade;
}

// The list picker: name and registered name.
const QString SqlSelClienteFin = sqlSelCliente(contem({QStringLiteral("cli.NOME"), QStringLiteral("cli.RAZAO_SOCIAL")}));
// The full search: also documents, contacts, telephones, CEP and the city's name.
const QString SqlSelClienteExt = sqlSelCliente(contem(
    {QStringLiteral("cli.NOME"), QStringLiteral("cli.RAZAO_SOCIAL"), QStringLiteral("cli.CPF"), QStringLiteral("cli.RG"),
     QStringLiteral("cli.CNPJ"), QStringLiteral("cli.INSCESTADUAL"), QStringLiteral("cli.CONTATO"),
     QStringLiteral("cli.EMPRESA"), QStringLiteral("cli.WEB"), QStringLiteral("cli.EMAIL"), QStringLiteral("cli.TELEFONE"),
     QStringLiteral("cli.TELEFONE_OUTRO"), QStringLiteral("cli.CELULAR"), QStringLiteral("cli.CEP"),
     QStringLiteral("cid.NOME")}),
    true);
// "Mostrar Todos" and a payee by its id: no text.
const QString SqlSelClienteTodos = sqlSelCliente(QString());

// Whoever may act as a seller: all payees of type 2, and those of type 0 whose TIPO3 flag is set.
// The brackets keep the flag tied to type 0.
const QString SqlViewVendedor = QStringLiteral(
    "select cli.ID, cli.NOME, cli.RAZAO_SOCIAL,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as NOMESTR,\n"
    "  cli.TIPO_CLIENTE, cli.TIPO_PESSOA, cli.INATIVO\n"
    "from CLIENTE cli\n"
    "where cli.TIPO_CLIENTE = 2 or (cli.TIPO_CLIENTE = 0 and cli.TIPO3 = 1)\n"
    "order by cli.NOME");
// Payees of type 0 with the TIPO4 flag. Inactive ones are listed too, with INATIVO among the
// columns so that a screen can tell them apart.
const QString SqlViewTransportadora = QStringLiteral(
    "select cli.ID, cli.NOME, cli.RAZAO_SOCIAL, cli.TIPO_PESSOA, cli.CPF, cli.CNPJ, cli.ENDERECO,\n"
    "  cli.ENDERECO_NUM, cli.ENDERECO_COMP, cli.BAIRRO, cli.INATIVO\n"
    "from CLIENTE cli\n"
    "where cli.TIPO_CLIENTE = 0 and cli.TIPO4 = 1\n"
    "order by cli.NOME");

// One address at most: "first 1" together with the order by id picks the lowest id, the same rule
// the payee list uses. The address's own name is returned as END_NOME because NOME is taken by the
// payee. The join to CLIENTE means a payee without addresses gives no row at all, not a row with
// an empty address.
const QString SqlClienteEnd = QStringLiteral(
    "select first 1 e.ID, e.NOME as END_NOME, e.LOGRADOURO, e.NUMERO, e.COMPLEMENTO, e.BAIRRO, e.CEP,\n"
    "  e.CIDADE_ID, e.REFERENCIA, e.CONTATO, e.TELEFONE, cid.NOME as CIDADE, cid.CODIGO_IBGE as CIDADE_IBGE,\n"
    "  uf.SIGLA as UF, uf.NOME as ESTADO_NOME, uf.CODIGO_IBGE as ESTADO_IBGE, cli.NOME, cli.RAZAO_SOCIAL,\n"
    "  cli.TIPO_PESSOA, cli.TIPO_CLIENTE\n"
    "from ENDERECOS e\n"
    "join CLIENTE cli on cli.ID = e.CLIENTE_ID\n"
    "left join CIDADE cid on cid.ID = e.CIDADE_ID\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n"
    "where e.CLIENTE_ID = :pID\n"
    "order by e.ID");
// The identity part of FindPessoa; the address comes from SqlClienteEnd in a second query, so a
// payee without an address is still found.
const QString SqlFindCliente = QStringLiteral(
    "select ID, TIPO_PESSOA, TIPO_CLIENTE, NOME, RAZAO_SOCIAL, CPF, RG, CNPJ, INSCESTADUAL, EMPRESA\n"
    "from CLIENTE where ID = :pId");

// The same columns and joins as SqlEnderecos, but filtered by a macro and used for showing, so
// opening it does not disturb the addresses being edited.
const QString SqlEndList = QStringLiteral(
    "select e.ID, e.CLIENTE_ID, e.NOME, e.LOGRADOURO, e.NUMERO, e.COMPLEMENTO, e.BAIRRO, e.CEP, e.CIDADE_ID,\n"
    "  e.REFERENCIA, e.CONTATO, e.TELEFONE, cid.NOME as CIDADE_NOME, uf.SIGLA as ESTADO_SIGLA\n"
    "from ENDERECOS e\n"
    "left join CIDADE cid on cid.ID = e.CIDADE_ID\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n"
    "where %Condition1\n"
    "order by e.ID");

// Recently used payees: the distinct payees of a movement table, newest movement first.
const QString SqlViewLastCli = QStringLiteral(
    "select first 20 cli.ID, max(mov.%OrderField ) as ULTIMO\n"
    "from %TableName mov\n"
    "join CLIENTE cli on cli.ID = mov.%ClienteField \n"
    "where %Condition1 \n"
    "group by cli.ID, cli.NOME\n"
    "order by 2 desc, cli.NOME");
// Stands in for the recently used payees when the movement table yields none: the 20 highest ids.
const QString SqlViewCliente10 = QStringLiteral("select first 20 cli.ID from CLIENTE cli order by cli.ID desc");

// A null INATIVO counts as active; a plain "INATIVO = 0" would drop those rows, since a comparison
// with null is not true.
const QString SqlViewCliFav = QStringLiteral(
    "select ID, NOME, RAZAO_SOCIAL, TIPO_PESSOA from CLIENTE\n"
    "where PDV_FAV = 1 and (INATIVO is null or INATIVO = 0)\n"
    "order by NOME");
const QString SqlViewEmissorLic = QStringLiteral("select GID, TIPO, NOME, COD_LABEL from EMISSOR_LIC order by NOME");

// Column 0 is the city and column 1 the state, read by position in the calculated address text.
// The left join gives the city even when it has no state.
const QString SqlCidadeEstado = QStringLiteral(
    "select cid.NOME, uf.SIGLA from CIDADE cid left join ESTADO uf on uf.ID = cid.ESTADO_ID where cid.ID = :pId");
// GetClienteNome and GetClienteRazaoSocial read this by position, NOME at 0 and RAZAO_SOCIAL at 1,
// each taking the other column as its fallback.
const QString SqlClienteNome = QStringLiteral("select NOME, RAZAO_SOCIAL from CLIENTE where ID = :pId");
// One statement for several single-value getters, which read it by position: 0 TIPO_PESSOA, 1
// TAB_PRECO_ID, 2 USA_SIS_TORA, 3 SIS_TORA_TOKEN, 4 TEM_COMISSAO, 5 REGRA_COM_GID. New columns
// belong at the end; one inserted earlier would shift the values those getters return.
const QString SqlCampoCliente = QStringLiteral(
    "select TIPO_PESSOA, TAB_PRECO_ID, USA_SIS_TORA, SIS_TORA_TOKEN, TEM_COMISSAO, REGRA_COM_GID\n"
    "from CLIENTE where ID = :pId");
// Counts the whole table, inactive payees included, because PrepareViewCliente uses it to judge
// how long the full list would be.
const QString SqlClienteCount = QStringLiteral("select count(*) from CLIENTE");
// By NOME; a payee without NOME (a company made from a registered name) by RAZAO_SOCIAL.
const QString SqlBuscaPorNome = QStringLiteral(
    "select first 1 ID from CLIENTE\n"
    "where NOME = :pNome or ((NOME is null or NOME = '') and RAZAO_SOCIAL = :pNome)\n"
    "order by ID");

// The open-schedule check: only schedules on an account that are neither settled nor
// cancelled keep a payee.
const QString SqlProgAbertaCliente = QStringLiteral(
    "select first 1 1 from PROGRAMACAO\n"
    "where CLIENTE_ID = :pId and CONTA_ID is not null and STATUS <> 1 and STATUS <> 2");
// Removes the schedules that do not keep a payee: those without an account and those with status 1
// or 2. It relies on ExcluirCliente having run SqlProgAbertaCliente first.
const QString SqlExcluirProgCliente = QStringLiteral(
    "delete from PROGRAMACAO where CLIENTE_ID = :pId and (CONTA_ID is null or STATUS = 1 or STATUS = 2)");
const QString SqlExcluirAnexosCliente = QStringLiteral("delete from CLIENTE_ANEXOS where REL_ID = :pId");
const QString SqlExcluirEnderecosCliente = QStringLiteral("delete from ENDERECOS where CLIENTE_ID = :pId");

// Tables and columns the recently-used list may read.
const QStringList TabelasMovimento = {QStringLiteral("lancamentos"), QStringLiteral("programacao"),
                                      QStringLiteral("transferencia"), QStringLiteral("recibo")};
// Kept in lower case because identificadorPermitido lower-cases a name before looking it up here;
// an entry with a capital letter would never match.
const QStringList CamposMovimento = {QStringLiteral("data"), QStringLiteral("vencimento"), QStringLiteral("id"),
                                     QStringLiteral("criado"), QStringLiteral("cliente_id"),
                                     QStringLiteral("responsavel_id")};

// Short access by name for the many field assignments below. The reference belongs to the dataset
// and must not be kept once its fields are rebuilt.
TField &campo(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }
QString texto(TDataSet &ds, const char *aNome) { return campo(ds, aNome).asString(); }
// Fits the statements whose parameter is called pId. A statement with another parameter name needs
// a map of its own, as BuscaClienteOuCadastra builds for pNome.
QVariantMap idParam(int anId) { return {{QStringLiteral("pId"), anId}}; }

// Controls stay frozen while a dataset is rebuilt, and are released also on error.
struct ControlesCongelados
{
    TDataSet &ds;
    explicit ControlesCongelados(TDataSet &d) : ds(d) { ds.disableControls(); }
    ~ControlesCongelados() { ds.enableControls(); }
};

// Closes a dataset and drops everything unsaved in it. The record still being typed is cancelled
// first, then the posted but unwritten changes in the cache, and only then is the dataset closed.
// A closed dataset is left alone, so it can be called repeatedly, as the error paths do.
void descartar(TDataSet &ds)
{
    if (!ds.active())
        return;
    if (ds.state() == dsEdit || ds.state() == dsInsert)
        ds.cancel();
    ds.cancelUpdates();
    ds.close();
}

// Releases the attachments loaded for one payee. The test for a positive id covers callers that
// fail before an id was drawn and still hold -1, and the null test covers a program running
// without the attachments module.
void fecharAnexos(int anId)
{
    if (AnexosData && anId > 0)
        AnexosData->FecharAnexos(TabelaAnexosCliente, anId);
}

// "99999-999" for the eight digits the editors store; anything else as it is.
QString cepExibicao(const QString &aCep)
{
    // "12345678" becomes "12345-678". A value already holding the hyphen has nine characters,
    // fails the size test and is returned unchanged, so applying it twice does no harm.
    if (aCep.size() == 8 && std::all_of(aCep.begin(), aCep.end(), [](QChar c) { return c.isDigit(); }))
        return aCep.left(5) + QLatin1Char('-') + aCep.mid(5);
    return aCep;
}

// Street, ", ", number, two blanks, complement, CR LF, district, " - ", city, " - ",
// state; "" when the street is empty.
QString enderecoLinhas(const QString &aRua, const QString &aNumero, const QString &aComplemento,
                       const QString &aBairro, const QString &aCidade, const QString &aUF)
{
    if (aRua.isEmpty())
        return QString();
    // Only the street decides whether there is a text at all. Other empty parts keep their
    // separators, so the layout is fixed: the street line before CR LF and the district, city and
    // state after it.
    return aRua + QStringLiteral(", ") + aNumero + QStringLiteral("  ") + aComplemento + QStringLiteral("\r\n")
        + aBairro + QStringLiteral(" - ") + aCidade + QStringLiteral(" - ") + aUF;
}

// Only the characters of the alphabet buttons reach a condition.
const QString CaracteresFiltro = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789()@!$&-* ");

// Turns the letters of an alphabet button into an SQL condition. For "ab" it gives " and ("
// followed by four alternatives: nome or razao_social starting with a, and either starting with b.
// The text begins with " and ", so it must be appended to a condition that already exists.
QString condicaoIniciais(const QString &aStartChars)
{
    QStringList alternativas;
    for (const QChar ch : aStartChars) {
        // Accents and case are removed before the check, so "Á" is looked for as "a". The size
        // test is needed as well as the whitelist: contains() is true for an empty string, which
        // would produce the pattern '%' and match everything. The character goes straight into the
        // SQL text, and the whitelist holds neither the quote nor the wildcards % and _.
        const QString c = RemoverAcentos(QString(ch)).toLower();
        if (c.size() != 1 || !CaracteresFiltro.contains(c))
            continue;
        alternativas << QStringLiteral("( lower( cli.nome ) like '") + c + QStringLiteral("%' )")
                + QStringLiteral(" or ( lower( cli.razao_social ) like '") + c + QStringLiteral("%' )");
    }
    // No usable character means no filter, so an empty aStartChars lists everything the main
    // condition allows.
    if (alternativas.isEmpty())
        return QString();
    return QStringLiteral(" and (") + alternativas.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Table and column names cannot be bound as parameters, so they are substituted into the statement
// as text, and this check decides what may be. The name is compared trimmed and in lower case, and
// that normalised form is returned: " Lancamentos " comes back as "lancamentos". A name outside
// the list raises an error that quotes it as given.
QString identificadorPermitido(const QString &aNome, const QStringList &aPermitidos)
{
    const QString n = aNome.trimmed().toLower();
    if (!aPermitidos.contains(n))
        throw fb::Error(QStringLiteral("Nome não permitido na lista de favorecidos recentes: ") + aNome);
    return n;
}

} // namespace

// The data sources are tied to their datasets for the life of the object. The handlers set below
// capture this where they need it, which holds because the datasets are members and go away
// together with the object.
TClienteData::TClienteData(QObject *parent)
    : QObject(parent), dsCliente(&qrCliente), dsEnderecos(&qrEnderecos), dsListCliente(&qrListCliente),
      dsViewCliente(&qrViewCliente), dsSelCliente(&qrSelClienteFin), dsViewVendedor(&qrViewVendedor)
{
    setObjectName(QStringLiteral("TClienteData"));

    qrCliente.setObjectName(QStringLiteral("qrCliente"));
    // Set as a statement with macros, since each use supplies its own Condition1: one id for
    // editing, an impossible id for a new payee, or everything for an import.
    qrCliente.setHSQL(sqlCliente());
    updCliente = updateCliente();
    // The dataset is given the address of the update object, so it has to be a member rather than
    // a temporary.
    qrCliente.setUpdateObject(&updCliente);
    // Posts stay in memory until GravarDataSet or GravarDataSets writes them. This is what lets a
    // payee, its addresses and its attachments be saved together, and lets a cancelled editor
    // leave no trace.
    qrCliente.setCachedUpdates(true);
    qrCliente.addCalcField(QStringLiteral("TipoClienteStr"), ftString, 50);
    qrCliente.onCalcFields = [](TDataSet &ds) {
        const TField &tipo = campo(ds, "TIPO_CLIENTE");
        // A null type becomes -1, which the range test below rejects just like a number past the
        // end of TermoTipoCliente; both show as an empty text instead of reading outside the
        // table.
        const int t = tipo.isNull() ? -1 : tipo.asInteger();
        campo(ds, "TipoClienteStr").setAsString(t >= 0 && t < int(TermoTipoCliente.size()) ? TermoTipoCliente[size_t(t)]
                                                                                             : QString());
    };
    // Every writer's rule, imports included.
    qrCliente.beforePost = [](TDataSet &ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        // The part for new rows. An id or a type already chosen is kept, so novoRegistro's values
        // survive, while an import that sets neither gets a generated id and the type tcContato.
        // INATIVO is forced to 0 here whatever the caller assigned.
        if (ds.state() == dsInsert) {
            if (campo(ds, "ID").isNull())
                campo(ds, "ID").setAsInteger(ConexaoAtual().IdGenerator());
            if (campo(ds, "TIPO_CLIENTE").isNull())
                campo(ds, "TIPO_CLIENTE").setAsInteger(tcContato);
            campo(ds, "INATIVO").setAsInteger(0);
        }
        // A row not yet in the file is still being created.
        if (ds.state() == dsInsert || ds.updateStatus() == usInserted)
            campo(ds, "CRIADO").setAsDateTime(agora);
        // Stamped at each post, edits included. CRIADO above is set only while the row has not
        // been written yet, and the update statement leaves it out as well.
        campo(ds, "ATUALIZADO").setAsDateTime(agora);
    };

    qrEnderecos.setObjectName(QStringLiteral("qrEnderecos"));
    // Takes the payee as a parameter. pClienteId must be set before opening, and its value is used
    // again when a new address is posted.
    qrEnderecos.setSQL(SqlEnderecos);
    updEnderecos = UpdEnderecos;
    qrEnderecos.setUpdateObject(&updEnderecos);
    qrEnderecos.setCachedUpdates(true);
    qrEnderecos.addCalcField(QStringLiteral("EnderecoText"), ftString, 500);
    qrEnderecos.onCalcFields = [](TDataSet &ds) {
        // The city is read by its id: an editor may just have chosen it (a payee has few addresses).
        QString cidade, uf;
        const TField &cid = campo(ds, "CIDADE_ID");
        // An address without a city skips the query. A city id that finds no row leaves both texts
        // empty, and the separators in the address text stay.
        if (!cid.isNull()) {
            const QList<QVariantList> r = ConsultarLinhas(SqlCidadeEstado, idParam(cid.asInteger()));
            cidade = r.isEmpty() ? QString() : r.first().value(0).toString();
            uf = r.isEmpty() ? QString() : r.first().value(1).toString();
        }
        campo(ds, "EnderecoText")
            .setAsString(texto(ds, "LOGRADOURO") + QStringLiteral(", ") + texto(ds, "NUMERO") + QStringLiteral("\r\n")
                         + cidade + QStringLiteral(" - ") + uf + QStringLiteral(" - ") + cepExibicao(texto(ds, "CEP")));
    };
    qrEnderecos.beforePost = [this](TDataSet &ds) {
        // A new address row gets its id when it is posted. The test is for zero or less and not
        // just for null, so a placeholder id is replaced too.
        if (campo(ds, "ID").asInteger() <= 0)
            campo(ds, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        // The owner comes from the parameter the address query was opened with. novoRegistro sets
        // it to the new payee's id before opening, so addresses typed before the first save
        // already point to the right payee.
        if (campo(ds, "CLIENTE_ID").isNull())
            AtribuirId(campo(ds, "CLIENTE_ID"), qrEnderecos.paramByName(QStringLiteral("pClienteId")).asInteger());
    };

    qrTelefones.setObjectName(QStringLiteral("qrTelefones"));
    // Opened by FiltrarTelefones, which fills the macro; LimparFiltroTelefones puts back the
    // condition that lets everything through.
    qrTelefones.setHSQL(SqlTelefones);
    updTelefones = UpdTelefones;
    qrTelefones.setUpdateObject(&updTelefones);
    qrTelefones.setCachedUpdates(true);

    qrListCliente.setObjectName(QStringLiteral("qrListCliente"));
    qrListCliente.setHSQL(SqlListCliente);
    qrListCliente.addCalcField(QStringLiteral("TipoClienteStr"), ftString, 50);
    qrListCliente.addCalcField(QStringLiteral("CATEGORIA_NOME"), ftString, 100);
    qrListCliente.addCalcField(QStringLiteral("SIT_CREDITO"), ftString, 100);
    qrListCliente.addCalcField(QStringLiteral("ENDERECO_ID"), ftInteger);
    // The widths follow the address columns: ENDERECO_FULL needs 212 characters, 200 for
    // LOGRADOURO, 2 for ", " and 10 for NUMERO. A wider street or number must widen it too.
    for (const auto &[nome, tamanho] : {std::pair{"LOGRADOURO", 200}, {"NUMERO", 10}, {"COMPLEMENTO", 50},
                                        {"BAIRRO", 50}, {"CEP", 10}, {"ENDERECO_FULL", 212}, {"CIDADE_NOME", 100},
                                        {"UF_SIGLA", 15}, {"CIDADE_FULL", 105}})
        qrListCliente.addCalcField(QString::fromLatin1(nome), ftString, tamanho);
    // Three steps fill the calculated columns. Before opening, the small tables are read and the
    // old look-ups cleared; as each block of rows is loaded, its addresses and cities are read
    // together; then each row is calculated from memory, with no query per row.
    qrListCliente.beforeOpen = [this](TDataSet &) { lerTabelasDaLista(); };
    qrListCliente.beforeCalcLoaded = [this](TDataSet &ds, int aPrimeira, int aQuantas) {
        lerEnderecosDaLista(ds, aPrimeira, aQuantas);
    };
    qrListCliente.onCalcFields = [this](TDataSet &ds) { listCalcFields(ds); };

    qrViewCliente.setObjectName(QStringLiteral("qrViewCliente"));
    qrViewCliente.setHSQL(SqlViewCliente);
    qrViewOneCli.setObjectName(QStringLiteral("qrViewOneCli"));
    qrViewOneCli.setSQL(SqlViewOneCli);
    // Both queries give the same columns and calculated fields, so a screen can work with either.
    // The casts bring the two query types to one pointer type for the list.
    for (TDataSet *ds : {static_cast<TDataSet *>(&qrViewCliente), static_cast<TDataSet *>(&qrViewOneCli)}) {
        ds->addCalcField(QStringLiteral("Key"), ftString, 20);
        ds->addCalcField(QStringLiteral("TipoStr"), ftString, 50);
        ds->onCalcFields = [](TDataSet &d) {
            campo(d, "Key").setAsString(texto(d, "ID"));
            campo(d, "TipoStr").setAsString(TermoFavorecido);
        };
    }

    qrSelClienteFin.setObjectName(QStringLiteral("qrSelClienteFin"));
    qrSelClienteFin.setHSQL(SqlSelClienteFin);
    // Remembers which statement the picker holds, so that abrirSelCliente can tell whether it has
    // to be replaced.
    FSqlSelCliente = SqlSelClienteFin;
    qrSelClienteFin.addCalcField(QStringLiteral("Key"), ftString, 20);
    qrSelClienteFin.addCalcField(QStringLiteral("CPFStr"), ftString, 100);
    qrSelClienteFin.addCalcField(QStringLiteral("NomeCnpj"), ftString, 150);
    qrSelClienteFin.addCalcField(QStringLiteral("PreviewStr"), ftString, 300);
    qrSelClienteFin.addCalcField(QStringLiteral("TipoStr"), ftString, 50);
    // The fields are found on the first row of each opening: by name on every row they cost
    // more than the rest of the calculation.
    auto camposSel = std::make_shared<std::vector<TField *>>();
    // The two handlers share this list through the shared pointer. It is emptied before each
    // opening because the statement may have been exchanged since, and pointers found earlier may
    // no longer be the current fields.
    qrSelClienteFin.beforeOpen = [camposSel](TDataSet &) { camposSel->clear(); };
    qrSelClienteFin.onCalcFields = [camposSel](TDataSet &ds) {
        // These names are positions in the list built just below. The order of the enum and the
        // order of the names must stay the same, or a value would be read from or written to the
        // wrong field.
        enum { cTipoPessoa, cCpf, cCnpj, cId, cRazao, cTelefone, cEmail, cWeb, cInscEstadual, cKey, cTipoStr, cCpfStr,
               cNomeCnpj, cPreview };
        std::vector<TField *> &c = *camposSel;
        if (c.empty())
            for (const char *n : {"TIPO_PESSOA", "CPF", "CNPJ", "ID", "RAZAO_SOCIAL", "TELEFONE", "EMAIL", "WEB",
                                  "INSCESTADUAL", "Key", "TipoStr", "CPFStr", "NomeCnpj", "PreviewStr"})
                c.push_back(&campo(ds, n));
        // Anything other than tpPessoaFisica is treated as a company, as it is in FindPessoa and
        // ClientesFavoritos.
        const bool empresa = c[cTipoPessoa]->asInteger() != tpPessoaFisica;
        const QString cpf = c[cCpf]->asString();
        const QString cnpj = c[cCnpj]->asString();
        c[cKey]->setAsString(c[cId]->asString());
        c[cTipoStr]->setAsString(TermoFavorecido);
        c[cCpfStr]->setAsString(empresa ? cnpj : cpf);
        QString nomeCnpj = c[cRazao]->asString();
        // The document is appended only to an existing registered name, giving for instance "Loja
        // X | CNPJ: " and the formatted number. Without a registered name the field stays empty,
        // even when there is a document.
        if (!nomeCnpj.isEmpty()) {
            if (empresa && !cnpj.isEmpty())
                nomeCnpj += QStringLiteral(" | CNPJ: ") + FormatarCNPJ(cnpj);
            else if (!empresa && !cpf.isEmpty())
                nomeCnpj += QStringLiteral(" | CPF: ") + FormatarCPF(cpf);
        }
        c[cNomeCnpj]->setAsString(nomeCnpj);
        QString preview;
        // The parts of the preview in the order shown. Blank values are skipped and the separator
        // is written only between parts: a telephone 5555 and a state registration 123 with
        // nothing else give "Tel.: 5555; Inc. Est.: 123".
        const std::pair<int, const char *> itens[] = {
            {cTelefone, "Tel."}, {cEmail, "Email"}, {cWeb, "Web"}, {cInscEstadual, "Inc. Est."}};
        for (const auto &[i, rotulo] : itens) {
            const QString v = c[size_t(i)]->asString();
            if (v.trimmed().isEmpty())
                continue;
            if (!preview.isEmpty())
                preview += QStringLiteral("; ");
            preview += QString::fromUtf8(rotulo) + QStringLiteral(": ") + v;
        }
        c[cPreview]->setAsString(preview);
    };

    qrViewVendedor.setObjectName(QStringLiteral("qrViewVendedor"));
    qrViewVendedor.setSQL(SqlViewVendedor);
    qrViewVendedor.addCalcField(QStringLiteral("Key"), ftString, 20);
    qrViewVendedor.onCalcFields = [](TDataSet &ds) { campo(ds, "Key").setAsString(texto(ds, "ID")); };

    qrViewTransportadora.setObjectName(QStringLiteral("qrViewTransportadora"));
    qrViewTransportadora.setSQL(SqlViewTransportadora);
    qrViewTransportadora.addCalcField(QStringLiteral("EnderecoStr"), ftString, 100);
    qrViewTransportadora.addCalcField(QStringLiteral("CPFCNPJStr"), ftString, 20);
    qrViewTransportadora.onCalcFields = [](TDataSet &ds) {
        QString e = texto(ds, "ENDERECO") + QStringLiteral(", ") + texto(ds, "ENDERECO_NUM") + QStringLiteral(", ")
            + texto(ds, "ENDERECO_COMP") + QStringLiteral(" - ") + texto(ds, "BAIRRO");
        // A long address is cut for display: one of 75 characters keeps its first 60.
        if (e.trimmed().size() > 60)
            e = e.left(60);
        campo(ds, "EnderecoStr").setAsString(e);
        // Chooses the document by the kind of person, and shows it as stored, without formatting.
        campo(ds, "CPFCNPJStr")
            .setAsString(campo(ds, "TIPO_PESSOA").asInteger() == tpPessoaFisica ? texto(ds, "CPF") : texto(ds, "CNPJ"));
    };

    qrCliente_End.setObjectName(QStringLiteral("qrCliente_End"));
    qrCliente_End.setSQL(SqlClienteEnd);
    qrFindCliente.setObjectName(QStringLiteral("qrFindCliente"));
    qrFindCliente.setSQL(SqlFindCliente);

    qrEndList.setObjectName(QStringLiteral("qrEndList"));
    qrEndList.setHSQL(SqlEndList);
    // Filled by enderecoLinhas, so it is empty when the address has no street and otherwise spans
    // two lines.
    qrEndList.addCalcField(QStringLiteral("EndercoFull"), ftString, 250);
    qrEndList.onCalcFields = [](TDataSet &ds) {
        campo(ds, "EndercoFull")
            .setAsString(enderecoLinhas(texto(ds, "LOGRADOURO"), texto(ds, "NUMERO"), texto(ds, "COMPLEMENTO"),
                                        texto(ds, "BAIRRO"), texto(ds, "CIDADE_NOME"), texto(ds, "ESTADO_SIGLA")));
    };

    qrViewLastCli.setObjectName(QStringLiteral("qrViewLastCli"));
    qrViewLastCli.setHSQL(SqlViewLastCli);
    qrViewCliente10.setObjectName(QStringLiteral("qrViewCliente10"));
    qrViewCliente10.setSQL(SqlViewCliente10);
    mtbLastCli.setObjectName(QStringLiteral("mtbLastCli"));
    // The table in memory behind the recently used list. Its fields carry the names of those in
    // qrViewOneCli, because rows are copied by name; a field named differently would simply stay
    // empty.
    for (const char *n : {"ID", "TIPO_PESSOA", "TIPO_CLIENTE", "CIDADE_ID", "PLANCONTA_ID", "CCUSTO_ID"})
        mtbLastCli.addField(QString::fromLatin1(n), ftInteger);
    for (const char *n : {"NOME", "RAZAO_SOCIAL", "NOMESTR", "NOMESTRRS", "CIDADE_NOME", "CONTATO", "EMAIL"})
        mtbLastCli.addField(QString::fromLatin1(n), ftString, 100);
    for (const char *n : {"CPFSTR", "TELEFONE", "CELULAR", "ESTADO_SIGLA"})
        mtbLastCli.addField(QString::fromLatin1(n), ftString, 20);

    qrViewCliFav.setObjectName(QStringLiteral("qrViewCliFav"));
    qrViewCliFav.setSQL(SqlViewCliFav);
    qrViewEmissorLic.setObjectName(QStringLiteral("qrViewEmissorLic"));
    qrViewEmissorLic.setSQL(SqlViewEmissorLic);

    // Set last, so other code reaching the module through the global finds the datasets already
    // configured.
    ClienteData = this;
}

TClienteData::~TClienteData()
{
    // Cleared only if it still points here. If a newer instance has taken the global over,
    // destroying this one must not take it away.
    if (ClienteData == this)
        ClienteData = nullptr;
}

// Replaces all the handlers at once; a handler missing from aDialogos becomes missing here too.
void TClienteData::SetDialogos(const TDialogosCliente &aDialogos) { g_dialogos = aDialogos; }

const TDialogosCliente &TClienteData::Dialogos() { return g_dialogos; }

// ---- Creating, editing and deleting ------------------------------------------------------

void TClienteData::abrirCliente(const QString &aCondicao)
{
    // The datasets are shared, so whatever an earlier add or edit left open is dropped before the
    // condition changes. The addresses are closed too and are not reopened here: the caller sets
    // their parameter and opens them when it needs them.
    descartarEdicao();
    qrCliente.MacroByName(QStringLiteral("Condition1")).setAsString(aCondicao);
    qrCliente.open();
}

// Drops the unsaved payee and its addresses and closes both. Attachments are not touched;
// fecharAnexos does that where an id is known.
void TClienteData::descartarEdicao()
{
    descartar(qrCliente);
    descartar(qrEnderecos);
}

// Starts a new payee in qrCliente with its defaults and returns its id. The record is left in
// insert state and unsaved, so the caller must either write it or call descartarEdicao.
int TClienteData::novoRegistro(int aTipo, int aTipoPessoa)
{
    // No row is wanted, only an open dataset with the right fields, so the condition names an id
    // no payee is expected to have.
    abrirCliente(QStringLiteral("cli.id = -1"));
    qrCliente.append();
    // The id is drawn before anything is saved because addresses and attachments entered in the
    // editor need it. If the editor is cancelled the number is simply not used.
    const int id = ConexaoAtual().IdGenerator();
    campo(qrCliente, "ID").setAsInteger(id);
    campo(qrCliente, "SEXO").setAsInteger(ConfigData ? ConfigData->CliSexoPadrao() : 0);
    campo(qrCliente, "INATIVO").setAsInteger(0);
    campo(qrCliente, "IMPORTADO").setAsInteger(0);
    // Only staff have a type of their own. The other kinds are all contacts and differ by the
    // flags below, which lets one payee be a customer and a supplier at once.
    campo(qrCliente, "TIPO_CLIENTE").setAsInteger(aTipo == tfColaborador ? tcColaborador : tcContato);
    const char *flags[] = {"TIPO1", "TIPO2", "TIPO3", "TIPO4", "TIPO5", "TIPO6", "TIPO7"};
    // All seven flags start at 0 so none stays null, then the switch raises the one for the
    // requested kind: a supplier gets TIPO2 = 1. Staff and unlisted kinds raise none.
    for (const char *f : flags)
        campo(qrCliente, f).setAsInteger(0);
    switch (aTipo) {
    case tfCliente: campo(qrCliente, "TIPO1").setAsInteger(1); break;
    case tfFornecedor: campo(qrCliente, "TIPO2").setAsInteger(1); break;
    case tfRepresentante: campo(qrCliente, "TIPO3").setAsInteger(1); break;
    case tfTransportadora: campo(qrCliente, "TIPO4").setAsInteger(1); break;
    default: break;
    }
    campo(qrCliente, "TIPO_PESSOA").setAsInteger(aTipoPessoa);
    campo(qrCliente, "ENVIA_MAIL").setAsInteger(0);
    campo(qrCliente, "ESTADO_CIVIL").setAsInteger(0);
    campo(qrCliente, "OPCAOSIMPLES").setAsInteger(0);
    // The same country code that ImpSetDefaultValues gives imported payees; a different default
    // would have to be changed in both places.
    campo(qrCliente, "PAIS_CODIGO").setAsInteger(1058);
    campo(qrCliente, "VENDE_COM_AG").setAsInteger(1);
    // Opened with the new id the list comes up empty, and the parameter also tells the address
    // rule in beforePost who owns each new row.
    qrEnderecos.paramByName(QStringLiteral("pClienteId")).setAsInteger(id);
    qrEnderecos.open();
    return id;
}

// Chooses the editor and returns its dialog result. The record must already be open in qrCliente,
// since the handlers get only the mode and the save callback. A handler that was not registered
// counts as mrCancel, so callers discard the record instead of saving something nobody saw.
int TClienteData::mostrarEditor(int aTipoCliente, bool Novo, const TDialogosCliente::TGravar &aGravar)
{
    if (aTipoCliente == tcColaborador)
        return g_dialogos.ShowColaborador ? g_dialogos.ShowColaborador(Novo, aGravar) : int(kit::mrCancel);
    // Only new payees can have the short form. The setting is read from the configuration view,
    // which is opened here if no one has done so yet, and then stays open.
    if (Novo && ConfigData) {
        if (!ConfigData->qrViewConfig.active())
            ConfigData->qrViewConfig.open();
        // An empty configuration gives -1, which is neither of the short styles and so leads to
        // the full editor.
        const int estilo = ConfigData->qrViewConfig.isEmpty()
            ? -1
            : VarToIntDef(ConfigData->qrViewConfig.fieldByName(QStringLiteral("CLI_TIPO_EDICAO")).value());
        // Styles 0 and 1 both use the short form; the second argument is true for 1 and false for
        // 0. Other values fall through to the full editor.
        if (estilo == 0 || estilo == 1)
            return g_dialogos.ShowNovoCliente ? g_dialogos.ShowNovoCliente(true, estilo == 1, aGravar)
                                              : int(kit::mrCancel);
    }
    return g_dialogos.ShowCliente ? g_dialogos.ShowCliente(Novo, aGravar) : int(kit::mrCancel);
}

// Hands the payee, its addresses and its attachments to one call, so that they are written as a
// group. The payee comes first, as the other two refer to its id. The attachments pointer is null
// when there is no attachments module.
void TClienteData::gravarCliente(int anId)
{
    TDataSet *anexos = AnexosData ? AnexosData->Anexos(TabelaAnexosCliente, anId) : nullptr;
    GravarDataSets({&qrCliente, &qrEnderecos, anexos});
}

// Creates a payee, with or without an editor, and returns its id, or -1 when the editor is not
// confirmed. The save is a callback so that the editor can write while it is still open and show
// an error in place; if it did not, the save happens here after it closes.
int TClienteData::AdicionarFavorecido(int aTipo, int aTipoPessoa, const QString &aNome, bool anExibeFormulario,
                                      bool UseSimpleForm, TDataSet *aViewList, bool ComDocs)
{
    Q_UNUSED(UseSimpleForm);
    Q_UNUSED(ComDocs);
    // Stays -1 until novoRegistro returns. An error before that still runs the clean-up below,
    // where fecharAnexos ignores ids that are not positive.
    int id = -1;
    try {
        id = novoRegistro(aTipo, aTipoPessoa);
        campo(qrCliente, "TEM_COMISSAO").setAsInteger(0);
        campo(qrCliente, "TEM_CONTA").setAsInteger(0);
        // A company's name goes to the registered name and a person's to NOME. An empty name is
        // stored as null rather than as an empty text.
        AtribuirTextoLimitado(campo(qrCliente, aTipoPessoa == tpPessoaJuridica ? "RAZAO_SOCIAL" : "NOME"),
                              aNome.isEmpty() ? QVariant() : QVariant(aNome));
        campo(qrCliente, "TIPO_CONTRIBUINTE").setAsInteger(0);
        campo(qrCliente, "PIX_TIPO").setAsInteger(0);
        campo(qrCliente, "PDV_FAV").setAsInteger(0);
        bool gravado = false;
        // Captures gravado by reference, so the callback must not be kept or called after this
        // method returns. The flag is raised only after the write succeeded: an editor that tried,
        // failed and is then confirmed causes another attempt.
        const TDialogosCliente::TGravar gravar = [this, id, &gravado] {
            // Puts the record back into editing first, as it may already have been posted by the
            // time the callback runs and assigning a field needs an edit state.
            EditarDataSet(qrCliente);
            const QDateTime agora = QDateTime::currentDateTime();
            campo(qrCliente, "CRIADO").setAsDateTime(agora);
            campo(qrCliente, "ATUALIZADO").setAsDateTime(agora);
            gravarCliente(id);
            gravado = true;
        };
        if (anExibeFormulario) {
            if (aTipo == tfColaborador)
                campo(qrCliente, "DEPENDENTES").setAsInteger(0);
            // Any result but mrOk drops what has not been written and returns -1 without touching
            // the lists.
            if (mostrarEditor(campo(qrCliente, "TIPO_CLIENTE").asInteger(), true, gravar) != kit::mrOk) {
                descartarEdicao();
                fecharAnexos(id);
                return -1;
            }
        }
        // Covers two cases: no form was shown, or the editor closed with mrOk without calling the
        // callback. Without the flag, an editor that had already saved would cause a second write.
        if (!gravado)
            gravar();
        descartarEdicao();
        fecharAnexos(id);
    } catch (...) {
        // The shared datasets must not stay in insert state after a failure. They are cleaned here
        // and the error goes on to the caller, who is the one to show it.
        descartarEdicao();
        fecharAnexos(id);
        throw;
    }
    // The payee list is reloaded only after an interactive add. Code that creates payees without a
    // form, possibly many in a row, does not pay for a reload each time.
    if (anExibeFormulario)
        atualizarLista(id);
    // A caller's own list is reopened and placed on the new payee, also when no form was shown.
    if (aViewList)
        ReabrirLocalizar(*aViewList, id, QStringLiteral("ID"));
    return id;
}

int TClienteData::AdicionarCliente(const QString &aNome, bool UseSimpleForm, TDataSet *aViewList, bool ComDocs)
{
    // The kind of person comes from the configuration, and without one a natural person is
    // assumed. The other shortcuts below fix the kind themselves.
    return AdicionarFavorecido(tfCliente, ConfigData ? ConfigData->CliPessoaPadrao() : tpPessoaFisica, aNome, true,
                               UseSimpleForm, aViewList, ComDocs);
}

int TClienteData::AdicionarFornecedor(const QString &aNome, bool UseSimpleForm, TDataSet *aViewList, bool ComDocs)
{
    return AdicionarFavorecido(tfFornecedor, tpPessoaJuridica, aNome, true, UseSimpleForm, aViewList, ComDocs);
}

int TClienteData::AdicionarRepresentante(const QString &aNome)
{
    return AdicionarFavorecido(tfRepresentante, tpPessoaJuridica, aNome, true);
}

int TClienteData::AdicionarTransportadora(const QString &aNome)
{
    Q_UNUSED(aNome);
    return AdicionarFavorecido(tfTransportadora, tpPessoaJuridica, QString(), true);
}

int TClienteData::AdicionarColaborador(const QString &aNome)
{
    return AdicionarFavorecido(tfColaborador, tpPessoaFisica, aNome, true);
}

// Creates a customer from just a name, as a natural person and with no form. It returns once the
// record is written; the payee list on screen is not reloaded.
int TClienteData::AddFastCliente(const QString &aNome)
{
    return AdicionarFavorecido(tfCliente, tpPessoaFisica, aNome, false);
}

int TClienteData::BuscaClienteOuCadastra(const QString &aNome, int aTipo, int aTipoPessoa)
{
    // Looks for the whole name, not a part of it. If several payees match, the statement's order
    // gives the lowest id. The kind is not compared: a payee found by name is returned even if it
    // is not of kind aTipo, and aTipo and aTipoPessoa matter only when a new one is created.
    const QVariant id = ConsultarValor(SqlBuscaPorNome, {{QStringLiteral("pNome"), aNome}});
    if (id.isValid() && !id.isNull())
        return id.toInt();
    return AdicionarFavorecido(aTipo, aTipoPessoa, aNome, false);
}

// Creates a payee from complete data, without a form, and returns its id. Unlike
// AdicionarFavorecido it fills both names and the documents, and it leaves reloading any list to
// the caller.
int TClienteData::AdicionarPessoa(int aTipo, int aTipoPessoa, const QString &aNome, const QString &aRazaoSocial,
                                  const QString &aCPF_CNPJ, const QString &aRG_InscEstadual)
{
    int id = -1;
    try {
        id = novoRegistro(aTipo, aTipoPessoa);
        // Both names are stored whatever the kind of person, each as null when empty.
        AtribuirTextoLimitado(campo(qrCliente, "RAZAO_SOCIAL"), aRazaoSocial.isEmpty() ? QVariant() : aRazaoSocial);
        AtribuirTextoLimitado(campo(qrCliente, "NOME"), aNome.isEmpty() ? QVariant() : aNome);
        // The documents go to the columns of the person kind.
        const bool empresa = aTipoPessoa == tpPessoaJuridica;
        // A company's number goes to CNPJ and INSCESTADUAL, a person's to CPF and RG. An empty
        // argument leaves its column as it was, which is null on a new record.
        if (!aCPF_CNPJ.isEmpty())
            AtribuirTextoLimitado(campo(qrCliente, empresa ? "CNPJ" : "CPF"), aCPF_CNPJ);
        if (!aRG_InscEstadual.isEmpty())
            AtribuirTextoLimitado(campo(qrCliente, empresa ? "INSCESTADUAL" : "RG"), aRG_InscEstadual);
        campo(qrCliente, "TIPO_CONTRIBUINTE").setAsInteger(1);
        if (aTipo == tfColaborador)
            campo(qrCliente, "DEPENDENTES").setAsInteger(0);
        const QDateTime agora = QDateTime::currentDateTime();
        campo(qrCliente, "CRIADO").setAsDateTime(agora);
        campo(qrCliente, "ATUALIZADO").setAsDateTime(agora);
        // Only the payee is written, as this path adds no addresses and no attachments.
        GravarDataSet(qrCliente);
        descartarEdicao();
    } catch (...) {
        descartarEdicao();
        throw;
    }
    return id;
}

// For callers that do not need the names afterwards.
bool TClienteData::EditarCliente(int anID)
{
    QString nome, razao;
    return EditarCliente(anID, nome, razao);
}

// Edits one payee and returns true only when the change was confirmed and written. The two names
// are outputs: they are emptied at the start and hold the new values only on success, so a caller
// can refresh its own display without another query.
bool TClienteData::EditarCliente(int anID, QString &aNome, QString &aRazaoSocial)
{
    aNome.clear();
    aRazaoSocial.clear();
    try {
        abrirCliente(QStringLiteral("cli.id = ") + QString::number(anID));
        // The payee may have been deleted since the caller read its id. That is reported as false,
        // the same as a cancelled edit, and no editor is shown.
        if (qrCliente.isEmpty()) {
            descartarEdicao();
            return false;
        }
        qrEnderecos.paramByName(QStringLiteral("pClienteId")).setAsInteger(anID);
        qrEnderecos.open();
        bool gravado = false;
        // Works as in AdicionarFavorecido: it is called by the editor or, failing that, below, and
        // it must not outlive this method because it refers to a local flag.
        const TDialogosCliente::TGravar gravar = [this, anID, &gravado] {
            // The date is set here only while the record is being edited. If it was already
            // posted, beforePost has stamped it, and forcing it back into editing would mark a
            // payee as changed when perhaps only an address was.
            if (qrCliente.state() == dsEdit)
                campo(qrCliente, "ATUALIZADO").setAsDateTime(QDateTime::currentDateTime());
            gravarCliente(anID);
            gravado = true;
        };
        if (mostrarEditor(campo(qrCliente, "TIPO_CLIENTE").asInteger(), false, gravar) != kit::mrOk) {
            descartarEdicao();
            fecharAnexos(anID);
            return false;
        }
        if (!gravado)
            gravar();
        // Read before descartarEdicao, which closes the dataset and with it the values.
        aNome = texto(qrCliente, "NOME");
        aRazaoSocial = texto(qrCliente, "RAZAO_SOCIAL");
        descartarEdicao();
        fecharAnexos(anID);
    } catch (...) {
        // After an error the caller must not see names from a save that failed.
        aNome.clear();
        aRazaoSocial.clear();
        descartarEdicao();
        fecharAnexos(anID);
        throw;
    }
    // Done after the try block, since the payee is already written by now: an error while
    // reloading the list leaves the returned names in place.
    atualizarLista(anID);
    return true;
}

// Deletes a payee after checking that nothing still uses it and asking the user. It shows its own
// messages and returns nothing. A payee that is already gone ends it silently.
void TClienteData::ExcluirCliente(int anID)
{
    abrirCliente(QStringLiteral("cli.id = ") + QString::number(anID));
    if (qrCliente.isEmpty()) {
        descartarEdicao();
        return;
    }
    // The messages need something readable, so a payee with a blank NOME is shown by its
    // registered name.
    QString nome = texto(qrCliente, "NOME");
    if (nome.trimmed().isEmpty())
        nome = texto(qrCliente, "RAZAO_SOCIAL");
    const QString aspas = QLatin1Char('"') + nome + QLatin1Char('"');

    // One reason to refuse: the test and the end of the message. The tests are functions so that
    // each query runs only when its turn comes, and none runs after the first hit.
    struct Uso
    {
        std::function<bool()> existe;
        QString final;
    };
    // The order decides which reason the user sees when several apply. A new table that refers to
    // payees needs an entry here, or its rows will not hold a deletion back.
    const Uso usos[] = {
        {[anID] { return ExisteRegistro(anID, QStringLiteral("BOLETO"), QStringLiteral("CLIENTE_ID")); },
         QStringLiteral(" está sendo utilizado em algum Boleto.")},
        {[anID] { return ConsultarValor(SqlProgAbertaCliente, idParam(anID)).isValid(); },
         QStringLiteral(" está sendo utilizado em algum Agendamento.")},
        {[anID] { return ExisteRegistro(anID, QStringLiteral("PROGRAMACAO"), QStringLiteral("RESPONSAVEL_ID")); },
         QStringLiteral(" está sendo utilizado como Responsável em algum Agendamento.")},
        {[anID] { return ExisteRegistro(anID, QStringLiteral("TRANSFERENCIA"), QStringLiteral("RESPONSAVEL_ID")); },
         QStringLiteral(" está sendo utilizado em algum Agendamento.")},
        {[anID] { return ExisteRegistro(anID, QStringLiteral("LANCAMENTOS"), QStringLiteral("CLIENTE_ID")); },
         QStringLiteral(" está sendo utilizado em algum Lançamento.")},
    };
    try {
        // Inside the try because each test is a query and may fail; such an error is then shown,
        // and the payee is not deleted.
        for (const Uso &u : usos) {
            if (u.existe()) {
                // The record is let go before the message appears, so the dataset is not held open
                // while the user reads it.
                descartarEdicao();
                MostrarInformacao(QStringLiteral("Não é possível apagar ") + aspas + QStringLiteral(". O ")
                                  + TermoFavorecido + u.final);
                return;
            }
        }
        // The question is asked only after the checks, and anything but an explicit yes leaves the
        // payee alone.
        if (ConfirmarPadraoNao(QStringLiteral("Tem certeza de que quer apagar o ") + TermoFavorecido
                               + QLatin1Char(' ') + aspas + QLatin1Char('?'))
            != kit::mrYes) {
            descartarEdicao();
            return;
        }
        {
            // Its ended schedules, attachments, addresses and the payee go together or not at all.
            TransacaoUnica unidade;
            // The dependent rows go first and the payee last, so no step leaves rows pointing to a
            // payee that is gone. An error in any step leaves the block before Confirmar is
            // reached.
            ExecutarComando(SqlExcluirProgCliente, idParam(anID));
            ExecutarComando(SqlExcluirAnexosCliente, idParam(anID));
            ExecutarComando(SqlExcluirEnderecosCliente, idParam(anID));
            // With cached updates this only marks the row as deleted; the delete statement is sent
            // by GravarDataSet, which must therefore run inside the same unit.
            qrCliente.deleteRecord();
            GravarDataSet(qrCliente);
            unidade.Confirmar();
        }
        descartarEdicao();
    } catch (const std::exception &e) {
        // The pending deletion has to leave the cache as well, or it would still be waiting in
        // qrCliente after the message.
        descartarEdicao();
        MostrarErro(fb::errorText(e));
        return;
    }
    // Reached only after a real deletion. There is no row to go to, so -1 tells atualizarLista to
    // reload without searching.
    atualizarLista(-1);
}

// ---- Look-ups ---------------------------------------------------------------------------

QString TClienteData::GetClienteNome(int aClienteId)
{
    // Zero and negative ids stand for no payee and give an empty text without a query.
    if (aClienteId <= 0)
        return QString();
    const QList<QVariantList> rows = ConsultarLinhas(SqlClienteNome, idParam(aClienteId));
    if (rows.isEmpty())
        return QString();
    const QVariant nome = rows.first().value(0);
    const QVariant razao = rows.first().value(1);
    // NOME is preferred and RAZAO_SOCIAL used when NOME is null, as for a company created from its
    // registered name alone. If both are null the result is empty.
    return !nome.isNull() && nome.isValid() ? nome.toString() : razao.isNull() ? QString() : razao.toString();
}

QString TClienteData::GetClienteRazaoSocial(int aClienteId)
{
    if (aClienteId <= 0)
        return QString();
    const QList<QVariantList> rows = ConsultarLinhas(SqlClienteNome, idParam(aClienteId));
    if (rows.isEmpty())
        return QString();
    const QVariant nome = rows.first().value(0);
    const QVariant razao = rows.first().value(1);
    // The reverse of GetClienteNome: the registered name first, then NOME.
    return !razao.isNull() && razao.isValid() ? razao.toString() : nome.isNull() ? QString() : nome.toString();
}

QString TClienteData::GetClienteEndereco(int ClienteId)
{
    // Closed first because the query is shared with FindPessoa, and a new parameter takes effect
    // only at the next opening.
    qrCliente_End.close();
    qrCliente_End.paramByName(QStringLiteral("pID")).setValue(ClienteId);
    qrCliente_End.open();
    QString linhas;
    if (!qrCliente_End.isEmpty()) {
        linhas = enderecoLinhas(texto(qrCliente_End, "LOGRADOURO"), texto(qrCliente_End, "NUMERO"),
                                texto(qrCliente_End, "COMPLEMENTO"), texto(qrCliente_End, "BAIRRO"),
                                texto(qrCliente_End, "CIDADE"), texto(qrCliente_End, "UF"));
        // The CEP follows the state as stored, without the hyphen that cepExibicao would put in.
        // When the street is empty the whole result stays empty, so a CEP is not shown on its own.
        if (!linhas.isEmpty())
            linhas += QStringLiteral(" - ") + texto(qrCliente_End, "CEP");
    }
    qrCliente_End.close();
    return linhas;
}

// Reads one payee into qrViewOneCli and leaves it open: the caller takes the values from there and
// tests isEmpty for an unknown id. The next call replaces them, so values needed longer must be
// copied.
void TClienteData::GetClienteDados(int aCliId)
{
    qrViewOneCli.close();
    qrViewOneCli.paramByName(QStringLiteral("pId")).setValue(aCliId);
    qrViewOneCli.open();
}

// Fills an entry's name and category from its payee. The result says whether the category was set:
// with a suggestion of 12, an entry without a category gets 12 and returns true, while one already
// holding 7 keeps it and returns false.
bool TClienteData::SugerirDoCliente(TDataSet &aEntrada)
{
    const TField &cliente = aEntrada.fieldByName(QStringLiteral("CLIENTE_ID"));
    if (cliente.isNull() || cliente.asInteger() <= 0)
        return false;
    GetClienteDados(cliente.asInteger());
    if (qrViewOneCli.isEmpty())
        return false;
    TField &nome = aEntrada.fieldByName(QStringLiteral("CLI_NOMESTR"));
    // The name is filled only in an entry already being edited, and only when it has none; this
    // alone does not put the entry into editing and does not affect the result.
    if ((aEntrada.state() == dsEdit || aEntrada.state() == dsInsert) && nome.isNull())
        nome.setAsString(qrViewOneCli.fieldByName(QStringLiteral("NOMESTR")).asString());
    const TField &sugerida = qrViewOneCli.fieldByName(QStringLiteral("PLANCONTA_ID"));
    TField &categoria = aEntrada.fieldByName(QStringLiteral("PLANCONTA_ID"));
    // A suggestion counts only when it is positive, and it must not replace a category the user
    // already chose. Zero or less in the entry is treated as no choice.
    if (sugerida.isNull() || sugerida.asInteger() <= 0 || (!categoria.isNull() && categoria.asInteger() > 0))
        return false;
    // The entry may be in browse state here, and a field can be assigned only while editing. It is
    // not posted; that is left to the caller.
    EditarDataSet(aEntrada);
    aEntrada.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(sugerida.asInteger());
    return true;
}

// A company is the answer whenever the kind is not known: no payee, a payee not found, or a null
// TIPO_PESSOA. Callers cannot tell these cases from a real company.
int TClienteData::GetTipoPessoa(int aClienteId)
{
    if (aClienteId <= 0)
        return tpPessoaJuridica;
    const QList<QVariantList> rows = ConsultarLinhas(SqlCampoCliente, idParam(aClienteId));
    const QVariant v = rows.isEmpty() ? QVariant() : rows.first().value(0);
    return v.isValid() && !v.isNull() ? v.toInt() : int(tpPessoaJuridica);
}

int TClienteData::GetTabPrecoIdCli(int aClienteId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlCampoCliente, idParam(aClienteId));
    // Returns -1 for a payee that does not exist.
    return rows.isEmpty() ? -1 : VarToIntDef(rows.first().value(1));
}

bool TClienteData::UsaSistemaTora(int anId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlCampoCliente, idParam(anId));
    // True only for a stored 1; a missing payee gives false.
    return !rows.isEmpty() && VarToIntDef(rows.first().value(2)) == 1;
}

QString TClienteData::GetSistemaToraToken(int anId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlCampoCliente, idParam(anId));
    const QVariant v = rows.isEmpty() ? QVariant() : rows.first().value(3);
    // An unknown payee and a null token both give an empty text.
    return v.isNull() ? QString() : v.toString();
}

QString TClienteData::RegraComDeColaboradorId(int aColId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlCampoCliente, idParam(aColId));
    // The rule counts only for a payee whose TEM_COMISSAO is 1. In the other cases, a missing
    // payee or a null rule included, the text "-1" stands for no rule, so callers should compare
    // with that and not with an empty text.
    if (rows.isEmpty() || VarToIntDef(rows.first().value(4)) != 1)
        return QStringLiteral("-1");
    const QVariant regra = rows.first().value(5);
    return regra.isValid() && !regra.isNull() ? regra.toString() : QStringLiteral("-1");
}

int TClienteData::ClienteCount()
{
    const QVariant n = ConsultarValor(SqlClienteCount);
    return n.isValid() && !n.isNull() ? n.toInt() : 0;
}

// Builds a person object for a payee, with the first address and its city and state when there are
// any. The caller owns the result. A null pointer means the id was not found; a payee without an
// address gives an object with no address set.
std::unique_ptr<TPessoa> TClienteData::FindPessoa(int anId)
{
    // Closes both queries and gives their controls back on each way out, the early return and
    // errors included. It is created right after the controls are disabled and before anything is
    // opened.
    struct Fechar
    {
        TIBQuery &a, &b;
        ~Fechar()
        {
            a.close();
            b.close();
            a.enableControls();
            b.enableControls();
        }
    };
    qrFindCliente.disableControls();
    qrCliente_End.disableControls();
    const Fechar fechar{qrFindCliente, qrCliente_End};
    qrFindCliente.close();
    qrFindCliente.paramByName(QStringLiteral("pId")).setAsInteger(anId);
    qrFindCliente.open();
    if (qrFindCliente.isEmpty())
        return nullptr;
    qrCliente_End.close();
    qrCliente_End.paramByName(QStringLiteral("pID")).setAsInteger(anId);
    qrCliente_End.open();

    std::unique_ptr<TPessoa> pessoa;
    const int id = campo(qrFindCliente, "ID").asInteger();
    // The kind decides the class. A company gets both names, its CNPJ and its state registration;
    // a person gets NOME and the CPF. The documents are passed through LimparDocumento first,
    // because the columns may hold them with punctuation.
    if (campo(qrFindCliente, "TIPO_PESSOA").asInteger() != tpPessoaFisica) {
        auto pj = std::make_unique<TPessoaJuridica>(id, texto(qrFindCliente, "NOME"),
                                                    texto(qrFindCliente, "RAZAO_SOCIAL"));
        pj->setCNPJ(LimparDocumento(texto(qrFindCliente, "CNPJ")));
        pj->setInscEstadual(LimparDocumento(texto(qrFindCliente, "INSCESTADUAL")));
        pessoa = std::move(pj);
    } else {
        auto pf = std::make_unique<TPessoaFisica>(id, texto(qrFindCliente, "NOME"));
        pf->setCPF(LimparDocumento(texto(qrFindCliente, "CPF")));
        pessoa = std::move(pf);
    }
    if (!qrCliente_End.isEmpty()) {
        TDataSet &e = qrCliente_End;
        auto end = std::make_unique<TznEndereco>();
        end->setID(campo(e, "ID").asInteger());
        end->setLogradouro(texto(e, "LOGRADOURO"));
        end->setNumero(texto(e, "NUMERO"));
        end->setComplemento(texto(e, "COMPLEMENTO"));
        end->setBairro(texto(e, "BAIRRO"));
        // A null city becomes 0, and the test further down then builds no city object. The texts
        // of the address are set either way.
        end->setCidadeId(campo(e, "CIDADE_ID").isNull() ? 0 : campo(e, "CIDADE_ID").asInteger());
        end->setCidadeNome(texto(e, "CIDADE"));
        end->setCidadeCodIbge(texto(e, "CIDADE_IBGE"));
        end->setUFSigla(texto(e, "UF"));
        end->setCEP(texto(e, "CEP"));
        if (end->CidadeId() > 0) {
            auto cidade = std::make_unique<TznCidade>();
            cidade->setNome(end->CidadeNome());
            cidade->setCodIBGE(end->CidadeCodIbge());
            auto estado = std::make_unique<TznEstado>();
            estado->setSigla(texto(e, "UF"));
            estado->setNome(texto(e, "ESTADO_NOME"));
            estado->setCodIBGE(texto(e, "ESTADO_IBGE"));
            // Ownership moves outwards: the state into the city, the city into the address and the
            // address into the person. After each move the local pointer is empty and must not be
            // used.
            cidade->setEstado(std::move(estado));
            end->setCidade(std::move(cidade));
        }
        pessoa->setEndereco(std::move(end));
    }
    return pessoa;
}

// Gives light objects for the favourites, with id and names only: no documents and no address.
// FindPessoa is the one to use for a complete payee. The order is that of the query, by NOME.
std::vector<std::unique_ptr<TPessoa>> TClienteData::ClientesFavoritos()
{
    std::vector<std::unique_ptr<TPessoa>> lista;
    qrViewCliFav.close();
    qrViewCliFav.open();
    try {
        for (qrViewCliFav.first(); !qrViewCliFav.eof(); qrViewCliFav.next()) {
            const int id = campo(qrViewCliFav, "ID").asInteger();
            if (campo(qrViewCliFav, "TIPO_PESSOA").asInteger() != tpPessoaFisica)
                lista.push_back(std::make_unique<TPessoaJuridica>(id, texto(qrViewCliFav, "NOME"),
                                                                  texto(qrViewCliFav, "RAZAO_SOCIAL")));
            else
                lista.push_back(std::make_unique<TPessoaFisica>(id, texto(qrViewCliFav, "NOME")));
        }
    } catch (...) {
        // The query is closed on the error path too, so the next call does not find it half read.
        qrViewCliFav.close();
        throw;
    }
    qrViewCliFav.close();
    return lista;
}

// ---- Lists ------------------------------------------------------------------------------

void TClienteData::abrirLista(const QString &aCondicao, const QString &aStartChars)
{
    // The busy cursor lasts until the method ends, by return or by error.
    const CursorOcupado cursor;
    qrListCliente.close();
    // The letters are added after the main condition with " and", so a caller's condition that
    // contains "or" needs brackets of its own. The macro keeps its value afterwards, which is why
    // atualizarLista can simply close and reopen with the same filter.
    qrListCliente.MacroByName(QStringLiteral("Condition1")).setAsString(aCondicao + condicaoIniciais(aStartChars));
    qrListCliente.open();
}

namespace {

// Runs aSql (ending in "in ") over aIds in batches of IdsPorLote bound ids; aLinha reads each row.
void lerPorIds(const QString &aSql, const QList<int> &aIds, const std::function<void(fb::Statement &)> &aLinha)
{
    // Without ids there is nothing to prepare or run. This also spares callers a test of their
    // own, such as when no address has a city.
    if (aIds.isEmpty())
        return;
    // The statement has a fixed number of places, :P0 to :P99, so it is prepared once and only the
    // values change between runs.
    QStringList lugares;
    for (int i = 0; i < IdsPorLote; ++i)
        lugares << QStringLiteral(":P") + QString::number(i);
    TConnection &c = ConexaoAtual();
    c.Transaction().startIfNeeded();
    fb::Statement st(c.Database(), c.Transaction());
    st.prepare(aSql + QLatin1Char('(') + lugares.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // With 250 ids there are three runs: ids 0 to 99, 100 to 199, then 200 to 249 followed by 50
    // nulls. All the places are set again on each run; otherwise the last run would still carry
    // ids from the one before and return their rows twice.
    for (qsizetype inicio = 0; inicio < aIds.size(); inicio += IdsPorLote) {
        for (int i = 0; i < IdsPorLote; ++i)
            st.setParam(i, inicio + i < aIds.size() ? QVariant(aIds[inicio + i]) : QVariant());
        st.execute();
        while (st.fetch())
            aLinha(st);
    }
}

// Turns a database null into an empty text, which the calculated columns test with isEmpty.
QString textoOuNulo(const fb::Statement &st, int i) { return st.isNull(i) ? QString() : st.asString(i); }

} // namespace

void TClienteData::lerTabelasDaLista()
{
    // The field pointers and the look-ups belong to one opening of the list. They are cleared here
    // so that a reload shows addresses and cities as they now are; categories and credit
    // situations are read again at once, the rest as blocks of rows arrive.
    FCamposLista.clear();
    FEnderecosLista.clear();
    FCidadesLista.clear();
    FCategoriasLista.clear();
    for (const QVariantList &r : ConsultarLinhas(SqlListCategorias))
        FCategoriasLista.insert(r.value(0).toInt(), r.value(1).toString());
    FSitCreditoLista.clear();
    for (const QVariantList &r : ConsultarLinhas(SqlListSitCredito))
        FSitCreditoLista.insert(r.value(0).toInt(), r.value(1).toString());
}

// The first address (the lowest id) of each payee just read, and the cities they name.
void TClienteData::lerEnderecosDaLista(TDataSet &ds, int aPrimeira, int aQuantas)
{
    // Without the ID column there is no key to look addresses up by, so the rows are left without
    // them.
    const TField *idCampo = ds.findField(QStringLiteral("ID"));
    if (!idCampo)
        return;
    QList<int> clientes;
    clientes.reserve(aQuantas);
    // The block covers the rows from aPrimeira up to, but not including, aPrimeira + aQuantas.
    // They are read by position from what was loaded, because their fields are not calculated yet.
    for (int i = aPrimeira; i < aPrimeira + aQuantas; ++i) {
        const QVariant v = ds.loadedValue(i, idCampo->index());
        if (v.isValid() && !v.isNull())
            clientes << v.toInt();
    }
    // Takes one row of either address statement, reading the columns by position. The statements
    // have no order, so the lowest id is kept by comparison: for ids 9, 4 and 7 of one payee, 4
    // replaces 9 and 7 is skipped. That matches the address SqlClienteEnd picks.
    auto linha = [this](fb::Statement &st) {
        const int cliente = st.asInt(0);
        const int id = st.asInt(1);
        auto it = FEnderecosLista.find(cliente);
        if (it != FEnderecosLista.end() && it->id < id)
            return;
        EnderecoLista e;
        e.id = id;
        e.logradouro = textoOuNulo(st, 2);
        e.numero = textoOuNulo(st, 3);
        e.complemento = textoOuNulo(st, 4);
        e.bairro = textoOuNulo(st, 5);
        e.cep = textoOuNulo(st, 6);
        // -1 marks an address without a city. The collection of city ids below takes only zero and
        // above, so it is not looked up.
        e.cidadeId = st.isNull(7) ? -1 : st.asInt(7);
        FEnderecosLista.insert(cliente, e);
    };
    // The choice depends on the size of the block just loaded, not of the whole list. At 2000
    // payees or more all addresses are read once, instead of 20 or more runs of 100 ids. Addresses
    // of payees outside the block are then stored too; they are keyed by payee and so do not
    // disturb the others.
    if (clientes.size() >= ListaVarrerEnderecos) {
        TConnection &c = ConexaoAtual();
        c.Transaction().startIfNeeded();
        fb::Statement st(c.Database(), c.Transaction());
        st.prepare(SqlListEnderecos);
        st.execute();
        while (st.fetch())
            linha(st);
    } else {
        lerPorIds(SqlListEnderecosDe, clientes, linha);
    }

    // Gathers the cities still unknown. Those read for an earlier block are kept in FCidadesLista
    // and skipped, and vistas stops a city shared by many payees from being asked for more than
    // once in this block.
    QList<int> cidades;
    QSet<int> vistas;
    for (int cliente : std::as_const(clientes)) {
        const auto it = FEnderecosLista.constFind(cliente);
        if (it != FEnderecosLista.constEnd() && it->cidadeId >= 0 && !FCidadesLista.contains(it->cidadeId)
            && !vistas.contains(it->cidadeId)) {
            vistas.insert(it->cidadeId);
            cidades << it->cidadeId;
        }
    }
    // A city id that finds no row is not stored, and the list then shows the city as not informed.
    lerPorIds(SqlListCidadesDe, cidades, [this](fb::Statement &st) {
        FCidadesLista.insert(st.asInt(0), CidadeLista{textoOuNulo(st, 1), textoOuNulo(st, 2)});
    });
}

// Each row's look-ups, as the joins gave them: "<não informado>" for a missing or empty
// category, city or state; the address texts only when the payee has an address, the city
// texts only when the address has a city.
void TClienteData::listCalcFields(TDataSet &ds)
{
    // Positions in FCamposLista, which is filled from the names just below. Both lists must keep
    // the same order. The fields are looked up on the first row after each opening and reused for
    // the rest, as in the picker.
    enum { cId, cCategoriaId, cSitCredId, cTipo, cCategoria, cSit, cEnderecoId, cLogradouro, cNumero, cComplemento,
           cBairro, cCep, cEnderecoFull, cCidade, cUf, cCidadeFull };
    if (FCamposLista.empty())
        for (const char *n : {"ID", "CATEGORIA_ID", "SIT_CRED_ID", "TipoClienteStr", "CATEGORIA_NOME", "SIT_CREDITO",
                              "ENDERECO_ID", "LOGRADOURO", "NUMERO", "COMPLEMENTO", "BAIRRO", "CEP", "ENDERECO_FULL",
                              "CIDADE_NOME", "UF_SIGLA", "CIDADE_FULL"})
            FCamposLista.push_back(&campo(ds, n));
    const std::vector<TField *> &c = FCamposLista;
    // A null id and an id missing from the table both give an empty text.
    auto procurar = [](const QHash<int, QString> &h, const TField *f) {
        return f->isNull() ? QString() : h.value(f->asInteger());
    };
    c[cTipo]->setAsString(TermoFavorecido);
    const QString categoria = procurar(FCategoriasLista, c[cCategoriaId]);
    c[cCategoria]->setAsString(categoria.isEmpty() ? NaoInformado : categoria);
    // Unlike the category, a missing credit situation stays empty instead of showing the "not
    // informed" text.
    c[cSit]->setAsString(procurar(FSitCreditoLista, c[cSitCredId]));

    // Points into FCidadesLista, which is not changed while a row is being calculated, so the
    // pointer holds until the end of the method.
    const CidadeLista *cidade = nullptr;
    const auto e = FEnderecosLista.constFind(c[cId]->asInteger());
    // A payee without an address skips this part, so its address fields receive no value. The
    // street and number are joined without testing either for being empty.
    if (e != FEnderecosLista.constEnd()) {
        c[cEnderecoId]->setAsInteger(e->id);
        c[cLogradouro]->setAsString(e->logradouro);
        c[cNumero]->setAsString(e->numero);
        c[cComplemento]->setAsString(e->complemento);
        c[cBairro]->setAsString(e->bairro);
        c[cCep]->setAsString(e->cep);
        c[cEnderecoFull]->setAsString(e->logradouro + QStringLiteral(", ") + e->numero);
        const auto cid = FCidadesLista.constFind(e->cidadeId);
        if (cid != FCidadesLista.constEnd())
            cidade = &*cid;
    }
    // City and state are filled for each row. The text is used when the address is missing, has no
    // city, or names a city whose name or abbreviation is empty.
    c[cCidade]->setAsString(cidade && !cidade->nome.isEmpty() ? cidade->nome : NaoInformado);
    c[cUf]->setAsString(cidade && !cidade->sigla.isEmpty() ? cidade->sigla : NaoInformado);
    if (cidade)
        c[cCidadeFull]->setAsString(cidade->nome + QStringLiteral(" - ") + cidade->sigla);
}

void TClienteData::AbrirListaTodosClientes(const QString &aStartChars)
{
    // A condition that is true for each row, because the statement needs something after "where"
    // and the letters are added to it with " and".
    abrirLista(QStringLiteral("0=0"), aStartChars);
}

void TClienteData::AbrirListaClientes(const QString &aStartChars)
{
    // The lists by kind filter on the flag alone, so a payee with several flags appears in each of
    // the matching lists.
    abrirLista(QStringLiteral("(  cli.Tipo1 = 1 )"), aStartChars);
}

void TClienteData::AbrirListaFornecedores(const QString &aStartChars)
{
    abrirLista(QStringLiteral("(  cli.Tipo2 = 1 )"), aStartChars);
}

void TClienteData::AbrirListaRepresentantes(const QString &aStartChars)
{
    abrirLista(QStringLiteral("(  cli.Tipo3 = 1 )"), aStartChars);
}

void TClienteData::AbrirListaTransportadora(const QString &aStartChars)
{
    abrirLista(QStringLiteral("(  cli.Tipo4 = 1 )"), aStartChars);
}

void TClienteData::AbrirListaColaboradores(const QString &aStartChars)
{
    // Staff are told apart by their type and not by a flag, in line with how novoRegistro creates
    // them.
    abrirLista(QStringLiteral("( cli.tipo_cliente = 2) "), aStartChars);
}

// Translates an alphabet button's tag into the letters it stands for, to be passed on as
// aStartChars. Tags 0 to 12 are pairs, so tag 3 gives "gh"; tag 13 gives the digits and symbols.
// Any other tag gives an empty text, which condicaoIniciais turns into no filter at all.
QString TClienteData::GetCliFilterChars(int aTag)
{
    static const char *const pares[] = {"ab", "cd", "ef", "gh", "ij", "kl", "mn",
                                        "op", "qr", "st", "uv", "wx", "yz"};
    if (aTag >= 0 && aTag <= 12)
        return QString::fromLatin1(pares[aTag]);
    if (aTag == 13)
        return QStringLiteral("0123456789()@!$&-* ");
    return QString();
}

void TClienteData::atualizarLista(int anId)
{
    // The list is refreshed only if a screen has it open; a change made elsewhere must not open
    // it.
    if (!qrListCliente.active())
        return;
    const ControlesCongelados congelados(qrListCliente);
    qrListCliente.close();
    qrListCliente.open();
    // After an add or edit the cursor goes to that payee. If the current filter does not include
    // it, there is no row to find and no message is given.
    if (anId >= 0)
        qrListCliente.locate(QStringLiteral("ID"), anId);
}

void TClienteData::AbrirViewCliente(int aTag)
{
    const ControlesCongelados congelados(qrViewCliente);
    AbrirComTag(qrViewCliente, aTag);
}

void TClienteData::FecharViewCliente(int aTag)
{
    const ControlesCongelados congelados(qrViewCliente);
    FecharComTag(qrViewCliente, aTag);
}

void TClienteData::LoadClienteEndList(int aClienteId)
{
    qrEndList.close();
    // Filled through the macro with a number converted from an int, so no quoting is involved. The
    // list stays open for the caller.
    qrEndList.MacroByName(QStringLiteral("Condition1"))
        .setAsString(QStringLiteral("e.CLIENTE_ID = ") + QString::number(aClienteId));
    qrEndList.open();
}

void TClienteData::FiltrarTelefones(int aTipo, int anIDOrigem)
{
    qrTelefones.close();
    // Both parts are needed to name one owner. The query stays open with this filter until it is
    // changed or LimparFiltroTelefones is called.
    qrTelefones.MacroByName(QStringLiteral("Condition1"))
        .setAsString(QStringLiteral("TIPO_ORIGEM = ") + QString::number(aTipo) + QStringLiteral(" and ORIGEM_ID = ")
                     + QString::number(anIDOrigem));
    qrTelefones.open();
}

void TClienteData::LimparFiltroTelefones()
{
    // Only the filter is reset; the dataset stays closed, so the whole table is not read until
    // someone opens it.
    qrTelefones.close();
    qrTelefones.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
}

TznListViewType TClienteData::PrepareViewCliente(int aModuloId, const QString &aMovTable, int aClienteID,
                                                 int aMovTipo, const QString &anOrderField,
                                                 const QString &aClienteField)
{
    // Up to 100 payees the complete list is opened; from 101 on only the recently used ones are
    // collected. FViewClientes is pointed at the dataset that was filled, and the result tells the
    // screen which kind of list it got, so the two must be set together.
    if (ClienteCount() < 101) {
        AbrirViewCliente(aModuloId);
        FViewClientes = &qrViewCliente;
        return lvtFull;
    }
    AbrirViewLastCli(aMovTable, aModuloId, aMovTipo, aClienteID, anOrderField, aClienteField);
    FViewClientes = &mtbLastCli;
    return lvtRecents;
}

void TClienteData::AbrirViewLastCli(const QString &aTipoNome, int aTag, int aTipo, int aCliId,
                                    const QString &anOrderField, const QString &aClienteField)
{
    Q_UNUSED(aTag);
    // The names are checked before the current list is touched, so a refused name leaves it as it
    // was. An empty table name means "lancamentos"; the two column names have no such default and
    // must be given.
    const QString tabela = identificadorPermitido(aTipoNome.isEmpty() ? QStringLiteral("lancamentos") : aTipoNome,
                                                  TabelasMovimento);
    const QString ordem = identificadorPermitido(anOrderField, CamposMovimento);
    const QString coluna = identificadorPermitido(aClienteField, CamposMovimento);

    // The list in memory is rebuilt row by row below, and frozen controls keep the screen from
    // following each step.
    const ControlesCongelados congelados(mtbLastCli);
    mtbLastCli.close();
    mtbLastCli.open();
    // Copies the current row by field name. Fields the source does not have stay as append left
    // them, and source columns that the list lacks are ignored.
    auto copiar = [this](TDataSet &origem) {
        mtbLastCli.append();
        for (int i = 0; i < mtbLastCli.fieldCount(); ++i) {
            TField &f = mtbLastCli.field(i);
            if (TField *o = origem.findField(f.fieldName()))
                f.setValue(o->value());
        }
        mtbLastCli.post();
    };
    // The payee already chosen comes first, whatever its last movement, so that the screen can
    // show it. A negative id means none is chosen.
    if (aCliId >= 0) {
        GetClienteDados(aCliId);
        if (!qrViewOneCli.isEmpty())
            copiar(qrViewOneCli);
    }

    // The chosen payee is left out of the search because it is already in the list. With an id of
    // -1 the comparison excludes nobody in practice. A negative aTipo means movements of any type.
    QString condicao = QStringLiteral("cli.ID <> ") + QString::number(aCliId);
    if (aTipo >= 0)
        condicao += QStringLiteral(" and mov.TIPO = ") + QString::number(aTipo);
    qrViewLastCli.close();
    qrViewLastCli.MacroByName(QStringLiteral("TableName")).setAsString(tabela);
    qrViewLastCli.MacroByName(QStringLiteral("OrderField")).setAsString(ordem);
    qrViewLastCli.MacroByName(QStringLiteral("ClienteField")).setAsString(coluna);
    qrViewLastCli.MacroByName(QStringLiteral("Condition1")).setAsString(condicao);
    qrViewLastCli.open();
    // The ids are collected and the query closed before the payees are read one by one. Their
    // order, newest movement first, is the order in which they enter the list.
    QList<int> ids;
    for (qrViewLastCli.first(); !qrViewLastCli.eof(); qrViewLastCli.next())
        ids << campo(qrViewLastCli, "ID").asInteger();
    qrViewLastCli.close();
    // A new file, or a table without matching movements, would give an empty list, so the payees
    // with the highest ids are offered instead.
    if (ids.isEmpty()) {
        qrViewCliente10.close();
        qrViewCliente10.open();
        for (qrViewCliente10.first(); !qrViewCliente10.eof(); qrViewCliente10.next())
            ids << campo(qrViewCliente10, "ID").asInteger();
        qrViewCliente10.close();
    }
    for (const int id : std::as_const(ids)) {
        // Needed for that second source, which does not exclude the chosen payee and could list it
        // twice.
        if (id == aCliId)
            continue;
        // One small query per payee, for at most 20 of them. A payee that can no longer be read is
        // skipped.
        GetClienteDados(id);
        if (!qrViewOneCli.isEmpty())
            copiar(qrViewOneCli);
    }
    qrViewOneCli.close();
    // Copying leaves the cursor on the last row; the list should open on its first one, the chosen
    // payee if there is one.
    mtbLastCli.first();
}

namespace {

// Payees whose client category is used at the point of sale, or that have none.
const QString CondicaoPdv = QStringLiteral(
    "(cli.CATEGORIA_ID is null or exists (select 1 from CATEGORIA_CLI pdv where pdv.ID = cli.CATEGORIA_ID"
    " and pdv.USANOPDV = 1))");

// The context here is a value of TIPO_CLIENTE, unlike in MostrarTodosSelCliente, where it is one
// of the tf kinds.
QString condicaoContexto(int aContexto) { return QStringLiteral("cli.TIPO_CLIENTE = ") + QString::number(aContexto); }

// " Casa " becomes "%casa%". An empty text becomes "%%", which matches any value that is not null,
// and the result is never a null string, which abrirSelCliente relies on to know that there is a
// pattern.
QString padraoPesquisa(const QString &aTexto) { return QLatin1Char('%') + aTexto.trimmed().toLower() + QLatin1Char('%'); }

} // namespace

void TClienteData::abrirSelCliente(const QString &aSQL, const QString &aCondicao, const QString &aPadrao)
{
    // Opens the picker with one of its three statements. The order matters: the statement is put
    // in place first, then the macro and the parameter, as they belong to the statement. The
    // statement is set again only when it differs from the last one, which is the usual case while
    // the user keeps typing in the same search.
    qrSelClienteFin.close();
    if (FSqlSelCliente != aSQL) {
        qrSelClienteFin.setHSQL(aSQL);
        FSqlSelCliente = aSQL;
    }
    qrSelClienteFin.MacroByName(QStringLiteral("Condition1")).setAsString(aCondicao);
    // A null pattern, not merely an empty one, marks the statement without search text. It has no
    // pTexto parameter, so setting one would fail.
    if (!aPadrao.isNull())
        qrSelClienteFin.paramByName(QStringLiteral("pTexto")).setValue(aPadrao);
    qrSelClienteFin.open();
}

void TClienteData::PesquisarSelCliente(const QString &aTexto, int aContexto, bool FiltrarContexto)
{
    // Searches NOME and RAZAO_SOCIAL only. Without FiltrarContexto the condition lets all types
    // through, and the text alone decides.
    abrirSelCliente(SqlSelClienteFin, FiltrarContexto ? condicaoContexto(aContexto) : QStringLiteral("0=0"),
                    padraoPesquisa(aTexto));
}

void TClienteData::PesquisarSelClienteExt(const QString &aTexto, int aContexto, bool FiltrarContexto, bool UsarPDV)
{
    QString condicao = FiltrarContexto ? condicaoContexto(aContexto) : QStringLiteral("0=0");
    // With a context the point of sale rule is simply added. Without one, payees of type 2 are let
    // in whatever their category; that "or" needs the brackets, since the search text is then
    // added with " and ".
    if (UsarPDV)
        condicao += FiltrarContexto ? QStringLiteral(" and ") + CondicaoPdv
                                    : QStringLiteral(" and (") + CondicaoPdv + QStringLiteral(" or cli.TIPO_CLIENTE = 2)");
    abrirSelCliente(SqlSelClienteExt, condicao, padraoPesquisa(aTexto));
}

void TClienteData::MostrarTodosSelCliente(int aContexto, bool FiltrarContexto, bool UsarPDV)
{
    QString condicao = QStringLiteral("0=0");
    // Here the context is a kind of payee and becomes a flag: 3 gives "cli.TIPO_CLIENTE = 0 and
    // cli.TIPO3 = 1". Staff are tested first, as they have a type and no flag. A context outside
    // these values leaves the list unfiltered.
    if (FiltrarContexto) {
        static const char *const flags[] = {"TIPO1", "TIPO2", "", "TIPO3", "TIPO4"};
        if (aContexto == tfColaborador)
            condicao = QStringLiteral("cli.TIPO_CLIENTE = 2");
        else if (aContexto >= 0 && aContexto <= 4)
            condicao = QStringLiteral("cli.TIPO_CLIENTE = 0 and cli.") + QString::fromLatin1(flags[aContexto])
                + QStringLiteral(" = 1");
    } else if (UsarPDV) {
        // UsarPDV has an effect only when the context is not filtered; with FiltrarContexto it is
        // ignored.
        condicao = QLatin1Char('(') + CondicaoPdv + QStringLiteral(" or cli.TIPO_CLIENTE = 2)");
    }
    abrirSelCliente(SqlSelClienteTodos, condicao, QString());
}

void TClienteData::AbrirSelClienteId(int anId)
{
    // Puts a single payee in the picker, for instance to show one already chosen, using the
    // statement that needs no search text.
    abrirSelCliente(SqlSelClienteTodos, QStringLiteral("cli.ID = ") + QString::number(anId), QString());
}

bool TClienteData::SelCliente(int &aClienteID, QString &aTipo, QString &aNome, int aLeft, int aTop, bool alCenter,
                              bool SomenteRep)
{
    return selClienteLista(aClienteID, &aTipo, &aNome, aLeft, aTop, alCenter, SomenteRep);
}

bool TClienteData::SelCliente(int &aClienteID, int aLeft, int aTop, bool alCenter, bool SomenteRep)
{
    return selClienteLista(aClienteID, nullptr, nullptr, aLeft, aTop, alCenter, SomenteRep);
}

// Lets the user pick a payee in the dialog. The pointers may be null for callers that want only
// the id. When it returns false, the outputs have not been changed.
bool TClienteData::selClienteLista(int &aClienteID, QString *aTipo, QString *aNome, int aLeft, int aTop,
                                   bool alCenter, bool SomenteRep)
{
    // The view is shared with other screens: it is left as it was found, on every payee.
    const bool estavaAberta = qrViewCliente.active();
    struct Restaurar
    {
        THIBQuery &q;
        bool reabrir;
        ~Restaurar()
        {
            // Runs at the very end, after the chosen values were copied out. The condition goes
            // back to all payees whether or not the view is opened again, so the restriction to
            // representatives does not stay behind.
            const ControlesCongelados congelados(q);
            q.close();
            q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
            try {
                if (reabrir)
                    q.open();
            } catch (...) {
                // The next opener reads it again; an error here must not end the program.
            }
        }
    } restaurar{qrViewCliente, estavaAberta};
    {
        // The freeze ends with this inner block. If it lasted while the dialog is open, the
        // dialog's own grid would show nothing of the view.
        const ControlesCongelados congelados(qrViewCliente);
        qrViewCliente.close();
        // SomenteRep limits the view to types 2 and 3; otherwise all payees are offered.
        qrViewCliente.MacroByName(QStringLiteral("Condition1"))
            .setAsString(SomenteRep ? QStringLiteral("cli.tipo_cliente in ( 2,3 )") : QStringLiteral("0=0"));
        qrViewCliente.open();
    }
    const int resultado =
        g_dialogos.ShowClientes ? g_dialogos.ShowClientes(aLeft, aTop, alCenter, SomenteRep) : int(kit::mrCancel);
    // The choice is whatever row the view is on when the dialog closes, so the dialog must leave
    // it there. A confirmed but empty list is not a choice and falls through to false.
    if (resultado == kit::mrOk && qrViewCliente.active() && !qrViewCliente.isEmpty()) {
        aClienteID = campo(qrViewCliente, "ID").asInteger();
        if (aTipo)
            *aTipo = texto(qrViewCliente, "TipoStr");
        if (aNome)
            *aNome = texto(qrViewCliente, "NOMESTR");
        return true;
    }
    // The dialog's third way to close counts as an answer without a payee: the id becomes -1 and
    // the result is true, while type and name are left as the caller had them.
    if (resultado == 3) {
        aClienteID = -1;
        return true;
    }
    return false;
}

// ---- Import from a text file -------------------------------------------------------------

std::unique_ptr<TznImporterController> TClienteData::CriarImportadorClientes()
{
    // The import works on qrCliente itself, so the posting rules and the column list set up for
    // the editor apply to imported rows too. An edit left open is dropped first.
    descartarEdicao();
    // The keys are searched over every payee, whatever an earlier add or edit left here.
    qrCliente.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    auto parser = std::make_unique<TznCSVFileParser>();
    parser->DefColumnCaption = QStringLiteral("Coluna");
    // The parser passes to the controller, but qrCliente stays a member of this object and is only
    // lent. The controller must therefore not be used after this module is destroyed; OnInsertItem
    // below refers to it as well.
    auto c = std::make_unique<TznImporterController>(QStringLiteral("Clientes, Fornecedores e relacionados"),
                                                     QStringLiteral("CLIENTE"), std::move(parser), &qrCliente);
    // The columns by which a line of the file can be matched to an existing payee. They are given
    // in this order, documents before names.
    for (const char *chave : {"cnpj", "cpf", "nome", "razao_social"})
        c->AddKeyField(QString::fromLatin1(chave));
    c->OnInsertItem = [this](TznImporterController &aSender, int aRow, TDataSet &aDataSet) {
        ImpSetDefaultValues(aSender, aRow, aDataSet);
    };

    // The mapper belongs to the controller. The two helpers below hold this reference and are used
    // only inside this method.
    TznTableMapper &m = c->TableMapper();
    // Adds a text column: the table's column, its greatest length, the other headings a file may
    // use for it, and the caption shown. Inside this method the name hides the function texto used
    // elsewhere.
    auto texto = [&m](const char *aCampo, int aTamanho, const QStringList &aOutros, const QString &aLegenda) {
        return m.AddFielMap(QString::fromLatin1(aCampo), ftString, aTamanho, aOutros, aLegenda);
    };
    // Turns a map into a list of accepted words, each with the number to be stored.
    auto lista = [](TznFieldMap *aMapa, const QList<QPair<QString, int>> &anOpcoes) {
        aMapa->ValueType = vtList;
        for (const auto &o : anOpcoes)
            aMapa->AddValueOption(o.first, o.second);
    };
    using L = QStringList;
    using S = QString;
    TznFieldMap *tipo = m.AddFielMap(QStringLiteral("Tipo_Cliente"), ftInteger, 0,
                                     L{S("TipoCliente"), S("Tipo"), S("TipoCli")}, QStringLiteral("Tipo"));
    tipo->DefaultValue = 0;
    // The number, the word and the initial are all accepted: "1", "fornecedor" and "f" each give
    // 1. The keys are written in lower case and without accents.
    lista(tipo, {{S("0"), 0}, {S("1"), 1}, {S("2"), 2}, {S("3"), 3}, {S("4"), 4},
                 {S("cliente"), 0}, {S("fornecedor"), 1}, {S("colaborador"), 2}, {S("representante"), 3},
                 {S("transportadora"), 4}, {S("c"), 0}, {S("f"), 1}, {S("e"), 2}, {S("r"), 3}, {S("t"), 4}});
    TznFieldMap *pessoa = m.AddFielMap(QStringLiteral("Tipo_Pessoa"), ftInteger, 0, L{S("TipoPessoa"), S("Pessoa")},
                                       QStringLiteral("Pessoa"));
    // A file that says nothing about the kind of person is taken to hold companies, as 1 is the
    // value of "juridica" below.
    pessoa->DefaultValue = 1;
    // Each map has its own words, so "f" here is a natural person, 0, although it is a supplier in
    // the type map above.
    lista(pessoa, {{S("0"), 0}, {S("1"), 1}, {S("fisica"), 0}, {S("juridica"), 1}, {S("pessoa fisica"), 0},
                   {S("pessoa juridica"), 1}, {S("pessoa"), 0}, {S("empresa"), 1}, {S("f"), 0}, {S("j"), 1},
                   {S("pf"), 0}, {S("pj"), 1}});
    texto("Nome", 100, L{S("Nome"), S("NomeFantasia"), S("Cliente")}, QStringLiteral("Nome / Nome Fantasia"));
    texto("Razao_Social", 100, L{S("NomeEmpresa"), S("NomeEmpresarial"), S("Razao Social"), S("razaosocial")},
          QStringLiteral("Razão Social"));
    texto("Contato", 100, L{S("Responsavel")}, QString());
    texto("empresa", 100, L{}, QStringLiteral("Empresa"));
    texto("Cpf", 20, L{S("cpf"), S("c.p.f.")}, QStringLiteral("C.P.F."));
    // The table keeps the identity card as RG: a map named "Identidade" would find no column
    // and drop every value silently.
    texto("rg", 20, L{S("identidade"), S("r.g.")}, QStringLiteral("Identidade"));
    texto("cnpj", 20, L{S("c.n.p.j.")}, QStringLiteral("C.N.P.J."));
    texto("inscestadual", 20, L{S("insc. estadual"), S("iestadual"), S("ie"), S("i.e."), S("inscricaoestadual")},
          QStringLiteral("Insc. Estadual"));
    texto("inscmunicipal", 20, L{S("insc. municipal"), S("imunicipal"), S("im"), S("i.m.")},
          QStringLiteral("Insc. Municipal"));
    texto("inscsuframa", 20, L{S("insc. suframa"), S("isuframa"), S("suframa")}, QStringLiteral("Insc. Suframa"));
    TznFieldMap *sexo = m.AddFielMap(QStringLiteral("sexo"), ftInteger, 0, L{}, QStringLiteral("Sexo"));
    // The initials, the words and the numbers lead to 0 for female and 1 for male; a payee the
    // file gives no value for gets 0 from ImpSetDefaultValues.
    lista(sexo, {{S("0"), 0}, {S("1"), 1}, {S("f"), 0}, {S("m"), 1}, {S("feminino"), 0}, {S("masculino"), 1},
                 {S("mulher"), 0}, {S("homem"), 1}});
    m.AddFielMap(QStringLiteral("nascimento"), ftDateTime, 0, L{S("nasc"), S("datanascimento")},
                 QStringLiteral("Nascimento"));
    texto("telefone", 20, L{S("fone"), S("fone1"), S("tel")}, QStringLiteral("Telefone"));
    texto("celular", 20, L{S("cel"), S("mobile")}, QStringLiteral("Celular"));
    texto("telefone_outro", 20, L{S("fone2"), S("teloutro"), S("outrotel"), S("outro tel."), S("tel. outro")},
          QStringLiteral("Outro telefone"));
    texto("email", 100, L{S("mail"), S("e-mail")}, QStringLiteral("E-mail"));
    texto("web", 255, L{S("home"), S("homepage"), S("sitio"), S("paginaweb")}, QStringLiteral("Web"));
    texto("cep", 10, L{S("c.e.p."), S("codpostal"), S("codigopostal"), S("codigo_postal")}, QStringLiteral("CEP"));
    TznFieldMap *cidade = m.AddFielMap(QStringLiteral("cidade_id"), ftInteger, 0,
                                       L{S("cidade"), QStringLiteral("municipío")}, QStringLiteral("Cidade"));
    // The file holds the city's name while the column needs its id. The map names the table, its
    // key and the column to compare with, so that the name can be translated.
    cidade->ValueType = vtForeignKey;
    cidade->FkTableName = QStringLiteral("Cidade");
    cidade->FkFieldKeyName = QStringLiteral("id");
    cidade->FkDescription = QStringLiteral("Nome");
    texto("endereco", 200, L{S("logradouro"), S("rua")}, QStringLiteral("Endereço"));
    texto("endereco_num", 10, L{S("numero"), S("num"), S("numero_endereco")}, QStringLiteral("End. Número"));
    texto("endereco_comp", 50, L{S("complemento."), S("comp")}, QStringLiteral("End. Complemento"));
    texto("bairro", 50, L{}, QStringLiteral("End. Bairro"));
    // A foreign key with no table: it translates to nothing.
    m.AddFielMap(QStringLiteral("pais"), ftString, 100, L{}, QStringLiteral("País"))->ValueType = vtForeignKey;
    texto("observacoes", 2000, L{S("observacao"), S("notas")}, QStringLiteral("Observações"));
    // The caller owns the controller. Nothing has been read yet, and qrCliente is closed with a
    // condition that lets all payees through.
    return c;
}

bool TClienteData::ImportarCliente(int ForcarTipo)
{
    Q_UNUSED(ForcarTipo);
    std::unique_ptr<TznImporterController> c = CriarImportadorClientes();
    // Discards what the wizard left in qrCliente on each way out, errors included. It is declared
    // after the controller and so runs before the controller is destroyed.
    struct Fechar
    {
        TClienteData *d;
        ~Fechar() { d->descartarEdicao(); }
    } fechar{this};
    // Without a registered wizard nothing is imported and the result is false.
    const int r = g_dialogos.AssistenteImportar ? g_dialogos.AssistenteImportar(*c) : int(kit::mrCancel);
    return r == kit::mrOk;
}

void TClienteData::ImpSetDefaultValues(TznImporterController &Sender, int aRow, TDataSet &aDataSet)
{
    Q_UNUSED(Sender);
    Q_UNUSED(aRow);
    // The defaults are for new payees only. When a line of the file updates an existing payee, its
    // values for these columns must stay.
    if (aDataSet.state() != dsInsert)
        return;
    // Values for columns a new payee should not leave null. IMPORTADO = 1 marks where the row came
    // from, and since the update statement leaves that column out, later edits do not remove it.
    // The id, the type when missing and the dates are supplied by beforePost.
    const std::pair<const char *, int> padroes[] = {{"INATIVO", 0},      {"SEXO", 0},         {"IMPORTADO", 1},
                                                    {"ENVIA_MAIL", 0},   {"ESTADO_CIVIL", 0}, {"OPCAOSIMPLES", 0},
                                                    {"PAIS_CODIGO", 1058}, {"DEPENDENTES", 0}};
    for (const auto &[campoNome, valor] : padroes)
        campo(aDataSet, campoNome).setAsInteger(valor);
}
