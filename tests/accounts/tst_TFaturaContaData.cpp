// Credit-card invoices: the date rules as a table, and through a real data file the
// invoice a purchase falls into, totals, states, deletion and payment.
#include "ContasFixture.h"
#include "KitTestResponder.h"
#include "DialogosTeste.h"
#include "accounts/TLancamentoData.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/fb/FbError.h"

#include <QTest>

class tst_TFaturaContaData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs slots by name: X_data fills the table and X runs once per row. Renaming one
    // without the other leaves the test without its rows. The table slots run before init(), so
    // they can't use the fixture's data.
    void dataFechamento_data();
    void dataFechamento();
    void vencimentoAtual_data();
    void vencimentoAtual();
    void proxVencimento_data();
    void proxVencimento();
    void vencimentoParaData_data();
    void vencimentoParaData();
    void vencimentoSugerido_data();
    void vencimentoSugerido();
    void mesProposto_data();
    void mesProposto();

    void totais();
    void listaCriaFaturaAtual();
    void faturaParaDataSugereSemGravar();
    void usarFaturaSugerida_data();
    void usarFaturaSugerida();
    void proxFatura_data();
    void proxFatura();
    void situacao_data();
    void situacao();
    void excluir();
    void pagamento_data();
    void pagamento();
    void pagamentoTudoOuNada();

private:
    // The defaults mean due on the 10th, closed on the 3rd. Tests that write 3 and 10 as literals,
    // or expect dates such as 10 April, depend on them, so a change here has to be carried there
    // too.
    int cartao(int diaVenc = 10, int fec = 3)
    {
        return f.conta({.nome = QStringLiteral("Cartão"), .subTipo = 2, .limite = 1000, .diaVenc = diaVenc,
                        .diaFechamento = fec});
    }
    // The payment dialog as a test stands in for it: pays aValor from aContaPgto.
    void instalarPagamento(int aContaPgto, Money aValor)
    {
        TrocarDialogo<TFaturaContaData>(
            &TDialogosFatura::VerFatura, [this, aContaPgto, aValor](int fatura, TPagamentoFatura &pg, bool, bool, Money) {
                THIBQuery &q = *f.faturas->qrFaturaPag;
                // The query belongs to the invoice module and may still be open with another
                // filter. It is closed first so that open() runs again with the new condition.
                q.close();
                q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("fc.id = %1").arg(fatura));
                q.open();
                // PagarFatura judges the payment by what the dialog leaves in pg. With an invoice
                // of 500 and 499 paid, the rest is 1, which still counts as paid in full.
                pg.ValorFatura = q.fieldByName(QStringLiteral("TOTALCOMPRAS")).asMoney();
                pg.ValorPago = aValor;
                pg.Data = QDate(2024, 4, 8);
                // Read before close(), since the field has no current row after it.
                const int card = q.fieldByName(QStringLiteral("CONTA_ID")).asInteger();
                q.close();
                LancamentoData->NovaTransfFatura(aContaPgto, card, fatura, fatura, pg.Data, aValor,
                                                 QStringLiteral("Pagamento"), QString(), QString(), -1);
                // 1 reports that a payment was made; the last test returns 2 for a dialog left
                // without paying.
                return 1;
            });
    }

    // Qt Test uses one object for the whole run, so this member is shared by the tests. Only
    // init() and cleanup() separate them.
    ContasFixture f;
};

void tst_TFaturaContaData::init() { QVERIFY(f.abrir()); }

// A failed QVERIFY or QCOMPARE returns from the test at once, so resetting the dialogs and closing
// the fixture belong here, where they still run, and not at the end of each test.
void tst_TFaturaContaData::cleanup()
{
    TFaturaContaData::SetDialogos({});
    f.fechar();
}

void tst_TFaturaContaData::dataFechamento_data()
{
    QTest::addColumn<QDate>("venc");
    QTest::addColumn<int>("fec");
    QTest::addColumn<QDate>("esperado");
    // The closing day is greater than the due day, so it falls in the month before: due on 5 March
    // with closing day 30 points to February, cut to the 29th in 2024 and to the 28th in 2023.
    QTest::addRow("dia 30 em fevereiro bissexto") << QDate(2024, 3, 5) << 30 << QDate(2024, 2, 29);
    QTest::addRow("dia 30 em fevereiro comum") << QDate(2023, 3, 5) << 30 << QDate(2023, 2, 28);
    QTest::addRow("janeiro fecha em dezembro") << QDate(2024, 1, 5) << 20 << QDate(2023, 12, 20);
    QTest::addRow("dia 31 em abril") << QDate(2024, 5, 5) << 31 << QDate(2024, 4, 30);
    // Closing day 3 is not after due day 10, so both dates stay in March. The next row sets the
    // limit: equal days also stay in the same month.
    QTest::addRow("mesmo mês") << QDate(2024, 3, 10) << 3 << QDate(2024, 3, 3);
    QTest::addRow("fecha no próprio vencimento") << QDate(2024, 3, 31) << 31 << QDate(2024, 3, 31);
    // Zero stands for no closing day, and the due date itself is then returned.
    QTest::addRow("sem dia de fechamento") << QDate(2024, 3, 10) << 0 << QDate(2024, 3, 10);
}

void tst_TFaturaContaData::dataFechamento()
{
    QFETCH(QDate, venc);
    QFETCH(int, fec);
    QFETCH(QDate, esperado);
    QCOMPARE(TFaturaContaData::GetDataFechamento(venc, fec), esperado);
}

void tst_TFaturaContaData::vencimentoAtual_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("fec");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("esperado");
    QTest::addRow("antes do fechamento") << 10 << 3 << QDate(2024, 3, 2) << QDate(2024, 3, 10);
    // On the closing day the current invoice is already the next one: 3 March gives 10 April,
    // while the day before still gives 10 March. vencimentoParaData treats the same day the other
    // way.
    QTest::addRow("no dia do fechamento") << 10 << 3 << QDate(2024, 3, 3) << QDate(2024, 4, 10);
    QTest::addRow("depois do vencimento") << 10 << 3 << QDate(2024, 3, 11) << QDate(2024, 4, 10);
    // The invoice due on 5 March closed on 28 February, so on 1 March the current one is due on 5
    // April, although 5 March is still to come.
    QTest::addRow("fechamento no mês anterior passou") << 5 << 28 << QDate(2024, 3, 1) << QDate(2024, 4, 5);
    QTest::addRow("entre vencimento e fechamento") << 5 << 28 << QDate(2024, 3, 20) << QDate(2024, 4, 5);
    // One step is not enough here: the invoice due on 5 April closed on 28 March, so 30 March
    // moves on to 5 May.
    QTest::addRow("dois meses adiante") << 5 << 28 << QDate(2024, 3, 30) << QDate(2024, 5, 5);
    // Each month has to start from the card's day 31. Adding a month to the shortened 29 February
    // would give 29 March.
    QTest::addRow("dia 31 volta depois de fevereiro") << 31 << 20 << QDate(2024, 2, 25) << QDate(2024, 3, 31);
    QTest::addRow("dia 30 cortado em fevereiro") << 30 << 25 << QDate(2023, 1, 31) << QDate(2023, 2, 28);
}

void tst_TFaturaContaData::vencimentoAtual()
{
    QFETCH(int, dia);
    QFETCH(int, fec);
    QFETCH(QDate, hoje);
    QFETCH(QDate, esperado);
    QCOMPARE(TFaturaContaData::VencimentoAtual(dia, fec, hoje), esperado);
}

void tst_TFaturaContaData::proxVencimento_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("fec");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("esperado");
    // Same input as the two-month row of vencimentoAtual, but this function goes forward one month
    // at most: 5 April is returned even though that invoice closed on 28 March.
    QTest::addRow("um mês só") << 5 << 28 << QDate(2024, 3, 30) << QDate(2024, 4, 5);
    QTest::addRow("antes do fechamento") << 10 << 3 << QDate(2024, 3, 2) << QDate(2024, 3, 10);
    QTest::addRow("no fechamento") << 10 << 3 << QDate(2024, 3, 3) << QDate(2024, 4, 10);
}

void tst_TFaturaContaData::proxVencimento()
{
    QFETCH(int, dia);
    QFETCH(int, fec);
    QFETCH(QDate, hoje);
    QFETCH(QDate, esperado);
    QCOMPARE(TFaturaContaData::ProxVencimento(dia, fec, hoje), esperado);
}

void tst_TFaturaContaData::vencimentoParaData_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("fec");
    QTest::addColumn<QDate>("compra");
    QTest::addColumn<QDate>("esperado");
    // A purchase made on the closing day still belongs to the invoice that closes that day, so 3
    // March is due on 10 March and 4 March on 10 April. The limit is inclusive here, unlike in
    // VencimentoAtual.
    QTest::addRow("no dia do fechamento") << 10 << 3 << QDate(2024, 3, 3) << QDate(2024, 3, 10);
    QTest::addRow("dia seguinte ao fechamento") << 10 << 3 << QDate(2024, 3, 4) << QDate(2024, 4, 10);
    QTest::addRow("dia 30 em fevereiro") << 30 << 25 << QDate(2024, 2, 10) << QDate(2024, 2, 29);
    QTest::addRow("depois do fechamento de fevereiro") << 30 << 25 << QDate(2024, 2, 26) << QDate(2024, 3, 30);
    QTest::addRow("fechamento depois do vencimento") << 5 << 28 << QDate(2024, 3, 28) << QDate(2024, 4, 5);
    // The invoice due on 5 April took purchases up to 28 March, so one from 31 March goes to 5
    // May.
    QTest::addRow("passou o fechamento do mês") << 5 << 28 << QDate(2024, 3, 31) << QDate(2024, 5, 5);
    QTest::addRow("fim de janeiro, dia 31") << 31 << 31 << QDate(2024, 1, 31) << QDate(2024, 1, 31);
}

void tst_TFaturaContaData::vencimentoParaData()
{
    QFETCH(int, dia);
    QFETCH(int, fec);
    QFETCH(QDate, compra);
    QFETCH(QDate, esperado);
    QCOMPARE(TFaturaContaData::VencimentoParaData(dia, fec, compra), esperado);
}

void tst_TFaturaContaData::vencimentoSugerido_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QDate>("esperado");
    QTest::addRow("mais de dez dias antes") << 10 << QDate(2024, 2, 25) << QDate(2024, 3, 10);
    // The next due date must be at least ten days away. From 5 March to 10 March there are five,
    // so the suggestion moves on to 10 April.
    QTest::addRow("menos de dez dias antes") << 10 << QDate(2024, 3, 5) << QDate(2024, 4, 10);
    // The limit itself is accepted: 29 February to 10 March is exactly ten days in 2024.
    QTest::addRow("dez dias antes") << 10 << QDate(2024, 2, 29) << QDate(2024, 3, 10);
    QTest::addRow("no vencimento") << 10 << QDate(2024, 3, 10) << QDate(2024, 4, 10);
    QTest::addRow("depois do vencimento") << 10 << QDate(2024, 3, 11) << QDate(2024, 4, 10);
    QTest::addRow("dia 30 em fevereiro") << 30 << QDate(2024, 2, 5) << QDate(2024, 2, 29);
    QTest::addRow("dia 30 em fevereiro de 2023") << 30 << QDate(2023, 2, 5) << QDate(2023, 2, 28);
    QTest::addRow("dia 31 volta depois de fevereiro") << 31 << QDate(2024, 2, 25) << QDate(2024, 3, 31);
    QTest::addRow("virada do ano") << 5 << QDate(2024, 12, 20) << QDate(2025, 1, 5);
    // 5 January is eight days after 28 December, so the step over the year end is followed by one
    // more month.
    QTest::addRow("virada do ano, menos de dez dias") << 5 << QDate(2024, 12, 28) << QDate(2025, 2, 5);
    // Without a due day the result is a null date, which callers have to expect.
    QTest::addRow("sem dia de vencimento") << 0 << QDate(2024, 3, 5) << QDate();
}

void tst_TFaturaContaData::vencimentoSugerido()
{
    QFETCH(int, dia);
    QFETCH(QDate, data);
    QFETCH(QDate, esperado);
    QCOMPARE(TFaturaContaData::VencimentoSugerido(dia, data), esperado);
}

void tst_TFaturaContaData::mesProposto_data()
{
    QTest::addColumn<QDate>("ultimo");
    QTest::addColumn<QDate>("esperado");
    QTest::addRow("mês seguinte") << QDate(2024, 3, 10) << QDate(2024, 4, 1);
    // The result is the first day of the following month, so a last due date on the 31st can't
    // overflow in a shorter month.
    QTest::addRow("fim de janeiro") << QDate(2024, 1, 31) << QDate(2024, 2, 1);
    QTest::addRow("dezembro") << QDate(2024, 12, 10) << QDate(2025, 1, 1);
}

void tst_TFaturaContaData::mesProposto()
{
    QFETCH(QDate, ultimo);
    QFETCH(QDate, esperado);
    QCOMPARE(TFaturaContaData::MesProposto(ultimo), esperado);
}

void tst_TFaturaContaData::totais()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 100, .fatura = fat});
    // Status 2 keeps this entry out of the sums: the 50 appears in none of the totals below.
    f.lanc({.conta = card, .tipo = 1, .valor = 50, .status = 2, .fatura = fat});
    // A transfer out of the card counts as an expense. It is tied to the invoice by faturaTransf,
    // while the entries above use fatura.
    f.lanc({.conta = card, .tipo = 2, .valor = 30, .contaTransf = banco, .faturaTransf = fat});
    f.lanc({.conta = card, .tipo = 0, .valor = 20, .fatura = fat});
    // Income marked with resFatura is the rest carried to another invoice. The list leaves it out,
    // but the next-invoice query subtracts it.
    f.lanc({.conta = card, .tipo = 0, .valor = 15, .fatura = fat, .resFatura = 1});
    // The invoice payment: money coming into the card with tipoOrigem 1. It must not lower the
    // purchase total.
    f.lanc({.conta = banco, .tipo = 2, .valor = 200, .contaTransf = card, .fatura = fat, .tipoOrigem = 1});

    THIBQuery &lista = *f.faturas->qrListFaturas;
    lista.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("fc.CONTA_ID = %1").arg(card));
    lista.open();
    // 100 + 30 = 130 in expenses and 20 in income, so the purchases come to 110.
    QCOMPARE(lista.fieldByName(QStringLiteral("TOTALDESP")).asMoney(), Money::fromInt(130));
    QCOMPARE(lista.fieldByName(QStringLiteral("TOTALREC")).asMoney(), Money::fromInt(20));
    QCOMPARE(lista.fieldByName(QStringLiteral("TOTALCOMPRAS")).asMoney(), Money::fromInt(110));
    QCOMPARE(lista.fieldByName(QStringLiteral("Fechamento")).asDate(), QDate(2024, 4, 3));
    QCOMPARE(lista.fieldByName(QStringLiteral("VencimentoStr")).asString(), QStringLiteral("abr/2024"));

    // The next-invoice queries count the carried-rest income too.
    QDate venc;
    Money valor;
    // The same 110 less the 15 of carried rest gives 95.
    f.faturas->BuscarValorProxFatAberta(card, venc, valor);
    QCOMPARE(venc, QDate(2024, 4, 10));
    QCOMPARE(valor, Money::fromInt(95));

    THIBQuery &pag = *f.faturas->qrFaturaPag;
    pag.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("fc.id = %1").arg(fat));
    pag.open();
    QCOMPARE(pag.fieldByName(QStringLiteral("TOTALPGTOS")).asMoney(), Money());
    pag.close();
    // Payments are added up only for an account with PAGAR_FATURA set: TOTALPGTOS goes from 0 to
    // 200 for the same entries. The query was closed first because an open one would keep the old
    // result.
    ExecutarComando(QStringLiteral("update CONTA set PAGAR_FATURA = 1 where ID = :id"), {{QStringLiteral("id"), card}});
    pag.open();
    QCOMPARE(pag.fieldByName(QStringLiteral("TOTALPGTOS")).asMoney(), Money::fromInt(200));
    // Credits join the payment and the ordinary income, 200 + 20. The purchase total stays at 110.
    QCOMPARE(pag.fieldByName(QStringLiteral("TotalCreditos")).asMoney(), Money::fromInt(220));
    QCOMPARE(pag.fieldByName(QStringLiteral("TOTALCOMPRAS")).asMoney(), Money::fromInt(110));
}

void tst_TFaturaContaData::listaCriaFaturaAtual()
{
    const int card = cartao();
    f.contas->qrListConta->open();
    QVERIFY(f.contas->qrListConta->locate(QStringLiteral("ID"), card));
    f.faturas->AbrirListaFaturas(card, 0);
    // AbrirListaFaturas takes no date, so the expected one is calculated by the same rule instead
    // of being written as a constant. 10 and 3 must match the defaults of cartao().
    const QDate esperado = TFaturaContaData::VencimentoAtual(10, 3);
    QCOMPARE(f.faturas->qrListFaturas->recordCount(), 1);
    QCOMPARE(f.faturas->qrListFaturas->fieldByName(QStringLiteral("VENCIMENTO")).asDate(), esperado);
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from FATURA_CONTA where CONTA_ID = :c and VENCIMENTO = :v"),
                       {{QStringLiteral("c"), card}, {QStringLiteral("v"), esperado}})
                 .toInt(),
             1);
    // Opening it again finds the same invoice instead of making another.
    f.faturas->AbrirListaFaturas(card, -1);
    QCOMPARE(f.faturas->qrListFaturas->recordCount(), 1);
}

void tst_TFaturaContaData::faturaParaDataSugereSemGravar()
{
    const int card = cartao();
    const int marco = f.fatura(card, QDate(2024, 3, 10), 1);
    int status = -1;
    // FaturaParaData takes the closing day before the due day, the reverse of the static date
    // functions. Both are plain integers, so swapped arguments would still compile.
    QCOMPARE(f.faturas->FaturaParaData(card, 3, 10, QDate(2024, 3, 3), &status), marco);
    QCOMPARE(status, 1);
    // 4 March is past the closing, and no invoice for April exists. The suggestion gets a positive
    // ID of its own and state 0, but lives just in the in-memory view.
    const int sugerida = f.faturas->FaturaParaData(card, 3, 10, QDate(2024, 3, 4), &status);
    QVERIFY(sugerida > 0 && sugerida != marco);
    QCOMPARE(status, 0);
    TDataSet &mtb = *f.faturas->mtbViewFatura;
    QCOMPARE(mtb.fieldByName(QStringLiteral("VencimentoStr")).asString(), QStringLiteral("abr/2024 (Nova)"));
    // The same date again gives the same suggestion; an earlier month goes before it.
    QCOMPARE(f.faturas->FaturaParaData(card, 3, 10, QDate(2024, 3, 20)), sugerida);
    // 20 January is past the closing of 3 January, so this suggests 10 February, which has to be
    // placed ahead of the existing rows.
    f.faturas->FaturaParaData(card, 3, 10, QDate(2024, 1, 20));
    mtb.first();
    QCOMPARE(mtb.fieldByName(QStringLiteral("VENCIMENTO")).asDate(), QDate(2024, 2, 10));
    // The stored March invoice is still the single row; neither suggestion reached the table.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from FATURA_CONTA")).toInt(), 1);
}

void tst_TFaturaContaData::usarFaturaSugerida_data()
{
    QTest::addColumn<bool>("sim");
    QTest::addRow("Sim grava a fatura") << true;
    QTest::addRow("Não mantém o editor aberto") << false;
}

void tst_TFaturaContaData::usarFaturaSugerida()
{
    QFETCH(bool, sim);
    const int card = cartao();
    const int sugerida = f.faturas->FaturaParaData(card, 3, 10, QDate(2024, 3, 4));
    f.faturas->AbrirFaturaView(card, false);
    // An in-memory data set takes the place of the entry being edited; FATURA_ID is the one field
    // it needs here.
    TDataSet lanc;
    lanc.addField(QStringLiteral("FATURA_ID"), ftInteger);
    lanc.open();
    lanc.append();
    lanc.fieldByName(QStringLiteral("FATURA_ID")).setAsInteger(sugerida);
    lanc.post();

    KitTestResponder user;
    if (sim)
        user.Yes(QStringLiteral("A Fatura abr/2024 (Nova), sugerida, não existe."));
    else
        user.No();
    QCOMPARE(f.faturas->UsarFaturaSugerida(sugerida, lanc), sim);
    // The entry keeps the suggested ID with either answer. On yes the invoice is stored under that
    // same ID, so the reference in the entry becomes valid without being changed.
    QCOMPARE(lanc.fieldByName(QStringLiteral("FATURA_ID")).asInteger(), sugerida);
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from FATURA_CONTA where ID = :id and VENCIMENTO = :v"),
                       {{QStringLiteral("id"), sugerida}, {QStringLiteral("v"), QDate(2024, 4, 10)}})
                 .toInt(),
             sim ? 1 : 0);
    // An entry without an invoice has nothing to confirm.
    QVERIFY(f.faturas->UsarFaturaSugerida(-1, lanc));
}

void tst_TFaturaContaData::proxFatura_data()
{
    QTest::addColumn<int>("diaVenc");
    QTest::addColumn<QDate>("terceira");
    QTest::addRow("cartão com dia 31") << 31 << QDate(2024, 3, 31);
    // Without a due day on the card, the day comes from the previous invoice. That one was cut to
    // 29 February, so March gets the 29th and not the 31st.
    QTest::addRow("cartão sem dia de vencimento") << 0 << QDate(2024, 3, 29);
}

void tst_TFaturaContaData::proxFatura()
{
    QFETCH(int, diaVenc);
    QFETCH(QDate, terceira);
    const int card = cartao(diaVenc, 20);
    const int jan = f.fatura(card, QDate(2024, 1, 31));
    // With false, a missing next invoice is reported as -1 and none is created.
    QCOMPARE(f.faturas->ProxFatura(jan, false), -1);
    const int fev = f.faturas->ProxFatura(jan, true);
    QVERIFY(fev > 0);
    QCOMPARE(f.gravado(QStringLiteral("select VENCIMENTO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), fev}})
                 .toDate(),
             QDate(2024, 2, 29));
    const int mar = f.faturas->ProxFatura(fev, true);
    QCOMPARE(f.gravado(QStringLiteral("select VENCIMENTO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), mar}})
                 .toDate(),
             terceira);
    // February exists by now, so asking to create it again returns the same ID and makes no
    // duplicate.
    QCOMPARE(f.faturas->ProxFatura(jan, true), fev);
    // An unknown invoice gives -1 even when creation is allowed.
    QCOMPARE(f.faturas->ProxFatura(987654, true), -1);
}

void tst_TFaturaContaData::situacao_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<int>("atual");
    QTest::addColumn<bool>("sim");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<int>("nova");
    // As the row names show, 0 is open, 1 closed, 2 partly paid and 3 paid. Reopening goes back
    // one step, 3 to 1 or 1 to 0, and closing a partly paid invoice makes it paid.
    QTest::addRow("reabrir fechada") << "Abrir" << 1 << true << true << 0;
    QTest::addRow("reabrir paga") << "Abrir" << 3 << true << true << 1;
    QTest::addRow("reabrir parcial não muda") << "Abrir" << 2 << true << false << 2;
    QTest::addRow("reabrir recusado") << "Abrir" << 1 << false << false << 1;
    QTest::addRow("fechar aberta") << "Fechar" << 0 << true << true << 1;
    QTest::addRow("fechar parcial") << "Fechar" << 2 << true << true << 3;
    QTest::addRow("fechar fechada não muda") << "Fechar" << 1 << true << false << 1;
    QTest::addRow("encerrar aberta") << "Encerrar" << 0 << true << true << 3;
    QTest::addRow("encerrar recusado") << "Encerrar" << 1 << false << false << 1;
}

void tst_TFaturaContaData::situacao()
{
    QFETCH(QString, operacao);
    QFETCH(int, atual);
    QFETCH(bool, sim);
    QFETCH(bool, resultado);
    QFETCH(int, nova);
    const int card = cartao();
    const int fat = f.fatura(card, QDate(2024, 4, 10), atual);
    KitTestResponder user;
    if (sim)
        user.Yes(operacao == QLatin1String("Encerrar") ? QStringLiteral("Encerrar") : operacao);
    else
        user.No();
    bool r = false;
    if (operacao == QLatin1String("Abrir"))
        r = f.faturas->AbrirFatura(fat, atual);
    else if (operacao == QLatin1String("Fechar"))
        r = f.faturas->FecharFatura(fat, atual);
    else
        r = f.faturas->EncerrarFatura(fat);
    QCOMPARE(r, resultado);
    // One message is expected in every row, including those where the state doesn't allow the
    // change. Enter must land on the Close button, so a stray key press doesn't confirm.
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(user.Last().enterButton, kit::MessageButton::Close);
    QCOMPARE(f.gravado(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), fat}})
                 .toInt(),
             nova);
}

void tst_TFaturaContaData::excluir()
{
    const int card = cartao();
    const int comLanc = f.fatura(card, QDate(2024, 4, 10));
    const int vazia = f.fatura(card, QDate(2024, 5, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 10, .fatura = comLanc});
    KitTestResponder user;
    // An invoice that still has entries can't be deleted: the database error reaches the caller,
    // and the query must not be left open after it.
    QVERIFY_THROWS_EXCEPTION(fb::Error, f.faturas->ExcluirFatura(comLanc, false));
    QVERIFY(!f.faturas->qrFatura->active());
    user.No(QStringLiteral("Tem certeza que deseja apagar a fatura mai/2024?"));
    QVERIFY(!f.faturas->ExcluirFatura(vazia, true));
    user.Yes();
    QVERIFY(f.faturas->ExcluirFatura(vazia, true));
    // Deleting an invoice that doesn't exist counts as success.
    QVERIFY(f.faturas->ExcluirFatura(987654, true));
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from FATURA_CONTA")).toInt(), 1);
}

void tst_TFaturaContaData::pagamento_data()
{
    QTest::addColumn<QString>("pago");
    QTest::addColumn<int>("resposta");  // -1: no question
    QTest::addColumn<bool>("transportar");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("resto");
    QTest::addColumn<bool>("modulo");  // the transactions module writes the rows
    QTest::addRow("valor total") << "500" << -1 << false << 3 << "" << false;
    // The tolerance includes its limit: 500 - 499 = 1,00 closes the invoice with no question,
    // while 498,99 leaves 1,01 and asks.
    QTest::addRow("menor em 1,00 conta como total") << "499" << -1 << false << 3 << "" << false;
    QTest::addRow("menor em 1,01: fechar") << "498,99" << int(kit::MessageAction::Confirm) << false << 3 << "1,01" << false;
    QTest::addRow("fechar e transportar") << "498,99" << int(kit::MessageAction::Confirm) << true << 3 << "1,01" << false;
    // The button decides the state, Confirm for 3 and Close for 2. The transport option is
    // independent of it, so a rest can be carried in both cases.
    QTest::addRow("manter aberta") << "400" << int(kit::MessageAction::Close) << false << 2 << "100,00" << false;
    QTest::addRow("manter aberta e transportar") << "400" << int(kit::MessageAction::Close) << true << 2 << "100,00" << false;
    QTest::addRow("transportar, módulo de lançamentos") << "400" << int(kit::MessageAction::Confirm) << true << 3 << "100,00" << true;
    QTest::addRow("total, módulo de lançamentos") << "500" << -1 << false << 3 << "" << true;
}

void tst_TFaturaContaData::pagamento()
{
    QFETCH(QString, pago);
    QFETCH(int, resposta);
    QFETCH(bool, transportar);
    QFETCH(int, situacao);
    QFETCH(QString, resto);
    QFETCH(bool, modulo);
    // Declared outside the if so that the module lives through the whole test. It is destroyed on
    // return, before cleanup() closes the fixture.
    std::unique_ptr<TLancamentoData> lancamentos;
    if (modulo)
        lancamentos = std::make_unique<TLancamentoData>();
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 500, .data = QDate(2024, 3, 20), .fatura = fat});
    const Money valorPago = *Money::fromText(pago);
    instalarPagamento(banco, valorPago);

    KitTestResponder user;
    if (resposta >= 0)
        user.Queue(kit::MessageAction(resposta), transportar, QStringLiteral("Escolha a seguir o que fazer"));
    QVERIFY(f.faturas->PagarFatura(fat, false, false, Money()));
    if (resposta >= 0) {
        QCOMPARE(user.Requests().size(), 1);
        QCOMPARE(user.Last().optionText,
                 QStringLiteral("Transportar saldo de %1 para a próxima fatura.").arg(resto));
    } else {
        QCOMPARE(user.Requests().size(), 0);
    }
    QCOMPARE(f.gravado(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), fat}})
                 .toInt(),
             situacao);
    QCOMPARE(f.gravado(QStringLiteral("select VALOR from LANCAMENTOS where TIPO = 2 and TIPO_ORIGEM = 1 and ORIGEM_ID = :f"),
                       {{QStringLiteral("f"), fat}})
                 .toDouble(),
             valorPago.toDouble());
    const int carregados = f.gravado(QStringLiteral("select count(*) from LANCAMENTOS where DATA = :d and CONTA_ID = :c"
                                                    " and TIPO in (0, 1)"),
                                     {{QStringLiteral("d"), QDate(2024, 4, 8)}, {QStringLiteral("c"), card}})
                               .toInt();
    // Carrying the rest writes two entries on the payment date, 8 April: income on the paid
    // invoice and an expense on the next. The purchase is dated 20 March, so the count leaves it
    // out.
    QCOMPARE(carregados, transportar ? 2 : 0);
    if (transportar) {
        const Money diff = Money::fromInt(500) - valorPago;
        QCOMPARE(f.gravado(QStringLiteral("select VALOR from LANCAMENTOS where RES_FATURA = 1 and TIPO = 0"
                                          " and FATURA_ID = :f"),
                           {{QStringLiteral("f"), fat}})
                     .toDouble(),
                 diff.toDouble());
        QCOMPARE(f.gravado(QStringLiteral("select l.DESCRICAO from LANCAMENTOS l join FATURA_CONTA fc"
                                          " on fc.ID = l.FATURA_ID where l.TIPO = 1 and fc.VENCIMENTO = :v"),
                           {{QStringLiteral("v"), QDate(2024, 5, 10)}})
                     .toString(),
                 QStringLiteral("<Saldo da fatura 10/04/2024>"));
        // The paid invoice keeps its total; the next one is charged with the rest.
        f.faturas->AbrirListaFaturas(card, -1);
        // The second invoice, due on 10 May, was created by the transport. The list runs from the
        // earliest due date, so the paid invoice is the first row and the new one the last.
        QCOMPARE(f.faturas->qrListFaturas->recordCount(), 2);
        QCOMPARE(f.faturas->qrListFaturas->fieldByName(QStringLiteral("TOTALCOMPRAS")).asMoney(), Money::fromInt(500));
        f.faturas->qrListFaturas->last();
        QCOMPARE(f.faturas->qrListFaturas->fieldByName(QStringLiteral("TOTALCOMPRAS")).asMoney(), diff);
    }
}

namespace {
// A user whose answer fails: the operation ends with an error halfway.
class RespostaComErro : public kit::MessageResponder
{
public:
    // The previous responder is saved in the initializer list, before this one takes its place. In
    // the other order the destructor would put back a pointer to the object being destroyed.
    RespostaComErro() : m_anterior(kit::Gateway::Responder()) { kit::Gateway::SetResponder(this); }
    ~RespostaComErro() override { kit::Gateway::SetResponder(m_anterior); }
    kit::MessageAnswer Answer(const kit::MessageRequest &) override { throw fb::Error(QStringLiteral("falha")); }

private:
    kit::MessageResponder *m_anterior;
};
} // namespace

void tst_TFaturaContaData::pagamentoTudoOuNada()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 500, .fatura = fat});
    // Paying 100 of 500 leaves a rest of 400, well over the tolerance, so the question is certain
    // to be asked, and by then the transfer has been written.
    instalarPagamento(banco, Money::fromInt(100));
    {
        // The inner block limits the failing responder to this one call; its destructor restores
        // the earlier one.
        RespostaComErro erro;
        QVERIFY_THROWS_EXCEPTION(fb::Error, f.faturas->PagarFatura(fat, false, false, Money()));
    }
    // The transfer written by the dialog must be gone and the invoice still open, which shows that
    // payment and state change are undone together.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from LANCAMENTOS where TIPO = 2")).toInt(), 0);
    QCOMPARE(f.gravado(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), fat}})
                 .toInt(),
             0);
    // Leaving the dialog without paying changes nothing either.
    TrocarDialogo<TFaturaContaData>(&TDialogosFatura::VerFatura,
                                    [](int, TPagamentoFatura &, bool, bool, Money) { return 2; });
    QVERIFY(!f.faturas->PagarFatura(fat, true, false, Money()));
}

QTEST_GUILESS_MAIN(tst_TFaturaContaData)
#include "tst_TFaturaContaData.moc"
