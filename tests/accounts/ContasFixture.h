/*
 * Builds a disposable database for tests and fills it one row at a time. After abrir succeeds,
 * each of conta, fatura and lanc draws an id from the connection, inserts a row under it and
 * returns it, so ids chain: an account id goes into fatura, and both ids go into the fields of a
 * NovoLanc. Tests then act through the inherited modules and check the outcome with gravado or
 * gravadas, which read through a transaction of their own. The methods that use conn need abrir
 * first, and none of them checks for it.
 */
#pragma once
// A data file from the template with the accounts and invoices modules (and the modules
// they call) on it, and short ways to put accounts, invoices and transactions into it.

#include "ModulosLancamento.h"
#include "TestDataFile.h"
#include "data/TransacaoUnica.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDate>
#include <QTest>
#include <memory>

// The defaults describe an active-looking bank style account with no limit and no invoice days; a
// test sets just the fields it is about and passes the whole to conta.
struct NovaConta
{
    QString nome;
    int subTipo = 1;  // -1: no type
    double limite = 0;
    int diaVenc = 0;
    int diaFechamento = 0;
    // A QVariant rather than an int so that a test can store null here as well as 0 or 1.
    QVariant somaSaldo = 1;
    int moeda = 1;
    int showResFin = 1;
    int showProj = 1;
};

// Input of lanc. In the four id fields 0 stands for no link and ends up as null, while tipo,
// status, tipoOrigem and resFatura keep 0 as a real value.
struct NovoLanc
{
    int conta = 0;
    int tipo = 0;
    double valor = 0;
    // Fixed, so a test that leaves the date alone gives the same result whatever day it runs.
    QDate data = QDate(2024, 3, 10);
    int status = 0;
    int contaTransf = 0;
    // Starts as a null QVariant and is bound as it is, so null and 0 stay distinct in the row.
    QVariant transferencia = {};
    double cotacao = 1;
    int fatura = 0;
    int faturaTransf = 0;
    int tipoOrigem = 0;
    int resFatura = 0;
};

class ContasFixture : public ModulosLancamento
{
public:
    // The modules go before the connection they use, even without fechar().
    ~ContasFixture() { fechar(); }

    // False means the template could not be copied: conn and the modules are then still empty, and
    // fechar can still be called.
    bool abrir()
    {
        file = std::make_unique<TestDataFile>();
        if (!file->copyTemplate())
            return false;
        conn = std::make_unique<TConnection>();
        conn->Conectar(file->path());
        // The modules the accounts call, in the program's order.
        criarModulos();
        return true;
    }
    void fechar()
    {
        // Resetting an empty pointer does nothing, so a second run, as when a test calls fechar
        // and the destructor follows, is harmless. The file goes last because the connection was
        // opened on its path.
        liberarModulos();
        conn.reset();
        file.reset();
    }

    // Lowest id among the account types of that sub-type, so the choice is stable when several
    // share it.
    int tipoDe(int subTipo)
    {
        return ConsultarValor(QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = :s order by ID"),
                              {{QStringLiteral("s"), subTipo}})
            .toInt();
    }

    // A negative subTipo skips the lookup and leaves the type null. The two days are null unless
    // above 0: diaVenc = 10 with diaFechamento = 0 stores 10 and null.
    int conta(const NovaConta &c)
    {
        const int id = conn->IdGenerator();
        ExecutarComando(
            QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                           " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO, SOMA_SALDO,"
                           " DIA_VENCIMENTO, MELHOR_DIA_COMPRA) values (:id, :tipo, :nome, 0, :limite, :moeda, 1,"
                           " :resfin, :proj, 0, 0, 0, :soma, :venc, :fec)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("tipo"), c.subTipo < 0 ? QVariant() : QVariant(tipoDe(c.subTipo))},
             {QStringLiteral("nome"), c.nome},
             {QStringLiteral("limite"), c.limite},
             {QStringLiteral("moeda"), c.moeda},
             {QStringLiteral("resfin"), c.showResFin},
             {QStringLiteral("proj"), c.showProj},
             {QStringLiteral("soma"), c.somaSaldo},
             {QStringLiteral("venc"), c.diaVenc > 0 ? QVariant(c.diaVenc) : QVariant()},
             {QStringLiteral("fec"), c.diaFechamento > 0 ? QVariant(c.diaFechamento) : QVariant()}});
        return id;
    }

    // The id is bound once and used twice, as key and as NUMERO, which gives each invoice its own
    // number. TOTAL starts at 0 whatever is later attached.
    int fatura(int contaId, const QDate &venc, int situacao = 0)
    {
        const int id = conn->IdGenerator();
        ExecutarComando(QStringLiteral("insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, TOTAL, NUMERO, SITUACAO)"
                                       " values (:id, :conta, :venc, 0, :id, :sit)"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("conta"), contaId},
                         {QStringLiteral("venc"), venc},
                         {QStringLiteral("sit"), situacao}});
        return id;
    }

    int lanc(const NovoLanc &l)
    {
        const int id = conn->IdGenerator();
        // A link column must hold an existing id or null, so 0 and negative values become null:
        // conta = 0 with contaTransf = 7 stores null and 7.
        auto idOuNulo = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
        ExecutarComando(
            QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO,"
                           " TRANSFERENCIA, CONTA_TRANSF_ID, FATURA_ID, FATURA_TRANSF_ID, TIPO_ORIGEM, RES_FATURA,"
                           " TEM_DIVIDIDO, IMPORTADO, RECONCILIADO) values (:id, :conta, :tipo, 'x', :status, :data, :valor, :cot,"
                           " :transf, :ctransf, :fat, :fattransf, :origem, :res, 0, 0, 0)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("conta"), idOuNulo(l.conta)},
             {QStringLiteral("tipo"), l.tipo},
             {QStringLiteral("status"), l.status},
             {QStringLiteral("data"), l.data},
             {QStringLiteral("valor"), l.valor},
             {QStringLiteral("cot"), l.cotacao},
             {QStringLiteral("transf"), l.transferencia},
             {QStringLiteral("ctransf"), idOuNulo(l.contaTransf)},
             {QStringLiteral("fat"), idOuNulo(l.fatura)},
             {QStringLiteral("fattransf"), idOuNulo(l.faturaTransf)},
             {QStringLiteral("origem"), l.tipoOrigem},
             {QStringLiteral("res"), l.resFatura}});
        return id;
    }

    // What another transaction sees: only committed data.
    QVariant gravado(const QString &sql, const QVariantMap &params = {})
    {
        // Separate from the transaction the modules work in, so a change they have not committed
        // does not show up here.
        fb::Transaction outra(conn->Database());
        const QVariant v = fb::queryValue(conn->Database(), outra, sql, params);
        outra.commit();
        return v;
    }
    QList<QVariantList> gravadas(const QString &sql, const QVariantMap &params = {})
    {
        fb::Transaction outra(conn->Database());
        const QList<QVariantList> v = fb::queryRows(conn->Database(), outra, sql, params);
        outra.commit();
        return v;
    }

    // Members of this class are destroyed before those of its base, so without the call in the
    // destructor the connection would go while the inherited modules still exist.
    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<TConnection> conn;
};
