// "Receitas e Despesas por Categoria" offscreen on a real data file with the clock at 14
// December 2026, hosted as the report centre hosts it (Open, then ShowFrame): the month
// captions of each period button, the cross row, the previous balance, "Ocultar Zerados",
// the custom span through the period pop-up (and its limit), "Fixar Total" and the PDF.

#include "reports/ui/RelatoriosContasFixture.h"

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "data/DataSet.h"
#include "data/TransacaoUnica.h"
#include "kit/BandedTableView.h"
#include "kit/TznButton.h"
#include "reports/TRelPlanContaConsDados.h"
#include "reports/ui/TRelPlanContaConsFrm.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using kittest::DriveModal;

namespace {

// Checks a category tree laid out in month columns, where each figure can be traced to a few
// entries written once by initTestCase. Each test gets a new frame from init, picks a period by
// button or pop-up, and reads the headers through legendas and the cells through celula. Cells
// come from the report's dataset, while captions, row heights and pinned columns come from the
// grid. The clock is fixed to this date before the frames are built, so "últimos" periods end on
// 30/11/2026.
const QDate Hoje(2026, 12, 14);

} // namespace

class tst_TRelPlanContaConsFrm : public QObject
{
    Q_OBJECT
    RelatoriosContasFixture fx;
    int m_banco = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void legendasPorPeriodo_data();
    void legendasPorPeriodo();
    void receitaEmDespesaESaldoAnterior();
    void ocultarZerados();
    void periodoPersonalizado();
    void periodoLongoRecusado();
    void fixarTotal();
    void pdfComNomesRecuadosEMeses();

private:
    int lancCat(int aTipo, double aValor, const QDate &aData, int aCat);
    // The frame's visible month captions, in order.
    QStringList legendas() const;
    // The text of the cell in the row whose name (trimmed) is aNome, column of aCampo.
    QString celula(const QString &aNome, const QString &aCampo) const;
    void clicar(TznButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    TRelPlanContaConsFrm *frame = nullptr;
};

void tst_TRelPlanContaConsFrm::initTestCase()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    QVERIFY(fx.abrirTudo());
    Relogio::Fixar(Hoje);
    fx.limpar();
    // The tree is rebuilt from nothing so that the sums and hidden rows depend only on the
    // categories below.
    ExecutarComando(QStringLiteral("delete from PLAN_CONTA where ROOT = 2"));
    struct I { int id; const char *nome; int tipo, pai; };
    // TIPO is 0 for receipts and 1 for expenses, and pai is the parent's id. "Vendas" sits under
    // "Extras" and "Luz" under "Casa", which gives each side a third level for the subtotals and
    // the indentation. Parents are listed before their children.
    for (const I &i : {I{100, "Salário", 0, 1}, I{101, "Extras", 0, 1}, I{102, "Vendas", 0, 101},
                       I{200, "Casa", 1, 2}, I{201, "Luz", 1, 200}, I{203, "Lazer", 1, 2}})
        ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                          " values (:id, :n, :t, 2, :p, 0)"),
                           {{QStringLiteral("id"), i.id}, {QStringLiteral("n"), QString::fromUtf8(i.nome)},
                            {QStringLiteral("t"), i.tipo}, {QStringLiteral("p"), i.pai}});
    m_banco = fx.conta({QStringLiteral("Banco")});
    lancCat(0, 5000, QDate(2026, 5, 31), 100);    // before the custom span's months: previous balance
    lancCat(0, 1000, QDate(2026, 9, 5), 100);
    lancCat(0, 200, QDate(2026, 10, 5), 102);
    lancCat(1, 150, QDate(2026, 9, 10), 201);
    lancCat(0, 30, QDate(2026, 10, 2), 203);      // a receipt on an expense category
    // Each expense is ten times its day: 200, 100, 200 and 100, or 600 in all. The two February
    // dates lie on either side of the 15th, so the custom span has to put them in different
    // columns.
    for (const QDate &d : {QDate(2026, 1, 20), QDate(2026, 2, 10), QDate(2026, 2, 20), QDate(2026, 3, 10)})
        lancCat(1, 10 * d.day(), d, 203);
}

void tst_TRelPlanContaConsFrm::cleanupTestCase()
{
    Relogio::Soltar();
    fx.fecharTudo();
}

void tst_TRelPlanContaConsFrm::init()
{
    fx.janela = std::make_unique<QWidget>();
    fx.janela->resize(1100, 700);
    auto *lay = new QVBoxLayout(fx.janela.get());
    lay->setContentsMargins(0, 0, 0, 0);
    frame = new TRelPlanContaConsFrm(fx.janela.get(), fx.janela.get());
    lay->addWidget(frame);
    fx.janela->show();
    frame->Open();
    frame->ShowFrame();
}

void tst_TRelPlanContaConsFrm::cleanup()
{
    if (frame)
        frame->CloseFrame();
    frame = nullptr;
    fx.janela.reset();
}

// Writes the entry to m_banco and then sets its category by SQL. Nothing stops a receipt from
// going to an expense category, which the "Lazer" entry of 30 relies on.
int tst_TRelPlanContaConsFrm::lancCat(int aTipo, double aValor, const QDate &aData, int aCat)
{
    NovoLanc l;
    l.conta = m_banco;
    l.tipo = aTipo;
    l.valor = aValor;
    l.data = aData;
    const int id = fx.lanc(l);
    ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"),
                       {{QStringLiteral("c"), aCat}, {QStringLiteral("id"), id}});
    return id;
}

QStringList tst_TRelPlanContaConsFrm::legendas() const
{
    QStringList r;
    const QAbstractItemModel *m = frame->grdPCCons->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        // c is the position on screen and logicalIndex turns it into the model's column, so the
        // captions come out in the order the user sees even if columns were moved.
        const int f = frame->grdPCCons->horizontalHeader()->logicalIndex(c);
        if (frame->grdPCCons->isColumnHidden(f))
            continue;
        const QString t = m->headerData(f, Qt::Horizontal).toString();
        if (t != QStringLiteral("Categoria") && t != QStringLiteral("Total"))
            r << t;
    }
    return r;
}

// Finds the first row whose trimmed name matches and returns the cell as formatted text, so
// expected values look like "(150,00)". Both fields are resolved to indexes once, before the loop.
QString tst_TRelPlanContaConsFrm::celula(const QString &aNome, const QString &aCampo) const
{
    TDataSet &t = *frame->mtbPCCons;
    const int nome = t.fieldByName(QStringLiteral("PlanContaStr")).index();
    const int campo = t.fieldByName(aCampo).index();
    for (int r = 0; r < t.recordCount(); ++r)
        if (t.displayTextAt(r, nome).trimmed() == aNome)
            return t.displayTextAt(r, campo);
    // A text of its own keeps a missing row apart from a row whose cell is empty, such as the
    // heading "Receita".
    return QStringLiteral("sem linha");
}

// In these rows the captions carry the year when a month lies outside 2026: "dez/25" brings it to
// all twelve, while "set", "out", "nov" go without. "Ano atual" includes December although the
// clock stands at the 14th.
void tst_TRelPlanContaConsFrm::legendasPorPeriodo_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QString>("filtro");
    QTest::addRow("Últimos 3 meses") << "bt3" << QStringList{"set", "out", "nov"}
                                     << "Últimos 3 meses, de 01/09/2026 até 30/11/2026";
    QTest::addRow("Últimos 12 meses") << "bt12"
                                      << QStringList{"dez/25", "jan/26", "fev/26", "mar/26", "abr/26", "mai/26",
                                                     "jun/26", "jul/26", "ago/26", "set/26", "out/26", "nov/26"}
                                      << "Últimos 12 meses, de 01/12/2025 até 30/11/2026";
    QTest::addRow("Ano anterior") << "btAnoAnterior"
                                  << QStringList{"jan/25", "fev/25", "mar/25", "abr/25", "mai/25", "jun/25", "jul/25",
                                                 "ago/25", "set/25", "out/25", "nov/25", "dez/25"}
                                  << "Ano anterior, de 01/01/2025 até 31/12/2025";
    QTest::addRow("Ano atual") << "btAnoAtual"
                               << QStringList{"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out",
                                              "nov", "dez"}
                               << "Ano atual, de 01/01/2026 até 31/12/2026";
}

void tst_TRelPlanContaConsFrm::legendasPorPeriodo()
{
    QFETCH(QString, botao);
    QFETCH(QStringList, esperadas);
    QFETCH(QString, filtro);
    // Opened on "Últimos 6 meses".
    QCOMPARE(frame->BotaoPeriodo(), frame->bt6);
    // Checked before the click, since the button replaces the six opening columns.
    QCOMPARE(frame->Colunas(), 6);
    QCOMPARE(frame->lbTitulo->text(), QStringLiteral("Receitas e Despesas por Categoria"));
    clicar(frame->findChild<TznButton *>(botao));
    QCOMPARE(legendas(), esperadas);
    QCOMPARE(frame->FilterText(), filtro);
    QCOMPARE(frame->lbSubTitulo->text(), filtro);
    if (botao == QStringLiteral("btAnoAtual")) {
        // The month to come holds 0.
        QCOMPARE(celula(QStringLiteral("Salário"), QStringLiteral("Valor_12")), QStringLiteral("0,00"));
        // Valor_n counts from the first month of the period: September is Valor_9 here, but
        // Valor_1 under "Últimos 3 meses".
        QCOMPARE(celula(QStringLiteral("Salário"), QStringLiteral("Valor_9")), QStringLiteral("1.000,00"));
    }
}

void tst_TRelPlanContaConsFrm::receitaEmDespesaESaldoAnterior()
{
    clicar(frame->bt3);
    // The receipt of 30 on "Lazer" has a row of its own in October and is not set against the
    // category's expenses, so "Lazer" itself stays at 0,00.
    QCOMPARE(celula(QStringLiteral("(Receitas em Despesas)"), QStringLiteral("Valor_2")), QStringLiteral("30,00"));
    QCOMPARE(celula(QStringLiteral("Lazer"), QStringLiteral("Valor_2")), QStringLiteral("0,00"));
    // "Casa" has no entry of its own; the 150 comes up from its child "Luz".
    QCOMPARE(celula(QStringLiteral("Casa"), QStringLiteral("Valor_1")), QStringLiteral("(150,00)"));
    QCOMPARE(celula(QStringLiteral("Receita"), QStringLiteral("Valor_1")), QString());
    // "Mostrar Saldo Anterior" is on: the balance up to 31/08 (5,000 less 600 of expenses).
    const QString comSaldo = QStringLiteral("Acumulado | ant: 4.400,00");
    // 4,400 + 1,000 - 150 = 5,250 at the end of September. The previous balance is also part of
    // the row's name, so the name changes when the box is cleared.
    QCOMPARE(celula(comSaldo, QStringLiteral("Valor_1")), QStringLiteral("5.250,00"));
    frame->chUsarSaldoCt->setChecked(false);
    QCOMPARE(celula(QStringLiteral("Acumulado"), QStringLiteral("Valor_1")), QStringLiteral("850,00"));
    // 1,000 + 200 + 30 - 150 = 1,080 over the three months. The cross row's receipt counts here.
    QCOMPARE(celula(QStringLiteral("Resultado Final"), QStringLiteral("Total")), QStringLiteral("1.080,00"));
    // The rows' heights: 26, and 30 for the last two.
    const int ultima = frame->mtbPCCons->recordCount() - 1;
    QCOMPARE(frame->grdPCCons->rowHeight(0), 26);
    QCOMPARE(frame->grdPCCons->rowHeight(ultima), 30);
}

void tst_TRelPlanContaConsFrm::ocultarZerados()
{
    clicar(frame->bt3);
    const int antes = frame->mtbPCCons->recordCount();
    clicar(frame->btOcultarZerados);
    QVERIFY(frame->mtbPCCons->recordCount() < antes);
    QVERIFY(!frame->btOcultarZerados->isEnabled());
    // celula serves as an existence test here: any answer but "sem linha" means the row is still
    // there, whatever IsTotal holds.
    for (const char *fica : {"Total Receita", "Total Despesa", "Resultado Final", "Salário", "Luz"})
        QVERIFY2(celula(QString::fromUtf8(fica), QStringLiteral("IsTotal")) != QStringLiteral("sem linha"), fica);
    QCOMPARE(celula(QStringLiteral("Receita"), QStringLiteral("IsTotal")), QStringLiteral("sem linha"));
    QCOMPARE(celula(QStringLiteral("Vendas"), QStringLiteral("Valor_2")), QStringLiteral("200,00"));
    // Its expenses fall between January and March and its October receipt is counted in the cross
    // row, so "Lazer" has nothing left in these three months.
    QCOMPARE(celula(QStringLiteral("Lazer"), QStringLiteral("IsTotal")), QStringLiteral("sem linha"));
    // The next load brings everything back.
    clicar(frame->bt6);
    QVERIFY(frame->btOcultarZerados->isEnabled());
}

void tst_TRelPlanContaConsFrm::periodoPersonalizado()
{
    // The first callable opens the pop-up and the second works inside it while it is open. Both
    // dates must be set before btAplicar is clicked.
    QVERIFY(DriveModal([&] { clicar(frame->btFiltroPersonalizado); },
                       [](QWidget *d) {
                           kittest::Find<QCalendarWidget>(d, QStringLiteral("calDataDe"))->setSelectedDate(QDate(2026, 1, 15));
                           kittest::Find<QCalendarWidget>(d, QStringLiteral("calDataAte"))->setSelectedDate(QDate(2026, 3, 14));
                           QTest::mouseClick(kittest::Find<TznButton>(d, QStringLiteral("btAplicar")), Qt::LeftButton);
                       }));
    QCOMPARE(frame->BotaoPeriodo(), frame->btFiltroPersonalizado);
    QCOMPARE(frame->FilterText(), QStringLiteral("De 15/01/2026 até 14/03/2026"));
    QCOMPARE(legendas(), (QStringList{QStringLiteral("jan"), QStringLiteral("fev")}));
    // Columns run from the 15th to the 14th and take the name of the month they start in. "jan"
    // covers 15/01 to 14/02, 200 + 100, and "fev" covers 15/02 to 14/03, again 200 + 100.
    QCOMPARE(celula(QStringLiteral("Lazer"), QStringLiteral("Valor_1")), QStringLiteral("(300,00)"));
    QCOMPARE(celula(QStringLiteral("Lazer"), QStringLiteral("Valor_2")), QStringLiteral("(300,00)"));
    QCOMPARE(celula(QStringLiteral("Lazer"), QStringLiteral("Total")), QStringLiteral("(600,00)"));
}

void tst_TRelPlanContaConsFrm::periodoLongoRecusado()
{
    clicar(frame->bt3);
    const QString antes = frame->FilterText();
    // Must exist before the pop-up opens, because the limit message appears during the click on
    // btAplicar and needs its answer ready.
    KitTestResponder user;
    user.Ok(QStringLiteral("O intervalo máximo permitido é de 12 meses."));
    QVERIFY(DriveModal([&] { clicar(frame->btFiltroPersonalizado); },
                       [](QWidget *d) {
                           kittest::Find<QCalendarWidget>(d, QStringLiteral("calDataDe"))->setSelectedDate(QDate(2025, 1, 1));
                           // January 2025 to March 2026 is 15 months, three over the limit.
                           kittest::Find<QCalendarWidget>(d, QStringLiteral("calDataAte"))->setSelectedDate(QDate(2026, 3, 31));
                           QTest::mouseClick(kittest::Find<TznButton>(d, QStringLiteral("btAplicar")), Qt::LeftButton);
                           QCoreApplication::processEvents();
                           // The refusal keeps the pop-up open so the dates can be corrected,
                           // which is why it has to be left through btCancelar.
                           QVERIFY(d->isVisible());
                           QTest::mouseClick(kittest::Find<TznButton>(d, QStringLiteral("btCancelar")), Qt::LeftButton);
                       }));
    QCOMPARE(user.Requests().size(), 1);
    QVERIFY(user.Last().text.startsWith(QStringLiteral("O intervalo máximo permitido é de 12 meses.")));
    // After the cancel the old period must be whole again: the pressed button, the filter text and
    // the three columns.
    QCOMPARE(frame->BotaoPeriodo(), frame->bt3);
    QVERIFY(frame->bt3->Down());
    QVERIFY(!frame->btFiltroPersonalizado->Down());
    QCOMPARE(frame->FilterText(), antes);
    QCOMPARE(frame->Colunas(), 3);
}

void tst_TRelPlanContaConsFrm::fixarTotal()
{
    // Narrowed so that twelve months cannot fit.
    fx.janela->resize(700, 500);
    clicar(frame->bt12);
    QCoreApplication::processEvents();
    kit::BandedTableView *g = frame->grdPCCons;
    QTableView *direita = g->FixedRightView();
    QVERIFY(g->FixedLeftView()->isVisible());   // the names stay at the left
    QVERIFY(!direita->isVisible());
    // Without room to scroll, the positions in the loop below would all be 0 and prove nothing
    // about pinning.
    QVERIFY(g->horizontalScrollBar()->maximum() > 0);
    clicar(frame->btFixarTotal);
    // Lets pending layout and paint events finish before visibility and geometry are read.
    QCoreApplication::processEvents();
    QVERIFY(frame->btFixarTotal->Down());
    QVERIFY(direita->isVisible());
    const int borda = g->viewport()->geometry().right();
    // At the start, middle and end of the scroll range, the pinned total must stay against the
    // right edge of the viewport while the months move beneath it.
    for (int v : {0, g->horizontalScrollBar()->maximum() / 2, g->horizontalScrollBar()->maximum()}) {
        g->horizontalScrollBar()->setValue(v);
        QCoreApplication::processEvents();
        QCOMPARE(direita->geometry().right(), borda);
    }
    // The same button works as a toggle, so a second click releases the column.
    clicar(frame->btFixarTotal);
    QCoreApplication::processEvents();
    QVERIFY(!direita->isVisible());
}

void tst_TRelPlanContaConsFrm::pdfComNomesRecuadosEMeses()
{
    clicar(frame->bt3);
    const QString texto = fx.pdf(frame);
    for (const char *t : {"Receitas e Despesas por Categoria", "Últimos 3 meses, de 01/09/2026 até 30/11/2026", "set",
                          "out", "nov", "Resultado Final", "(Receitas em Despesas)", "Total Despesa"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
    // Laid out as printed, a child's name starts further right than its parent's.
    const QString layout = pdfteste::Texto(fx.root->filePath(QStringLiteral("relatorio.pdf")), {QStringLiteral("-layout")});
    // Returns the character position of the first line that begins with the name, ignoring leading
    // spaces; a name in the middle of a line does not count. A missing child gives -1 and fails
    // the comparison.
    auto coluna = [&layout](const QString &aNome) {
        for (const QString &l : layout.split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(aNome))
                return int(l.indexOf(aNome));
        return -1;
    };
    // "Total Receita" stands at the outer level, "Extras" one step in and "Vendas" two, so two
    // comparisons cover both steps.
    QVERIFY(coluna(QStringLiteral("Extras")) > coluna(QStringLiteral("Total Receita")));
    QVERIFY(coluna(QStringLiteral("Vendas")) > coluna(QStringLiteral("Extras")));
}

QTEST_MAIN(tst_TRelPlanContaConsFrm)
#include "tst_TRelPlanContaConsFrm.moc"
