// "Histórico de Saldo" offscreen on a real data file with the clock fixed, hosted as the
// report centre hosts it: the points and their headers per interval, the filter text, the
// period total row, cents on and off, negative cells in red, change events ignored while
// opening, the line chart and the PDF.

#include "reports/ui/RelatoriosContasFixture.h"

#include "kit/TznButton.h"
#include "reports/TModeloPivo.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TGradePivo.h"
#include "reports/ui/TSaldoNoTempoRelFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

namespace {

// The weekday matters to the weekly interval, whose points fall on Mondays: 18 March is the Monday
// of this week and 11 March the one before.
const QDate Hoje(2024, 3, 20);   // a Wednesday

// The first two headers are the row fields, account type and account, so callers that want only
// the dates drop them with mid(2).
QStringList cabecalhos(const TModeloPivo *m)
{
    QStringList r;
    for (int c = 0; c < m->columnCount(); ++c)
        r << m->headerData(c, Qt::Horizontal).toString();
    return r;
}

// The row of an account, or of the caption in the first column.
int linha(const TModeloPivo *m, const QString &aTexto)
{
    // Looks in the row key first, then at the text of the first column, which is how the total row
    // is found. The first match wins and -1 means that there is none.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->ChaveLinha(r).contains(aTexto) || m->index(r, 0).data().toString() == aTexto)
            return r;
    return -1;
}

} // namespace

class tst_TSaldoNoTempoRelFrm : public QObject
{
    Q_OBJECT
    RelatoriosContasFixture fx;
    // Filled once in initTestCase(). The tests share these accounts and entries, so none of them
    // may change the data; each one opens its own frame.
    int m_corrente = 0, m_poupanca = 0, m_carteira = 0;

private slots:
    void initTestCase()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(fx.abrirTudo());
        Relogio::Fixar(Hoje);
        fx.limpar();
        m_corrente = fx.conta({QStringLiteral("Banco do Povo"), 1});
        m_poupanca = fx.conta({QStringLiteral("Poupança Casa"), 3});
        m_carteira = fx.conta({QStringLiteral("Carteira"), 0});
        fx.conta({QStringLiteral("Cartão Azul"), 2, 3000, 10, 3});
        // The January and February entries fall before the default seven days and form the opening
        // balance of 2000. The two March ones, on the 15th and the 18th, make the balance move
        // inside the period.
        fx.receita(m_corrente, 1200, QDate(2024, 1, 10));
        fx.receita(m_corrente, -300.25, QDate(2024, 3, 15));
        fx.receita(m_poupanca, 800, QDate(2024, 2, 5));
        fx.receita(m_carteira, -50, QDate(2024, 3, 18));
    }
    void cleanupTestCase()
    {
        Relogio::Soltar();
        fx.fecharTudo();
    }

    void abreDiarioNosUltimos7Dias();
    void intervalos_data();
    void intervalos();
    void centavosENegativosEmVermelho();
    void eventosIgnoradosAoAbrir();
    void graficoUmaLinhaPorConta();
    void pdfComTituloFiltroELinhas();
};

void tst_TSaldoNoTempoRelFrm::abreDiarioNosUltimos7Dias()
{
    auto *f = fx.mostrar<TSaldoNoTempoRelFrm>(1);
    QCOMPARE(f->ReportId(), 1);
    QCOMPARE(f->lbTitulo->text(), QStringLiteral("Histórico de Saldo"));
    QCOMPARE(f->lbSubTitulo->text(), QStringLiteral("Últimos 7 dias, desde 13/03/2024"));
    QVERIFY(!f->IsPortrait());
    QVERIFY(f->bt7->Down());
    // All accounts here use the same currency, so there is none to choose.
    QVERIFY(!f->lkpMoeda->isVisible());
    QCOMPARE(f->GetDxConponent(), f->grdSaldoNoTempo);
    const TModeloPivo *m = f->pvtSaldoNoTempo;
    // Both ends of the period are shown: seven days back from the 20th give eight dates. After the
    // two row fields, column 2 is 13 March, column 4 is 15 March and column 9 is 20 March.
    QCOMPARE(cabecalhos(m), (QStringList{"Tipo de Conta", "Conta", "13/03/2024", "14/03/2024", "15/03/2024", "16/03/2024",
                                         "17/03/2024", "18/03/2024", "19/03/2024", "20/03/2024"}));
    // Three accounts (the card is not chosen at opening) and the period's total row.
    QCOMPARE(m->rowCount(), 4);
    const int total = linha(m, QStringLiteral("Saldo do período"));
    QCOMPARE(total, 3);
    // The total starts at 1200 + 800 = 2000 and ends at 2000 - 300.25 - 50 = 1649.75. Cells hold
    // the balance reached on that date, not the movement of the day.
    QCOMPARE(m->index(total, 2).data().toString(), QStringLiteral("2.000,00"));
    QCOMPARE(m->index(total, 9).data().toString(), QStringLiteral("1.649,75"));
    const int corrente = linha(m, QStringLiteral("Banco do Povo"));
    // On the 15th the expense of that same day is already included: 1200 - 300.25 = 899.75.
    QCOMPARE(m->index(corrente, 4).data().toString(), QStringLiteral("899,75"));
    // Pressing the pressed period again keeps it.
    QTest::mouseClick(f->bt7, Qt::LeftButton);
    QVERIFY(f->bt7->Down());
    QCOMPARE(f->FilterText(), QStringLiteral("Últimos 7 dias, desde 13/03/2024"));
}

// The interval is the index in the combo box: 0 daily, 1 weekly, 2 monthly, 3 quarterly. The
// period is the object name of the button to press. For the daily row only the first date is
// listed, and the test checks the number of columns instead.
void tst_TSaldoNoTempoRelFrm::intervalos_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("colunas");
    // The first point is the Monday of the week that holds 13 March, so it lies before the start
    // of the period named in the filter.
    QTest::addRow("semanal: segundas") << "bt7" << 1 << "Últimos 7 dias, desde 13/03/2024"
                                       << QStringList{"11/03/2024", "18/03/2024"};
    // 60 days make one whole month of 30.4375 days: two points.
    QTest::addRow("mensal: mmmm/yyyy") << "bt60" << 2 << "Últimos 60 dias, desde 20/01/2024"
                                       << QStringList{"janeiro/2024", "fevereiro/2024"};
    // An interval with no points is a valid result: the table keeps its row fields but has no date
    // columns, and the chart has no categories.
    QTest::addRow("trimestral no mês atual: nenhum") << "btMes" << 3 << "Mês atual" << QStringList{};
    QTest::addRow("diário, 30 dias") << "bt30" << 0 << "Últimos 30 dias, desde 19/02/2024"
                                     << QStringList{"19/02/2024"};
}

void tst_TSaldoNoTempoRelFrm::intervalos()
{
    QFETCH(QString, periodo);
    QFETCH(int, intervalo);
    QFETCH(QString, filtro);
    QFETCH(QStringList, colunas);
    auto *f = fx.mostrar<TSaldoNoTempoRelFrm>(1);
    f->cbIntervalo->setCurrentIndex(intervalo);
    // Found by object name, so the buttons must keep names equal to those in the data rows. For
    // "bt7", already pressed on opening, the click changes nothing and the new interval alone must
    // have rebuilt the table.
    QTest::mouseClick(f->findChild<TznButton *>(periodo), Qt::LeftButton);
    QCOMPARE(f->FilterText(), filtro);
    const QStringList todas = cabecalhos(f->pvtSaldoNoTempo).mid(2);
    if (intervalo == 0) {
        // 19 February to 20 March with both ends is 31 dates, since February 2024 has 29 days.
        QCOMPARE(todas.size(), 31);
        QCOMPARE(todas.first(), colunas.first());
    } else {
        QCOMPARE(todas, colunas);
    }
    // Table and chart must show the same points in the same order, whatever the interval,
    // including none.
    QCOMPARE(f->chvSaldoNoTempo->Categorias(), todas);
}

void tst_TSaldoNoTempoRelFrm::centavosENegativosEmVermelho()
{
    auto *f = fx.mostrar<TSaldoNoTempoRelFrm>(1);
    const TModeloPivo *m = f->pvtSaldoNoTempo;
    const int carteira = linha(m, QStringLiteral("Carteira"));
    // This index is read again after the cents are switched off, so the wallet must keep its row
    // and column when the format changes.
    const QModelIndex negativo = m->index(carteira, 9);
    QCOMPARE(negativo.data().toString(), QStringLiteral("(50,00)"));
    QCOMPARE(negativo.data(Qt::ForegroundRole).value<QColor>(), QColor(185, 0, 0));
    // A positive cell returns no colour at all, which leaves the choice to the view's palette; red
    // is set for negatives only.
    QVERIFY(!m->index(linha(m, QStringLiteral("Banco do Povo")), 9).data(Qt::ForegroundRole).isValid());
    f->chCentavos->setChecked(false);
    QCOMPARE(negativo.data().toString(), QStringLiteral("(50)"));
    // Without cents the amount is rounded, not cut: 899.75 shows as 900.
    QCOMPARE(m->index(linha(m, QStringLiteral("Banco do Povo")), 9).data().toString(), QStringLiteral("900"));
    // The format is also set on the data set's field. The part after the semicolon is for
    // negatives and puts them in parentheses.
    QCOMPARE(f->mtbSaldoNoTempo->fieldByName(QStringLiteral("SaldoAtual")).displayFormat(),
             QStringLiteral("#,#,#,#,#,0;(#,#,#,#,#,0)"));
}

// Builds the frame by hand instead of using mostrar(), to stop between OpenReport() and
// ShowFrame(), the stretch in which Opening() is true and change events must not reload anything.
void tst_TSaldoNoTempoRelFrm::eventosIgnoradosAoAbrir()
{
    fx.janela = std::make_unique<QWidget>();
    auto *lay = new QVBoxLayout(fx.janela.get());
    auto *f = new TSaldoNoTempoRelFrm(fx.janela.get(), fx.janela.get());
    lay->addWidget(f);
    f->OpenReport(1);
    QVERIFY(f->Opening());
    f->cbIntervalo->setCurrentIndex(2);
    f->chCentavos->setChecked(false);
    // Still the daily table with cents the opening loaded.
    QCOMPARE(f->pvtSaldoNoTempo->columnCount(), 10);
    QCOMPARE(f->pvtSaldoNoTempo->index(0, 2).data().toString().contains(QLatin1Char(',')), true);
    f->ShowFrame();
    QVERIFY(!f->Opening());
    // The first change after opening does reload, and it reads the controls as they stand, so the
    // monthly interval set earlier takes effect now and a single month remains.
    f->chCentavos->setChecked(true);
    QCOMPARE(cabecalhos(f->pvtSaldoNoTempo).mid(2), (QStringList{"março/2024"}));
}

void tst_TSaldoNoTempoRelFrm::graficoUmaLinhaPorConta()
{
    auto *f = fx.mostrar<TSaldoNoTempoRelFrm>(1);
    QTest::mouseClick(f->btGrafico, Qt::LeftButton);
    QCOMPARE(f->GetDxConponent(), f->chvSaldoNoTempo);
    // One line per account: the table's fourth row, the total of the period, is not drawn.
    QCOMPARE(f->chvSaldoNoTempo->chart()->series().size(), 3);
    QCOMPARE(f->chvSaldoNoTempo->Categorias().size(), 8);
    QTest::mouseClick(f->btRelatorio, Qt::LeftButton);
    QCOMPARE(f->GetDxConponent(), f->grdSaldoNoTempo);
}

void tst_TSaldoNoTempoRelFrm::pdfComTituloFiltroELinhas()
{
    auto *f = fx.mostrar<TSaldoNoTempoRelFrm>(1);
    const QString texto = fx.pdf(f);
    for (const QString &esperado : {QStringLiteral("Histórico de Saldo"), QStringLiteral("Últimos 7 dias, desde 13/03/2024"),
                                    QStringLiteral("Banco do Povo"), QStringLiteral("Poupança Casa"),
                                    QStringLiteral("20/03/2024"), QStringLiteral("Saldo do período"),
                                    QStringLiteral("1.649,75"), QStringLiteral("(50,00)")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" not in:\n") + texto));
    // The page size is read from the file that the pdf() call above wrote, so that call must come
    // first. 842 x 595 points is A4 on its side, in line with IsPortrait() being false.
    QCOMPARE(pdfteste::Tamanho(fx.root->filePath(QStringLiteral("relatorio.pdf"))), QStringLiteral("842 x 595"));
}

QTEST_MAIN(tst_TSaldoNoTempoRelFrm)
#include "tst_TSaldoNoTempoRelFrm.moc"
