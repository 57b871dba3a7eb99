// The accounts data module through a real data file: balances from the views and the
// account list, limits and the card warning, lookups, finders and deletion.
#include "ContasFixture.h"
#include "KitTestResponder.h"
#include "accounts/TConta.h"
#include "accounts/TContasController.h"
#include "accounts/TViewContaGuardada.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"
#include "data/schema/TDBTotaisContaData.h"

#include <QRandomGenerator>

#include <QTest>
#include <functional>
#include <stdexcept>

// Tests the accounts module on a real data file: balances, limits, lookups, account lists,
// creation and deletion. init() opens the fixture f before a test and cleanup() closes it; the
// test inserts accounts and entries through f and then asks f.contas. Balances are reached by
// different paths, such as the dated balance, the account list, a view and a recount in SQL, and
// these must agree. The list is a query that keeps what it read, so it has to be reopened after a
// write. Deletion runs against scripted dialog answers, which must be set before the call.
class tst_TContaData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saldos_data();
    void saldos();
    void saldoAteData();
    void totaisMantidosPeloArquivo();
    void saldoPorContas();
    void saldosDeTodasAsContas();
    void limites_data();
    void limites();
    void contaComum();
    void consultas();
    void listasDeContas();
    void contaByNome();
    void addFastConta();
    void excluir_data();
    void excluir();
    void selMultiContaSemLista();
    void viewContaGuardada();

private:
    // Reads one column of the account list for one account. Closing and opening the query first
    // makes it read the entries written since the last call.
    Money saldoLista(int conta, const char *campo)
    {
        THIBQuery &q = *f.contas->qrListConta;
        q.close();
        q.open();
        // An account missing from the list gives an amount that no test here expects, so the
        // comparison fails instead of passing on a zero.
        if (!q.locate(QStringLiteral("ID"), conta))
            return Money::fromInt(-999999);
        return q.fieldByName(QString::fromLatin1(campo)).asMoney();
    }

    ContasFixture f;
};

// A data file that does not open fails the test instead of skipping it.
void tst_TContaData::init() { QVERIFY(f.abrir()); }
void tst_TContaData::cleanup() { f.fechar(); }

void tst_TContaData::saldos_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariant>("transferencia");
    QTest::addColumn<double>("cotacao");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("origem");       // dated balance of the account the row is on
    QTest::addColumn<double>("destino");      // dated balance of the receiving account
    QTest::addColumn<double>("listaDestino"); // the list's TotalRecReal of the receiving account
    const QVariant nulo;
    QTest::addRow("receita") << 0 << nulo << 1.0 << 0 << 100.0 << 0.0 << 0.0;
    QTest::addRow("despesa") << 1 << nulo << 1.0 << 0 << -100.0 << 0.0 << 0.0;
    QTest::addRow("receita compensada") << 0 << nulo << 1.0 << 1 << 100.0 << 0.0 << 0.0;
    QTest::addRow("receita cancelada") << 0 << nulo << 1.0 << 2 << 0.0 << 0.0 << 0.0;
    QTest::addRow("despesa cancelada") << 1 << nulo << 1.0 << 2 << 0.0 << 0.0 << 0.0;
    // With no rule the amount comes in as is, in the list as in the dated balance.
    QTest::addRow("transferência sem conversão") << 2 << nulo << 2.0 << 0 << -100.0 << 100.0 << 100.0;
    // The rule decides how the quote is applied on arrival: 1 multiplies (100 by 3 is 300), 0
    // divides (100 by 4 is 25), null leaves the amount alone. The sending account loses the plain
    // 100 in each case.
    QTest::addRow("transferência multiplicada") << 2 << QVariant(1) << 3.0 << 0 << -100.0 << 300.0 << 300.0;
    QTest::addRow("transferência dividida") << 2 << QVariant(0) << 4.0 << 0 << -100.0 << 25.0 << 25.0;
    // A cancelled transfer counts on neither side, whatever its rule and quote.
    QTest::addRow("transferência cancelada") << 2 << QVariant(1) << 3.0 << 2 << 0.0 << 0.0 << 0.0;
    // A quote of 0 counts as 1 (the amount arrives unconverted), as in the statement.
    QTest::addRow("cotação zero conta 1") << 2 << QVariant(0) << 0.0 << 0 << -100.0 << 100.0 << 100.0;
}

void tst_TContaData::saldos()
{
    QFETCH(int, tipo);
    QFETCH(QVariant, transferencia);
    QFETCH(double, cotacao);
    QFETCH(int, status);
    QFETCH(double, origem);
    QFETCH(double, destino);
    QFETCH(double, listaDestino);
    const int a = f.conta({.nome = QStringLiteral("A")});
    const int b = f.conta({.nome = QStringLiteral("B")});
    // The receiving account is filled in for transfers alone, so B must stay at 0 in the income
    // and expense rows.
    f.lanc({.conta = a, .tipo = tipo, .valor = 100, .status = status, .contaTransf = tipo == 2 ? b : 0,
            .transferencia = transferencia, .cotacao = cotacao});
    const QDate fim(2030, 1, 1);
    QCOMPARE(f.contas->GetSaldoConta(a, fim), Money::fromDouble(origem));
    QCOMPARE(f.contas->GetSaldoConta(b, fim), Money::fromDouble(destino));
    QCOMPARE(saldoLista(a, "Saldo"), Money::fromDouble(origem));
    // B has no entries of its own, so its balance in the list is just what the transfer brought
    // in.
    QCOMPARE(saldoLista(b, "TotalRecReal"), Money::fromDouble(listaDestino));
    QCOMPARE(saldoLista(b, "Saldo"), Money::fromDouble(listaDestino));
}

void tst_TContaData::saldoAteData()
{
    const int a = f.conta({.nome = QStringLiteral("A")});
    // An account without entries has a balance of zero, not an error or a null.
    QCOMPARE(f.contas->GetSaldoConta(a, QDate(2024, 3, 31)), Money());
    f.lanc({.conta = a, .tipo = 0, .valor = 100, .data = QDate(2024, 3, 10)});
    f.lanc({.conta = a, .tipo = 1, .valor = 40, .data = QDate(2024, 3, 11)});
    // The date is inclusive: nothing on the 9th, 100 on the 10th itself, and 100 less 40 on the
    // 11th.
    QCOMPARE(f.contas->GetSaldoConta(a, QDate(2024, 3, 9)), Money());
    QCOMPARE(f.contas->GetSaldoConta(a, QDate(2024, 3, 10)), Money::fromInt(100));
    QCOMPARE(f.contas->GetSaldoConta(a, QDate(2024, 3, 11)), Money::fromInt(60));

    // Later rows of every kind: each balance equals the view's sum up to the date.
    const int b = f.conta({.nome = QStringLiteral("B")});
    // Brings 50 times 2, that is 100, into A and takes 50 from B.
    f.lanc({.conta = b, .tipo = 2, .valor = 50, .data = QDate(2024, 3, 12), .contaTransf = a,
            .transferencia = 1, .cotacao = 2});
    f.lanc({.conta = a, .tipo = 2, .valor = 30, .data = QDate(2024, 3, 13), .contaTransf = b,
            .transferencia = QVariant(), .cotacao = 1});
    f.lanc({.conta = a, .tipo = 0, .valor = 500, .data = QDate(2024, 3, 12), .status = 2});
    f.lanc({.conta = b, .tipo = 0, .valor = 7, .data = QDate(2024, 3, 14)});
    // Sums the view directly as a second source for the same balance. The ids are put into the SQL
    // text because an "in" list of varying length does not fit one parameter. A sum over no rows
    // is null, which coalesce turns into 0.
    const auto pelaView = [](const QString &contas, const QDate &ate) {
        return Money::fromDouble(
            ConsultarValor(QStringLiteral("select coalesce(sum(TOTAL), 0) from TOTALLANCPORCONTADATA"
                                          " where CONTA_ID in (%1) and DATA <= :pAte")
                               .arg(contas),
                           {{QStringLiteral("pAte"), ate}})
                .toDouble());
    };
    for (const QDate &d : {QDate(2024, 3, 9), QDate(2024, 3, 11), QDate(2024, 3, 12), QDate(2024, 3, 13),
                           QDate(2024, 3, 14), QDate(9999, 12, 31)}) {
        QCOMPARE(f.contas->GetSaldoConta(a, d), pelaView(QString::number(a), d));
        QCOMPARE(f.contas->GetSaldoConta(b, d), pelaView(QString::number(b), d));
        QCOMPARE(f.contas->GetSaldoPorContas({a, b}, d), pelaView(QStringLiteral("%1, %2").arg(a).arg(b), d));
    }
    // A had 60 and receives 100; the cancelled 500 of the same day adds nothing.
    QCOMPARE(f.contas->GetSaldoConta(a, QDate(2024, 3, 12)), Money::fromInt(160));
    // B sent 50 and received 30 without a rule. Its income of 7 comes a day later.
    QCOMPARE(f.contas->GetSaldoConta(b, QDate(2024, 3, 13)), Money::fromInt(-20));
}

namespace {

// Every account's totals counted again from LANCAMENTOS.
QHash<int, QList<Money>> recontagem()
{
    // Five totals per account, in this order: income, expenses and transfers sent, amounts with
    // TIPO_ORIGEM 0, transfers received with a dividing rule or none, and transfers received with
    // a multiplying rule.
    QHash<int, QList<Money>> out;
    // primeiro is the position the query's first sum goes to: from 0 it fills three places, from 3
    // it fills two. The list is padded to five zeros first, since an account may turn up in one of
    // the two queries alone.
    auto somar = [&out](const QString &sql, int primeiro) {
        for (const QVariantList &r : ConsultarLinhas(sql)) {
            QList<Money> &t = out[r.value(0).toInt()];
            while (t.size() < 5)
                t << Money();
            for (int i = 0; i < (primeiro == 0 ? 3 : 2); ++i)
                t[primeiro + i] = Money::fromDouble(r.value(1 + i).toDouble());
        }
    };
    // Grouped by the account an entry is on. A transfer counts as outgoing here at its plain
    // amount; what arrives is counted by the second query, grouped by the receiving account.
    somar(QStringLiteral("select CONTA_ID, sum(iif(TIPO = 0, VALOR, 0)), sum(iif(TIPO in (1, 2), VALOR, 0)),"
                         " sum(iif(TIPO_ORIGEM = 0, VALOR, 0)) from LANCAMENTOS where STATUS in (0, 1)"
                         " and CONTA_ID is not null group by 1"),
          0);
    // A quote of 0 or less counts as 1.
    somar(QStringLiteral("select CONTA_TRANSF_ID, sum(iif(TRANSFERENCIA = 0, VALOR / iif(COTACAO > 0, COTACAO, 1),"
                         " iif(TRANSFERENCIA is null, VALOR, 0))), sum(iif(TRANSFERENCIA = 1,"
                         " VALOR * iif(COTACAO > 0, COTACAO, 1), 0))"
                         " from LANCAMENTOS where STATUS in (0, 1) and TIPO = 2 and CONTA_TRANSF_ID is not null"
                         " group by 1"),
          3);
    return out;
}

} // namespace

void tst_TContaData::totaisMantidosPeloArquivo()
{
    // A random mix of writes (new rows, amounts, marks, moves, kinds, rules and quotes,
    // deletes, a step-like bulk update, work rolled back, folding midway): the list's
    // totals stay those of a full recount.
    QList<int> contas;
    for (const char *nome : {"A", "B", "C", "D"})
        contas << f.conta({.nome = QString::fromLatin1(nome)});
    // A fixed seed makes the sequence of choices repeat from run to run, so a mismatch can be
    // reproduced. Adding or reordering calls to rnd changes the choices that follow.
    QRandomGenerator rnd(5);
    auto algumaConta = [&] { return contas.at(int(rnd.bounded(contas.size()))); };
    const QList<QVariant> regras{QVariant(), 0, 1};
    const QList<double> cotacoes{1, 2.5, 3.3333, 0};
    QList<int> ids;
    // Compares the five totals in the list with the recount. QFAIL returns from this lambda alone,
    // so the loop that called it goes on, with the test already marked as failed.
    auto conferir = [&](const char *quando) {
        const QHash<int, QList<Money>> esperado = recontagem();
        for (int conta : std::as_const(contas)) {
            // An account without counted entries is absent from the recount and is expected to
            // show five zeros.
            const QList<Money> e = esperado.value(conta, QList<Money>(5));
            int i = 0;
            // The column names follow the order of the recount's positions; changing one order
            // means changing the other.
            for (const char *campo : {"TOTALRECEITAS", "TOTALDESPESAS", "TOTALDESPCARTAO", "TOTALRECTRANSF0",
                                      "TOTALRECTRANSF1"}) {
                const Money lista = saldoLista(conta, campo);
                if (lista != e.value(i))
                    QFAIL(qPrintable(QStringLiteral("%1: conta %2, %3 = %4, recontagem %5").arg(QString::fromLatin1(quando))
                                         .arg(conta).arg(QString::fromLatin1(campo), lista.toString(4), e.value(i).toString(4))));
                ++i;
            }
        }
    };
    for (int passo = 0; passo < 300; ++passo) {
        // Until there is an entry to act on, the step is an insert. After that, three of the
        // eleven choices insert, which keeps rows coming in while others are deleted.
        const int op = ids.isEmpty() ? 0 : int(rnd.bounded(11));
        const int alvo = ids.isEmpty() ? 0 : ids.at(int(rnd.bounded(ids.size())));
        const QVariantMap id{{QStringLiteral("id"), alvo}};
        switch (op) {
        case 0: case 1: case 2: {
            const int tipo = int(rnd.bounded(3));
            // The receiving account may turn out to be the sending one, so a transfer within a
            // single account is part of the mix.
            int destino = tipo == 2 ? algumaConta() : 0;
            ids << f.lanc({.conta = algumaConta(), .tipo = tipo, .valor = double(rnd.bounded(1, 100000)) / 100.0,
                           .status = int(rnd.bounded(3)), .contaTransf = destino,
                           .transferencia = regras.at(int(rnd.bounded(3))),
                           .cotacao = cotacoes.at(int(rnd.bounded(cotacoes.size()))), .tipoOrigem = int(rnd.bounded(2))});
            break;
        }
        case 3:
            ExecutarComando(QStringLiteral("update LANCAMENTOS set VALOR = VALOR * 2 + 0.01 where ID = :id"), id);
            break;
        case 4:
            ExecutarComando(QStringLiteral("update LANCAMENTOS set STATUS = :s where ID = :id"),
                            {{QStringLiteral("id"), alvo}, {QStringLiteral("s"), int(rnd.bounded(3))}});
            break;
        case 5:
            ExecutarComando(QStringLiteral("update LANCAMENTOS set CONTA_ID = :c where ID = :id"),
                            {{QStringLiteral("id"), alvo}, {QStringLiteral("c"), algumaConta()}});
            break;
        case 6:
            // A receiving account is written even when the new kind is not a transfer. It must
            // then count for nothing, as the recount reads it for TIPO 2 alone.
            ExecutarComando(QStringLiteral("update LANCAMENTOS set TIPO = :t, CONTA_TRANSF_ID = :d, TRANSFERENCIA = :r,"
                                           " COTACAO = :q where ID = :id"),
                            {{QStringLiteral("id"), alvo}, {QStringLiteral("t"), int(rnd.bounded(3))},
                             {QStringLiteral("d"), algumaConta()}, {QStringLiteral("r"), regras.at(int(rnd.bounded(3)))},
                             {QStringLiteral("q"), cotacoes.at(int(rnd.bounded(cotacoes.size())))}});
            break;
        case 7:
            ExecutarComando(QStringLiteral("delete from LANCAMENTOS where ID = :id"), id);
            // The id leaves the list so that later steps do not pick a row that is gone.
            ids.removeAll(alvo);
            break;
        case 8: {
            // Written and then given up: nothing of it stays.
            TransacaoUnica unidade;
            // unidade goes out of scope without Confirmar(), which undoes this update and the
            // insert after it. The inserted id is therefore not added to ids.
            ExecutarComando(QStringLiteral("update LANCAMENTOS set VALOR = 1 where ID = :id"), id);
            f.lanc({.conta = algumaConta(), .tipo = 0, .valor = 77});
            break;
        }
        case 10: {
            // Another transaction, ended before the totals are read.
            fb::Transaction outra(Connection->Database());
            // Swaps pending and cleared, 0 and 1, and leaves cancelled entries alone. Both states
            // count, so the totals must come out unchanged.
            fb::execSql(Connection->Database(), outra,
                        QStringLiteral("update LANCAMENTOS set STATUS = 1 - STATUS where ID = :id and STATUS < 2"), id);
            outra.commit();
            break;
        }
        case 9:
            // As an update step writes: a script over many rows, and a change of columns
            // the totals do not read.
            SqlScript::Execute(Connection->Database(), Connection->Transaction(),
                               QStringLiteral("update LANCAMENTOS set DESCRICAO = 'y';\n"
                                              "update LANCAMENTOS set VALOR = round(VALOR, 1) where mod(ID, 3) = 0;\n"));
            break;
        }
        // Halfway through, the totals are compared before they are folded, so a difference from
        // the earlier steps is not taken for one made by the folding.
        if (passo == 150) {
            conferir("antes de dobrar");
            // Folded while the shared transaction holds a change of its own not yet confirmed:
            // the rows of transactions that ended go into each account's row 0, the running
            // transaction's stay.
            {
                fb::Transaction outra(Connection->Database());
                // A committed entry from a transaction of its own makes sure there is something to
                // fold; the count further down requires it.
                fb::execSql(Connection->Database(), outra,
                            QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, VALOR, RECONCILIADO,"
                                           " TEM_DIVIDIDO) values (gen_id(ID_GENERATOR, 1), :c, 0, 0, 9, 0, 0)"),
                            {{QStringLiteral("c"), contas.last()}});
                outra.commit();
            }
            TransacaoUnica unidade;
            // This 5 stays unconfirmed while the folding runs, so its totals row belongs to the
            // running transaction and must not be merged into row 0.
            f.lanc({.conta = contas.first(), .tipo = 0, .valor = 5});
            QVERIFY(ConsultarValor(QStringLiteral("select count(*) from TOTAIS_CONTA where TX <> 0 and TX <> current_transaction"))
                        .toInt() > 0);
            QVERIFY(TDBTotaisContaData::Consolidar(Connection->Database()));
            // The same count as before the folding, now 0: no rows of ended transactions are left
            // apart from the merged ones.
            QCOMPARE(ConsultarValor(QStringLiteral("select count(*) from TOTAIS_CONTA where TX <> 0 and TX <> current_transaction"))
                         .toInt(), 0);
            // Confirmed after the folding, so the 5 has to be in the totals compared at the end.
            unidade.Confirmar();
        }
    }
    // The remaining 149 steps wrote on top of folded totals, so this checks that folded and newer
    // rows add up together.
    conferir("ao fim");

}

void tst_TContaData::saldoPorContas()
{
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int cartao = f.conta({.nome = QStringLiteral("Cartão"), .subTipo = 2});
    const int semTipo = f.conta({.nome = QStringLiteral("Sem tipo"), .subTipo = -1});
    const int poupanca = f.conta({.nome = QStringLiteral("Poupança"), .subTipo = 3});
    f.lanc({.conta = banco, .tipo = 0, .valor = 100});
    f.lanc({.conta = cartao, .tipo = 1, .valor = 50});
    f.lanc({.conta = semTipo, .tipo = 0, .valor = 10});
    f.lanc({.conta = poupanca, .tipo = 0, .valor = 7.5});
    const QDate fim(2030, 1, 1);
    // 100 from the bank and 7.50 from the savings account. The card's -50 and the 10 of the
    // account without a type are left out, although both ids are passed.
    QCOMPARE(f.contas->GetSaldoPorContas({banco, cartao, semTipo, poupanca}, fim), Money::fromDouble(107.5));
    QCOMPARE(f.contas->GetSaldoPorContas({cartao}, fim), Money());
    // An empty list of accounts gives zero.
    QCOMPARE(f.contas->GetSaldoPorContas({}, fim), Money());
}

void tst_TContaData::saldosDeTodasAsContas()
{
    // Cancelled rows, transfers with each rule, a card, an account without a type and
    // one without rows: every account's balance as GetSaldoConta gives it, on every date.
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int poupanca = f.conta({.nome = QStringLiteral("Poupança"), .subTipo = 3});
    const int cartao = f.conta({.nome = QStringLiteral("Cartão"), .subTipo = 2, .limite = 1000, .diaVenc = 5,
                                .diaFechamento = 28});
    const int semTipo = f.conta({.nome = QStringLiteral("Sem tipo"), .subTipo = -1});
    const int vazia = f.conta({.nome = QStringLiteral("Vazia")});
    f.lanc({.conta = banco, .tipo = 0, .valor = 1000, .data = QDate(2024, 3, 1)});
    f.lanc({.conta = banco, .tipo = 1, .valor = 120.35, .data = QDate(2024, 3, 5), .status = 1});
    f.lanc({.conta = banco, .tipo = 1, .valor = 999, .data = QDate(2024, 3, 6), .status = 2});
    // The savings account receives 200 times 1.5, that is 300. The transfer back below brings the
    // bank 90 divided by 3, that is 30.
    f.lanc({.conta = banco, .tipo = 2, .valor = 200, .data = QDate(2024, 3, 7), .contaTransf = poupanca,
            .transferencia = 1, .cotacao = 1.5});
    f.lanc({.conta = poupanca, .tipo = 2, .valor = 90, .data = QDate(2024, 3, 12), .contaTransf = banco,
            .transferencia = 0, .cotacao = 3});
    f.lanc({.conta = banco, .tipo = 2, .valor = 500, .data = QDate(2024, 3, 8), .status = 2, .contaTransf = poupanca});
    f.lanc({.conta = cartao, .tipo = 1, .valor = 80.1, .data = QDate(2024, 3, 9), .tipoOrigem = 0});
    // Pays the card's purchase of 80.10 in April, so card and bank differ between the March dates
    // and 5 April.
    f.lanc({.conta = banco, .tipo = 2, .valor = 80.1, .data = QDate(2024, 4, 5), .contaTransf = cartao});
    f.lanc({.conta = semTipo, .tipo = 0, .valor = 10, .data = QDate(2024, 3, 20)});

    const QList<int> contas{banco, poupanca, cartao, semTipo, vazia};
    // From a day before the first entry to a date far beyond the last, with transfer days in
    // between, as the limit date itself counts.
    for (const QDate &d : {QDate(2024, 2, 29), QDate(2024, 3, 7), QDate(2024, 3, 10), QDate(2024, 4, 5),
                           QDate(9999, 12, 31)}) {
        const QHash<int, Money> saldos = f.contas->GetSaldosContas(d);
        for (int c : contas) {
            // Checked before the value, because value() gives a default zero for a missing key and
            // an absent account would pass as an empty one.
            QVERIFY2(saldos.contains(c), qPrintable(QStringLiteral("conta %1").arg(c)));
            QCOMPARE(saldos.value(c), f.contas->GetSaldoConta(c, d));
        }
    }
    // Worked by hand, 629.55, so that the two methods cannot agree on a wrong figure. The
    // cancelled 999 and 500 are not in it.
    QCOMPARE(f.contas->GetSaldosContas(QDate(9999, 12, 31)).value(banco), Money::fromDouble(1000 - 120.35 - 200 + 30 - 80.1));
}

void tst_TContaData::limites_data()
{
    QTest::addColumn<int>("subTipo");
    QTest::addColumn<double>("limite");
    QTest::addColumn<double>("despesas");
    QTest::addColumn<QVariant>("somaSaldo");
    QTest::addColumn<QString>("limiteDisp");
    QTest::addColumn<int>("negativo");
    QTest::addColumn<QVariant>("saldoSomado");
    const QVariant nulo;
    // For a card, Negativo depends on the limit still available: 20,00 raises it, exactly 50,00
    // does not. SaldoSomado stays null for cards here.
    QTest::addRow("cartão com 20,00 disponíveis") << 2 << 1020.0 << 1000.0 << QVariant(1) << "Disponível: 20,00" << 1 << nulo;
    QTest::addRow("cartão com 100,00 disponíveis") << 2 << 1100.0 << 1000.0 << QVariant(1) << "Disponível: 100,00" << 0 << nulo;
    QTest::addRow("cartão com exatos 50,00") << 2 << 1050.0 << 1000.0 << QVariant(1) << "Disponível: 50,00" << 0 << nulo;
    // 900 less 1000 leaves -100, shown in parentheses instead of with a minus sign.
    QTest::addRow("cartão acima do limite") << 2 << 900.0 << 1000.0 << QVariant(1) << "Disponível: (100,00)" << 1 << nulo;
    // For other accounts Negativo follows the balance, and one cent below zero is enough.
    QTest::addRow("banco negativo em centavo") << 1 << 0.0 << 0.01 << QVariant(1) << "" << 1 << QVariant(-0.01);
    // A mark of 0 keeps the account out of the summed balance but leaves the negative warning on.
    // A null mark, in the next row, counts as yes.
    QTest::addRow("banco que não soma") << 1 << 0.0 << 30.0 << QVariant(0) << "" << 1 << QVariant(0.0);
    QTest::addRow("banco sem marca de soma") << 1 << 0.0 << 30.0 << nulo << "" << 1 << QVariant(-30.0);
    QTest::addRow("dinheiro zerado") << 0 << 0.0 << 0.0 << QVariant(1) << "" << 0 << QVariant(0.0);
}

void tst_TContaData::limites()
{
    QFETCH(int, subTipo);
    QFETCH(double, limite);
    QFETCH(double, despesas);
    QFETCH(QVariant, somaSaldo);
    QFETCH(QString, limiteDisp);
    QFETCH(int, negativo);
    QFETCH(QVariant, saldoSomado);
    const int c = f.conta({.nome = QStringLiteral("C"), .subTipo = subTipo, .limite = limite, .somaSaldo = somaSaldo});
    // Without expenses no entry is written, so the zero case is an account with no rows at all.
    if (despesas > 0)
        f.lanc({.conta = c, .tipo = 1, .valor = despesas});
    THIBQuery &q = *f.contas->qrListConta;
    q.open();
    QVERIFY(q.locate(QStringLiteral("ID"), c));
    QCOMPARE(q.fieldByName(QStringLiteral("LimiteDisp")).asString(), limiteDisp);
    QCOMPARE(q.fieldByName(QStringLiteral("Negativo")).asInteger(), negativo);
    QCOMPARE(q.fieldByName(QStringLiteral("SaldoSomado")).isNull(), saldoSomado.isNull());
    if (!saldoSomado.isNull())
        QCOMPARE(q.fieldByName(QStringLiteral("SaldoSomado")).asMoney(), Money::fromDouble(saldoSomado.toDouble()));
    const bool cartao = subTipo == 2;
    // A card has no balance in the list while the card-balance setting is off; the end of this
    // test covers the setting switched on.
    QCOMPARE(q.fieldByName(QStringLiteral("Saldo")).isNull(), cartao);
    // Cards are grouped under a value of their own, other accounts under their subtype.
    QCOMPARE(q.fieldByName(QStringLiteral("TipoContaAgr")).asInteger(), cartao ? 92 : subTipo);
    QCOMPARE(q.fieldByName(QStringLiteral("ContaDesc")).asString(),
             cartao ? QStringLiteral("C: Faturas e Extrato") : QStringLiteral("C: Extrato"));
    if (cartao) {
        // With the card-balance setting on, a card has a balance like any account.
        ExecutarComando(QStringLiteral("update CONFIG set SALDO_CARTAO = 1"));
        // The setting was changed by SQL, so the configuration view is reopened to read it. The
        // list comes after that, because its columns depend on the setting.
        f.config->qrViewConfig.close();
        f.config->qrViewConfig.open();
        q.close();
        q.open();
        QVERIFY(q.locate(QStringLiteral("ID"), c));
        QCOMPARE(q.fieldByName(QStringLiteral("Saldo")).asMoney(), Money::fromDouble(-despesas));
        QCOMPARE(q.fieldByName(QStringLiteral("SaldoSomado")).asMoney(), Money::fromDouble(-despesas));
    }
}

void tst_TContaData::contaComum()
{
    // The account being edited counts every transfer into it at its plain value.
    const int a = f.conta({.nome = QStringLiteral("A"), .limite = 500});
    const int b = f.conta({.nome = QStringLiteral("B")});
    f.lanc({.conta = a, .tipo = 0, .valor = 100});
    f.lanc({.conta = b, .tipo = 2, .valor = 60, .contaTransf = a, .transferencia = 0, .cotacao = 2});
    f.lanc({.conta = a, .tipo = 1, .valor = 10});
    THIBQuery &q = *f.contas->qrConta;
    // The condition becomes part of the query's SQL text, so it has to be set before the query is
    // opened.
    q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("ct.id = %1").arg(a));
    q.open();
    // 100 plus 60 less 10. The transfer's rule would divide 60 by 2, which is what the account
    // list counts, but it is not applied here. The available limit adds the 500 to this balance.
    QCOMPARE(q.fieldByName(QStringLiteral("Saldo")).asMoney(), Money::fromInt(150));
    QCOMPARE(q.fieldByName(QStringLiteral("LimiteDisp")).asMoney(), Money::fromInt(650));
    q.close();
}

void tst_TContaData::consultas()
{
    const int cartao = f.conta({.nome = QStringLiteral("Cartão"), .subTipo = 2, .diaVenc = 10});
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int semTipo = f.conta({.nome = QStringLiteral("Solta"), .subTipo = -1});
    const int fat = f.fatura(cartao, QDate(2024, 4, 10));
    f.lanc({.conta = banco, .tipo = 0, .valor = 5, .data = QDate(2024, 3, 10)});
    f.lanc({.conta = banco, .tipo = 0, .valor = 5, .data = QDate(2024, 5, 1)});
    // An id without a row, used below for the answers to unknown accounts and types.
    const int nada = 987654;

    QCOMPARE(f.contas->ContaSubTipo(cartao), 2);
    QVERIFY(f.contas->ContaCartao(cartao));
    // An account without a type gives 0, an account that does not exist gives -1.
    QCOMPARE(f.contas->ContaSubTipo(semTipo), 0);
    QCOMPARE(f.contas->ContaSubTipo(nada), -1);
    QCOMPARE(f.contas->TipoContaSubTipo(f.tipoDe(3)), 3);
    QCOMPARE(f.contas->TipoContaSubTipo(nada), -1);
    QCOMPARE(f.contas->DiaVencimento(cartao), 10);
    QCOMPARE(f.contas->DiaVencimento(banco), 0);
    // An unknown account gives day 1, while an existing one without a due day gives 0.
    QCOMPARE(f.contas->DiaVencimento(nada), 1);
    // The day before the first entry, which is dated 10 March. Without entries, as for the card,
    // the answer is the first day of the current month.
    QCOMPARE(f.contas->PrimeiroLanc(banco), QDate(2024, 3, 9));
    const QDate hoje = QDate::currentDate();
    QCOMPARE(f.contas->PrimeiroLanc(cartao), QDate(hoje.year(), hoje.month(), 1));
    QCOMPARE(f.contas->GetContaMoedaID(banco), 1);
    QCOMPARE(f.contas->GetContaMoedaID(0), -1);
    QCOMPARE(f.contas->GetContaMoedaID(nada), -1);
    QCOMPARE(f.contas->GetContaDeFatura(fat), cartao);
    QCOMPARE(f.contas->GetContaDeFatura(-1), -1);
    QCOMPARE(f.contas->GetTipoContaDesc(f.tipoDe(2)), QStringLiteral("Cartão de Crédito"));
    QCOMPARE(f.contas->GetTipoContaDesc(0), QStringLiteral("(Nenhum)"));
    // Both 0 and an unknown type give the same text, so a caller cannot tell them apart by it.
    QCOMPARE(f.contas->GetTipoContaDesc(nada), QStringLiteral("(Nenhum)"));
    QVERIFY(!f.contas->PagarFatProxima(cartao));
    QVERIFY(!f.contas->PagarFatProxima(nada));
    QVERIFY(!f.contas->ContaTemProgramacao(banco));

    // The caller owns the returned object; an unknown id gives an empty pointer, not an object
    // without data.
    std::unique_ptr<TConta> c = f.contas->FindConta(banco);
    QVERIFY(c);
    QCOMPARE(c->ID(), banco);
    QCOMPARE(c->Nome(), QStringLiteral("Banco"));
    QVERIFY(!f.contas->FindConta(nada));
    TContasController controller;
    QCOMPARE(controller.ContaById(cartao)->Nome(), QStringLiteral("Cartão"));

    // The card flag is read once, when the module is made.
    QVERIFY(!f.contas->TemContaCartao());
    // f.contas was made before this test added its card and so still answers no, while a module
    // made now finds the card.
    TContaData outro;
    QVERIFY(outro.TemContaCartao());

    f.contas->UpdateRestoreCols(banco);
    QCOMPARE(f.gravado(QStringLiteral("select RESTORE_COLS from CONTA where ID = :id"), {{QStringLiteral("id"), banco}})
                 .toInt(),
             0);
}

void tst_TContaData::listasDeContas()
{
    ExecutarComando(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (2, 'Dólar', 'US$', 5)"));
    // Read before the test adds its accounts, so that sem() can take the ones already in the file
    // out of each result.
    const QList<int> base = f.contas->GetTodasContas(-1, false);  // the template's wallet
    const int banco = f.conta({.nome = QStringLiteral("Banco"), .showResFin = 0});
    const int cartao = f.conta({.nome = QStringLiteral("Cartão"), .subTipo = 2, .showProj = 0});
    const int dolar = f.conta({.nome = QStringLiteral("Dólar"), .moeda = 2});
    const int fechada = f.conta({.nome = QStringLiteral("Fechada")});
    ExecutarComando(QStringLiteral("update CONTA set INATIVO = 1 where ID = :id"), {{QStringLiteral("id"), fechada}});

    // Also sorts what is left, so the comparisons below do not depend on the order the lists come
    // in.
    auto sem = [&](QList<int> l) {
        for (int id : base)
            l.removeAll(id);
        std::sort(l.begin(), l.end());
        return l;
    };
    auto ordenada = [](QList<int> l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    QCOMPARE(sem(f.contas->GetTodasContas(-1, false)), ordenada({banco, cartao, dolar}));
    // The first argument limits the list to a currency, -1 meaning any of them. Here true leaves
    // the cards out. The account made inactive is in none of these lists.
    QCOMPARE(sem(f.contas->GetTodasContas(-1, true)), ordenada({banco, dolar}));
    QCOMPARE(sem(f.contas->GetTodasContas(2, false)), QList<int>{dolar});
    QCOMPARE(sem(f.contas->GetContasShowProgFx(-1)), ordenada({banco, dolar}));
    // The flag works the other way round from GetTodasContas: true brings the cards in, false
    // leaves them out.
    QCOMPARE(sem(f.contas->GetContasShowResFin(-1, true)), ordenada({cartao, dolar}));
    QCOMPARE(sem(f.contas->GetContasShowResFin(-1, false)), QList<int>{dolar});
    QVERIFY(f.contas->TemVariasMoedas());
}

void tst_TContaData::contaByNome()
{
    // The apostrophe and the semicolon must reach the database as part of the name. Placed in the
    // SQL text unescaped, the apostrophe would end the string early.
    const QString nome = QStringLiteral("O'Brien; drop table CONTA");
    const int id = f.contas->ContaByNome(nome);
    QVERIFY(id > 0);
    // The first call created the account, the second finds it by name: same id, and one row in the
    // file.
    QCOMPARE(f.contas->ContaByNome(nome), id);
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from CONTA where NOME = :n"), {{QStringLiteral("n"), nome}}).toInt(), 1);
    // An account created from a name alone gets subtype 0 and currency 1.
    QCOMPARE(f.contas->ContaSubTipo(id), 0);
    QCOMPARE(f.contas->GetContaMoedaID(id), 1);
    QVERIFY(!f.contas->qrConta->active());
}

void tst_TContaData::addFastConta()
{
    // The arguments after the limit are the due day 10 and a best purchase day of 0. The 0 is
    // stored as null, not as a day, as checked below. With true as the last argument the account
    // comes out inactive, yet still marked for the lists.
    const int id = f.contas->AddFastConta(QStringLiteral("Visa"), f.tipoDe(2), Money::fromInt(3000), 10, 0, true);
    QVERIFY(id > 0);
    const QList<QVariantList> r = ConsultarLinhas(
        QStringLiteral("select NOME, LIMITE, DIA_VENCIMENTO, MELHOR_DIA_COMPRA, INATIVO, SHOW_LISTAS, MOEDA_ID, CRIADO"
                       " from CONTA where ID = :id"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toString(), QStringLiteral("Visa"));
    QCOMPARE(r[0][1].toDouble(), 3000.0);
    QCOMPARE(r[0][2].toInt(), 10);
    QVERIFY(r[0][3].isNull());
    QCOMPARE(r[0][4].toInt(), 1);
    QCOMPARE(r[0][5].toInt(), 1);
    QCOMPARE(r[0][6].toInt(), 1);
    QVERIFY(r[0][7].toDateTime().isValid());
}

void tst_TContaData::excluir_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");  // empty: asked and deleted
    QTest::addColumn<bool>("excluida");
    QTest::addRow("conta com lançamentos") << "lancamentos" << "tem lançamentos e não é permitido excluir." << false;
    QTest::addRow("conta que recebeu transferência") << "recebeu" << "tem lançamentos e não é permitido excluir." << false;
    // Two invoices block the deletion even when both are empty, while a single empty one, further
    // down, is deleted along with its card.
    QTest::addRow("cartão com duas faturas vazias") << "duasFaturas" << "tem faturas e não pode ser excluída." << false;
    QTest::addRow("cartão com fatura com lançamentos") << "faturaComLanc" << "tem fatura com lançamentos e não pode ser exluída." << false;
    QTest::addRow("cartão com fatura paga por outra conta") << "faturaPaga" << "tem fatura com lançamentos" << false;
    QTest::addRow("cartão com uma fatura vazia") << "faturaVazia" << "" << true;
    QTest::addRow("conta sem lançamentos") << "vazia" << "" << true;
    // No message and not deleted: the question is asked and answered with No.
    QTest::addRow("resposta Não") << "nao" << "" << false;
}

void tst_TContaData::excluir()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    QFETCH(bool, excluida);
    // Cases starting with "fatura" and the one with two invoices need a card; the others use an
    // ordinary account.
    const bool cartao = caso.startsWith(QLatin1String("fatura")) || caso == QLatin1String("duasFaturas");
    const int c = f.conta({.nome = QStringLiteral("Minha"), .subTipo = cartao ? 2 : 1});
    const int outra = f.conta({.nome = QStringLiteral("Outra")});
    if (cartao) {
        const int fat = f.fatura(c, QDate(2024, 4, 10));
        if (caso == QLatin1String("duasFaturas"))
            f.fatura(c, QDate(2024, 5, 10));
        if (caso == QLatin1String("faturaComLanc"))
            f.lanc({.conta = c, .tipo = 1, .valor = 10, .fatura = fat});
        // The entry is on the other account and tied to this card's invoice, so a search on the
        // card's own entries alone would miss it.
        if (caso == QLatin1String("faturaPaga"))
            f.lanc({.conta = outra, .tipo = 2, .valor = 10, .contaTransf = c, .fatura = fat, .tipoOrigem = 1});
    }
    if (caso == QLatin1String("lancamentos"))
        f.lanc({.conta = c, .tipo = 0, .valor = 10});
    if (caso == QLatin1String("recebeu"))
        f.lanc({.conta = outra, .tipo = 2, .valor = 10, .contaTransf = c});

    KitTestResponder user;
    // The responder is given the first three words of the message, for example "tem fatura com";
    // the longer text is compared after the call.
    if (!mensagem.isEmpty())
        user.Ok(QStringLiteral("A conta \"Minha\" ") + mensagem.section(QLatin1Char(' '), 0, 2));
    else if (excluida)
        user.Yes(QStringLiteral("Tem certeza de que quer apagar a conta \"Minha\"?"));
    else
        user.No();
    // Opened before the deletion and not reopened, so the last check shows whether ExcluirConta()
    // itself brings the open list up to date.
    f.contas->qrListConta->open();
    f.contas->ExcluirConta(c);
    // Exactly one dialog: a refusal is not followed by the question, and a deletion asks once.
    QCOMPARE(user.Requests().size(), 1);
    if (!mensagem.isEmpty())
        QVERIFY2(user.Last().text.contains(mensagem), qPrintable(user.Last().text));
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from CONTA where ID = :id"), {{QStringLiteral("id"), c}}).toInt(),
             excluida ? 0 : 1);
    // After a deletion the invoices must be gone too. An ordinary account never had one, so a
    // count of 0 is expected there in either case.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from FATURA_CONTA where CONTA_ID = :id"), {{QStringLiteral("id"), c}})
                 .toInt() == 0,
             excluida || !cartao);
    // Nothing of the other account moves.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from CONTA where ID = :id"), {{QStringLiteral("id"), outra}}).toInt(), 1);
    QCOMPARE(f.contas->qrListConta->locate(QStringLiteral("ID"), c), !excluida);
}

void tst_TContaData::selMultiContaSemLista()
{
    try {
        // The missing list has to be refused with an exception. If the call returns, QFAIL ends
        // the test.
        f.contas->SelMultiConta(-1, nullptr, 0, 0, false, false, false);
        QFAIL("no error");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("aContaList can not be nil."));
    }
}

// The test defined below this line still runs, because Qt Test finds the tests through the class's
// private slots and not by their place in the source.
QTEST_GUILESS_MAIN(tst_TContaData)
// A dialog that opens the shared account view its own way puts it back as it found it when
// it goes: open under its earlier condition, or closed; once; and a view the engine will not
// reopen is left closed instead of failing the dialog's end.
void tst_TContaData::viewContaGuardada()
{
    THIBQuery &v = *f.contas->qrViewConta;
    // The text of this macro is the filter the view was opened with, and serves here to tell which
    // opening is in force.
    auto condicao = [&v] { return v.MacroByName(QStringLiteral("Condition1")).value().toString(); };
    const QString todas = QStringLiteral("0=0");

    f.contas->AbrirContaView(false, false, -1);
    const int linhas = v.recordCount();
    TViewContaGuardada aberta;
    // Has to come before the view is opened another way, since it records the condition in force
    // at that moment.
    aberta.Guardar();
    f.contas->AbrirContaViewSemCartao(true, -1);
    QVERIFY(condicao() != todas);
    aberta.Restaurar();
    QVERIFY(v.active());
    QCOMPARE(condicao(), todas);
    QCOMPARE(v.recordCount(), linhas);
    f.contas->AbrirContaViewSemCartao(true, -1);
    // A second Restaurar() does nothing: the saved state was used up by the first, so the later
    // opening keeps its condition.
    aberta.Restaurar();
    QVERIFY(condicao() != todas);

    v.close();
    TViewContaGuardada fechada;
    // Saved while the view is closed, so restoring means closing it again, whatever was opened in
    // between.
    fechada.Guardar();
    f.contas->AbrirContaView(false, false, -1);
    fechada.Restaurar();
    QVERIFY(!v.active());

    f.contas->AbrirContaView(false, false, -1);
    // The column does not exist, so the engine refuses the query when Restaurar() tries to open it
    // with this condition. The refusal must not leave Restaurar() as an exception.
    v.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("COLUNA_QUE_NAO_EXISTE = 1"));
    TViewContaGuardada recusada;
    recusada.Guardar();
    recusada.Restaurar();
    QVERIFY(!v.active());
}

#include "tst_TContaData.moc"
