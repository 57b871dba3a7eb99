// The transactions module through a real data file: the list of an account with its running
// balance and calculated columns, the edit query's conditions, and the operations that create
// transactions without the real editor (a stand-in editor answers instead).
#include "DialogosTeste.h"
#include "DadosLancamento.h"
#include "KitTestResponder.h"

#include "accounts/ILancObserver.h"
#include "data/DB.Utils.h"
#include "data/fb/FbError.h"

#include "data/THIBQuery.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The list as one query read whole, as it was before it came in parts on demand: the
// reference the parts must match row by row.
const QString SqlListaInteira = QStringLiteral(
    "select k.LCONTA as CONTA_ID, k.LTIPO as TIPO, l.ID, l.DESCRICAO, l.PLANCONTA_ID, l.CCUSTO_ID, l.STATUS,\n"
    "  l.CLIENTE_ID, l.FAVORECIDO, l.NUMERO, l.DATA, l.VALOR, l.CONTA_TRANSF_ID, l.FATURA_TRANSF_ID,\n"
    "  l.LANCAMENTO_ID, l.COMPENSACAO, l.OBSERVACOES, l.COMPETENCIA, l.COTACAO, l.CRIADO, l.ATUALIZADO,\n"
    "  l.ORIGEM_ID, l.RECONCILIADO, l.TRANSFERENCIA, l.FATURA_ID, l.TEM_DIVIDIDO, l.IMPORTADO, l.RES_FATURA,\n"
    "  l.CONTA_ID as CONTA_ORIGEM_ID\n"
    "from (select lanc.ID, lanc.CONTA_ID as LCONTA, lanc.TIPO as LTIPO\n"
    "      from (select l.ID, iif(l.CONTA_ID = %Conta , l.CONTA_ID, l.CONTA_TRANSF_ID) as CONTA_ID,\n"
    "                   iif(l.CONTA_ID = %Conta , l.TIPO, 3) as TIPO, l.DATA, l.STATUS, l.RECONCILIADO,\n"
    "                   l.PLANCONTA_ID, l.CCUSTO_ID, l.FATURA_ID, l.FATURA_TRANSF_ID\n"
    "            from LANCAMENTOS l\n"
    "            where l.CONTA_ID = %Conta or (l.TIPO = 2 and l.CONTA_TRANSF_ID = %Conta )) lanc\n"
    "      where %Condition1\n"
    "      order by %OrderFields ) k\n"
    "join LANCAMENTOS l on l.ID = k.ID");

// Every field of every row, read through the dataset (which reads the rest first).
QList<QVariantList> todasAsLinhas(TDataSet &ds)
{
    QList<QVariantList> out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList l;
        // Values are stored by field position, so an index found in fieldNames() also addresses
        // the same column in the lists returned here. The comparison of the two readings depends
        // on that.
        for (int f = 0; f < ds.fieldCount(); ++f)
            l << ds.valueAt(r, f);
        out << l;
    }
    return out;
}

// Notes the kinds announced, in order, so a test can check both how often and with what it was
// called. It is registered by address, so it has to outlive the calls that notify it.
struct Observador : ILancObserver
{
    QList<int> tipos;
    void NovoLancamento(int Tipo) override { tipos << Tipo; }
};

// The list's rows as (id, tipo, Saldo) read through the dataset.
QList<QVariantList> linhasDaLista(TDataSet &ds, const QStringList &campos)
{
    // The walk moves the dataset's own cursor and leaves it past the last row. A test that reads a
    // field of ds afterwards has to call first(), locate a row or reopen the list before that.
    QList<QVariantList> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList l;
        for (const QString &c : campos)
            l << ds.fieldByName(c).value();
        out << l;
    }
    return out;
}

const QDate Hoje = QDate::currentDate();

} // namespace

// The tests drive TLancamentoData through d->lanc and answer its dialogs with lambdas installed by
// TrocarDialogo. An editor lambda returns 1 to confirm and 2 to cancel, and message boxes are
// announced beforehand with user->Ok(). Results are then read back from the database with rows()
// and committed().
class tst_TLancamentoData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listaComSaldoCorrente();
    void listaDeTransferencia();
    void listaDaFatura();
    void listaSobDemandaComoLeituraInteira_data();
    void listaSobDemandaComoLeituraInteira();
    void dataMesTexto_data();
    void dataMesTexto();
    void colocarEmEdicao_data();
    void colocarEmEdicao();

    void novaDespesaCancelada();
    void novaReceitaConfirmada();
    void cotacaoDaConta_data();
    void cotacaoDaConta();
    void falhaAoGravarPermiteNovaTentativa();
    void observadorUmaVez();

    void novoLancamentoSemDialogo();
    void novoLancamentoNoCartaoPedeFatura();
    void novoLancamentoDiv();
    void linhaDeRateioComValorZero();
    void transferenciaSemDialogo();
    void transferenciaSemConta_data();
    void transferenciaSemConta();
    void pagamentoDeFatura();
    void saldoDaFaturaTransportado();
    void despesaParcelada();
    void despesaParceladaRecusada_data();
    void despesaParceladaRecusada();
    void duplicar();

private:
    std::unique_ptr<DadosLancamento> d;
    std::unique_ptr<KitTestResponder> user;
};

// Qt Test calls this before each test function and again for each data row, so the data rows of
// one test do not share accounts, entries or observers.
void tst_TLancamentoData::init()
{
    d = std::make_unique<DadosLancamento>();
    user = std::make_unique<KitTestResponder>();
}

void tst_TLancamentoData::cleanup()
{
    // The lambdas installed by the tests capture locals by reference, and those locals are gone by
    // the time this runs. Replacing the four dialogs here keeps the next test from calling into
    // them; a newly replaced dialog needs its line here too.
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, nullptr);
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorTransferencia, nullptr);
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::SelecionarFatura, nullptr);
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorDespesaParcelada, nullptr);
    // An answer prepared with user->Ok() that no message box used up is still pending and fails
    // the test here. That is how the tests notice a message that was expected but not shown.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

void tst_TLancamentoData::listaComSaldoCorrente()
{
    const int banco = d->conta(QStringLiteral("Banco"));
    const QDate d0(2024, 3, 1);
    d->lancamento(tlReceita, banco, d0.addDays(-10), 1000);                       // before the period
    const int a = d->lancamento(tlDespesa, banco, d0, 100);
    const int b = d->lancamento(tlReceita, banco, d0.addDays(1), 50, slCancelado);  // cancelled: balance stays
    const int c = d->lancamento(tlReceita, banco, d0.addDays(2), 20.5);
    const int e = d->lancamento(tlReceita, banco, d0.addDays(3), 300, slNormal, -1, 1, 0, 1);  // invoice carry

    d->lanc->AbrirListaLancamentos(banco, true, d0, d0.addDays(30), -1, -1, false);
    // ds refers to the query itself, so it shows the new rows after each later
    // AbrirListaLancamentos() without being fetched again.
    TDataSet &ds = d->lanc->qrListLancamentos;
    // An empty QVariant stands for a null field. An expense leaves Receita null but has 0.0 in
    // ReceitaSum, while an income row leaves Despesa null; the exact comparison keeps null and
    // zero apart.
    const QList<QVariantList> got =
        linhasDaLista(ds, {QStringLiteral("ID"), QStringLiteral("Saldo"), QStringLiteral("TipoStr"),
                           QStringLiteral("Receita"), QStringLiteral("ReceitaSum"), QStringLiteral("Despesa"),
                           QStringLiteral("ValorReal")});
    // Five entries were made, but the income of 1000 lies ten days before the period. It has no
    // row of its own and counts through the starting balance: 1000 - 100 gives 900 on the first
    // row.
    QCOMPARE(got.size(), 4);
    // The first row starts from the balance up to the day before it, whatever the period.
    QCOMPARE(got[0], (QVariantList{a, 900.0, QStringLiteral("C"), QVariant(), 0.0, -100.0, -100.0}));
    // The cancelled row still shows its 50 in Receita, ReceitaSum and ValorReal; Saldo is the
    // column that passes over it.
    QCOMPARE(got[1], (QVariantList{b, 900.0, QStringLiteral("C"), 50.0, 50.0, QVariant(), 50.0}));
    // The balance goes on from 900, not from 950: 900 + 20.5 = 920.5.
    QCOMPARE(got[2], (QVariantList{c, 920.5, QStringLiteral("C"), 20.5, 20.5, QVariant(), 20.5}));
    // The carry of an invoice's balance is income, but not in the income sum.
    QCOMPARE(got[3], (QVariantList{e, 1220.5, QStringLiteral("C"), 300.0, 0.0, QVariant(), 300.0}));
    ds.first();
    // The display text uses a decimal comma and two places, and puts negative amounts in
    // parentheses instead of using a minus sign, so it is not the text to read a value back from.
    QCOMPARE(ds.fieldByName(QStringLiteral("Saldo")).displayText(), QStringLiteral("900,00"));
    QCOMPARE(ds.fieldByName(QStringLiteral("Despesa")).displayText(), QStringLiteral("(100,00)"));
    QCOMPARE(ds.fieldByName(QStringLiteral("DataMes")).asDate(), QDate(2024, 3, 1));

    // A negative balance reads "D"; a cancelled first row shows the starting balance.
    const int conta2 = d->conta(QStringLiteral("Carteira"), 0);
    // The cancelled 10 leaves the balance at 0, and zero reads "C". The second expense takes it to
    // -10 and turns the letter to "D".
    d->lancamento(tlDespesa, conta2, d0, 10, slCancelado);
    d->lancamento(tlDespesa, conta2, d0.addDays(1), 10);
    d->lanc->AbrirListaLancamentos(conta2, false, QDate(), QDate(), -1, -1, false);
    const QList<QVariantList> neg = linhasDaLista(ds, {QStringLiteral("Saldo"), QStringLiteral("TipoStr")});
    QCOMPARE(neg, (QList<QVariantList>{{0.0, QStringLiteral("C")}, {-10.0, QStringLiteral("D")}}));

    // Filters by status; the list stays on the remembered row when it is still there.
    d->lanc->AbrirListaLancamentos(banco, false, QDate(), QDate(), -1, -1, false);
    // Places the cursor on c so that the next opening has a row to remember. The filter by
    // slNormal drops the cancelled b and keeps four of the five entries, c among them.
    QVERIFY(ds.locate(QStringLiteral("ID"), c));
    d->lanc->AbrirListaLancamentos(banco, false, QDate(), QDate(), slNormal, -1, false);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), c);
}

void tst_TLancamentoData::listaDeTransferencia()
{
    const int real = d->conta(QStringLiteral("Conta em reais"));
    const int usd = d->moeda(QStringLiteral("US$"), 5);
    const int dolar = d->conta(QStringLiteral("Conta em dólares"), 1, usd);
    const int cat = d->categoria(QStringLiteral("Mercado"), 2, 1);
    const int sub = d->categoria(QStringLiteral("Feira"), cat, 1);
    const int cli = d->cliente(QStringLiteral("Sacolão"));
    const QDate dia(2024, 5, 10);
    // One stored row of 500 with quote 5 and rule 0 serves both accounts. The sending side shows
    // -500 and the receiving side 500 / 5 = 100.
    const int t = d->lancamento(tlTransferencia, real, dia, 500, 0, dolar, 5, 0);
    const int e = d->lancamento(tlDespesa, real, dia.addDays(1), 30);
    d->exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p, CLIENTE_ID = :c where ID = :id"),
            {{QStringLiteral("p"), sub}, {QStringLiteral("c"), cli}, {QStringLiteral("id"), e}});

    TDataSet &ds = d->lanc->qrListLancamentos;
    const QStringList campos{QStringLiteral("ID"), QStringLiteral("TIPO"), QStringLiteral("FavorecidoText"),
                             QStringLiteral("PlanContaStr"), QStringLiteral("ValorReal"), QStringLiteral("Saldo")};
    d->lanc->AbrirListaLancamentos(real, false, QDate(), QDate(), -1, -1, false);
    // The sending account sees the transfer with its stored kind 2 and an expense sign, so the
    // balance runs -500, then -500 - 30 = -530. The subcategory is shown with its parent in front,
    // as "Mercado:Feira".
    QCOMPARE(linhasDaLista(ds, campos),
             (QList<QVariantList>{
                 {t, 2, QStringLiteral("> para: Conta em dólares"), QStringLiteral("<Transferência>"), -500.0, -500.0},
                 {e, 1, QStringLiteral("Sacolão"), QStringLiteral("Mercado:Feira"), -30.0, -530.0}}));
    // On the receiving side the amount is converted by the quote.
    d->lanc->AbrirListaLancamentos(dolar, false, QDate(), QDate(), -1, -1, false);
    // Kind 3 is not stored. The list gives it to a transfer seen from its destination account, and
    // the text then names the source account with "< de:".
    QCOMPARE(linhasDaLista(ds, campos),
             (QList<QVariantList>{
                 {t, 3, QStringLiteral("< de: Conta em reais"), QStringLiteral("<Transferência>"), 100.0, 100.0}}));
    // TRANSFERENCIA selects the direction of the conversion. With 1 the amount is multiplied by
    // the quote, so the same row now brings 500 * 5 = 2500 into the dollar account.
    d->exec(QStringLiteral("update LANCAMENTOS set TRANSFERENCIA = 1 where ID = :id"), {{QStringLiteral("id"), t}});
    d->lanc->AbrirListaLancamentos(dolar, false, QDate(), QDate(), -1, -1, false);
    QCOMPARE(ds.fieldByName(QStringLiteral("Receita")).asFloat(), 2500.0);
    // A split entry shows "(rateio...)" instead of its category.
    d->lanc->NovoLancamentoDiv(e, cat, -1, Money::fromInt(30), QStringLiteral("Linha"));
    // The list has to be opened again to pick up the split line. The entry still has its own
    // category in PLANCONTA_ID, yet the text gives way to the split marker, and TEM_DIV shows the
    // one line.
    d->lanc->AbrirListaLancamentos(real, false, QDate(), QDate(), -1, -1, false);
    QVERIFY(ds.locate(QStringLiteral("ID"), e));
    QCOMPARE(ds.fieldByName(QStringLiteral("PlanContaStr")).asString(), QStringLiteral("(rateio...)"));
    QCOMPARE(ds.fieldByName(QStringLiteral("TEM_DIV")).asInteger(), 1);
}

void tst_TLancamentoData::listaDaFatura()
{
    const int banco = d->conta(QStringLiteral("Banco"));
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, QDate(2024, 6, 10));
    const int outra = d->fatura(cartao, QDate(2024, 7, 10));
    const int compra = d->lancamento(tlDespesa, cartao, QDate(2024, 5, 20), 80);
    // Dated before the due date of fat but attached to the other invoice below. It must stay out
    // of the list of fat, which shows that an entry belongs to an invoice through its link and not
    // through its date.
    const int fora = d->lancamento(tlDespesa, cartao, QDate(2024, 6, 5), 15);
    d->exec(QStringLiteral("update LANCAMENTOS set FATURA_ID = :f where ID = :id"),
            {{QStringLiteral("f"), fat}, {QStringLiteral("id"), compra}});
    d->exec(QStringLiteral("update LANCAMENTOS set FATURA_ID = :f where ID = :id"),
            {{QStringLiteral("f"), outra}, {QStringLiteral("id"), fora}});
    const int pgto = d->lanc->NovaTransfFatura(banco, cartao, fat, fat, QDate(2024, 6, 10), Money::fromInt(80),
                                               QStringLiteral("Pagamento"), QString(), QString(), -1);
    QVERIFY(pgto > 0);
    d->lanc->AbrirListaLancFatura(cartao, fat, false, QDate(), QDate(), -1, -1);
    TDataSet &ds = d->lanc->qrListLancamentos;
    // The payment leaves the bank account but is listed in the card's invoice as an incoming
    // transfer, kind 3. The purchase of 20 May comes before the payment of 10 June.
    QCOMPARE(linhasDaLista(ds, {QStringLiteral("ID"), QStringLiteral("TIPO")}),
             (QList<QVariantList>{{compra, 1}, {pgto, 3}}));
}

void tst_TLancamentoData::listaSobDemandaComoLeituraInteira_data()
{
    QTest::addColumn<QString>("lista");
    // The label is also the value abrir() compares to choose which list to open. A name added here
    // without a branch there falls into the last else and silently tests the invoice list again.
    for (const char *l : {"todas as datas", "período", "compensados", "não reconciliados", "sem classificação",
                          "cartão", "fatura"})
        QTest::newRow(l) << QString::fromUtf8(l);
}

void tst_TLancamentoData::listaSobDemandaComoLeituraInteira()
{
    // An account with cancelled, cleared and reconciled rows, several rows a day, transfers
    // out, in (each conversion rule, odd quotes) and to itself; a card with its invoice.
    QFETCH(QString, lista);
    const int banco = d->conta(QStringLiteral("Banco"));
    const int outra = d->conta(QStringLiteral("Outra"));
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, QDate(2024, 6, 10));
    const int cat = d->categoria(QStringLiteral("Mercado"), 2, 1);
    // The three insert statements share this transaction, so the entries, split lines and
    // attachments become visible together at the single commit below.
    fb::Transaction &tr = d->conn->Transaction();
    fb::Statement ins(d->conn->Database(), tr);
    ins.prepare(QStringLiteral(
        "insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, CONTA_TRANSF_ID, DATA, VALOR, COTACAO, TRANSFERENCIA,"
        " RECONCILIADO, IMPORTADO, TEM_DIVIDIDO, RES_FATURA, PLANCONTA_ID, FATURA_ID, FATURA_TRANSF_ID, OBSERVACOES)"
        " values (:ID, :T, :S, :C, :CT, :D, :V, :Q, :TR, :R, 0, 0, :RF, :P, :F, :FT, :O)"));
    // Split lines and attachments on some rows: their counts show in the list.
    fb::Statement div(d->conn->Database(), tr);
    div.prepare(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR) values (:ID, :L, :P, 1)"));
    fb::Statement anexo(d->conn->Database(), tr);
    anexo.prepare(QStringLiteral("insert into LANCAMENTOS_ANEXOS (ID, REL_ID, NOME) values (:ID, :L, 'a.pdf')"));
    // The constant seed gives the same rows on each run, so a mismatch can be reproduced. The
    // order of the bounded() calls is part of that: one more call in the loop changes the rows
    // that come after it.
    QRandomGenerator rnd(11);
    // A null rule is tried beside 0 and 1, because the column may be empty in a row.
    const QList<QVariant> regras{QVariant(), 0, 1};
    // 0 and 3.3333 put a zero quote and an uneven division among the conversions, where two ways
    // of computing an amount would be likely to drift apart.
    const QList<double> cotacoes{1, 5, 0.25, 0, 3.3333};
    for (int i = 0; i < 400; ++i) {
        const int k = int(rnd.bounded(10));
        const bool noCartao = k == 9;
        // Of the ten values of k, 0 to 2 make an income, 3 to 5 an expense in the bank account, 6
        // to 8 a transfer, and 9 an expense on the card.
        const int tipo = noCartao ? tlDespesa : k < 3 ? tlReceita : k < 6 ? tlDespesa : tlTransferencia;
        // About half of the transfers arrive at banco from outra, so the list under test sees
        // transfers from both ends. The random number is drawn for transfers alone, as && stops
        // earlier for other kinds.
        const bool recebida = tipo == tlTransferencia && rnd.bounded(2) == 0;
        const int conta = noCartao ? cartao : recebida ? outra : banco;
        int destino = -1;
        // -1 means no destination and is written as null below. Of the transfers sent from banco,
        // about one in 15 goes back to banco itself, and about one in eight of the others goes to
        // the card.
        if (tipo == tlTransferencia)
            destino = recebida ? banco : (rnd.bounded(15) == 0 ? banco : rnd.bounded(8) == 0 ? cartao : outra);
        const int id = d->novoId();
        ins.setParam(QStringLiteral("ID"), id);
        ins.setParam(QStringLiteral("T"), tipo);
        ins.setParam(QStringLiteral("S"), int(rnd.bounded(3)));
        ins.setParam(QStringLiteral("C"), conta);
        ins.setParam(QStringLiteral("CT"), destino > 0 ? QVariant(destino) : QVariant());
        // 400 rows over 200 days, 1 January to 18 July 2024, put several entries on the same day.
        // The order inside a day then has to agree between the two readings as well.
        ins.setParam(QStringLiteral("D"), QDate(2024, 1, 1).addDays(rnd.bounded(200)));
        ins.setParam(QStringLiteral("V"), double(rnd.bounded(1, 100000)) / 100.0);
        ins.setParam(QStringLiteral("Q"), cotacoes.at(int(rnd.bounded(cotacoes.size()))));
        ins.setParam(QStringLiteral("TR"), regras.at(int(rnd.bounded(3))));
        ins.setParam(QStringLiteral("R"), int(rnd.bounded(2)));
        ins.setParam(QStringLiteral("RF"), tipo == tlReceita && rnd.bounded(6) == 0 ? 1 : 0);
        // About a third of the incomes and expenses get no category; they give the "sem
        // classificação" list something to find.
        ins.setParam(QStringLiteral("P"), tipo != tlTransferencia && rnd.bounded(3) != 0 ? QVariant(cat) : QVariant());
        ins.setParam(QStringLiteral("F"), noCartao && rnd.bounded(2) == 0 ? QVariant(fat) : QVariant());
        // A transfer to the card is linked to the invoice on its receiving side, through
        // FATURA_TRANSF_ID. The purchases above use FATURA_ID.
        ins.setParam(QStringLiteral("FT"), destino == cartao ? QVariant(fat) : QVariant());
        ins.setParam(QStringLiteral("O"), rnd.bounded(5) == 0 ? QVariant(QStringLiteral("nota %1").arg(i)) : QVariant());
        ins.execute();
        // Every seventh entry gets two split lines unless it is a transfer. The k here hides the
        // outer k, which is no longer needed at this point.
        for (int k = 0; tipo != tlTransferencia && i % 7 == 0 && k < 2; ++k) {
            div.setParam(0, d->novoId());
            div.setParam(1, id);
            div.setParam(2, cat);
            div.execute();
        }
        // Every eleventh entry gets one attachment, whatever its kind. Row 0 meets both this
        // condition and the one for split lines, so the two counts can also occur together.
        if (i % 11 == 0) {
            anexo.setParam(0, d->novoId());
            anexo.setParam(1, id);
            anexo.execute();
        }
    }
    tr.commit();

    THIBQuery &q = d->lanc->qrListLancamentos;
    // One lambda opens both readings, so they cannot differ in account, dates or filters. What
    // changes between the two calls is the setup of q.
    auto abrir = [&] {
        if (lista == u"todas as datas")
            d->lanc->AbrirListaLancamentos(banco, false, QDate(), QDate(), -1, -1, false);
        else if (lista == u"período")
            d->lanc->AbrirListaLancamentos(banco, true, QDate(2024, 2, 10), QDate(2024, 5, 20), -1, -1, false);
        else if (lista == u"compensados")
            d->lanc->AbrirListaLancamentos(banco, false, QDate(), QDate(), slCompensado, -1, false);
        else if (lista == u"não reconciliados")
            d->lanc->AbrirListaLancamentos(banco, true, QDate(2024, 1, 1), QDate(2024, 12, 31), -1, 0, false);
        else if (lista == u"sem classificação")
            d->lanc->AbrirListaLancamentos(banco, false, QDate(), QDate(), -1, -1, true);
        else if (lista == u"cartão")
            d->lanc->AbrirListaLancamentos(cartao, false, QDate(), QDate(), -1, -1, false);
        else
            d->lanc->AbrirListaLancFatura(cartao, fat, false, QDate(), QDate(), -1, -1);
    };

    // On demand: a few rows at the open, the count and totals without the rest.
    q.setFetchOnDemand(3);
    q.setBackgroundFetchMs(0);
    abrir();
    // Without these two checks the test could pass by comparing two complete readings, with no
    // rows arriving in parts.
    QVERIFY(q.fetchPending());
    QCOMPARE(q.loadedRecordCount(), 3);
    // Asked again as rows arrive (those read are added up apart from the rest, cut inside
    // a day too), and once all are there.
    QList<TLancamentoData::TTotaisLista> totais{d->lanc->TotaisLista()};
    // Starting from 3 loaded rows, the steps lead to 4, 11 and 51 rows in a list long enough.
    // Totals are taken after a step if fetchMore() returns true, so a short list collects fewer of
    // them.
    for (int passo : {1, 7, 40})
        if (q.fetchMore(passo))
            totais << d->lanc->TotaisLista();
    const QList<QVariantList> sobDemanda = todasAsLinhas(q);
    // Reading the rows above has loaded the whole list, so this last result comes from a complete
    // list and has to equal the partial ones.
    totais << d->lanc->TotaisLista();
    const QStringList campos = q.fieldNames();
    // The query is closed before its statement and reading mode are replaced. What is needed from
    // the first reading has been copied out by now.
    q.close();

    // The whole list in one query, as before.
    q.setHSQL(SqlListaInteira);
    // Without merge keys and with a fetch limit of 0, the rows come from the one statement in a
    // single reading, as fetchPending() confirms after the open.
    q.setMergeKeys({});
    q.setFetchOnDemand(0);
    abrir();
    QVERIFY(!q.fetchPending());
    // Rows are compared by field position, so the names have to match in the same order before the
    // values mean anything.
    QCOMPARE(q.fieldNames(), campos);
    const QList<QVariantList> inteira = todasAsLinhas(q);
    // Two empty lists would also be equal. This makes sure that each of the seven lists really has
    // rows to compare.
    QVERIFY(inteira.size() > 10);
    QCOMPARE(sobDemanda.size(), inteira.size());
    for (qsizetype r = 0; r < inteira.size(); ++r)
        for (qsizetype f = 0; f < campos.size(); ++f)
            QVERIFY2(sobDemanda.at(r).at(f) == inteira.at(r).at(f),
                     qPrintable(QStringLiteral("linha %1, %2: %3 / %4").arg(r).arg(campos.at(f),
                         sobDemanda.at(r).at(f).toString(), inteira.at(r).at(f).toString())));

    // Equal columns of zeros would prove nothing, so at least one row in each list must have split
    // lines and at least one an attachment.
    for (const char *contagem : {"TEM_DIV", "QTDEANEXO"}) {
        const qsizetype f = campos.indexOf(QString::fromLatin1(contagem));
        QVERIFY(std::any_of(inteira.begin(), inteira.end(), [f](const QVariantList &l) { return l.at(f).toInt() > 0; }));
    }

    // The totals as the statement adds up its rows.
    const int fTipo = int(campos.indexOf(QStringLiteral("TIPO")));
    const int fStatus = int(campos.indexOf(QStringLiteral("STATUS")));
    const int fReceita = int(campos.indexOf(QStringLiteral("Receita")));
    const int fReceitaSum = int(campos.indexOf(QStringLiteral("ReceitaSum")));
    const int fDespesa = int(campos.indexOf(QStringLiteral("Despesa")));
    Money creditos, debitos;
    for (const QVariantList &l : inteira) {
        // Cancelled entries are rows of the list but not part of its sums. Quantidade below counts
        // them, while Creditos and Debitos do not.
        if (l.at(fStatus).toInt() == slCancelado)
            continue;
        const int tipo = l.at(fTipo).toInt();
        // An incoming transfer is added from Receita, an income from ReceitaSum. The difference
        // matters for the carry of an invoice's balance: its ReceitaSum is 0, so it shows an
        // amount in the list but adds nothing to the credits.
        if (tipo == tlTransfEntrada)
            creditos += Money::fromDouble(l.at(fReceita).toDouble());
        else if (tipo == tlReceita)
            creditos += Money::fromDouble(l.at(fReceitaSum).toDouble());
        else
            debitos += Money::fromDouble(l.at(fDespesa).toDouble());
    }
    // At least one result must come from between the opening and the full reading; otherwise the
    // totals over a partly read list would hardly be tested.
    QVERIFY(totais.size() >= 3);
    // Despesa holds negative amounts, such as -100 for an expense of 100, so Debitos is expected
    // as a negative sum. A result taken with 3 rows loaded has to equal the one taken at the end.
    for (const TLancamentoData::TTotaisLista &t : std::as_const(totais)) {
        QCOMPARE(t.Quantidade, int(inteira.size()));
        QCOMPARE(t.Creditos, creditos);
        QCOMPARE(t.Debitos, debitos);
    }
}

void tst_TLancamentoData::dataMesTexto_data()
{
    QTest::addColumn<QDate>("mes");
    QTest::addColumn<QString>("esperado");
    QTest::addRow("mês deste ano") << QDate(2024, 3, 1) << QStringLiteral("março");
    QTest::addRow("mês de outro ano") << QDate(2023, 12, 1) << QStringLiteral("dezembro/2023");
}

void tst_TLancamentoData::dataMesTexto()
{
    QFETCH(QDate, mes);
    QFETCH(QString, esperado);
    // The reference date is passed in, so the result does not depend on the day the test runs.
    // March 2024 shares its year and needs no number, while December 2023 gets "/2023".
    QCOMPARE(TLancamentoData::DataMesTexto(mes, QDate(2024, 7, 15)), esperado);
}

void tst_TLancamentoData::colocarEmEdicao_data()
{
    QTest::addColumn<int>("quantos");
    QTest::addColumn<QString>("condicao");
    // The condition is compared character by character, including the two spaces after "id". One
    // entry uses "=", several use "in".
    QTest::addRow("um") << 1 << QStringLiteral("lanc.id  = %1");
    QTest::addRow("vários") << 3 << QStringLiteral("lanc.id  in ( %1,%2,%3)");
}

void tst_TLancamentoData::colocarEmEdicao()
{
    QFETCH(int, quantos);
    QFETCH(QString, condicao);
    const int conta = d->conta(QStringLiteral("Banco"));
    QList<int> ids;
    QString esperado = condicao;
    for (int i = 0; i < quantos; ++i) {
        ids << d->lancamento(tlDespesa, conta, Hoje, 10 + i);
        // arg() replaces the lowest numbered marker still in the text, so successive ids fill %1,
        // %2 and %3. Ids 5, 6 and 7 would give "lanc.id  in ( 5,6,7)".
        esperado = esperado.arg(ids.last());
    }
    // An entry outside the request, which makes the record count below show that the condition
    // really limits the query.
    d->lancamento(tlDespesa, conta, Hoje, 99);
    d->lanc->ColocarLancEmEdicao(ids);
    QCOMPARE(d->lanc->qrLancamentos.MacroByName(QStringLiteral("Condition1")).asString(), esperado);
    QCOMPARE(d->lanc->qrLancamentos.recordCount(), quantos);
}

void tst_TLancamentoData::novaDespesaCancelada()
{
    Observador obs;
    d->lanc->AddLancObserver(&obs);
    int idNoEditor = 0;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, [&](bool novo, bool exibirConta, const TLancamentoData::TGravar &) {
        TDataSet &q = d->lanc->qrLancamentos;
        // The new row exists, with its id, before the editor shows it.
        idNoEditor = q.fieldByName(QStringLiteral("ID")).asInteger();
        // QVERIFY and QCOMPARE leave with a plain return, which does not compile in a lambda that
        // returns int, hence the inner lambda. A failed check marks the test as failed and leaves
        // the inner lambda, but the editor still goes on and answers.
        [&] {
            QVERIFY(novo);
            QVERIFY(!exibirConta);
            QCOMPARE(q.state(), dsInsert);
            QCOMPARE(q.fieldByName(QStringLiteral("TIPO")).asInteger(), 1);
            QCOMPARE(q.fieldByName(QStringLiteral("STATUS")).asInteger(), 0);
            QCOMPARE(q.fieldByName(QStringLiteral("DATA")).asDate(), Hoje);
            QCOMPARE(q.fieldByName(QStringLiteral("COTACAO")).asFloat(), 1.0);
            QCOMPARE(q.fieldByName(QStringLiteral("QTDE_PARCELAS")).asInteger(), 1);
            QVERIFY(q.fieldByName(QStringLiteral("CONTA_ID")).isNull());
            QVERIFY(q.fieldByName(QStringLiteral("FATURA_ID")).isNull());
        }();
        // A value is typed before cancelling, so there is something to throw away. The count of 0
        // below shows that it did not reach the table.
        q.fieldByName(QStringLiteral("VALOR")).setAsFloat(10);
        return 2;
    });
    QCOMPARE(d->lanc->NovaDespesa(-1, -1), -1);
    QVERIFY(idNoEditor > 0);
    // Observers are told of the new entry even though the editor was cancelled, so a notification
    // does not mean that a row was saved.
    QCOMPARE(obs.tipos, QList<int>{1});
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
    // The edit query and its split lines must both be closed after a cancel, so no half-filled
    // insert stays behind for the next operation.
    QVERIFY(!d->lanc->qrLancamentos.active());
    QVERIFY(!d->lanc->qrLancamentosDiv.active());
}

void tst_TLancamentoData::novaReceitaConfirmada()
{
    Observador obs;
    d->lanc->AddLancObserver(&obs);
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Salário"), 1, 0);
    // Opens the account's list beforehand, since the last check needs a list on screen that the
    // save can reopen and place on the new row.
    d->lanc->AbrirListaLancamentos(conta, false, QDate(), QDate(), -1, -1, false);
    QDateTime antes;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, [&](bool, bool, const TLancamentoData::TGravar &gravar) {
        TDataSet &q = d->lanc->qrLancamentos;
        q.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(cat);
        q.post();  // an editor may post; the save puts the row back in edit to stamp it
        antes = QDateTime::currentDateTime().addMSecs(-1);
        // The editor saves through the callback while it is still open, and its return value then
        // reports the outcome. The row is therefore written before NovaReceita() returns.
        gravar();
        return 1;
    });
    // The text uses a dot for thousands and a comma for decimals, so it stands for 1234.56, the
    // amount expected in the row below.
    const int id = d->lanc->NovaReceita(conta, -1, 0, -1, Money::fromText(QStringLiteral("1.234,56")).value(),
                                        QStringLiteral("Pagamento"));
    QVERIFY(id > 0);
    QCOMPARE(obs.tipos, QList<int>{0});
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select TIPO, CONTA_ID, VALOR, DESCRICAO, PLANCONTA_ID, CRIADO, ATUALIZADO, TEM_DIVIDIDO,"
                       " RECONCILIADO, IMPORTADO from LANCAMENTOS where ID = :id"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].mid(0, 5), (QVariantList{0, conta, 1234.56, QStringLiteral("Pagamento"), cat}));
    // Both stamps of a new row come from the same moment, so they must be equal to the last digit.
    // The check after it allows CRIADO to lie up to a second before antes.
    QCOMPARE(r[0][5], r[0][6]);
    QVERIFY(r[0][5].toDateTime() >= antes.addSecs(-1));
    // The three flags must be 0 and not null, although the editor did not fill them.
    QCOMPARE(r[0].mid(7), (QVariantList{0, 0, 0}));
    // The list the screen shows was reopened on the new row.
    QCOMPARE(d->lanc->qrListLancamentos.fieldByName(QStringLiteral("ID")).asInteger(), id);
}

void tst_TLancamentoData::cotacaoDaConta_data()
{
    QTest::addColumn<bool>("outraMoeda");
    QTest::addColumn<bool>("semConta");
    QTest::addColumn<double>("esperada");
    QTest::addRow("moeda padrão") << false << false << 1.0;
    QTest::addRow("outra moeda") << true << false << 5.4321;
    QTest::addRow("sem conta") << false << true << 1.0;
}

void tst_TLancamentoData::cotacaoDaConta()
{
    QFETCH(bool, outraMoeda);
    QFETCH(bool, semConta);
    QFETCH(double, esperada);
    // Currency 1 is used without being created here. An account in it, like no account at all,
    // gets quote 1; one in the new currency gets that currency's 5.4321.
    const int moeda = outraMoeda ? d->moeda(QStringLiteral("€"), 5.4321) : 1;
    const int conta = semConta ? -1 : d->conta(QStringLiteral("Conta"), 1, moeda);
    // Starts at 0, which no data row expects, so the test fails if the editor was not called.
    double cotacao = 0;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, [&](bool, bool, const TLancamentoData::TGravar &) {
        cotacao = d->lanc->qrLancamentos.fieldByName(QStringLiteral("COTACAO")).asFloat();
        return 2;
    });
    d->lanc->NovaReceita(conta, -1, 0, -1, Money(), QString());
    QCOMPARE(cotacao, esperada);
}

void tst_TLancamentoData::falhaAoGravarPermiteNovaTentativa()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Aluguel"), 2, 1);
    bool primeiraFalhou = false;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, [&](bool, bool, const TLancamentoData::TGravar &gravar) {
        TDataSet &q = d->lanc->qrLancamentos;
        TDataSet &div = d->lanc->qrLancamentosDiv;
        const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
        q.fieldByName(QStringLiteral("VALOR")).setAsFloat(100);
        // The split line can be linked at once because the new entry has its id before it is
        // saved. Both are still pending in their datasets at this point.
        div.append();
        div.fieldByName(QStringLiteral("LANCAMENTO_ID")).setAsInteger(id);
        div.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(cat);
        div.fieldByName(QStringLiteral("VALOR")).setAsFloat(100);
        div.post();
        // An invoice that does not exist breaks the foreign key: nothing may land.
        q.fieldByName(QStringLiteral("FATURA_ID")).setAsInteger(987654);
        try {
            // The save must let the database error out to the editor, since that is what allows it
            // to stay open and offer another try.
            gravar();
        } catch (const fb::Error &) {
            primeiraFalhou = true;
        }
        // A split line left in the table after the failed save would mean half an entry was
        // written. The lambda cannot use QCOMPARE, so it cancels instead, and the check on id
        // below reports the failure.
        if (d->committed(QStringLiteral("select count(*) from LANCAMENTOS_DIV")).toInt() != 0)
            return 2;
        // The failed save may have left the row outside edit mode, so it is put back in edit
        // before the field is cleared. The amount and the split line are not entered again: the
        // second save has to find them still there.
        EditarDataSet(q);
        q.fieldByName(QStringLiteral("FATURA_ID")).clear();
        gravar();
        return 1;
    });
    const int id = d->lanc->NovaDespesa(conta, -1);
    QVERIFY(primeiraFalhou);
    QVERIFY(id > 0);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 1);
    // The editor did not touch TEM_DIVIDIDO; the save sets it because the entry has a split line.
    QCOMPARE(d->committed(QStringLiteral("select TEM_DIVIDIDO from LANCAMENTOS")).toInt(), 1);
    QCOMPARE(d->committed(QStringLiteral("select sum(VALOR) from LANCAMENTOS_DIV where LANCAMENTO_ID = :id"),
                          {{QStringLiteral("id"), id}})
                 .toDouble(),
             100.0);
}

void tst_TLancamentoData::observadorUmaVez()
{
    Observador a, b;
    d->lanc->AddLancObserver(&a);
    // Adding the same observer twice must count once; a would otherwise hold {0, 0} after the
    // first entry.
    d->lanc->AddLancObserver(&a);
    d->lanc->AddLancObserver(&b);
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, [](bool, bool, const TLancamentoData::TGravar &) { return 2; });
    d->lanc->NovaReceita(-1, -1, 0, -1, Money(), QString());
    QCOMPARE(a.tipos, QList<int>{0});
    QCOMPARE(b.tipos, QList<int>{0});
    // After the removal, the new expense reaches b alone. a keeps {0}, while b goes on to {0, 1}.
    d->lanc->RemoveLancObserver(&a);
    d->lanc->NovaDespesa(-1, -1);
    QCOMPARE(a.tipos, QList<int>{0});
    QCOMPARE(b.tipos, (QList<int>{0, 1}));
}

void tst_TLancamentoData::novoLancamentoSemDialogo()
{
    Observador obs;
    d->lanc->AddLancObserver(&obs);
    const int usd = d->moeda(QStringLiteral("US$"), 4.9);
    const int conta = d->conta(QStringLiteral("Conta"), 1, usd);
    const int cli = d->cliente(QStringLiteral("Fulano"));
    int id = 0;
    // Two of the references are passed as -1 and 0, and both must be stored as null. The last
    // argument is the quote: an empty Money takes the one of the account's currency, here 4.9.
    QVERIFY(d->lanc->NovoLancamento(cli, -1, 0, 1, conta, QStringLiteral("Conta de luz"), QStringLiteral("nota"),
                                    QStringLiteral("12"), QDate(2024, 2, 3), QDate(2024, 2, 1), Money::fromInt(70),
                                    id, false, 0, -1, -1, Money()));
    QVERIFY(id > 0);
    int id2 = 0;
    // A quote that is not zero wins over the currency's own, so this row is stored with 2 instead
    // of 4.9.
    QVERIFY(d->lanc->NovoLancamento(-1, -1, -1, 0, conta, QString(), QString(), QString(), QDate(2024, 2, 3),
                                    QDate(), Money::fromInt(5), id2, false, 0, -1, -1, Money::fromInt(2)));
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select ID, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, TIPO, DESCRICAO, OBSERVACOES, NUMERO, DATA,"
                       " COMPETENCIA, VALOR, COTACAO, TIPO_ORIGEM from LANCAMENTOS order by ID"));
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0], (QVariantList{id, cli, QVariant(), QVariant(), 1, QStringLiteral("Conta de luz"),
                                 QStringLiteral("nota"), QStringLiteral("12"), QDate(2024, 2, 3), QDate(2024, 2, 1),
                                 70.0, 4.9, 0}));
    QCOMPARE(r[1][11], 2.0);
    // Entries created without the editor do not notify the observers, unlike those of
    // NovaDespesa() and NovaReceita().
    QVERIFY(obs.tipos.isEmpty());
}

void tst_TLancamentoData::novoLancamentoNoCartaoPedeFatura()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, QDate(2024, 3, 10));
    int perguntas = 0;
    bool aceitar = false;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::SelecionarFatura, [&](int conta, const QDate &data, int &fatura) {
        ++perguntas;
        [&] {
            QCOMPARE(conta, cartao);
            QCOMPARE(data, QDate(2024, 2, 20));
        }();
        // The invoice is filled in even when the answer is no. The first call must still stop on
        // the refusal and write nothing, instead of going by the id it received.
        fatura = fat;
        return aceitar;
    });
    int id = 0;
    QVERIFY(!d->lanc->NovoLancamento(-1, -1, -1, 1, cartao, QString(), QString(), QString(), QDate(2024, 2, 20),
                                     QDate(), Money::fromInt(9), id, false, 0, -1, -1, Money()));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
    aceitar = true;
    QVERIFY(d->lanc->NovoLancamento(-1, -1, -1, 1, cartao, QString(), QString(), QString(), QDate(2024, 2, 20),
                                    QDate(), Money::fromInt(9), id, false, 0, -1, -1, Money()));
    // The question is asked once per call; the answer to the first is not remembered for the
    // second.
    QCOMPARE(perguntas, 2);
    QCOMPARE(d->committed(QStringLiteral("select FATURA_ID from LANCAMENTOS where ID = :id"),
                          {{QStringLiteral("id"), id}})
                 .toInt(),
             fat);
}

void tst_TLancamentoData::novoLancamentoDiv()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Mercado"), 2, 1);
    const int lanc = d->lancamento(tlDespesa, conta, Hoje, 50);
    // The description is 120 characters long and must be cut to 100 on the way in, as char_length
    // confirms below, instead of failing on the column's size.
    QVERIFY(d->lanc->NovoLancamentoDiv(lanc, cat, -1, Money::fromInt(30), QString(120, QLatin1Char('x'))));
    // A split line may go without a category: -1 is stored as null. With this line the two
    // amounts, 30 and 20, add up to the entry's 50.
    QVERIFY(d->lanc->NovoLancamentoDiv(lanc, -1, -1, Money::fromInt(20), QStringLiteral("sem categoria")));
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select PLANCONTA_ID, CCUSTO_ID, VALOR, char_length(DESCRICAO) from LANCAMENTOS_DIV order by VALOR desc"));
    QCOMPARE(r, (QList<QVariantList>{{cat, QVariant(), 30.0, 100}, {QVariant(), QVariant(), 20.0, 13}}));
    // Adding lines this way must close the split query again after use.
    QVERIFY(!d->lanc->qrLancamentosDiv.active());
}

void tst_TLancamentoData::linhaDeRateioComValorZero()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int lanc = d->lancamento(tlDespesa, conta, Hoje, 50);
    // The answer has to be prepared before the call, because the message is shown while
    // NovoLancamentoDiv() runs.
    user->Ok(QStringLiteral("O valor não pode ser 0."));
    QVERIFY(!d->lanc->NovoLancamentoDiv(lanc, -1, -1, Money(), QStringLiteral("zero")));
    QCOMPARE(user->Last().kind, kit::MessageKind::Information);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS_DIV")).toInt(), 0);
}

void tst_TLancamentoData::transferenciaSemDialogo()
{
    const int de = d->conta(QStringLiteral("De"));
    const int para = d->conta(QStringLiteral("Para"));
    int id = 0;
    QVERIFY(d->lanc->NovaTransferencia(de, para, QStringLiteral("Reserva"), QStringLiteral("7"), QStringLiteral("n"),
                                       QDate(2024, 1, 2), QDate(2024, 1, 1), Money::fromInt(250), id));
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select ID, TIPO, CONTA_ID, CONTA_TRANSF_ID, VALOR, COTACAO, TRANSFERENCIA, RECONCILIADO,"
                       " IMPORTADO, DESCRICAO, CRIADO from LANCAMENTOS"));
    QCOMPARE(r.size(), 1);
    // With two accounts in the same currency the quote is 1 and the conversion rule 0. One row of
    // kind 2 holds both accounts; no second row is written for the destination.
    QCOMPARE(r[0].mid(0, 10), (QVariantList{id, 2, de, para, 250.0, 1.0, 0, 0, 0, QStringLiteral("Reserva")}));
    QVERIFY(!r[0][10].isNull());
}

void tst_TLancamentoData::transferenciaSemConta_data()
{
    QTest::addColumn<bool>("semOrigem");
    QTest::addColumn<QString>("mensagem");
    QTest::addRow("sem origem") << true << QStringLiteral("Transferência sem conta de origem.");
    QTest::addRow("sem destino") << false << QStringLiteral("Transferência sem conta de destino.");
}

void tst_TLancamentoData::transferenciaSemConta()
{
    QFETCH(bool, semOrigem);
    QFETCH(QString, mensagem);
    const int conta = d->conta(QStringLiteral("Conta"));
    int id = 0;
    try {
        // The origin is left out with -1 and the destination with 0, so both values must count as
        // no account. Each data row leaves out one side, so the message has to name the right one.
        d->lanc->NovaTransferencia(semOrigem ? -1 : conta, semOrigem ? conta : 0, QString(), QString(), QString(),
                                   Hoje, Hoje, Money::fromInt(1), id);
        // Reached when the call did not throw; it ends the test before the checks below.
        QFAIL("no error");
    } catch (const fb::Error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), mensagem);
    }
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

void tst_TLancamentoData::pagamentoDeFatura()
{
    Observador obs;
    d->lanc->AddLancObserver(&obs);
    const int banco = d->conta(QStringLiteral("Banco"));
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, QDate(2024, 6, 10));
    const int id = d->lanc->NovaTransfFatura(banco, cartao, fat, fat, QDate(2024, 6, 9), Money::fromInt(80),
                                             QStringLiteral("Pagamento"), QString(), QString(), -1);
    QVERIFY(id > 0);
    // The payment is a transfer that points to the invoice twice, as its origin and as its
    // invoice. FATURA_TRANSF_ID stays null because the paying invoice was passed as -1.
    QCOMPARE(d->rows(QStringLiteral("select TIPO, TIPO_ORIGEM, ORIGEM_ID, FATURA_ID, FATURA_TRANSF_ID from LANCAMENTOS")),
             (QList<QVariantList>{{2, 1, fat, fat, QVariant()}}));
    // A failure writes nothing, answers -1 and keeps the engine's error for the caller; the
    // observers hear of both.
    QCOMPARE(d->lanc->NovaTransfFatura(banco, cartao, 987654, fat, QDate(2024, 6, 9), Money::fromInt(1), QString(),
                                       QString(), QString(), -1),
             -1);
    // The count is still 1, the payment made above, so the failed call left no row behind.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 1);
    QVERIFY(!d->lanc->ErroTransfFatura().isEmpty());
    QCOMPARE(obs.tipos, (QList<int>{2, 2}));
    // A paying invoice of 0 is none: only a card's own invoice is written.
    const int semFatPgto = d->lanc->NovaTransfFatura(banco, cartao, fat, fat, QDate(2024, 6, 9), Money::fromInt(5),
                                                     QString(), QString(), QString(), 0);
    QVERIFY(semFatPgto > 0);
    // A payment that succeeds clears the error kept from the failed one, so a caller can rely on
    // the text after each call.
    QVERIFY(d->lanc->ErroTransfFatura().isEmpty());
    QVERIFY(d->committed(QStringLiteral("select FATURA_TRANSF_ID from LANCAMENTOS where ID = :id"),
                         {{QStringLiteral("id"), semFatPgto}})
                .isNull());
}

void tst_TLancamentoData::saldoDaFaturaTransportado()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, QDate(2024, 6, 10));
    d->lanc->AdicionarSaldoFatura(Money::fromInt(35), QDate(2024, 6, 10),
                                  QStringLiteral("<Saldo de fatura transportado para próxima fatura>"), cartao, fat,
                                  QDate(2024, 6, 10));
    // The carry creates the next invoice itself. Only fat existed before, so the one row with
    // another id is the new one, due one month later on 10 July.
    const QList<QVariantList> proxima =
        d->rows(QStringLiteral("select ID, VENCIMENTO from FATURA_CONTA where ID <> :f"), {{QStringLiteral("f"), fat}});
    QCOMPARE(proxima.size(), 1);
    QCOMPARE(proxima[0][1].toDate(), QDate(2024, 7, 10));
    // The balance moves as a pair of reconciled entries: an income of 35 in the old invoice and an
    // expense of 35 in the new one. RES_FATURA marks the income alone, the mark that keeps it out
    // of ReceitaSum in the list.
    QCOMPARE(d->rows(QStringLiteral("select TIPO, RECONCILIADO, RES_FATURA, FATURA_ID, DESCRICAO, VALOR from LANCAMENTOS"
                                    " order by TIPO")),
             (QList<QVariantList>{
                 {0, 1, 1, fat, QStringLiteral("<Saldo de fatura transportado para próxima fatura>"), 35.0},
                 {1, 1, 0, proxima[0][0], QStringLiteral("<Saldo da fatura 10/06/2024>"), 35.0}}));
}

void tst_TLancamentoData::despesaParcelada()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fev = d->fatura(cartao, QDate(2023, 2, 10));
    // A cancel gives -1. The purchase further down still finds the invoice count at 3, so the
    // cancelled round left no invoice behind either.
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorDespesaParcelada, [](bool) { return 2; });
    QCOMPARE(d->lanc->NovaDespesaParcelada(cartao, fev), -1);
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorDespesaParcelada, [&](bool exibirConta) {
        // The installment dialog edits mtbDespesa and not qrLancamentos; the entries are made from
        // its fields after the dialog confirms.
        TDataSet &m = d->lanc->mtbDespesa;
        [&] {
            QVERIFY(!exibirConta);
            QCOMPARE(m.fieldByName(QStringLiteral("Conta_Id")).asInteger(), cartao);
            QCOMPARE(m.fieldByName(QStringLiteral("Fatura_Id")).asInteger(), fev);
            QCOMPARE(m.fieldByName(QStringLiteral("NoParcelas")).asInteger(), 2);
        }();
        m.fieldByName(QStringLiteral("Data")).setAsDate(QDate(2023, 1, 31));
        m.fieldByName(QStringLiteral("NoParcelas")).setAsInteger(3);
        m.fieldByName(QStringLiteral("ValorTotal")).setAsFloat(100);
        // This rounded figure must not be used for the entries, as 3 * 33.3333 falls short of 100.
        // The amounts come from the total: 33.33 + 33.33 + 33.34 = 100.
        m.fieldByName(QStringLiteral("ValorParcela")).setAsFloat(33.3333);
        m.fieldByName(QStringLiteral("Descricao")).setAsString(QStringLiteral("Geladeira"));
        return 1;
    });
    QVERIFY(d->lanc->NovaDespesaParcelada(cartao, fev) > 0);
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select l.ID, l.DATA, l.NUMERO, l.COMPETENCIA, l.ORIGEM_ID, l.TIPO_ORIGEM, l.VALOR, f.VENCIMENTO, l.OBSERVACOES"
        " from LANCAMENTOS l join FATURA_CONTA f on f.ID = l.FATURA_ID order by l.DATA"));
    QCOMPARE(r.size(), 3);
    const QVariant primeiro = r[0][0];
    // Each date is one month after the previous one, so the day cut in February stays cut: 28
    // March, not 31 March.
    const QList<QDate> datas{QDate(2023, 1, 31), QDate(2023, 2, 28), QDate(2023, 3, 28)};
    // One invoice per installment. February exists already, while March and April are created on
    // the way, which makes the count of 3 below.
    const QList<QDate> vencs{QDate(2023, 2, 10), QDate(2023, 3, 10), QDate(2023, 4, 10)};
    // Whole cents that add up to the total, the remainder on the last.
    const QList<double> valores{33.33, 33.33, 33.34};
    // The installments point to the first one as their origin, and the first points to itself.
    // COMPETENCIA and the note keep the purchase date on all three, while DATA moves on month by
    // month.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(r[i].mid(1), (QVariantList{datas[i], QStringLiteral("%1/3").arg(i + 1), QDate(2023, 1, 31), primeiro,
                                            6, valores[i], vencs[i], QStringLiteral("Data despesa: 31/01/2023")}));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from FATURA_CONTA")).toInt(), 3);

    // A write that fails on one installment writes none of them, nor the invoices made for
    // them, and says why.
    const int outro = d->conta(QStringLiteral("Outro cartão"), 2, 1, 10, 3);
    const int mar = d->fatura(outro, QDate(2023, 3, 10));
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorDespesaParcelada, [&](bool) {
        TDataSet &m = d->lanc->mtbDespesa;
        m.fieldByName(QStringLiteral("NoParcelas")).setAsInteger(3);
        m.fieldByName(QStringLiteral("ValorTotal")).setAsFloat(90);
        return 1;
    });
    // The exception has to exist before the trigger that names it. The trigger refuses number 2/3,
    // so the failure comes when the first installment has already been inserted and must be
    // undone.
    d->exec(QStringLiteral("create exception E_PARCELA 'parcela recusada'"));
    d->exec(QStringLiteral("create trigger T_PARCELA for LANCAMENTOS before insert as begin"
                           " if (new.NUMERO = '2/3') then exception E_PARCELA; end"));
    user->Ok(QStringLiteral("parcela recusada"));
    QCOMPARE(d->lanc->NovaDespesaParcelada(outro, mar), -1);
    QCOMPARE(user->Last().kind, kit::MessageKind::Error);
    // The three rows are those of the first purchase. The one invoice below is mar, so the
    // invoices meant for the later installments were undone along with the entries.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 3);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from FATURA_CONTA where CONTA_ID = :c"),
                          {{QStringLiteral("c"), outro}})
                 .toInt(),
             1);
}

void tst_TLancamentoData::despesaParceladaRecusada_data()
{
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("uma parcela") << 1 << 100.0 << "A Quantidade de parcelas tem que ser maior ou igual a 2.";
    // 0.02 over three installments is less than one cent each, so a whole-cent installment would
    // be 0.
    QTest::newRow("parcela sem centavos") << 3 << 0.02 << "O Valor da Parcela não pode ser menor ou igual a 0.";
}

// What the dialog refuses is refused again when it reaches the row by another road.
void tst_TLancamentoData::despesaParceladaRecusada()
{
    QFETCH(int, parcelas);
    QFETCH(double, total);
    QFETCH(QString, mensagem);
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, QDate(2023, 2, 10));
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorDespesaParcelada, [&](bool) {
        // The values are written straight into the dialog's row and confirmed, so the refusal has
        // to come from NovaDespesaParcelada() itself. The message is shown, -1 comes back and no
        // entry is written.
        d->lanc->mtbDespesa.fieldByName(QStringLiteral("NoParcelas")).setAsInteger(parcelas);
        d->lanc->mtbDespesa.fieldByName(QStringLiteral("ValorTotal")).setAsFloat(total);
        return 1;
    });
    user->Ok(mensagem);
    QCOMPARE(d->lanc->NovaDespesaParcelada(cartao, fat), -1);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

void tst_TLancamentoData::duplicar()
{
    // An entry that does not exist gives 0, not the -1 that a cancelled new entry returns.
    QCOMPARE(d->lanc->DuplicarLancamentos(12345), 0);
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Mercado"), 2, 1);
    const int cli = d->cliente(QStringLiteral("Padaria"));
    const int orig = d->lancamento(tlDespesa, conta, QDate(2024, 4, 1), 40, slCompensado);
    d->exec(QStringLiteral("update LANCAMENTOS set DESCRICAO = 'Pão', RECONCILIADO = 1, CLIENTE_ID = :c where ID = :id"),
            {{QStringLiteral("c"), cli}, {QStringLiteral("id"), orig}});
    d->lanc->NovoLancamentoDiv(orig, cat, -1, Money::fromInt(25), QStringLiteral("a"));
    d->lanc->NovoLancamentoDiv(orig, cat, -1, Money::fromInt(15), QStringLiteral("b"));

    QString nomeNoEditor;
    // The lambda reads this by reference, so one editor serves both rounds: first it cancels with
    // 2, later it confirms with 1.
    int resposta = 2;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, [&](bool novo, bool, const TLancamentoData::TGravar &) {
        nomeNoEditor = d->lanc->qrLancamentos.fieldByName(QStringLiteral("CLI_NOMESTR")).asString();
        // The save callback is not used here. Answering 1 is enough for the copy to be kept, and 2
        // discards it.
        return novo ? resposta : 0;
    });
    // A cancelled copy still returns the id it had been given, so a positive result does not tell
    // that the copy was saved. The committed count of 1 shows that it was not.
    const int cancelada = d->lanc->DuplicarLancamentos(orig);
    QVERIFY(cancelada > 0 && cancelada != orig);
    QCOMPARE(nomeNoEditor, QStringLiteral("Padaria"));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 1);

    resposta = 1;
    const int copia = d->lanc->DuplicarLancamentos(orig);
    // The copy takes over status, reconciliation, client and amount; the description alone is
    // marked with "(Cópia)".
    QCOMPARE(d->rows(QStringLiteral("select DESCRICAO, STATUS, RECONCILIADO, CLIENTE_ID, VALOR from LANCAMENTOS"
                                    " where ID = :id"),
                     {{QStringLiteral("id"), copia}}),
             (QList<QVariantList>{{QStringLiteral("(Cópia) Pão"), 1, 1, cli, 40.0}}));
    QCOMPARE(d->rows(QStringLiteral("select DESCRICAO, VALOR from LANCAMENTOS_DIV where LANCAMENTO_ID = :id"
                                    " order by DESCRICAO"),
                     {{QStringLiteral("id"), copia}}),
             (QList<QVariantList>{{QStringLiteral("a"), 25.0}, {QStringLiteral("b"), 15.0}}));
    // Two lines of the source entry plus two of the copy. The lines are duplicated and not moved,
    // and the cancelled round left none behind.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS_DIV")).toInt(), 4);
}

// Starts a QCoreApplication without a GUI, since dialogs and message boxes are answered by the
// test.
QTEST_GUILESS_MAIN(tst_TLancamentoData)
#include "tst_TLancamentoData.moc"
