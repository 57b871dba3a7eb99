/*
 * Gives a test a private copy of the template database, opened through the program's own
 * connection, with raw SQL helpers around it. A successful abrir has to come first, because the
 * helpers reach through conn without checking it, and fechar undoes it. An insert helper draws an
 * ID from the connection, writes through exec, which commits at once, and returns the ID so that
 * later rows can refer to it. Reads go through committed in a separate transaction, so a check
 * sees what the code under test has stored and not what it still holds pending.
 */
#pragma once
// Payees on a data file of their own: the connection and the modules the payees module
// calls, short ways to put payees, addresses, schedules and attachments into the file and
// to read what was committed.

#include "TestDataFile.h"

#include "app/TConfigData.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"
#include "contacts/TPessoasController.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QVariant>
#include <memory>

namespace clientes {

// Column values for one CLIENTE row, with defaults so that a test names just what it cares about.
// Member order matters to callers that initialise it by position: the second value is razao, the
// third tipoPessoa.
struct NovoCliente
{
    // A null QString is passed on as an empty QVariant, while an empty but non-null string is
    // passed as text, so the two can be tested apart.
    QString nome;
    QVariant razao = {};
    int tipoPessoa = 0;
    int tipoCliente = 0;
    int tipo1 = 1;
    int tipo2 = 0;
    int tipo3 = 0;
    int tipo4 = 0;
    QVariant cpf = {};
    QVariant cnpj = {};
    QVariant inscEstadual = {};
    QVariant telefone = {};
    QVariant email = {};
    QVariant web = {};
    QVariant categoria = {};
    int pdvFav = 0;
    int inativo = 0;
    QVariant transp = {};
};

class Fixture
{
public:
    // Returns false when the template cannot be copied. On a first call conn and the modules are
    // then still null, so the test must stop there.
    bool abrir()
    {
        file = std::make_unique<TestDataFile>();
        if (!file->copyTemplate())
            return false;
        conn = std::make_unique<TConnection>();
        conn->Conectar(file->path());
        // Keep the modules after Conectar: they are handed no connection, so whatever they need
        // from one must already be in place.
        config = std::make_unique<TConfigData>();
        dados = std::make_unique<TClienteData>();
        pessoas = std::make_unique<TPessoasController>();
        anexos = std::make_unique<TAnexosData>();
        return true;
    }
    // Releases in the reverse order of abrir, so no module outlives the connection and the
    // connection goes before its file. It can follow a failed abrir, since resetting an empty
    // pointer does nothing.
    void fechar()
    {
        anexos.reset();
        pessoas.reset();
        dados.reset();
        config.reset();
        conn.reset();
        file.reset();
    }

    qint64 exec(const QString &sql, const QVariantMap &params = {})
    {
        // This runs in the connection's shared transaction, so the commit below also makes
        // permanent whatever else is pending there. A test that checks for uncommitted work must
        // not call exec, or an insert helper, before that check.
        const qint64 n = fb::execSql(conn->Database(), conn->Transaction(), sql, params);
        conn->Transaction().commitRetaining();
        return n;
    }
    // Read in a transaction of its own: only what was committed.
    QList<QVariantList> committed(const QString &sql, const QVariantMap &params = {})
    {
        fb::Transaction outra(conn->Database());
        const QList<QVariantList> rows = fb::queryRows(conn->Database(), outra, sql, params);
        outra.commit();
        return rows;
    }
    // Gives the first column of the first row. Without a row the result is an invalid QVariant,
    // which toInt turns into 0, so contar and curitiba return 0 and do not fail.
    QVariant valor(const QString &sql, const QVariantMap &params = {})
    {
        const QList<QVariantList> rows = committed(sql, params);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }
    // Both arguments become SQL text, so the caller quotes its own literals. The default condition
    // keeps the statement valid: contar("CLIENTE") runs "select count(*) from CLIENTE where 1=1".
    int contar(const QString &tabela, const QString &condicao = QStringLiteral("1=1"))
    {
        return valor(QStringLiteral("select count(*) from ") + tabela + QStringLiteral(" where ") + condicao).toInt();
    }

    int cliente(const NovoCliente &c)
    {
        // The ID is drawn before the insert, so it can be bound and returned without reading the
        // row back.
        const int id = conn->IdGenerator();
        exec(QStringLiteral(
                 "insert into CLIENTE (ID, TIPO_CLIENTE, TIPO_PESSOA, NOME, RAZAO_SOCIAL, INATIVO, IMPORTADO, TIPO1,"
                 " TIPO2, TIPO3, TIPO4, CPF, CNPJ, INSCESTADUAL, TELEFONE, EMAIL, WEB, CATEGORIA_ID, PDV_FAV,"
                 " TRANSP_ID, CRIADO, ATUALIZADO) values (:id, :tc, :tp, :nome, :razao, :inativo, 0, :t1, :t2, :t3,"
                 " :t4, :cpf, :cnpj, :ie, :tel, :email, :web, :cat, :fav, :transp, current_timestamp,"
                 " current_timestamp)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("tc"), c.tipoCliente},
              {QStringLiteral("tp"), c.tipoPessoa},
              {QStringLiteral("nome"), c.nome.isNull() ? QVariant() : QVariant(c.nome)},
              {QStringLiteral("razao"), c.razao},
              {QStringLiteral("inativo"), c.inativo},
              {QStringLiteral("t1"), c.tipo1},
              {QStringLiteral("t2"), c.tipo2},
              {QStringLiteral("t3"), c.tipo3},
              {QStringLiteral("t4"), c.tipo4},
              {QStringLiteral("cpf"), c.cpf},
              {QStringLiteral("cnpj"), c.cnpj},
              {QStringLiteral("ie"), c.inscEstadual},
              {QStringLiteral("tel"), c.telefone},
              {QStringLiteral("email"), c.email},
              {QStringLiteral("web"), c.web},
              {QStringLiteral("cat"), c.categoria},
              {QStringLiteral("fav"), c.pdvFav},
              {QStringLiteral("transp"), c.transp}});
        return id;
    }
    // cidade takes a CIDADE.ID, such as the result of curitiba(), and not an IBGE code. Left out,
    // it is passed as an empty value.
    int endereco(int clienteId, const QString &rua, const QVariant &cidade = {}, const QString &numero = QString(),
                 const QString &bairro = QString(), const QString &cep = QString(), const QString &comp = QString())
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into ENDERECOS (ID, CLIENTE_ID, NOME, LOGRADOURO, NUMERO, COMPLEMENTO, BAIRRO, CEP,"
                            " CIDADE_ID) values (:id, :cli, 'Principal', :rua, :num, :comp, :bairro, :cep, :cid)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("cli"), clienteId},
              {QStringLiteral("rua"), rua},
              {QStringLiteral("num"), numero},
              {QStringLiteral("comp"), comp},
              {QStringLiteral("bairro"), bairro},
              {QStringLiteral("cep"), cep},
              {QStringLiteral("cid"), cidade}});
        return id;
    }
    // Everything but the ID is a literal, so two accounts are both called 'Banco' and can be told
    // apart by the returned ID alone.
    int conta()
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                            " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO, SOMA_SALDO)"
                            " values (:id, 2, 'Banco', 0, 0, 1, 1, 1, 1, 0, 0, 0, 1)"),
             {{QStringLiteral("id"), id}});
        return id;
    }
    // A schedule of the payee (aConta 0: no account).
    int programacao(int clienteId, int aConta, int status, const QVariant &responsavel = {})
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into PROGRAMACAO (ID, CLIENTE_ID, CONTA_ID, STATUS, RESPONSAVEL_ID, DESCRICAO,"
                            " BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO) values (:id, :cli, :conta, :st,"
                            " :resp, 'Aluguel', 0, 0, 0)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("cli"), clienteId > 0 ? QVariant(clienteId) : QVariant()},
              {QStringLiteral("conta"), aConta > 0 ? QVariant(aConta) : QVariant()},
              {QStringLiteral("st"), status},
              {QStringLiteral("resp"), responsavel}});
        return id;
    }
    // Sets no file content, so the row serves for counting or relinking attachments, not for
    // reading one back.
    int anexo(int clienteId)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into CLIENTE_ANEXOS (ID, REL_ID, NOME, CRIADO) values (:id, :rel, 'a.txt',"
                            " current_timestamp)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("rel"), clienteId}});
        return id;
    }
    // Both IDs are bound as given; unlike in programacao, 0 does not become an empty value here.
    // The date is the database server's current date.
    int lancamento(int clienteId, int aConta)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO,"
                            " CLIENTE_ID, TIPO_ORIGEM, RES_FATURA, TEM_DIVIDIDO, IMPORTADO, RECONCILIADO) values"
                            " (:id, :conta, 1, 'x', 0, current_date, 10, 1, :cli, 0, 0, 0, 0, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("conta"), aConta}, {QStringLiteral("cli"), clienteId}});
        return id;
    }
    int boleto(int clienteId)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into BOLETO (ID, CLIENTE_ID, ACEITE, STATUS, TEM_REMESSA, SACADO_TIPOPESSOA)"
                            " values (:id, :cli, 0, 0, 0, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("cli"), clienteId}});
        return id;
    }
    // Curitiba (PR) from the seed.
    int curitiba() { return valor(QStringLiteral("select ID from CIDADE where CODIGO_IBGE = '4106902'")).toInt(); }

    // Declared in the order of creation. Members are destroyed in reverse, so a fixture dropped
    // without fechar still releases the modules, then the connection, then the file.
    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<TConnection> conn;
    std::unique_ptr<TConfigData> config;
    std::unique_ptr<TClienteData> dados;
    std::unique_ptr<TPessoasController> pessoas;
    std::unique_ptr<TAnexosData> anexos;
};

} // namespace clientes
