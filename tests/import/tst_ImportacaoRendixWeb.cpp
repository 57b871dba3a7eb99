// The Rendix Web writer: the fixture export written into a cleared data file stage by
// stage, and what the file then holds, read with SQL.

#include "KitTestResponder.h"
#include "data/DB.Utils.h"
#include "import/TImportacao.h"
#include "import/TImportacaoData.h"
#include "import/TRWImportacao.h"
#include "schedules/ProgramacaoFixture.h"

#include <QtTest>

namespace {

// The macro has to expand to a string literal, because it is joined to the rest of the path at
// compile time.
const QString Fixture = QStringLiteral(TALVORO_TESTS_DIR "/import/rendix/gravacao.xml");

// A cleared data file together with a freshly read model of the export. Each instance reads its
// own model, so a test can break or extend it without touching the one the other tests use.
class Gravacao : public ProgramacaoFixture
{
public:
    Gravacao() : leitor(Fixture)
    {
        importacao = std::make_unique<TImportacaoData>();
        // The cancel flag is global; clearing it here keeps a cancel in one test from stopping the
        // stages of the next.
        ImportacaoCancelada = false;
        if (!ApagarDadosParaImportacao())
            qFatal("could not clear the data file");
    }
    ~Gravacao() { importacao.reset(); }

    // Every stage in the wizard's order.
    void importarTudo()
    {
        // The order matters. Transactions refer to categories and accounts, so those two stages
        // come first. The card stage precedes the checking account because an invoice payment
        // there carries the ID of its invoice. The frequency adjustment works on the schedules and
        // comes last. A failing QVERIFY returns only from this helper; as initTestCase calls it,
        // Qt Test then skips the test functions.
        QVERIFY(importacao->ImpCategoriasRendixWeb(leitor));
        QVERIFY(importacao->ImpContasRendixWeb(leitor));
        QVERIFY(importacao->ImpCartaoDeCreditoRendixWeb(leitor));
        QVERIFY(importacao->ImpContaCorrenteRendixWeb(leitor));
        QVERIFY(importacao->ImpCaixaRendixWeb(leitor));
        QVERIFY(importacao->ImpCofrinhoRendixWeb(leitor));
        QVERIFY(importacao->AjustarFreqProgramacoes());
    }

    int conta(const QString &nome)
    {
        return committed(QStringLiteral("select ID from CONTA where NOME = :n"), {{QStringLiteral("n"), nome}}).toInt();
    }
    int contar(const QString &sql, const QVariantMap &p = {}) { return committed(sql, p).toInt(); }

    TRWImportacao leitor;
    std::unique_ptr<TImportacaoData> importacao;
};

} // namespace

// The tests that only look at the finished import share d, filled once in initTestCase. Those that
// cancel, break the model, slice the stages or clear the tables make a Gravacao of their own.
class tst_ImportacaoRendixWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        // The reverse of initTestCase: the data file and its modules go while the responder is
        // still there.
        d.reset();
        user.reset();
    }

    void categorias();
    void contas();
    void faturas();
    void pagamentoDeFatura();
    void transferencia();
    void comprasDoCartao();
    void textos_data();
    void textos();
    void agendamentos();
    void parcelas();
    void resumoDoRecorrente();

    void cancelarNoCartao();
    void erros_data();
    void erros();
    void fatiasComoUmaVez();
    void lotes();

    void prepararApagaTudo();
    void prepararRecusadoNaoApagaNada();
    void impDadosAbreOAssistente();

private:
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<Gravacao> d;
};

void tst_ImportacaoRendixWeb::initTestCase()
{
    // The responder is made first so that it is in place while the fixture is built and the stages
    // run.
    user = std::make_unique<KitTestResponder>();
    d = std::make_unique<Gravacao>();
    d->importarTudo();
}

void tst_ImportacaoRendixWeb::categorias()
{
    const auto raizes = d->rows(QStringLiteral(
        "select ID, PLANCONTA, TIPO, ROOT from PLAN_CONTA where PLANCONTA_ID is null order by ID"));
    // The two roots are fixed: Receita has ID 1 and TIPO 0, Despesa has ID 2 and TIPO 1. ROOT is 1
    // for them and 2 for every category below.
    QCOMPARE(raizes, (QList<QVariantList>{{1, QStringLiteral("Receita"), 0, 1}, {2, QStringLiteral("Despesa"), 1, 1}}));
    // The tree under them, with each category's kind.
    const auto arvore = d->rows(QStringLiteral(
        "select c.PLANCONTA, p.PLANCONTA, c.TIPO, c.ROOT from PLAN_CONTA c join PLAN_CONTA p on p.ID = c.PLANCONTA_ID"
        " order by c.ID"));
    // Ordering by ID also shows the order of writing: each parent comes before its children, as
    // with Alimentação, Mercado and Feira. ROOT stays 2 however deep the category is, and TIPO is
    // that of the root above it.
    QCOMPARE(arvore, (QList<QVariantList>{
                         {QStringLiteral("Salário"), QStringLiteral("Receita"), 0, 2},
                         {QStringLiteral("Moradia"), QStringLiteral("Despesa"), 1, 2},
                         {QStringLiteral("Alimentação"), QStringLiteral("Despesa"), 1, 2},
                         {QStringLiteral("Restaurantes"), QStringLiteral("Alimentação"), 1, 2},
                         {QStringLiteral("Mercado"), QStringLiteral("Alimentação"), 1, 2},
                         {QStringLiteral("Feira"), QStringLiteral("Mercado"), 1, 2},
                         {QStringLiteral("Educação"), QStringLiteral("Despesa"), 1, 2},
                     }));
    // The model knows the ids it was given.
    const int feira = d->leitor.BuscarIDInternoPorCodLancamento(QStringLiteral("311"));
    // 311 is the export's code for the category. The ID that the stage noted in the model for it
    // must lead to the row of that name.
    QCOMPARE(d->committed(QStringLiteral("select PLANCONTA from PLAN_CONTA where ID = :i"),
                          {{QStringLiteral("i"), feira}}).toString(),
             QStringLiteral("Feira"));
    // The same link seen from the other side: one transaction was filed under Feira, the cash
    // expense of 30.5.
    QCOMPARE(d->contar(QStringLiteral("select count(*) from LANCAMENTOS l join PLAN_CONTA p on p.ID = l.PLANCONTA_ID"
                                      " where p.PLANCONTA = 'Feira'")),
             1);
}

// Checks the accounts and that no opening balance was added. The cash total of 120.5 at the end is
// exactly the two cash transactions, 30.5 and 90, that textos looks up by amount.
void tst_ImportacaoRendixWeb::contas()
{
    const auto contas = d->rows(QStringLiteral(
        "select c.NOME, t.DESCRICAO, t.SUB_TIPO, c.INATIVO, c.LIMITE, c.DIA_VENCIMENTO, c.MELHOR_DIA_COMPRA"
        " from CONTA c join TIPOCONTA t on t.ID = c.TIPOCONTA_ID order by c.ID"));
    QCOMPARE(contas.size(), 6);
    // The rows follow the order of writing: cash, cards, savings, checking accounts. Only the
    // cards have a due day and a best purchase day; the others must hold null there and not 0.
    const QList<QVariantList> esperado{
        {QStringLiteral("Caixa"), QStringLiteral("Dinheiro"), 0, 0, 0.0, QVariant(), QVariant()},
        {QStringLiteral("Visa Platinum"), QStringLiteral("Cartão de Crédito"), 2, 0, 5000.0, 10, 3},
        {QStringLiteral("Master Gold"), QStringLiteral("Cartão de Crédito"), 2, 0, 2000.0, 31, 20},
        {QStringLiteral("Viagem"), QStringLiteral("Poupança"), 3, 0, 0.0, QVariant(), QVariant()},
        {QStringLiteral("Ag. 1234 - C/C 5678"), QStringLiteral("Conta Corrente"), 1, 0, 1000.0, QVariant(), QVariant()},
        {QStringLiteral("Ag. 0001 - C/C 99-1"), QStringLiteral("Conta Corrente"), 1, 1, 0.0, QVariant(), QVariant()},
    };
    // Compared cell by cell with conversions, so the database may return another numeric type than
    // the literals in the list have.
    for (int i = 0; i < esperado.size(); ++i) {
        const QVariantList &e = esperado[i], &c = contas[i];
        QCOMPARE(c[0].toString(), e[0].toString());
        QCOMPARE(c[1].toString(), e[1].toString());
        QCOMPARE(c[2].toInt(), e[2].toInt());
        QCOMPARE(c[3].toInt(), e[3].toInt());
        QCOMPARE(c[4].toDouble(), e[4].toDouble());
        // Null is compared first, because toInt turns a null into 0 and would hide the difference.
        QCOMPARE(c[5].isNull(), e[5].isNull());
        if (!e[5].isNull()) {
            QCOMPARE(c[5].toInt(), e[5].toInt());
            QCOMPARE(c[6].toInt(), e[6].toInt());
        }
    }
    // No balance of the export is written: the cash account holds its one expense and
    // the 150-character one.
    QCOMPARE(d->committed(QStringLiteral("select sum(VALOR) from LANCAMENTOS where CONTA_ID = :c"),
                          {{QStringLiteral("c"), d->conta(QStringLiteral("Caixa"))}}).toDouble(),
             120.5);
}

void tst_ImportacaoRendixWeb::faturas()
{
    const auto faturas = d->rows(QStringLiteral(
        "select c.NOME, f.VENCIMENTO, f.SITUACAO, f.TOTAL from FATURA_CONTA f join CONTA c on c.ID = f.CONTA_ID"
        " order by f.VENCIMENTO"));
    // SITUACAO is 1 for the settled October invoice and 0 for the open ones. Master Gold has due
    // day 31, and its February 2024 invoice falls on the 29th, the last day of that month.
    QCOMPARE(faturas, (QList<QVariantList>{
                          {QStringLiteral("Visa Platinum"), QDate(2015, 10, 10), 1, 800.0},
                          {QStringLiteral("Visa Platinum"), QDate(2015, 11, 10), 0, 1209.6},
                          {QStringLiteral("Master Gold"), QDate(2024, 2, 29), 0, 99.9},
                      }));
    // Running numbers, one each.
    QCOMPARE(d->contar(QStringLiteral("select count(distinct NUMERO) from FATURA_CONTA")), 3);
    // The invoices' purchases carry their invoice.
    QCOMPARE(d->committed(QStringLiteral("select f.VENCIMENTO from LANCAMENTOS l join FATURA_CONTA f on f.ID = l.FATURA_ID"
                                         " where l.DESCRICAO = 'Restaurante'")).toDate(),
             QDate(2015, 10, 10));
    QCOMPARE(d->committed(QStringLiteral("select f.VENCIMENTO from LANCAMENTOS l join FATURA_CONTA f on f.ID = l.FATURA_ID"
                                         " where l.DESCRICAO = 'Assinatura'")).toDate(),
             QDate(2024, 2, 29));
}

void tst_ImportacaoRendixWeb::pagamentoDeFatura()
{
    const int corrente = d->conta(QStringLiteral("Ag. 1234 - C/C 5678"));
    const int visa = d->conta(QStringLiteral("Visa Platinum"));
    // The due date is enough to find the invoice, since the three in the fixture all have
    // different ones.
    const int outubro = d->committed(QStringLiteral("select ID from FATURA_CONTA where VENCIMENTO = '2015-10-10'")).toInt();
    const auto pgto = d->rows(QStringLiteral(
        "select TIPO, CONTA_ID, CONTA_TRANSF_ID, FATURA_ID, ORIGEM_ID, TIPO_ORIGEM, VALOR, DATA from LANCAMENTOS"
        " where DESCRICAO = 'Pagamento fatura Visa'"));
    // Paying an invoice is a transfer (TIPO 2) from the checking account to the card. The
    // invoice's ID stands both in FATURA_ID and in ORIGEM_ID, with TIPO_ORIGEM 1 to mark where the
    // row came from.
    QCOMPARE(pgto, (QList<QVariantList>{{2, corrente, visa, outubro, outubro, 1, 800.0, QDate(2015, 10, 10)}}));
}

void tst_ImportacaoRendixWeb::transferencia()
{
    const int corrente = d->conta(QStringLiteral("Ag. 1234 - C/C 5678"));
    const int viagem = d->conta(QStringLiteral("Viagem"));
    const auto t = d->rows(QStringLiteral("select TIPO, CONTA_ID, CONTA_TRANSF_ID, VALOR, TIPO_ORIGEM, FATURA_ID"
                                          " from LANCAMENTOS where VALOR = 200"));
    // One row holds both sides: the checking account in CONTA_ID and the savings account in
    // CONTA_TRANSF_ID. Origin 0 and the null invoice tell it apart from an invoice payment.
    QCOMPARE(t, (QList<QVariantList>{{2, corrente, viagem, 200.0, 0, QVariant()}}));
    // The savings stage has run as well, but it must not write the receiving side again, or the
    // 200 would count twice.
    QCOMPARE(d->contar(QStringLiteral("select count(*) from LANCAMENTOS where CONTA_ID = :c"),
                       {{QStringLiteral("c"), viagem}}),
             0);
}

void tst_ImportacaoRendixWeb::comprasDoCartao()
{
    const int visa = d->conta(QStringLiteral("Visa Platinum"));
    // The left join keeps the purchase that has no invoice, and the order by ID is the order of
    // writing. October's two rows add up to its total, 120.4 + 679.6 = 800. November's four add up
    // to 1299.6 while that invoice's TOTAL is 1209.6, so TOTAL cannot be checked by summing the
    // linked rows.
    const auto linhas = d->rows(
        QStringLiteral("select l.DESCRICAO, l.VALOR, l.DATA, f.VENCIMENTO from LANCAMENTOS l"
                       " left join FATURA_CONTA f on f.ID = l.FATURA_ID where l.CONTA_ID = :c order by l.ID"),
        {{QStringLiteral("c"), visa}});
    // A settled purchase listed in an invoice and in the card's list, and an open one, are
    // written once; two equal purchases of which one is only in the card's list are both
    // written; a purchase without due date gets no invoice.
    QCOMPARE(linhas, (QList<QVariantList>{
                         {QStringLiteral("Restaurante"), 120.4, QDate(2015, 9, 20), QDate(2015, 10, 10)},
                         {QStringLiteral("Geladeira 1/3"), 679.6, QDate(2015, 9, 25), QDate(2015, 10, 10)},
                         {QStringLiteral("Geladeira 2/3"), 679.6, QDate(2015, 11, 10), QDate(2015, 11, 10)},
                         {QStringLiteral("Farmácia"), 45.0, QDate(2015, 11, 10), QDate(2015, 11, 10)},
                         {QStringLiteral("Livraria"), 530.0, QDate(2015, 11, 10), QDate(2015, 11, 10)},
                         {QStringLiteral("Farmácia"), 45.0, QDate(2015, 11, 10), QDate(2015, 11, 10)},
                         {QStringLiteral("Sem vencimento"), 12.0, QDate(2015, 11, 3), QVariant()},
                     }));
    // A missing due date must not produce an invoice of its own. The second condition also catches
    // one written with a very early date in place of null.
    QCOMPARE(d->contar(QStringLiteral("select count(*) from FATURA_CONTA where VENCIMENTO is null"
                                      " or VENCIMENTO < '1901-01-01'")),
             0);
    // Everything of the card is an expense of the card, not a transfer.
    QCOMPARE(d->contar(QStringLiteral("select count(*) from LANCAMENTOS where CONTA_ID = :c and TIPO <> 1"),
                       {{QStringLiteral("c"), visa}}),
             0);
}

void tst_ImportacaoRendixWeb::textos_data()
{
    // The amount is text because textos puts it straight into the SQL, where it serves as the key
    // of the transaction.
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QVariant>("descricao");
    QTest::addColumn<QString>("observacoes");
    // A blank history took the category's path; the complement stays in the observations.
    QTest::addRow("histórico da categoria") << QStringLiteral("30.5")
                                            << QVariant(QStringLiteral("Alimentação / Mercado / Feira"))
                                            << QStringLiteral("Feira de sábado");
    // A history of 150 characters does not go into DESCRICAO, which stays empty; it moves to the
    // observations, in front of the complement. The %1 stands for that long text, which textos
    // fills in from the model.
    QTest::addRow("histórico de 150") << QStringLiteral("90") << QVariant()
                                      << QStringLiteral("%1 - Pedreiro");
}

void tst_ImportacaoRendixWeb::textos()
{
    QFETCH(QString, valor);
    QFETCH(QVariant, descricao);
    QFETCH(QString, observacoes);
    const auto r = d->rows(QStringLiteral("select DESCRICAO, OBSERVACOES from LANCAMENTOS where VALOR = %1").arg(valor));
    // Amounts are used as keys only as long as they are unique, so a second row with the same
    // value has to fail here.
    QCOMPARE(r.size(), 1);
    // Compared as text, so a null description and the null QVariant of the second case both read
    // as an empty string.
    QCOMPARE(r[0][0].toString(), descricao.toString());
    if (observacoes.contains(u"%1")) {
        const TRwLancamento *l = d->leitor.Caixa->BuscarLancamento(QStringLiteral("1002"));
        // Makes sure the export really has the long text; with a shorter one this case would no
        // longer exercise the move to the observations.
        QCOMPARE(l->HistoricoBancario.size(), 150);
        observacoes = observacoes.arg(l->HistoricoBancario);
    }
    QCOMPARE(r[0][1].toString(), observacoes);
}

// In FREQUENCIA_ID, 1 means once, 5 monthly and 9 yearly. STATUS is 0 for an open item and 1 for a
// settled one.
void tst_ImportacaoRendixWeb::agendamentos()
{
    const int corrente = d->conta(QStringLiteral("Ag. 1234 - C/C 5678"));
    // An open bill: a schedule that happens once; a settled plain transaction: only a
    // transaction.
    QCOMPARE(d->rows(QStringLiteral("select TIPO, STATUS, FREQUENCIA_ID, VALOR, VENCIMENTO, CONTA_ID, PARCELA,"
                                    " TEM_PARCELA from PROGRAMACAO where DESCRICAO = 'Conta de luz'")),
             (QList<QVariantList>{{1, 0, 1, 180.35, QDate(2015, 11, 20), corrente, 0, 0}}));
    QCOMPARE(d->contar(QStringLiteral("select count(*) from PROGRAMACAO where DESCRICAO = 'Salário outubro'")), 0);
    // The counterpart of the check above: the salary was not lost, it is there as a transaction.
    QCOMPARE(d->contar(QStringLiteral("select count(*) from LANCAMENTOS where DESCRICAO = 'Salário outubro'")), 1);
    // A recurring item: monthly, no parent.
    QCOMPARE(d->rows(QStringLiteral("select FREQUENCIA_ID, PARCELA, TEM_PARCELA, STATUS from PROGRAMACAO"
                                    " where DESCRICAO = 'Aluguel'")),
             (QList<QVariantList>{{5, 0, 0, 0}}));
    // Transfers and the card's purchases become no schedule; nothing has occurrences yet.
    QCOMPARE(d->contar(QStringLiteral("select count(*) from PROGRAMACAO where CONTA_ID <> :c"),
                       {{QStringLiteral("c"), corrente}}),
             0);
    // This holds only while nobody has asked for occurrences. resumoDoRecorrente calls
    // VerificarProgCache on the same data file, so it has to stay declared after this test; Qt
    // Test runs the functions in order of declaration.
    QCOMPARE(d->contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE")), 0);
}

void tst_ImportacaoRendixWeb::parcelas()
{
    // TEM_PARCELA marks the parents and PARCELA the installments under them. Sorting by
    // description puts the course at index 0 and IPVA at index 1.
    const auto pais = d->rows(QStringLiteral(
        "select ID, DESCRICAO, STATUS, FREQUENCIA_ID, QTDE_PARCELAS, VALOR, VENCIMENTO from PROGRAMACAO"
        " where TEM_PARCELA = 1 order by DESCRICAO"));
    QCOMPARE(pais.size(), 2);
    // Three installments of one parent: open while one is open, monthly, recounted.
    const int curso = pais[0][0].toInt();
    // Of the three installments the first is settled, so the parent counts the 2 that remain and
    // takes the due date of the first open one, 15 October, instead of 15 September.
    QCOMPARE(pais[0].mid(1), (QVariantList{QStringLiteral("Curso de inglês"), 0, 5, 2, 100.0, QDate(2015, 10, 15)}));
    // Two installments a year apart: the parent is yearly.
    QCOMPARE(pais[1][1].toString(), QStringLiteral("IPVA anual"));
    QCOMPARE(pais[1][3].toInt(), 9);
    // The list leads from the export's code to the ID of the parent schedule.
    QCOMPARE(d->importacao->ProgParcList().value(QStringLiteral("2010")), curso);

    const auto itens = d->rows(QStringLiteral("select ID, NUM_PARCELA, PARCELA, STATUS, FREQUENCIA_ID, VENCIMENTO"
                                              " from PROGRAMACAO where PROGRAMACAO_ID = :p order by NUM_PARCELA"),
                               {{QStringLiteral("p"), curso}});
    // The installments fall due on the 15th of September, October and November. Only the first has
    // status 1, and all of them carry the monthly frequency of the parent.
    QCOMPARE(itens.size(), 3);
    QCOMPARE(itens[0].mid(1), (QVariantList{1, 1, 1, 5, QDate(2015, 9, 15)}));
    QCOMPARE(itens[1].mid(1), (QVariantList{2, 1, 0, 5, QDate(2015, 10, 15)}));
    QCOMPARE(itens[2].mid(1), (QVariantList{3, 1, 0, 5, QDate(2015, 11, 15)}));
    // The settled one is linked to its transaction.
    const auto hist = d->rows(QStringLiteral(
        "select h.PROGRAMACAO_ID, h.DATA_PAGAMENTO, h.VALOR_ORIGINAL, h.VALOR_PAGO, h.TIPO, h.NUMERODOC,"
        " h.VENCIMENTO, h.EMISSAO, h.JUROS, h.MULTA, h.DESCONTO, l.VALOR, l.DATA, l.NUMERO"
        " from HISTORICO_PROG h join LANCAMENTOS l on l.ID = h.LANCAMENTO_ID"));
    // The query has no filter, so this single row also shows that nothing else in the export got a
    // payment history. The payment was made on 14 September, which DATA_PAGAMENTO keeps, while the
    // transaction is dated on the due date, the 15th. Paid and original value are both 100, so
    // interest, fine and discount are 0.
    QCOMPARE(hist, (QList<QVariantList>{{itens[0][0], QDate(2015, 9, 14), 100.0, 100.0, 1, QStringLiteral("BOL-1"),
                                         QDate(2015, 9, 15), QDate(2015, 9, 15), 0.0, 0.0, 0.0, 100.0,
                                         QDate(2015, 9, 15), QStringLiteral("BOL-1")}}));
}

// Shows that an imported recurring item works in the schedules module: the rent is stored once and
// its occurrences come from the frequency.
void tst_ImportacaoRendixWeb::resumoDoRecorrente()
{
    const int corrente = d->conta(QStringLiteral("Ag. 1234 - C/C 5678"));
    const int aluguel = d->committed(QStringLiteral("select ID from PROGRAMACAO where DESCRICAO = 'Aluguel'")).toInt();
    const QDate ate(2024, 6, 30);
    // The occurrences are brought up to the end date before the summary is opened over the same
    // range.
    d->prog->VerificarProgCache(Relogio::Hoje(), ate);
    d->prog->AbrirResumoProgramacao(Relogio::Hoje(), ate, nullptr, 0, 0, {corrente}, -1, false, false, -1, -1, false,
                                    false, -1);
    QList<QDate> vencimentos;
    // The summary can list other schedules too, so the loop keeps only the due dates of the rent.
    // In the range up to 30 June 2024 there is one, 1 June.
    TDataSet &t = d->prog->mtbResumoProg;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName(QStringLiteral("Programacao_ID")).asInteger() == aluguel)
            vencimentos << t.fieldByName(QStringLiteral("Vencimento")).asDate();
    QCOMPARE(vencimentos, (QList<QDate>{QDate(2024, 6, 1)}));
}

void tst_ImportacaoRendixWeb::cancelarNoCartao()
{
    Gravacao g;
    QVERIFY(g.importacao->ImpCategoriasRendixWeb(g.leitor));
    QVERIFY(g.importacao->ImpContasRendixWeb(g.leitor));
    // The stage object is used directly because it can be stopped between slices, which the call
    // that runs everything at once does not allow.
    auto etapa = g.importacao->EtapaRendixWeb(erwCartaoDeCredito, g.leitor);
    // The first invoice, then the cancel: the stage stops before the next item.
    QVERIFY(etapa->ExecutarFatia(1));
    QCOMPARE(g.contar(QStringLiteral("select count(*) from FATURA_CONTA")), 1);
    // The flag is read by the stage itself, so setting it between two slices acts like a user who
    // cancels while the wizard is working.
    ImportacaoCancelada = true;
    // A false result means there is nothing more to run, whether the stage finished or was
    // cancelled; Cancelada and Concluida tell which.
    QVERIFY(!etapa->ExecutarFatia(0));
    QVERIFY(etapa->Cancelada());
    QVERIFY(!etapa->Concluida());
    // Only the invoice done before the cancel counts. Its row stays in the file, and none of its
    // purchases is there.
    QCOMPARE(etapa->Feitos(), 1);
    QCOMPARE(g.contar(QStringLiteral("select count(*) from FATURA_CONTA")), 1);
    QCOMPARE(g.contar(QStringLiteral("select count(*) from LANCAMENTOS")), 0);
    // The whole stage run at once stops too, and says so.
    QVERIFY(!g.importacao->ImpContaCorrenteRendixWeb(g.leitor));
    QCOMPARE(g.contar(QStringLiteral("select count(*) from LANCAMENTOS")), 0);
    // A cancelled stage must leave the schedule dataset closed, just as a completed one does.
    QVERIFY(!g.prog->qrProgramacao.active());
    // Puts the global flag back for the tests that follow. The constructor of Gravacao clears it
    // as well, which covers a check above that fails and returns early.
    ImportacaoCancelada = false;
}

// Each case names the field to break and the full text the user gets, which has to say which
// invoice or transaction is at fault and show the bad value.
void tst_ImportacaoRendixWeb::erros_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::addRow("mês da fatura") << QStringLiteral("mes")
                                   << QStringLiteral("A fatura F-2015-11 do cartão \"Visa Platinum\" tem um mês inválido: 13/2015.");
    QTest::addRow("número da parcela")
        << QStringLiteral("parcela")
        << QStringLiteral("O lançamento 2011 da conta \"Ag. 1234 - C/C 5678\" tem um número de parcela inválido: \"2a\".");
}

void tst_ImportacaoRendixWeb::erros()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    Gravacao g;
    // The model is changed after reading, so no second export file is needed. Index 1 is the
    // November 2015 invoice, hence "13/2015" in the message; the other case turns the installment
    // number of transaction 2011 into "2a".
    if (caso == u"mes")
        g.leitor.CartoesCredito[0]->Faturas[1]->Mes = 13;
    else
        g.leitor.ContasCorrentes[0]->BuscarLancamento(QStringLiteral("2011"))->NumParcela = QStringLiteral("2a");
    QVERIFY(g.importacao->ImpCategoriasRendixWeb(g.leitor));
    QVERIFY(g.importacao->ImpContasRendixWeb(g.leitor));
    try {
        // The bad month stops the card stage. The bad installment number passes it and stops the
        // checking account stage, so both calls share one try block. QFAIL returns from the test
        // if neither throws.
        g.importacao->ImpCartaoDeCreditoRendixWeb(g.leitor);
        g.importacao->ImpContaCorrenteRendixWeb(g.leitor);
        QFAIL("no error");
    } catch (const EImportacao &e) {
        QCOMPARE(e.message(), mensagem);
    }
    // The modules' datasets are left closed with nothing pending.
    QVERIFY(!g.lanc->qrLancamentos.active());
    // An error must not leave the modules' datasets open on a half-written row, since other
    // screens and stages use the same ones.
    QVERIFY(!g.prog->qrProgramacao.active());
}

void tst_ImportacaoRendixWeb::fatiasComoUmaVez()
{
    // Slices of three items write what one run writes.
    Gravacao g;
    // The same stages in the same order as importarTudo, which filled the d compared with at the
    // end.
    for (TEtapaRW etapa : {erwCategorias, erwContas, erwCartaoDeCredito, erwContaCorrente, erwCaixa, erwCofrinho,
                           erwAjustarFreq}) {
        auto e = g.importacao->EtapaRendixWeb(etapa, g.leitor);
        // ExecutarFatia returns true while work remains, so inside the loop the stage may not yet
        // report itself as complete. After the false that ends the loop it must be complete, with
        // as many items done as it announced.
        while (e->ExecutarFatia(3))
            QVERIFY(!e->Concluida());
        QVERIFY(e->Concluida());
        QCOMPARE(e->Feitos(), e->Total());
    }
    // Joins counts and sums into one text. The sums catch what equal counts would miss: a wrong
    // amount, or frequencies left unadjusted. RDB$DATABASE has a single row, so the select gives
    // one result, and a null sum would make the whole text null.
    const QString resumo = QStringLiteral(
        "select (select count(*) from PLAN_CONTA) || '/' || (select count(*) from CONTA) || '/'"
        " || (select count(*) from FATURA_CONTA) || '/' || (select count(*) from LANCAMENTOS) || '/'"
        " || (select sum(VALOR) from LANCAMENTOS) || '/' || (select count(*) from PROGRAMACAO) || '/'"
        " || (select count(*) from HISTORICO_PROG) || '/' || (select sum(FREQUENCIA_ID) from PROGRAMACAO)"
        " from RDB$DATABASE");
    QCOMPARE(g.committed(resumo).toString(), d->committed(resumo).toString());
}

void tst_ImportacaoRendixWeb::lotes()
{
    // More rows than two batches: every one written once, with its own id noted.
    Gravacao g;
    // Two full batches and 7 rows more, so the last, incomplete batch has to be written as well.
    // With a batch of 100 this would be 207 rows.
    const int n = 2 * TImportacaoData::LoteLancamentos + 7;
    for (int i = 0; i < n; ++i) {
        auto l = std::make_unique<TRwLancamento>();
        l->Tipo = QStringLiteral("LancamentoSimples");
        l->CodLancamento = QStringLiteral("L%1").arg(i);
        l->Natureza = QStringLiteral("DEBITO");
        l->Efetivado = QStringLiteral("true");
        l->HistoricoBancario = QStringLiteral("Compra %1").arg(i);
        // The amounts run from 1 to 10 and start over, and the dates repeat every 300 days within
        // 2016. Only the description and the code are unique, so rows cannot be told apart by
        // value or date.
        l->ValorEfetivado = Money::fromDouble(1 + i % 10);
        l->DataEfetivacao = QDate(2016, 1, 1).addDays(i % 300);
        // The list takes ownership, and l is empty after the move. The new rows follow the cash
        // transactions already in the export.
        g.leitor.Caixa->Lancamentos.Add(std::move(l));
    }
    // The cash stage needs only the categories and accounts, so the card and checking account
    // stages are left out.
    QVERIFY(g.importacao->ImpCategoriasRendixWeb(g.leitor));
    QVERIFY(g.importacao->ImpContasRendixWeb(g.leitor));
    QVERIFY(g.importacao->ImpCaixaRendixWeb(g.leitor));
    const int caixa = g.conta(QStringLiteral("Caixa"));
    // The prefix leaves out the export's own cash transactions. The plain and the distinct count
    // must both be n: a lost row lowers both, a row written twice raises only the first.
    const auto r = g.rows(QStringLiteral("select count(*), count(distinct DESCRICAO), sum(VALOR) from LANCAMENTOS"
                                         " where CONTA_ID = :c and DESCRICAO starting with 'Compra '"),
                          {{QStringLiteral("c"), caixa}});
    // Small whole numbers are exact in a double, so the two sums can be compared directly.
    double soma = 0;
    for (int i = 0; i < n; ++i)
        soma += 1 + i % 10;
    QCOMPARE(r[0][0].toInt(), n);
    QCOMPARE(r[0][1].toInt(), n);
    QCOMPARE(r[0][2].toDouble(), soma);
    QSet<int> ids;
    for (TRwLancamento *l : g.leitor.Caixa->Lancamentos)
        ids.insert(l->IDInterno);
    // The 2 are the export's own cash transactions. A set drops repeated values, so this size
    // proves that every transaction got a different ID, and the next check that none was left at
    // 0.
    QCOMPARE(ids.size(), n + 2);
    QVERIFY(!ids.contains(0));
    QVERIFY(!g.lanc->qrLancamentos.active());
}

namespace {

// What the clearing empties, as one text.
QString Contagens(Gravacao &g)
{
    // The numbers are, in order, transactions, accounts, categories, invoices and schedules. Two
    // of these texts are equal only if all five counts are.
    return g.committed(QStringLiteral(
                           "select (select count(*) from LANCAMENTOS) || '/' || (select count(*) from CONTA) || '/'"
                           " || (select count(*) from PLAN_CONTA) || '/' || (select count(*) from FATURA_CONTA)"
                           " || '/' || (select count(*) from PROGRAMACAO) from RDB$DATABASE"))
        .toString();
}

// A data file with a row in each table the clearing empties.
void Preencher(Gravacao &g)
{
    const int despesa = g.categoria(QStringLiteral("Despesa"), -1, 1);
    const int mercado = g.categoria(QStringLiteral("Mercado"), despesa, 1);
    // Gravacao has its own conta, which looks an account up by name and hides the one of the base
    // class. Through this reference the call reaches the base version, which creates the account.
    DadosLancamento &d = g;
    const int banco = d.conta(QStringLiteral("Banco"));
    const int cartao = d.conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    g.fatura(cartao, QDate(2024, 5, 10));
    const int l = g.lancamento(1, banco, QDate(2024, 5, 1), 50);
    // Ties the transaction to a category, so the clearing meets rows that refer to one another and
    // not just separate tables.
    g.exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p where ID = :i"),
           {{QStringLiteral("p"), mercado}, {QStringLiteral("i"), l}});
    NovaProg p;
    p.conta = banco;
    g.programacao(p);
}

} // namespace

void tst_ImportacaoRendixWeb::prepararApagaTudo()
{
    Gravacao g;
    Preencher(g);
    // Guards the test itself: with nothing in the tables, the zeros after the clearing would prove
    // nothing.
    QVERIFY(Contagens(g) != QStringLiteral("0/0/0/0/0"));
    g.importacao->PrepararImpRendixWeb();
    QCOMPARE(Contagens(g), QStringLiteral("0/0/0/0/0"));
}

void tst_ImportacaoRendixWeb::prepararRecusadoNaoApagaNada()
{
    // The last tables refuse: the statements before them are undone too, and the engine's
    // reason reaches the wizard.
    Gravacao g;
    Preencher(g);
    // An exception raised by a trigger makes the engine itself refuse the delete, with a text the
    // test can recognise. It is written without accents, so the search in the message does not
    // depend on a character set.
    g.exec(QStringLiteral("create exception E_RECUSA 'exclusao recusada pelo teste'"));
    g.exec(QStringLiteral("create trigger T_RECUSA for CONTA before delete as begin exception E_RECUSA; end"));
    // Taken after the set-up and just before the attempt, so any difference later comes from the
    // clearing.
    const QString antes = Contagens(g);
    try {
        g.importacao->PrepararImpRendixWeb();
        QFAIL("no error");
    } catch (const EImportacao &e) {
        // The engine's text has to be contained in the message, which leaves room for words around
        // it; on failure the whole message is printed.
        QVERIFY2(e.message().contains(QStringLiteral("exclusao recusada pelo teste")), qPrintable(e.message()));
    }
    // Equal counts show that the tables emptied before CONTA refused got their rows back.
    QCOMPARE(Contagens(g), antes);
}

void tst_ImportacaoRendixWeb::impDadosAbreOAssistente()
{
    // The dialogs are static and shared by the whole process, so the earlier set is kept and put
    // back at the end.
    const TDialogosImportacao antes = TImportacaoData::Dialogos();
    TDialogosImportacao dialogos;
    QVERIFY(!dialogos.AssistenteRendixWeb);
    TImportacaoData::SetDialogos(dialogos);
    // Without a wizard callback the call reports false and opens nothing.
    QVERIFY(!d->importacao->ImpDadosRendixWeb());
    int aberto = 0;
    // The callback holds a reference to a local counter, so it must not stay installed after this
    // function ends.
    dialogos.AssistenteRendixWeb = [&aberto] { ++aberto; };
    TImportacaoData::SetDialogos(dialogos);
    QVERIFY(d->importacao->ImpDadosRendixWeb());
    // One call opens the wizard exactly once; the import itself is left to the wizard.
    QCOMPARE(aberto, 1);
    TImportacaoData::SetDialogos(antes);
}

QTEST_GUILESS_MAIN(tst_ImportacaoRendixWeb)
#include "tst_ImportacaoRendixWeb.moc"
