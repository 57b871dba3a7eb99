/*
 * Gives a test a ready database from construction on, with no open step to call or check. The row
 * makers go through exec, which commits at once on the connection's own transaction, and return
 * the new id for use in the next call, for example moeda, then conta, then lancamento. committed
 * and rows read back through a second transaction, so they show what the code under test really
 * committed. Categories are the one kind of row that also needs a module told about it.
 */
#pragma once
// A data file of the test's own with the modules of the transactions road, and the rows a
// test puts in it (accounts, currencies, categories, payees, invoices) with bound values.

#include "ModulosLancamento.h"
#include "TestDataFile.h"

#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDate>
#include <QTest>
#include <memory>

class DadosLancamento : public ModulosLancamento
{
public:
    DadosLancamento()
    {
        // Ends the whole test program, since a constructor has no result to report failure with
        // and everything after it needs the file.
        if (!file.copyTemplate())
            qFatal("no template data file");
        conn = std::make_unique<TConnection>();
        conn->Conectar(file.path());
        criarModulos();
    }
    ~DadosLancamento()
    {
        // Modules first, then the connection; the file is a plain member declared before conn and
        // so is removed after this body has finished.
        liberarModulos();
        conn.reset();
    }

    qint64 exec(const QString &sql, const QVariantMap &params = {})
    {
        // The retaining commit makes the rows visible to other transactions yet leaves this one
        // usable, so calls can follow one another without starting it again.
        const qint64 n = fb::execSql(conn->Database(), conn->Transaction(), sql, params);
        conn->Transaction().commitRetaining();
        return n;
    }
    // A value as another connection would see it: only what was committed.
    QVariant committed(const QString &sql, const QVariantMap &params = {})
    {
        // A new transaction for each call, so it sees commits made since the previous one.
        fb::Transaction other(conn->Database());
        const QVariant v = fb::queryValue(conn->Database(), other, sql, params);
        other.commit();
        return v;
    }
    QList<QVariantList> rows(const QString &sql, const QVariantMap &params = {})
    {
        fb::Transaction other(conn->Database());
        const QList<QVariantList> r = fb::queryRows(conn->Database(), other, sql, params);
        other.commit();
        return r;
    }
    int novoId() { return conn->IdGenerator(); }

    // The same text serves as name and symbol, because :s appears twice in the statement.
    int moeda(const QString &sigla, double cotacao)
    {
        const int id = novoId();
        exec(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (:id, :s, :s, :c)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("s"), sigla}, {QStringLiteral("c"), cotacao}});
        return id;
    }
    // Sub-type 0 cash, 1 bank, 2 credit card.
    int conta(const QString &nome, int subTipo = 1, int moedaId = 1, int diaVenc = 0, int melhorDia = 0,
              int associarFat = 0)
    {
        // Read in the connection's own transaction. With several types of one sub-type, whichever
        // comes first is taken, as no order is given.
        const int tipo = fb::queryValue(conn->Database(), conn->Transaction(),
                                        QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = :s"),
                                        {{QStringLiteral("s"), subTipo}})
                             .toInt();
        const int id = novoId();
        // Both days are bound as given, so the default 0 is stored as 0 and not as null.
        exec(QStringLiteral("insert into CONTA (ID, NOME, TIPOCONTA_ID, MOEDA_ID, INATIVO, SHOW_LISTAS, SHOW_RES_FIN,"
                            " DIA_VENCIMENTO, MELHOR_DIA_COMPRA, ASSOCIAR_FAT_AUTO)"
                            " values (:id, :n, :t, :m, 0, 1, 1, :dv, :md, :af)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("t"), tipo},
              {QStringLiteral("m"), moedaId}, {QStringLiteral("dv"), diaVenc}, {QStringLiteral("md"), melhorDia},
              {QStringLiteral("af"), associarFat}});
        return id;
    }
    // Under the income (1) or expense (2) root, or under another item.
    int categoria(const QString &nome, int pai, int tipo)
    {
        const int id = novoId();
        // ROOT is 2 whether pai is a root or another item; tipo is not derived from pai, so the
        // caller must pass one that agrees with it.
        exec(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                            " values (:id, :n, :t, 2, :p, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("t"), tipo},
              {QStringLiteral("p"), pai}});
        // The insert bypasses the categories modules, so the name cache has to be told of the new
        // item, and only after exec has stored it.
        categoriasAux->UpdatePlanContaCache(id);
        return id;
    }
    int cliente(const QString &nome, int planContaId = -1)
    {
        const int id = novoId();
        // Without a category, or with an id of 0 or less, PLANCONTA_ID is null.
        exec(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO, PLANCONTA_ID)"
                            " values (:id, :n, 0, 0, 0, :p)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome},
              {QStringLiteral("p"), planContaId > 0 ? QVariant(planContaId) : QVariant()}});
        return id;
    }
    int fatura(int contaId, const QDate &vencimento, int situacao = 0)
    {
        const int id = novoId();
        // NUMERO is left out of the insert, and TOTAL is 0 whatever transactions are later tied to
        // the invoice.
        exec(QStringLiteral("insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, SITUACAO, TOTAL)"
                            " values (:id, :c, :v, :s, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("c"), contaId}, {QStringLiteral("v"), vencimento},
              {QStringLiteral("s"), situacao}});
        return id;
    }
    // One stored transaction (transfers: aContaTransf receives).
    int lancamento(int tipo, int contaId, const QDate &data, double valor, int status = 0, int contaTransf = -1,
                   double cotacao = 1, QVariant transferencia = 0, int resFatura = 0)
    {
        // contaId is bound unchanged, so it must be a real account; only contaTransf turns into
        // null at 0 or below. transferencia defaults to 0, and a test wanting null has to pass an
        // empty QVariant.
        const int id = novoId();
        exec(QStringLiteral("insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, CONTA_TRANSF_ID, DATA, VALOR,"
                            " COTACAO, TRANSFERENCIA, RECONCILIADO, IMPORTADO, TEM_DIVIDIDO, RES_FATURA)"
                            " values (:id, :t, :s, :c, :ct, :d, :v, :q, :tr, 0, 0, 0, :rf)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("t"), tipo}, {QStringLiteral("s"), status},
              {QStringLiteral("c"), contaId},
              {QStringLiteral("ct"), contaTransf > 0 ? QVariant(contaTransf) : QVariant()},
              {QStringLiteral("d"), data}, {QStringLiteral("v"), valor}, {QStringLiteral("q"), cotacao},
              {QStringLiteral("tr"), transferencia}, {QStringLiteral("rf"), resFatura}});
        return id;
    }

    TestDataFile file;
    std::unique_ptr<TConnection> conn;
    // A reference to the base's pointer itself, not to the module. It is bound while that pointer
    // is still empty and shows the module once criarModulos has filled it.
    std::unique_ptr<TLancamentoData> &lanc = lancamentos;  // the name its tests use
};
