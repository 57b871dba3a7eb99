// "Resumo das Contas" offscreen on a real data file with the clock fixed, hosted as the
// report centre hosts it: the subtitle and title, the balances with group and grand
// totals, the account choice (cards only when chosen, none giving an empty report and the
// preview's message), two currencies, the pie of positive balances and the PDF.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "reports/ui/RelatoriosContasFixture.h"

#include "data/THIBQuery.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TSaldoContasRelFrm.h"

#include <QDateEdit>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Entry dates in init() are offsets from this day, while the expected subtitles spell the date
// out; changing it means changing those texts too.
const QDate Hoje(2024, 3, 20);

// The account choice answered by ticking exactly these accounts.
void escolherContas(const QList<int> &aIds)
{
    // The list is captured by value because the lambda runs later, when the button is clicked,
    // after this function has returned.
    TrocarDialogo<TContaData>(&TDialogosConta::SelMultiConta, [aIds](int, int, bool) {
        TDataSet &ds = *ContaData->mtbViewSelConta;
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            // Writes 0 or 1 to each row, so ticks left by the default choice are cleared as well.
            // An empty list unticks everything.
            ds.fieldByName(QStringLiteral("Usar")).setAsInteger(aIds.contains(ds.fieldByName(QStringLiteral("ID")).asInteger()));
            ds.post();
        }
        // The frame takes 1 as a confirmed choice and reloads with the new accounts.
        return 1;
    });
}

// Names come in the order in which the grid gives its records, so a test that does not care about
// order sorts them first.
QStringList nomes(TSaldoContasRelFrm *f)
{
    QStringList r;
    for (int i : f->grdResConta->RecordIndexes())
        r << f->grdResConta->Value(i, QStringLiteral("NOME")).toString();
    return r;
}

} // namespace

class tst_TSaldoContasRelFrm : public QObject
{
    Q_OBJECT
    RelatoriosContasFixture fx;
    // Ids change with each init(), which recreates the accounts, so they are read inside the tests
    // and not kept from one to the next.
    int m_corrente = 0, m_poupanca = 0, m_carteira = 0, m_cartao = 0;

private slots:
    // The data file is opened and the clock fixed once for the class; only accounts and entries
    // are rebuilt per test. A skip here skips the whole class.
    void initTestCase()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(fx.abrirTudo());
        Relogio::Fixar(Hoje);
    }
    void cleanupTestCase()
    {
        Relogio::Soltar();
        fx.fecharTudo();
    }
    // Balances on the fixed day: Banco do Povo 1500 - 300.25 = 1199.75, Poupança Casa 800,
    // Carteira -50, together 1949.75. The card's -120 stays out of that sum because cards are not
    // chosen on opening. Each of the four accounts has a different type, the second value, so each
    // forms a group of its own.
    void init()
    {
        fx.limpar();
        m_corrente = fx.conta({QStringLiteral("Banco do Povo"), 1});
        m_poupanca = fx.conta({QStringLiteral("Poupança Casa"), 3});
        m_carteira = fx.conta({QStringLiteral("Carteira"), 0});
        m_cartao = fx.conta({QStringLiteral("Cartão Azul"), 2, 3000, 10, 3});
        fx.receita(m_corrente, 1500, Hoje.addDays(-10));
        // Dated on the closing day itself, so the totals also show that the "until" date is
        // inclusive.
        fx.receita(m_corrente, -300.25, Hoje);
        fx.receita(m_poupanca, 800, Hoje.addDays(-40));
        fx.receita(m_carteira, -50, Hoje.addDays(-2));   // a negative balance
        fx.receita(m_cartao, -120, Hoje.addDays(-3));
        fx.receita(m_corrente, 999, Hoje.addDays(1));    // after today
    }

    void abreComHojeETotais();
    void mudarDataRecarrega();
    void cartaoSoQuandoEscolhido();
    void nenhumaContaRelatorioVazio();
    void duasMoedasAgrupamPorMoeda();
    void graficoDeSaldosPositivos();
    void pdfComTituloFiltroELinhas();
};

void tst_TSaldoContasRelFrm::abreComHojeETotais()
{
    auto *f = fx.mostrar<TSaldoContasRelFrm>(0);
    QCOMPARE(f->ReportId(), 0);
    // Once mostrar() returns the opening phase is over, so changes the tests make to the filters
    // take effect.
    QVERIFY(!f->Opening());
    QCOMPARE(f->lbTitulo->text(), QStringLiteral("Resumo das Contas"));
    QCOMPARE(f->lbSubTitulo->text(), QStringLiteral("Saldo até: 20/03/2024"));
    QCOMPARE(f->FilterText(), f->lbSubTitulo->text());
    QVERIFY(f->IsPortrait());
    QVERIFY(f->btRelatorio->Down());
    QCOMPARE(f->GetDxConponent(), f->grdResConta);
    QVERIFY(f->pnlFiltros2->isVisible());

    // Sorted because only the set of accounts matters here. The missing "Cartão Azul" is part of
    // the check.
    QStringList vistos = nomes(f);
    vistos.sort();
    QCOMPARE(vistos, (QStringList{QStringLiteral("Banco do Povo"), QStringLiteral("Carteira"),
                                  QStringLiteral("Poupança Casa")}));
    // Grouped by account type only, with the sum in each group row and the footer.
    kit::GridView *g = f->grdResConta;
    QCOMPARE(g->GroupedColumns().size(), 1);
    QCOMPARE(g->GroupedColumns().first()->FieldName(), QStringLiteral("TIPO_CONTA"));
    QVERIFY(g->FooterVisible());
    QCOMPARE(g->FooterText(g->ColumnByFieldName(QStringLiteral("NOME"))), QStringLiteral("Saldo Total"));
    QCOMPARE(g->FooterText(g->ColumnByFieldName(QStringLiteral("Saldo"))), QStringLiteral("1.949,75"));
    QStringList grupos;
    const QAbstractItemModel *m = g->GroupModel();
    // The group model has one column per shown grid column, so the position of the balance is
    // looked up instead of being written as a number that a hidden or grouped column would shift.
    const int colSaldo = g->GroupModel()->ShownColumns().indexOf(g->ColumnByFieldName(QStringLiteral("Saldo")));
    for (int r = 0; r < m->rowCount(); ++r)
        grupos << m->index(r, colSaldo).data().toString();
    // The wallet is the only account of its type, so its group sum equals its own balance, with
    // the negative in parentheses. On failure the message lists the texts that were found.
    QVERIFY2(grupos.contains(QStringLiteral("(50,00)")), qPrintable(grupos.join(QLatin1Char('|'))));
    QVERIFY(grupos.contains(QStringLiteral("1.199,75")));
}

// Setting the date is enough to reload the report; no button is pressed. One day back leaves 1500
// + 800 - 50 = 2250.
void tst_TSaldoContasRelFrm::mudarDataRecarrega()
{
    auto *f = fx.mostrar<TSaldoContasRelFrm>(0);
    f->edDataAte->setDate(Hoje.addDays(-1));
    QCOMPARE(f->lbSubTitulo->text(), QStringLiteral("Saldo até: 19/03/2024"));
    kit::GridView *g = f->grdResConta;
    // Today's expense is gone; the poupança alone stays as it was.
    QCOMPARE(g->FooterText(g->ColumnByFieldName(QStringLiteral("Saldo"))), QStringLiteral("2.250,00"));
    // One day past today adds both the expense of -300.25 and the entry of 999: 1949.75 + 999 =
    // 2948.75.
    f->edDataAte->setDate(Hoje.addDays(1));
    QCOMPARE(g->FooterText(g->ColumnByFieldName(QStringLiteral("Saldo"))), QStringLiteral("2.948,75"));
}

void tst_TSaldoContasRelFrm::cartaoSoQuandoEscolhido()
{
    GuardaDialogos<TContaData> guarda;
    auto *f = fx.mostrar<TSaldoContasRelFrm>(0);
    QVERIFY(!nomes(f).contains(QStringLiteral("Cartão Azul")));
    QVERIFY(!f->ContasEscolhidas().contains(m_cartao));
    // The answer has to be in place before the click, which opens the account dialog at once.
    escolherContas({m_corrente, m_cartao});
    QTest::mouseClick(f->btConta, Qt::LeftButton);
    QVERIFY(!f->btConta->Down());
    QCOMPARE(nomes(f), (QStringList{QStringLiteral("Banco do Povo"), QStringLiteral("Cartão Azul")}));
    // 1199.75 - 120 = 1079.75: a chosen card enters the total with its debt, and the accounts left
    // out no longer count.
    QCOMPARE(f->grdResConta->FooterText(f->grdResConta->ColumnByFieldName(QStringLiteral("Saldo"))),
             QStringLiteral("1.079,75"));
}

void tst_TSaldoContasRelFrm::nenhumaContaRelatorioVazio()
{
    GuardaDialogos<TContaData> guarda;
    KitTestResponder usuario;
    auto *f = fx.mostrar<TSaldoContasRelFrm>(0);
    escolherContas({});
    QTest::mouseClick(f->btConta, Qt::LeftButton);
    // No choice becomes a condition on id -1, which matches no account. The SQL stays valid, where
    // an empty "in ()" would not, and the report comes out empty instead of showing all accounts.
    QCOMPARE(f->qrResContas->MacroByName(QStringLiteral("Condition1")).asString(), QStringLiteral("( ct.id in (-1) )"));
    QCOMPARE(f->grdResConta->RecordCount(), 0);
    // The reply is queued first because Preview asks during the call. With no records it shows
    // this message, and Texts() then proves that it was the only one.
    usuario.Ok(TRelatorioData::MsgSemResultado);
    TRelatorioDataViews::Preview(f->GetDxConponent(), f->Title(), f->FilterText(), f->IsPortrait(), 100);
    QCOMPARE(usuario.Texts(), QStringList{QStringLiteral("O relatório não tem nenhum resultado para ser impresso.")});
}

// One account in a second currency changes the layout: amounts in different currencies cannot be
// added, so the footer with the grand total goes and currency becomes the outer group, above the
// account type.
void tst_TSaldoContasRelFrm::duasMoedasAgrupamPorMoeda()
{
    const int dolar = fx.moeda(QStringLiteral("US$"));
    const int conta = fx.conta({QStringLiteral("Conta em Miami"), 1, 0, 0, 0, 1, dolar});
    fx.receita(conta, 70, Hoje);
    auto *f = fx.mostrar<TSaldoContasRelFrm>(0);
    QVERIFY(f->VariasMoedas());
    kit::GridView *g = f->grdResConta;
    QVERIFY(!g->FooterVisible());
    QCOMPARE(g->GroupedColumns().size(), 2);
    QCOMPARE(g->GroupedColumns().at(0)->FieldName(), QStringLiteral("MOEDA_SIGLA"));
    QCOMPARE(g->GroupedColumns().at(1)->FieldName(), QStringLiteral("TIPO_CONTA"));
    QVERIFY(nomes(f).contains(QStringLiteral("Conta em Miami")));
    // A pie per currency.
    QCOMPARE(f->chvResContas->chart()->series().size(), 2);
}

void tst_TSaldoContasRelFrm::graficoDeSaldosPositivos()
{
    auto *f = fx.mostrar<TSaldoContasRelFrm>(0);
    QTest::mouseClick(f->btGrafico, Qt::LeftButton);
    QVERIFY(f->btGrafico->Down());
    QVERIFY(!f->btRelatorio->Down());
    // The component handed to preview and print follows the page on show, so both are checked
    // after each switch.
    QCOMPARE(f->GetDxConponent(), f->chvResContas);
    QCOMPARE(f->pgcRelatorio->currentWidget(), f->chvResContas);
    // The negative wallet stays out of the pie; categories ascending.
    QCOMPARE(f->chvResContas->Categorias(), (QStringList{QStringLiteral("Banco do Povo"), QStringLiteral("Poupança Casa")}));
    // value(0) yields null when the chart has no series, and the cast then stays null, so the
    // check below fails cleanly instead of crashing the loop.
    auto *pizza = qobject_cast<QPieSeries *>(f->chvResContas->chart()->series().value(0));
    QVERIFY(pizza);
    QStringList rotulos;
    for (QPieSlice *s : pizza->slices())
        rotulos << s->label();
    // Shares are taken of the positive balances only: 1199.75 of 1999.75 rounds to 60,0%. Had the
    // wallet's -50 been counted in the base, the share would be 61,5%.
    QCOMPARE(rotulos, (QStringList{QStringLiteral("Banco do Povo: 1.199,75 (60,0%)"),
                                   QStringLiteral("Poupança Casa: 800,00 (40,0%)")}));
    // Back to the table: pressing the pressed button changes nothing.
    QTest::mouseClick(f->btGrafico, Qt::LeftButton);
    QVERIFY(f->btGrafico->Down());
    QTest::mouseClick(f->btRelatorio, Qt::LeftButton);
    QCOMPARE(f->GetDxConponent(), f->grdResConta);
}

// The expected texts cover each level of the printed page: title, filter line, an account with its
// balance, a negative amount, and the footer's caption and sum. On failure the whole extracted
// text is printed.
void tst_TSaldoContasRelFrm::pdfComTituloFiltroELinhas()
{
    auto *f = fx.mostrar<TSaldoContasRelFrm>(0);
    const QString texto = fx.pdf(f);
    for (const QString &esperado : {QStringLiteral("Resumo das Contas"), QStringLiteral("Saldo até: 20/03/2024"),
                                    QStringLiteral("Banco do Povo"), QStringLiteral("1.199,75"),
                                    QStringLiteral("(50,00)"), QStringLiteral("Saldo Total"), QStringLiteral("1.949,75")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" not in:\n") + texto));
}

QTEST_MAIN(tst_TSaldoContasRelFrm)
#include "tst_TSaldoContasRelFrm.moc"
