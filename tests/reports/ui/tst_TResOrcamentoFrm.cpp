// "Resumo Atual" offscreen on a real data file with the clock set to 15 May 2024: the empty
// state, the period list of a budget that crosses a year, a single month shown alone, the
// initial period item, the difference panels and the colours of the results.

#include "reports/ui/PlanejamentoFixture.h"

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "data/DataSet.h"
#include "kit/BandedTableView.h"
#include "kit/TznButton.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TResOrcamentoFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Used twice: init() freezes the clock on this day, and periodoInicial() passes it to
// PeriodoInicial, so the static call and the opened frame are judged against the same today.
const QDate Hoje(2024, 5, 15);
// Account ids that budget items and PLANCONTA_ID refer to. The results depend on the first
// counting as income and the second as expense.
constexpr int Salario = 1001, Aluguel = 1014;

QStringList itens(QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

} // namespace

class tst_TResOrcamentoFrm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void semOrcamento();
    void periodosDeUmOrcamentoQueCruzaOAno();
    void somenteOMes();
    void periodoInicial_data();
    void periodoInicial();
    void receitaExcedenteEResultadoNegativo();

private:
    // Call this only after the budget, items and entries are in the data file, since the tests
    // read what the frame loaded on opening. The window is shown before Open() because isVisible()
    // is true for a child only when its ancestors are shown too; otherwise the visibility checks
    // would mean nothing.
    void abrirFrame()
    {
        janela = std::make_unique<QWidget>();
        janela->resize(1200, 800);
        auto *lay = new QVBoxLayout(janela.get());
        frame = new TResOrcamentoFrm(janela.get(), janela.get());
        lay->addWidget(frame);
        janela->show();
        frame->Open();
        frame->ShowFrame();
    }
    // The bands after the name band with a visible column, by caption.
    QStringList bandasVisiveis()
    {
        QStringList r;
        kit::BandedTableView *g = frame->grdResDetOrc;
        for (int b = 1; b < g->BandCount(); ++b)
            for (int c : g->BandColumns(b))
                if (g->ColumnVisible(c)) {
                    // One visible column is enough to list the band, and the break keeps a band
                    // with several visible columns from appearing twice.
                    r << g->BandCaption(b);
                    break;
                }
        return r;
    }

    std::unique_ptr<PlanejamentoFixture> fx;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<QWidget> janela;
    // Owned by janela through the Qt parent, so it is never deleted here, and cleanup() clears it
    // before the window goes.
    TResOrcamentoFrm *frame = nullptr;
    int banco = -1;
};

void tst_TResOrcamentoFrm::init()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    fx = std::make_unique<PlanejamentoFixture>();
    // Fixed before any frame exists, because the period selected on opening depends on today.
    Relogio::Fixar(Hoje);
    user = std::make_unique<KitTestResponder>();
    // Entries are emptied before the accounts they are booked on. After this the only account is
    // the one created below, so realised amounts come solely from what a test adds.
    fx->d->exec(QStringLiteral("delete from LANCAMENTOS"));
    fx->d->exec(QStringLiteral("delete from CONTA"));
    banco = fx->d->conta(QStringLiteral("Banco"));
}

// The null checks cover a test that ended before abrirFrame() or before the responder was created.
// The frame is closed while its window and the data behind it still exist, and the fixture goes
// last.
void tst_TResOrcamentoFrm::cleanup()
{
    if (frame)
        frame->CloseFrame();
    frame = nullptr;
    janela.reset();
    // A test in this class must not leave a message request behind. QCOMPARE leaves the function
    // on a mismatch, which is why the frame and window are taken down before it.
    if (user)
        QCOMPARE(user->Requests().size(), 0);
    user.reset();
    fx.reset();
}

void tst_TResOrcamentoFrm::semOrcamento()
{
    // A current budget that was made inactive shows the same as none.
    fx->atual(fx->orcamento(QStringLiteral("Antigo"), QDate(2024, 1, 1), 1));
    abrirFrame();
    // Besides checking the empty state, this proves that the window is really shown, so the two
    // "not visible" checks at the end cannot pass merely because everything is hidden.
    QVERIFY(frame->pnSemOrcamento->isVisible());
    QCOMPARE(frame->lbSemOrcamento->text(),
             QStringLiteral("Você ainda não elaborou nenhum Orçamento. Vá para Orçamentos para fazer um novo planejamento."));
    for (QWidget *w : std::initializer_list<QWidget *>{frame->lkpPlanOrc, frame->cbPeriodo, frame->btContas,
                                                       frame->btPlanContas})
        QVERIFY(!w->isEnabled());
    QVERIFY(!frame->chSomenteMes->isVisible());
    QVERIFY(!frame->lbOrcAtual->isVisible());
}

void tst_TResOrcamentoFrm::periodosDeUmOrcamentoQueCruzaOAno()
{
    // A March start makes the twelve months end in February 2025, which gives the "2024 - 2025"
    // caption and the month list that runs over into January.
    const int id = fx->orcamento(QStringLiteral("Safra"), QDate(2024, 3, 1));
    fx->atual(id);
    abrirFrame();
    QVERIFY(!frame->pnSemOrcamento->isVisible());
    QVERIFY(frame->lbOrcAtual->isVisible());
    QCOMPARE(frame->lkpPlanOrc->currentText(), QStringLiteral("Safra"));
    QCOMPARE(frame->lbPeriodoStr->text(), QStringLiteral("2024 - 2025"));
    const QStringList esperado{"Período completo", "  > março / 2024", "  > abril / 2024", "  > maio / 2024",
                               "  > junho / 2024", "  > julho / 2024", "  > agosto / 2024", "  > setembro / 2024",
                               "  > outubro / 2024", "  > novembro / 2024", "  > dezembro / 2024",
                               "  > janeiro / 2025", "  > fevereiro / 2025"};
    QCOMPARE(itens(frame->cbPeriodo), esperado);
    QCOMPARE(frame->cbPeriodo->currentIndex(), 3);  // May holds today
    QVERIFY(frame->chSomenteMes->isVisible());
    // The selected month closes the range rather than standing alone: item 3 is May, so the table
    // runs from the first budget month, March, to May, with one band per month plus "Total".
    QCOMPARE(frame->FilterText(), QStringLiteral("mar/2024 até mai/2024"));
    QCOMPARE(bandasVisiveis(), QStringList({"mar", "abr", "mai", "Total"}));

    // Item 0 is the whole period. With no single month selected there is nothing to show alone, so
    // the check box disappears.
    frame->cbPeriodo->setCurrentIndex(0);
    QVERIFY(!frame->chSomenteMes->isVisible());
    QCOMPARE(frame->FilterText(), QStringLiteral("mar/2024 até fev/2025"));
    QCOMPARE(frame->DataAte().date(), QDate(2025, 2, 28));
    // Twelve month bands plus "Total" make 13, so index 11 is the last month. The captions now
    // carry the year, unlike the plain "mar" of the range that stayed within 2024.
    QCOMPARE(bandasVisiveis().size(), 13);
    QCOMPARE(bandasVisiveis().first(), QStringLiteral("mar/24"));
    QCOMPARE(bandasVisiveis().at(11), QStringLiteral("fev/25"));
}

void tst_TResOrcamentoFrm::somenteOMes()
{
    const int id = fx->orcamento(QStringLiteral("Safra"), QDate(2024, 3, 1));
    fx->item(id, Salario, 100);
    fx->atual(id);
    abrirFrame();
    // With a March start this item is already current on opening; setting it again states the
    // month the test relies on.
    frame->cbPeriodo->setCurrentIndex(3);
    // Moves the start of the range from 1 March to 1 May while the end stays on 31 May, so both
    // dates now bound the same month.
    frame->chSomenteMes->setChecked(true);
    QCOMPARE(frame->FilterText(), QStringLiteral("maio de 2024"));
    QCOMPARE(frame->DataDe().date(), QDate(2024, 5, 1));
    QCOMPARE(frame->DataAte().date(), QDate(2024, 5, 31));
    QCOMPARE(bandasVisiveis(), QStringList({"mai"}));  // and no "Total" band
    QCOMPARE(frame->grdResDetOrc->rowHeight(0), 32);
    QCOMPARE(frame->lbRecOrc->text(), QStringLiteral("100,00"));
    TDataSet &t = fx->orc->mdtResDetOrc;
    t.first();
    // The suffix counts budget months from the start: with March as 1, April is 2 and May is 3. A
    // month outside the range is left null, not zero.
    QVERIFY(t.fieldByName(QStringLiteral("ValorOrc_2")).isNull());
    QCOMPARE(t.fieldByName(QStringLiteral("ValorOrc_3")).asMoney(), Money::fromInt(100));
}

// The item is the budget month that holds 15 May 2024, counted from 1. From July 2023, six months
// to December plus five more give 11. A budget from March 2023 ended in February 2024 and one from
// June 2024 has not begun, so both fall back to item 0, the whole period.
void tst_TResOrcamentoFrm::periodoInicial_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<int>("item");
    QTest::addRow("janeiro") << QDate(2024, 1, 1) << 5;
    QTest::addRow("março") << QDate(2024, 3, 1) << 3;
    QTest::addRow("ano anterior, ainda vigente") << QDate(2023, 7, 1) << 11;
    QTest::addRow("já encerrado") << QDate(2023, 3, 1) << 0;
    QTest::addRow("ainda não começou") << QDate(2024, 6, 1) << 0;
}

void tst_TResOrcamentoFrm::periodoInicial()
{
    QFETCH(QDate, inicio);
    QFETCH(int, item);
    // The rule is checked alone first, then through the combo box of an opened frame, so a failure
    // tells a wrong calculation from a wrong selection.
    QCOMPARE(TResOrcamentoFrm::PeriodoInicial(inicio, Hoje), item);
    fx->atual(fx->orcamento(QStringLiteral("Orçamento"), inicio));
    abrirFrame();
    QCOMPARE(frame->cbPeriodo->currentIndex(), item);
}

void tst_TResOrcamentoFrm::receitaExcedenteEResultadoNegativo()
{
    const int id = fx->orcamento(QStringLiteral("Casa"), QDate(2024, 1, 1));
    fx->item(id, Salario, 100);
    fx->item(id, Aluguel, 300);
    fx->atual(id);
    fx->d->lancamento(0, banco, QDate(2024, 5, 3), 130);
    // There is no where clause: this works because init() emptied the table and the line above
    // added the only entry. A second entry would be turned into salary as well.
    fx->d->exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = %1").arg(Salario));
    abrirFrame();
    // The January start opens on item 5, May, so the check box alone narrows the range to the
    // month of the entry.
    frame->chSomenteMes->setChecked(true);  // May alone
    // Income of 130 against a budget of 100 exceeds it by 30. Expenses are budgeted at 300 with
    // nothing spent, so the full 300 is still missing and that panel stays white.
    QCOMPARE(frame->lbRecDifCap->text(), QStringLiteral("excedente"));
    QCOMPARE(frame->lbRecDif->text(), QStringLiteral("30,00"));
    QCOMPARE(frame->pnRecDif->palette().color(QPalette::Window), QColor(255, 221, 187));
    QCOMPARE(frame->lbDespDifCap->text(), QStringLiteral("faltando"));
    QCOMPARE(frame->lbDespDif->text(), QStringLiteral("300,00"));
    QCOMPARE(frame->pnDespDif->palette().color(QPalette::Window), QColor(255, 255, 255));
    // Budgeted 100 - 300; realised 130 - 0.
    QCOMPARE(frame->lbResOrcado->text(), QStringLiteral("(200,00)"));
    // The budgeted result of -200 gets the red pair of colours, and the realised result of 130 the
    // blue pair.
    QCOMPARE(frame->pnResOrcado->palette().color(QPalette::Window), QColor(255, 215, 215));
    QCOMPARE(frame->lbResOrcado->palette().color(QPalette::WindowText), QColor(185, 0, 0));
    QCOMPARE(frame->pnResRealizado->palette().color(QPalette::Window), QColor(193, 235, 255));
    QCOMPARE(frame->lbResRealizado->palette().color(QPalette::WindowText), QColor(0, 128, 192));
    QCOMPARE(frame->chartRec->TipoGrafico(), TGrafico::Tipo::Barras100);

    // Every account unchecked in the picker: realised 0, the budget stays.
    GuardaDialogos<TContaData> guarda;
    // Takes the place of the modal picker: it clears Usar in each row of the selection table,
    // posting row by row, and returns 1 so that the frame accepts the choice. It must be installed
    // before the click that opens the dialog.
    TrocarDialogo<TContaData>(&TDialogosConta::SelMultiConta, [this](int, int, bool) {
        TDataSet &t = *fx->d->contas->mtbViewSelConta;
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.fieldByName(QStringLiteral("Usar")).setAsInteger(0);
            t.post();
        }
        return 1;
    });
    QTest::mouseClick(frame->btContas, Qt::LeftButton);
    // An empty choice is kept as empty and not read as "all accounts": the entry of 130 no longer
    // counts, and the income panel turns from 30 in excess to missing.
    QVERIFY(frame->Contas().isEmpty());
    QVERIFY(!frame->btContas->Down());
    QCOMPARE(frame->lbRecRealTotal->text(), QStringLiteral("0,00"));
    QCOMPARE(frame->lbRecOrc->text(), QStringLiteral("100,00"));
    QCOMPARE(frame->lbRecDifCap->text(), QStringLiteral("faltando"));
}

// The test class is declared in this .cpp, so the moc output has to be included here, after the
// class, for its slots to be found and linked.
QTEST_MAIN(tst_TResOrcamentoFrm)
#include "tst_TResOrcamentoFrm.moc"
