// "Maiores Receitas e Despesas" offscreen on a real data file with the clock at 14 December
// 2026, hosted as the report centre hosts it (Open, then ShowFrame): the title and filter
// text per side and period, the list's footer, the pie's pages of 12 slices and the PDF.

#include "reports/ui/RelatoriosContasFixture.h"

#include "data/DataSet.h"
#include "data/TransacaoUnica.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TRelPlanContaCompFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

// Checks the ranking of categories by amount, as a list and as a pie, against totals that can be
// worked out by hand. initTestCase replaces the categories and writes one entry for each of 14
// receipt categories, one expense and one entry from the year before. Each test then gets a new
// frame from init, changes the side, the number of items, the view or the period, and reads the
// result back through linhas or the chart. The tests only read the data, so they can share it
// without putting anything back.
class tst_TRelPlanContaCompFrm : public QObject
{
    Q_OBJECT
    RelatoriosContasFixture fx;
    int m_banco = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void abreNasReceitasDosUltimos6Meses();
    void ladoDespesasEItens();
    void pizzaEmPaginasDe12();
    void periodos_data();
    void periodos();
    void pdfDaLista();

private:
    void lancCat(int aTipo, double aValor, const QDate &aData, int aCat);
    QStringList linhas() const;
    TRelPlanContaCompFrm *frame = nullptr;
};

void tst_TRelPlanContaCompFrm::initTestCase()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    QVERIFY(fx.abrirTudo());
    Relogio::Fixar(QDate(2026, 12, 14));
    fx.limpar();
    // Clears these categories first, so that the rankings contain only the ones inserted below.
    ExecutarComando(QStringLiteral("delete from PLAN_CONTA where ROOT = 2"));
    // Groups the 15 category inserts in one transaction. Confirmar comes before the entries are
    // written, since lancCat points them at these categories.
    TransacaoUnica unidade;
    for (int i = 0; i < 14; ++i)
        ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                       " values (:id, :n, 0, 2, 1, 0)"),
                        {{QStringLiteral("id"), 300 + i}, {QStringLiteral("n"), QStringLiteral("R%1").arg(i + 1, 2, 10, QLatin1Char('0'))}});
    ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                   " values (400, 'Mercado', 1, 2, 2, 0)"));
    unidade.Confirmar();
    fx.categoriasAux->PreparePlanContaCache(false);
    m_banco = fx.conta({QStringLiteral("Banco")});
    // Entry i is worth i * 10 and goes to category 299 + i, so R01 gets 10, R14 gets 140 and the
    // sum is 1,050. All fall in October 2026, inside the 3-month, 6-month and current-year
    // periods.
    for (int i = 1; i <= 14; ++i)
        lancCat(0, i * 10, QDate(2026, 10, i), 299 + i);
    lancCat(1, 75.5, QDate(2026, 11, 3), 400);
    // Goes to R01 and is the single row of "Ano anterior". If another period took it in, R01 would
    // jump to the top with 1,010.
    lancCat(0, 1000, QDate(2025, 3, 3), 300);   // last year
}

void tst_TRelPlanContaCompFrm::cleanupTestCase()
{
    Relogio::Soltar();
    fx.fecharTudo();
}

void tst_TRelPlanContaCompFrm::init()
{
    fx.janela = std::make_unique<QWidget>();
    fx.janela->resize(1000, 700);
    auto *lay = new QVBoxLayout(fx.janela.get());
    lay->setContentsMargins(0, 0, 0, 0);
    frame = new TRelPlanContaCompFrm(fx.janela.get(), fx.janela.get());
    lay->addWidget(frame);
    fx.janela->show();
    frame->Open();
    frame->ShowFrame();
}

void tst_TRelPlanContaCompFrm::cleanup()
{
    if (frame)
        frame->CloseFrame();
    frame = nullptr;
    fx.janela.reset();
}

// Inserts the entry through the fixture, then sets its category by SQL. m_banco must already hold
// the account id.
void tst_TRelPlanContaCompFrm::lancCat(int aTipo, double aValor, const QDate &aData, int aCat)
{
    NovoLanc l;
    l.conta = m_banco;
    l.tipo = aTipo;
    l.valor = aValor;
    l.data = aData;
    const int id = fx.lanc(l);
    ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"),
                    {{QStringLiteral("c"), aCat}, {QStringLiteral("id"), id}});
}

QStringList tst_TRelPlanContaCompFrm::linhas() const
{
    QStringList r;
    kit::GridView *g = frame->grdResRec;
    for (int rec : g->RecordIndexes())
        r << g->Value(rec, QStringLiteral("PlanConta")).toString();
    return r;
}

void tst_TRelPlanContaCompFrm::abreNasReceitasDosUltimos6Meses()
{
    QCOMPARE(frame->BotaoPeriodo(), frame->bt6);
    QCOMPARE(frame->lbTitulo->text(), QStringLiteral("Maiores Receitas"));
    QCOMPARE(frame->FilterText(), QStringLiteral("Últimos 6 meses, de 01/06/2026 até 30/11/2026"));
    QCOMPARE(frame->Title(), QStringLiteral("Maiores Receitas e Despesas"));
    // "(Outros)" (10 + 20 + 30 + 40) takes its place by amount, after the equal R10.
    QStringList esperado;
    // The ten largest are R14 down to R05. The other four add up to 100, which ties with R10, so
    // "(Outros)" is expected straight after it, at index 5.
    for (int i = 14; i >= 5; --i) {
        esperado << QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i == 10)
            esperado << QStringLiteral("(Outros)");
    }
    QCOMPARE(linhas(), esperado);
    kit::GridView *g = frame->grdResRec;
    QCOMPARE(g->FooterText(g->ColumnByFieldName(QStringLiteral("PlanConta"))), QStringLiteral("Total"));
    // The footer includes "(Outros)": 950 for the ten named rows plus 100 gives 1,050.
    QCOMPARE(g->FooterText(g->ColumnByFieldName(QStringLiteral("Total"))), QStringLiteral("1.050,00"));
    QCOMPARE(g->Value(g->RecordIndexes().at(5), QStringLiteral("Total")).toDouble(), 100.0);
    QCOMPARE(frame->GetDxConponent(), static_cast<QWidget *>(g));
}

void tst_TRelPlanContaCompFrm::ladoDespesasEItens()
{
    // Changing the index reloads the report just as a user's choice would: 1 is the expense side
    // and 0 the receipts.
    frame->cbTipoLanc->setCurrentIndex(1);
    QCOMPARE(frame->lbTitulo->text(), QStringLiteral("Maiores Despesas"));
    QCOMPARE(linhas(), QStringList{QStringLiteral("Mercado")});
    kit::GridView *g = frame->grdResRec;
    const auto estilo = g->ContentStyle()(0, g->ColumnByFieldName(QStringLiteral("Total")));
    QVERIFY(estilo.has_value());
    QCOMPARE(estilo->textColor, QColor(185, 0, 0));
    frame->cbTipoLanc->setCurrentIndex(0);
    frame->cbQtdeItens->setCurrentIndex(4);   // "(Todos)"
    // With every category listed there is no remainder to group, so "(Outros)" must disappear.
    QCOMPARE(linhas().size(), 14);
    QVERIFY(!linhas().contains(QStringLiteral("(Outros)")));
}

void tst_TRelPlanContaCompFrm::pizzaEmPaginasDe12()
{
    frame->cbQtdeItens->setCurrentIndex(4);
    QTest::mouseClick(frame->btGrafico, Qt::LeftButton);
    // GetDxConponent follows the view: it returned the grid while the list was showing and returns
    // the chart after this click.
    QCOMPARE(frame->GetDxConponent(), static_cast<QWidget *>(frame->chartRecvsDesp));
    TGrafico *pizza = frame->chartRecvsDesp;
    QCOMPARE(pizza->Titulo(), QStringLiteral("Maiores Receitas"));
    QCOMPARE(pizza->Categorias().size(), 14);
    QCOMPARE(pizza->CategoriasPorPagina(), 12);
    // 14 slices at 12 a page fill one page and leave 2 for the second.
    QCOMPARE(pizza->Paginas(), 2);
    QCOMPARE(pizza->Categorias().constFirst(), QStringLiteral("R14"));
}

void tst_TRelPlanContaCompFrm::periodos_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("linhas");
    QTest::addRow("Últimos 3 meses") << "bt3" << "Últimos 3 meses, de 01/09/2026 até 30/11/2026" << 11;
    QTest::addRow("Ano anterior") << "btAnoAnterior" << "Ano anterior, de 01/01/2025 até 31/12/2025" << 1;
    QTest::addRow("Ano atual") << "btAnoAtual" << "Ano atual, de 01/01/2026 até 31/12/2026" << 11;
}

void tst_TRelPlanContaCompFrm::periodos()
{
    QFETCH(QString, botao);
    QFETCH(QString, filtro);
    QFETCH(int, linhas);
    QTest::mouseClick(frame->findChild<TznButton *>(botao), Qt::LeftButton);
    QCOMPARE(frame->FilterText(), filtro);
    QCOMPARE(frame->lbSubTitulo->text(), filtro);
    // this-> is required because QFETCH declares a local int called linhas, which hides the
    // method.
    QCOMPARE(this->linhas().size(), linhas);
}

void tst_TRelPlanContaCompFrm::pdfDaLista()
{
    const QString texto = fx.pdf(frame);
    for (const char *t : {"Maiores Receitas e Despesas", "Últimos 6 meses", "R14", "(Outros)", "Total", "1.050,00"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
}

QTEST_MAIN(tst_TRelPlanContaCompFrm)
#include "tst_TRelPlanContaCompFrm.moc"
