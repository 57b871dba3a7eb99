// "Receitas x Despesas" offscreen on a real data file with the clock fixed, hosted as the
// report centre hosts it: the opening state, the bucket headers per interval, a day of
// expenses only (receipts 0, negative result in red), the "Total" row and columns,
// transfers on and off, the column chart and the PDF of each mode.

#include "reports/ui/RelatoriosContasFixture.h"

#include "kit/TznButton.h"
#include "reports/TModeloPivo.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TGradePivo.h"
#include "reports/ui/TRecVsDespFrm.h"

#include <QCheckBox>
#include <QAbstractBarSeries>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

namespace {

// One set of entries, written once in initTestCase, serves all the tests, which only read it; each
// shows the report anew through fx.mostrar and changes the interval, the transfers or the mode on
// that frame. Results are read from the pivot model, with grupos() for the headers and linha() to
// find a row. Expected dates and totals all hang on this fixed day and on the seeded entries, so
// changing either shifts them in several tests.
const QDate Hoje(2024, 3, 20);   // a Wednesday

// The date groups from left to right. Each group takes three columns, hence the step of 3 from the
// first column after the row headings; of "26/02/2024\nReceitas" only the part before the line
// break is kept.
QStringList grupos(const TModeloPivo *m)
{
    QStringList r;
    const int n = m->columnCount();
    for (int c = m->ColunasCabecalho(); c < n; c += 3)
        r << m->headerData(c, Qt::Horizontal).toString().section(QLatin1Char('\n'), 0, 0);
    return r;
}

// First row whose key contains aTexto or whose first cell equals it, or -1 when there is none; the
// opening test relies on the -1 to show that the card has no row.
int linha(const TModeloPivo *m, const QString &aTexto)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->ChaveLinha(r).contains(aTexto) || m->index(r, 0).data().toString() == aTexto)
            return r;
    return -1;
}

} // namespace

class tst_TRecVsDespFrm : public QObject
{
    Q_OBJECT
    RelatoriosContasFixture fx;
    int m_corrente = 0, m_poupanca = 0, m_cartao = 0;

private slots:
    void initTestCase()
    {
        // A skip here skips every test of the class.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(fx.abrirTudo());
        Relogio::Fixar(Hoje);
        fx.limpar();
        m_corrente = fx.conta({QStringLiteral("Banco do Povo"), 1});
        m_poupanca = fx.conta({QStringLiteral("Poupança Casa"), 3});
        m_cartao = fx.conta({QStringLiteral("Cartão Azul"), 2, 3000, 10, 3});
        fx.receita(m_corrente, 1000, QDate(2024, 3, 4));
        fx.receita(m_corrente, -250, QDate(2024, 3, 13));   // a day of expenses only
        fx.receita(m_poupanca, 300, QDate(2024, 2, 26));
        // The card's only entry: were the card among the chosen accounts, the grand total would be
        // 960 instead of 1.050.
        fx.receita(m_cartao, -90, QDate(2024, 3, 5));
        // 100 moved from the current account to the savings account on 14/03, a day with no other
        // entry, so it is noticed as soon as transfers are counted.
        NovoLanc t;
        t.conta = m_corrente;
        t.contaTransf = m_poupanca;
        t.tipo = 2;
        t.valor = 100;
        t.data = QDate(2024, 3, 14);
        t.transferencia = 1;
        fx.lanc(t);
    }
    void cleanupTestCase()
    {
        Relogio::Soltar();
        fx.fecharTudo();
    }

    void abreNosUltimos30DiasSemanal();
    void cabecalhosPorIntervalo_data();
    void cabecalhosPorIntervalo();
    void diaSoDeDespesasETotais();
    void transferenciasLigadas();
    void graficoEPdf();
};

void tst_TRecVsDespFrm::abreNosUltimos30DiasSemanal()
{
    auto *f = fx.mostrar<TRecVsDespFrm>(13);
    QCOMPARE(f->ReportId(), 13);
    QCOMPARE(f->lbTitulo->text(), QStringLiteral("Receitas x Despesas"));
    // 20/03 less 30 days is 19/02, as February has 29 days in 2024.
    QCOMPARE(f->FilterText(), QStringLiteral("Últimos 30 dias, desde 19/02/2024"));
    QVERIFY(f->bt30->Down());
    QVERIFY(f->btHoje);
    QCOMPARE(f->cbIntervalo->currentText(), QStringLiteral("Semanal"));
    QVERIFY(!f->chUsarTransf->isChecked());
    QVERIFY(!f->ContasEscolhidas().contains(m_cartao));
    QVERIFY(!f->IsPortrait());
    const TModeloPivo *m = f->pvtRecVsDesp;
    // Weeks are named by their Monday: the entry of 13/03 falls under 11/03. The weeks of 19/02
    // and 18/03 lie in the period but have no entries, and get no group.
    QCOMPARE(grupos(m), (QStringList{"26/02/2024", "04/03/2024", "11/03/2024", "Total"}));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("26/02/2024\nReceitas"));
    QVERIFY(linha(m, QStringLiteral("Cartão Azul")) < 0);
}

void tst_TRecVsDespFrm::cabecalhosPorIntervalo_data()
{
    // Weekly is left out here because the opening test covers it.
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QStringList>("colunas");
    // Days without counted entries get no group: 05/03 has only the card's expense and 14/03 only
    // the transfer, and both are left out by default.
    QTest::addRow("diário") << 0 << QStringList{"26/02/2024", "04/03/2024", "13/03/2024", "Total"};
    QTest::addRow("mensal") << 2 << QStringList{"fevereiro/2024", "março/2024", "Total"};
    QTest::addRow("anual") << 3 << QStringList{"2024", "Total"};
}

void tst_TRecVsDespFrm::cabecalhosPorIntervalo()
{
    QFETCH(int, intervalo);
    QFETCH(QStringList, colunas);
    auto *f = fx.mostrar<TRecVsDespFrm>(13);
    // setCurrentIndex emits its change signal for calls from code too, so this takes the path of a
    // user's choice. The model is read straight after, so it must be rebuilt before the call
    // returns.
    f->cbIntervalo->setCurrentIndex(intervalo);
    QCOMPARE(grupos(f->pvtRecVsDesp), colunas);
}

void tst_TRecVsDespFrm::diaSoDeDespesasETotais()
{
    auto *f = fx.mostrar<TRecVsDespFrm>(13);
    f->cbIntervalo->setCurrentIndex(0);
    const TModeloPivo *m = f->pvtRecVsDesp;
    const int corrente = linha(m, QStringLiteral("Banco do Povo"));
    // 13/03 is the third group: receipts 0, expenses and the result negative, in red.
    const int col = m->ColunasCabecalho() + 2 * 3;
    // Within a group the offsets are 0 for receipts, 1 for expenses and 2 for the result. With two
    // heading columns, col is 2 + 2 * 3 = 8.
    QCOMPARE(m->index(corrente, col).data().toString(), QStringLiteral("0,00"));
    QCOMPARE(m->index(corrente, col + 1).data().toString(), QStringLiteral("(250,00)"));
    QCOMPARE(m->index(corrente, col + 2).data().toString(), QStringLiteral("(250,00)"));
    QCOMPARE(m->index(corrente, col + 2).data(Qt::ForegroundRole).value<QColor>(), QColor(185, 0, 0));
    const int total = linha(m, QStringLiteral("Total"));
    QCOMPARE(total, m->rowCount() - 1);
    // 1000 - 250 + 300 = 1050: the card and the transfer are not in it.
    QCOMPARE(m->index(total, m->columnCount() - 1).data().toString(), QStringLiteral("1.050,00"));
    QCOMPARE(m->headerData(m->columnCount() - 1, Qt::Horizontal).toString(), QStringLiteral("Total\nSaldo"));
}

void tst_TRecVsDespFrm::transferenciasLigadas()
{
    auto *f = fx.mostrar<TRecVsDespFrm>(13);
    f->cbIntervalo->setCurrentIndex(2);
    const TModeloPivo *m = f->pvtRecVsDesp;
    // Taken once and used after the transfers are switched on. That holds in the monthly view,
    // where 14/03 falls in a March group that already exists; by day the transfer could add a
    // group and move the last column.
    const int ultima = m->columnCount() - 1;
    QCOMPARE(m->index(linha(m, QStringLiteral("Poupança Casa")), ultima).data().toString(), QStringLiteral("300,00"));
    f->chUsarTransf->setChecked(true);
    // The savings account gains the 100 (300 + 100) and the current account loses it (1000 - 250 -
    // 100 = 650), so the total stays at 1.050.
    QCOMPARE(m->index(linha(m, QStringLiteral("Poupança Casa")), ultima).data().toString(), QStringLiteral("400,00"));
    QCOMPARE(m->index(linha(m, QStringLiteral("Banco do Povo")), ultima).data().toString(), QStringLiteral("650,00"));
    QCOMPARE(m->index(linha(m, QStringLiteral("Total")), ultima).data().toString(), QStringLiteral("1.050,00"));
}

void tst_TRecVsDespFrm::graficoEPdf()
{
    auto *f = fx.mostrar<TRecVsDespFrm>(13);
    QString texto = fx.pdf(f);
    for (const QString &esperado : {QStringLiteral("Receitas x Despesas"), QStringLiteral("Últimos 30 dias, desde 19/02/2024"),
                                    QStringLiteral("Banco do Povo"), QStringLiteral("Total")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" not in:\n") + texto));
    QTest::mouseClick(f->btGrafico, Qt::LeftButton);
    QCOMPARE(f->GetDxConponent(), f->chvRecVsDesp);
    QCOMPARE(f->chvRecVsDesp->chart()->series().size(), 1);
    auto *barras = qobject_cast<QAbstractBarSeries *>(f->chvRecVsDesp->chart()->series().first());
    QVERIFY(barras);
    // count() gives the bar sets of the series, not the weeks; the weeks are the categories
    // checked next, without the table's "Total" group.
    QCOMPARE(barras->count(), 3);
    QCOMPARE(f->chvRecVsDesp->Categorias(), (QStringList{"26/02/2024", "04/03/2024", "11/03/2024"}));
    texto = fx.pdf(f);
    // Only the title and the period are looked for; the account names and "Total" belong to the
    // table's PDF above.
    for (const QString &esperado : {QStringLiteral("Receitas x Despesas"), QStringLiteral("Últimos 30 dias, desde 19/02/2024")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" not in:\n") + texto));
}

QTEST_MAIN(tst_TRecVsDespFrm)
#include "tst_TRecVsDespFrm.moc"
