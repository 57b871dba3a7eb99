// The rows of the printed statements over a real data file, without a page: the received
// side of a transfer by the one rule of the program, the running balance from the balance
// before the first row, cancelled rows, an empty filter, the totals, the categories of the
// extended statement, and the very rows and balances the transaction list shows for the
// same filter (period, status, reconciliation, a card invoice).

#include "accounts/ContasFixture.h"

#include "data/THIBQuery.h"
#include "reports/TExtratoRelDados.h"

#include <QtTest>

namespace {

// Checks the rows, running balances and totals behind the printed statements by reading the query
// that TExtratoRelDados opens. Entries are written through the fixture, Abrir takes an SQL
// condition or AbrirDaLista follows the transaction list already open, and the rows are then read
// from the query. Helpers turn those rows into plain values and into one text, so that the
// statement and the list can be compared as a whole. Every case has its own connection, query and
// data object, which must be released in the reverse order.
struct Linha
{
    int id = 0;
    // Read from the TIPO column: 0 is an income, 1 an expense, and 3 the received side of a
    // transfer that was entered as type 2.
    int tipo = 0;
    // Signed: an expense is negative, so the rows that count can simply be added up.
    double valorReal = 0;
    double saldo = 0;
    friend bool operator==(const Linha &, const Linha &) = default;
};

// Works on the statement and on the list alike, as both offer the same field names. The rows are
// all fetched first, and the cursor is left at the end, so a caller that reads fields afterwards
// must move it.
QList<Linha> linhas(TDataSet &ds, const char *aSaldo = "Saldo")
{
    QList<Linha> r;
    ds.fetchAll();
    for (ds.first(); !ds.eof(); ds.next())
        r.append({ds.fieldByName(QStringLiteral("ID")).asInteger(), ds.fieldByName(QStringLiteral("TIPO")).asInteger(),
                  ds.fieldByName(QStringLiteral("ValorReal")).asFloat(),
                  ds.fieldByName(QString::fromLatin1(aSaldo)).asFloat()});
    return r;
}

// Comparing one text lets a failed test print every row of both sides as id/type:amount=balance.
QString texto(const QList<Linha> &l)
{
    QStringList t;
    for (const Linha &x : l)
        t << QStringLiteral("%1/%2:%3=%4").arg(x.id).arg(x.tipo).arg(x.valorReal).arg(x.saldo);
    return t.join(QLatin1Char(' '));
}

} // namespace

class tst_TExtratoRelDados : public QObject
{
    Q_OBJECT
    ContasFixture f;
    // The data object is built on this query, so the query must outlive it. Members are destroyed
    // in reverse order, which is why the query is declared first.
    std::unique_ptr<THIBQuery> q;
    std::unique_ptr<TExtratoRelDados> dados;

    void novo(bool estendido = false)
    {
        // The old data object goes before the query it works on is replaced.
        dados.reset();
        q = std::make_unique<THIBQuery>();
        dados = std::make_unique<TExtratoRelDados>(*q, estendido);
    }
    // Reads the current row only, so the result depends on where the test last moved the query.
    QVariant campo(const char *nome) { return q->fieldByName(QString::fromLatin1(nome)).value(); }
    void atualizar(const QString &sql, const QVariantMap &p = {}) { ExecutarComando(sql, p); }

private slots:
    void init()
    {
        // Runs for every data row as well, so each case opens the data file anew and starts
        // without accounts.
        QVERIFY(f.abrir());
        ExecutarComando(QStringLiteral("delete from CONTA"));
        novo();
    }
    void cleanup()
    {
        // The data object goes first, then its query, and the connection last, because a query
        // cannot outlive the connection it uses.
        dados.reset();
        q.reset();
        f.fechar();
    }

    void transferenciaRecebida_data();
    void transferenciaRecebida();
    void saldoCorrenteETotais();
    void primeiraCancelada();
    void filtroVazio();
    void igualALista_data();
    void igualALista();
    void estendido();
};

// The received side of 100 sent at a quote: what the statement on screen reads.
void tst_TExtratoRelDados::transferenciaRecebida_data()
{
    QTest::addColumn<double>("cotacao");
    QTest::addColumn<QVariant>("transferencia");
    QTest::addColumn<double>("recebido");
    // 100 sent at 2 arrives as 200 when multiplied and as 50 when divided; without a rule the
    // quote is ignored.
    QTest::addRow("multiplica") << 2.0 << QVariant(1) << 200.0;
    QTest::addRow("divide") << 2.0 << QVariant(0) << 50.0;
    QTest::addRow("sem regra") << 2.0 << QVariant() << 100.0;
    // A quote of zero or below counts as 1 under either rule, which also avoids a division by
    // zero.
    QTest::addRow("cotação zero, divide") << 0.0 << QVariant(0) << 100.0;
    QTest::addRow("cotação zero, multiplica") << 0.0 << QVariant(1) << 100.0;
    QTest::addRow("cotação negativa") << -3.0 << QVariant(0) << 100.0;
}

void tst_TExtratoRelDados::transferenciaRecebida()
{
    QFETCH(double, cotacao);
    QFETCH(QVariant, transferencia);
    QFETCH(double, recebido);
    const int de = f.conta({.nome = QStringLiteral("Origem")});
    const int para = f.conta({.nome = QStringLiteral("Destino")});
    // Only one row is written, from the sending account. The receiving account must still find it
    // under its own id.
    f.lanc({.conta = de, .tipo = 2, .valor = 100, .contaTransf = para, .transferencia = transferencia, .cotacao = cotacao});
    dados->Abrir(QStringLiteral("lanc.conta_id = %1").arg(para));
    QCOMPARE(q->recordCount(), 1);
    // The stored type is 2; seen from the receiving account the same row reads 3 and counts as an
    // income.
    QCOMPARE(campo("TIPO").toInt(), 3);
    QCOMPARE(campo("Receita").toDouble(), recebido);
    // The account has no earlier entries, so the running balance equals the amount received.
    QCOMPARE(campo("Saldo").toDouble(), recebido);
    QCOMPARE(campo("TipoRec").toString(), QStringLiteral("+"));
    QCOMPARE(campo("FavorecidoText").toString(), QStringLiteral("< de: Origem"));
    QCOMPARE(dados->SaldoFinal().toDouble(), recebido);
    // The same row from the sending account.
    dados->Abrir(QStringLiteral("lanc.conta_id = %1").arg(de));
    // The sender sees the amount as entered, with a minus sign and without the quote.
    QCOMPARE(campo("Despesa").toDouble(), -100.0);
    QCOMPARE(campo("FavorecidoText").toString(), QStringLiteral("> para: Destino"));
    QCOMPARE(campo("TipoStr").toString(), QStringLiteral("D"));
}

// From the balance before the first row on; statuses, marks and the summary's figures.
void tst_TExtratoRelDados::saldoCorrenteETotais()
{
    const int c = f.conta({.nome = QStringLiteral("Banco")});
    // The two February entries lie before the filter and appear only as the opening balance: 1000
    // - 150 = 850.
    f.lanc({.conta = c, .tipo = 0, .valor = 1000, .data = QDate(2024, 2, 20)});
    f.lanc({.conta = c, .tipo = 1, .valor = 150, .data = QDate(2024, 2, 28)});
    const int r1 = f.lanc({.conta = c, .tipo = 0, .valor = 200, .data = QDate(2024, 3, 1), .status = 1});
    const int r2 = f.lanc({.conta = c, .tipo = 1, .valor = 80.5, .data = QDate(2024, 3, 2)});
    const int r3 = f.lanc({.conta = c, .tipo = 1, .valor = 999, .data = QDate(2024, 3, 3), .status = 2});
    const int r4 = f.lanc({.conta = c, .tipo = 1, .valor = 1500, .data = QDate(2024, 3, 4)});
    atualizar(QStringLiteral("update LANCAMENTOS set RECONCILIADO = 1 where ID = :id"), {{QStringLiteral("id"), r2}});
    dados->Abrir(QStringLiteral("lanc.conta_id = %1 and lanc.data >= '2024-03-01'").arg(c));
    QCOMPARE(dados->SaldoAnterior().toDouble(), 850.0);
    const QList<Linha> l = linhas(*q);
    // From 850: +200 gives 1050 and -80.5 gives 969.5. The cancelled 999 shows its amount but
    // leaves 969.5, and -1500 ends at -530.5.
    const QList<Linha> esperado = {{r1, 0, 200, 1050}, {r2, 1, -80.5, 969.5}, {r3, 1, -999, 969.5}, {r4, 1, -1500, -530.5}};
    QCOMPARE(texto(l), texto(esperado));
    // Reading the rows left the query at its end, so it goes back before single fields are
    // checked.
    q->first();
    QCOMPARE(campo("StatusStr").toString(), QStringLiteral("C"));
    QCOMPARE(campo("RecStr").toString(), QString());
    q->next();
    QCOMPARE(campo("StatusStr").toString(), QString());
    QCOMPARE(campo("RecStr").toString(), QStringLiteral("R"));
    // The income column of an expense is null and not zero, so the two can be told apart.
    QVERIFY(campo("Receita").isNull());
    q->next();
    QCOMPARE(campo("StatusStr").toString(), QStringLiteral("X"));
    q->last();
    QCOMPARE(campo("TipoStr").toString(), QStringLiteral("D"));
    // The cancelled row counts in no total: the summary adds up.
    QCOMPARE(dados->TotalCreditos().toDouble(), 200.0);
    // -80.5 - 1500; with the cancelled 999 it would be -2579.5.
    QCOMPARE(dados->TotalDebitos().toDouble(), -1580.5);
    QCOMPARE(dados->SaldoFinal().toDouble(), -530.5);
    // Compared as money values and not as doubles: 850 + 200 - 1580.5 = -530.5.
    QCOMPARE(dados->SaldoAnterior() + dados->TotalCreditos() + dados->TotalDebitos(), dados->SaldoFinal());
}

void tst_TExtratoRelDados::primeiraCancelada()
{
    const int c = f.conta({.nome = QStringLiteral("Banco")});
    f.lanc({.conta = c, .tipo = 0, .valor = 300, .data = QDate(2024, 1, 5)});
    f.lanc({.conta = c, .tipo = 0, .valor = 70, .data = QDate(2024, 3, 1), .status = 2});
    f.lanc({.conta = c, .tipo = 1, .valor = 20, .data = QDate(2024, 3, 2)});
    dados->Abrir(QStringLiteral("lanc.conta_id = %1 and lanc.data >= '2024-02-01'").arg(c));
    // The opening balance cannot be the first row's balance less its amount: for this cancelled
    // row that would give 300 - 70 = 230.
    QCOMPARE(dados->SaldoAnterior().toDouble(), 300.0);
    const QList<Linha> l = linhas(*q);
    QCOMPARE(l.size(), 2);
    // The cancelled row repeats the opening 300, and the expense of 20 then brings it to 280.
    QCOMPARE(l.at(0).saldo, 300.0);
    QCOMPARE(l.at(1).saldo, 280.0);
}

void tst_TExtratoRelDados::filtroVazio()
{
    // The limit is there to show that it is not mixed into the balances, which must all be zero.
    const int c = f.conta({.nome = QStringLiteral("Banco"), .limite = 500});
    f.lanc({.conta = c, .tipo = 0, .valor = 300, .data = QDate(2024, 1, 5)});
    dados->Abrir(QStringLiteral("lanc.conta_id = %1 and lanc.data >= '2025-01-01'").arg(c));
    QCOMPARE(q->recordCount(), 0);
    // With no rows there is no row to start from, so the opening balance is zero even though 300
    // was entered before the period.
    QVERIFY(dados->SaldoAnterior().isZero());
    QVERIFY(dados->SaldoFinal().isZero());
    QVERIFY(dados->TotalCreditos().isZero());
    QVERIFY(dados->TotalDebitos().isZero());
    // Reopened on rows, then on none again: nothing of the first opening stays.
    dados->Abrir(QStringLiteral("lanc.conta_id = %1").arg(c));
    QCOMPARE(dados->SaldoFinal().toDouble(), 300.0);
    // A condition no row can meet. The 300 from the opening before must not survive it.
    dados->Abrir(QStringLiteral("0=1"));
    QVERIFY(dados->SaldoFinal().isZero());
    QVERIFY(dados->TotalCreditos().isZero());
}

// The list opened by the accounts screen's own routines, then the statement copied from it.
void tst_TExtratoRelDados::igualALista_data()
{
    // The number selects the case in the switch of the test, so a new row here needs a case there.
    QTest::addColumn<int>("filtro");
    QTest::addRow("todos") << 0;
    QTest::addRow("período") << 1;
    QTest::addRow("compensados") << 2;
    QTest::addRow("não reconciliados") << 3;
    QTest::addRow("fatura") << 4;
}

void tst_TExtratoRelDados::igualALista()
{
    QFETCH(int, filtro);
    const int banco = f.conta({.nome = QStringLiteral("Banco"), .limite = 250});
    const int poup = f.conta({.nome = QStringLiteral("Poupança")});
    const int cartao = f.conta({.nome = QStringLiteral("Visa"), .subTipo = 2, .limite = 1000, .diaVenc = 10, .diaFechamento = 3});
    const int fat = f.fatura(cartao, QDate(2024, 3, 10));
    const int outra = f.fatura(cartao, QDate(2024, 4, 10));
    // Steps of four days from 3 January reach 4 April, so the period cases have rows on both sides
    // of their limits.
    QDate d(2024, 1, 3);
    for (int i = 0; i < 24; ++i, d = d.addDays(4)) {
        // Every third entry is an income. Status 1 goes to i = 1, 5, 9 and so on, and cancelled is
        // left for i = 6 and 20, since 13 already has status 1.
        f.lanc({.conta = banco, .tipo = i % 3 == 0 ? 0 : 1, .valor = 10.0 + i * 7.25, .data = d, .status = i % 4 == 1 ? 1 : (i % 7 == 6 ? 2 : 0)});
        // Five transfers come in from the savings account with alternating rules, so 33 arrives as
        // 16.5 or as 66.
        if (i % 5 == 2)
            f.lanc({.conta = poup, .tipo = 2, .valor = 33, .data = d.addDays(1), .contaTransf = banco,
                    .transferencia = i % 2, .cotacao = 2});
        if (i % 6 == 3)
            f.lanc({.conta = banco, .tipo = 2, .valor = 12.5, .data = d.addDays(2), .contaTransf = poup, .transferencia = 1});
        // Odd rounds go to the invoice under test and even ones to the other, so a filter that
        // ignored the invoice would show too many rows.
        f.lanc({.conta = cartao, .tipo = 1, .valor = 5.0 + i, .data = d, .status = i % 4 == 1 ? 1 : 0,
                .fatura = i % 2 ? fat : outra});
    }
    // The invoice's payment, from the bank into the card.
    f.lanc({.conta = banco, .tipo = 2, .valor = 60, .data = QDate(2024, 3, 9), .contaTransf = cartao,
            .transferencia = 1, .faturaTransf = fat, .tipoOrigem = 1});
    // A transfer of the account to itself, which the list shows once.
    f.lanc({.conta = banco, .tipo = 2, .valor = 5, .data = QDate(2024, 2, 2), .contaTransf = banco, .transferencia = 1});
    // Which rows get the mark depends on the generated ids. That does not matter here, since the
    // statement is compared with the list and not with fixed figures.
    ExecutarComando(QStringLiteral("update LANCAMENTOS set RECONCILIADO = 1 where mod(ID, 3) = 0"));

    int conta = banco;
    switch (filtro) {
    // For status and reconciliation -1 means no filter. Case 2 asks for status 1 and case 3 for
    // reconciliation 0.
    case 0: LancamentoData->AbrirListaLancamentos(banco, false, {}, {}, -1, -1, false); break;
    case 1: LancamentoData->AbrirListaLancamentos(banco, true, QDate(2024, 2, 1), QDate(2024, 3, 15), -1, -1, false); break;
    case 2: LancamentoData->AbrirListaLancamentos(banco, true, QDate(2024, 1, 20), QDate(2024, 12, 31), 1, -1, false); break;
    case 3: LancamentoData->AbrirListaLancamentos(banco, false, {}, {}, -1, 0, false); break;
    case 4:
        conta = cartao;
        LancamentoData->AbrirListaLancFatura(cartao, fat, false, {}, {}, -1, -1);
        break;
    }
    ContaData->qrListConta->open();
    // AbrirDaLista gets no arguments, so the open list and the current account row are set up
    // beforehand. The name, limit and currency checked below belong to this account.
    QVERIFY(ContaData->qrListConta->locate(QStringLiteral("ID"), conta));
    const QList<Linha> lista = linhas(LancamentoData->qrListLancamentos);
    // Makes sure that two empty lists cannot pass as equal, and that there is a last row to read
    // below.
    QVERIFY(lista.size() >= 3);

    dados->AbrirDaLista();
    QCOMPARE(texto(linhas(*q)), texto(lista));
    // The final balance must be the one on the list's last row.
    QCOMPARE(dados->SaldoFinal().toDouble(), lista.constLast().saldo);
    QCOMPARE(dados->NomeConta, conta == banco ? QStringLiteral("Banco") : QStringLiteral("Visa"));
    QCOMPARE(dados->Limite.toDouble(), conta == banco ? 250.0 : 1000.0);
    QCOMPARE(dados->MoedaSigla, ContaData->qrListConta->fieldByName(QStringLiteral("MOEDA_SIGLA")).asString());
    // The summary agrees with the list's own totals.
    const TLancamentoData::TTotaisLista t = LancamentoData->TotaisLista();
    QCOMPARE(dados->TotalCreditos(), t.Creditos);
    QCOMPARE(dados->TotalDebitos(), t.Debitos);
}

// Categories and cost centres under each row of the extended statement.
void tst_TExtratoRelDados::estendido()
{
    // Replaces the plain statement made by init with the extended one, which fills the category
    // and cost centre texts.
    novo(true);
    const int c = f.conta({.nome = QStringLiteral("Banco")});
    const int outra = f.conta({.nome = QStringLiteral("Caixa")});
    // A top-level expense category from the template, to hang the new ones under.
    const int pai = ConsultarValor(QStringLiteral("select first 1 ID from PLAN_CONTA where PLANCONTA_ID is null and TIPO = 1")).toInt();
    int idCat = -1, idFilha = -1, idCC = -1;
    QVERIFY(CategoriaData->FastAddPlanConta(idCat, QStringLiteral("Moradia"), 1, pai, 2));
    // The first call returned its new id in idCat, which serves here as the parent. The two calls
    // cannot change places.
    QVERIFY(CategoriaData->FastAddPlanConta(idFilha, QStringLiteral("Aluguel"), 1, idCat, 2));
    idCC = Connection->IdGenerator();
    ExecutarComando(QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, INATIVO) values (:id, 'Loja Centro', 0)"),
                    {{QStringLiteral("id"), idCC}});
    // The cost centre was inserted by direct SQL, past the cache of names, so the cache has to be
    // dropped for the name to be found.
    CategoriaAux->InvalidarCCustoCache();
    const int simples = f.lanc({.conta = c, .tipo = 1, .valor = 900, .data = QDate(2024, 3, 1)});
    ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p, CCUSTO_ID = :cc where ID = :id"),
                    {{QStringLiteral("p"), idFilha}, {QStringLiteral("cc"), idCC}, {QStringLiteral("id"), simples}});
    const int dividido = f.lanc({.conta = c, .tipo = 1, .valor = 100, .data = QDate(2024, 3, 2)});
    // Two parts of 50 make up the 100. Both have the same category, and the row must still be
    // shown as split.
    for (int i = 0; i < 2; ++i)
        ExecutarComando(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, VALOR, PLANCONTA_ID)"
                                       " values (:id, :l, 50, :p)"),
                        {{QStringLiteral("id"), Connection->IdGenerator()}, {QStringLiteral("l"), dividido},
                         {QStringLiteral("p"), idFilha}});
    // One transfer out and one in, then an income without a category: the three remaining kinds of
    // text.
    f.lanc({.conta = c, .tipo = 2, .valor = 10, .data = QDate(2024, 3, 3), .contaTransf = outra, .transferencia = 1});
    f.lanc({.conta = outra, .tipo = 2, .valor = 4, .data = QDate(2024, 3, 4), .contaTransf = c, .transferencia = 1});
    f.lanc({.conta = c, .tipo = 0, .valor = 7, .data = QDate(2024, 3, 5)});

    dados->Abrir(QStringLiteral("lanc.conta_id = %1").arg(c));
    QStringList plano, centro;
    for (q->first(); !q->eof(); q->next()) {
        plano << campo("PlanContaStr").toString();
        centro << campo("CCustoStr").toString();
    }
    const QString transf = QStringLiteral("<Transferência>");
    const QString rateio = QStringLiteral("(rateio...)");
    // In date order: the category's text, the split mark, the transfer mark for both directions,
    // and nothing for the income without a category.
    QCOMPARE(plano, (QStringList{CategoriaAux->GetPlanContaStr(idFilha), rateio, transf, transf, QString()}));
    // The text must name the parent as well as the category itself, which the comparison with
    // GetPlanContaStr alone would not prove.
    QVERIFY2(plano.first().contains(QStringLiteral("Moradia")) && plano.first().contains(QStringLiteral("Aluguel")),
             qPrintable(plano.first()));
    // The split mark also stands in the cost centre column, although neither part was given a cost
    // centre.
    QCOMPARE(centro, (QStringList{QStringLiteral("Loja Centro"), rateio, transf, transf, QString()}));
}

// Runs without a GUI application, so the statement's data must not need a screen.
QTEST_GUILESS_MAIN(tst_TExtratoRelDados)
#include "tst_TExtratoRelDados.moc"
