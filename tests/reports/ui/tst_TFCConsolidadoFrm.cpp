// The cash-flow screens offscreen on the program's modules and a real data file, today
// 15 May 2024: module 15 opened by its id on "Fluxo de Caixa Consolidado", the realised flow's
// periods, intervals, custom span (applied and cancelled), print scale and orientation, a
// failing query, the printed table and the spreadsheet export; the projection's span, its
// "V" button and its balance box.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "import/LeitorXlsx.h"
#include "reports/PdfTeste.h"

#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TTalvoroMainForm.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "reports/TFluxoCaixaDados.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TFCConsolidadoFrm.h"
#include "reports/ui/TFluxoCaixaFrame.h"
#include "reports/ui/TProjFluxoCaixaCons.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Drives the cash-flow screens with simulated clicks and checks what they show against three
// entries and one scheduled bill written by SQL. initTestCase starts the program on a fixed clock,
// and modulo15 opens the frame that periodos, imprimirEExportar and consultaQueFalha then fetch
// from m_form, so these slots depend on QtTest running them in declaration order. Messages are
// answered by m_user: a slot queues its answer before the click that raises the message and clears
// the record afterwards. The projection runs in a window of its own, built by abrirProjecao.
void exec(const QString &sql, const QVariantMap &p = {})
{
    fb::Statement st(Connection->Database(), Connection->Transaction());
    st.prepare(sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    // The commit makes the change lasting, and for the "alter view" below it is what puts the new
    // definition into effect; the retaining form leaves the shared transaction open for the next
    // statement.
    Connection->Transaction().commitRetaining();
}

// The description column has an empty caption in the grid, which is why the expected lists start
// with QString().
QStringList cabecalhos(kit::GridView *g)
{
    QStringList r;
    for (const kit::GridColumn *c : g->VisibleColumns())
        r << c->Caption();
    return r;
}

// Keeps the list order, so comparing the result also proves the position behind
// setCurrentIndex(0), "Semanal".
QStringList itens(QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

} // namespace

// State passes from slot to slot: the data file, the open module, the pressed period button and
// the check boxes. A slot that changes a box puts it back, because the amounts expected later are
// worked out with the initial settings.
class tst_TFCConsolidadoFrm : public QObject
{
    Q_OBJECT

private:
    // Holds the program's folders as well as the exported PDF and workbook. It is a plain member,
    // so it is removed only with the test object, after cleanupTestCase has closed the program.
    QTemporaryDir m_root;
    std::unique_ptr<KitTestResponder> m_user;
    // Borrowed from MainForm(), not owned here; valid between programa::Iniciar and
    // programa::Encerrar.
    TTalvoroMainForm *m_form = nullptr;
    // Owns the projection's frame as a child widget, so resetting it destroys both.
    std::unique_ptr<QWidget> m_janela;

    // Writes one entry on account 1 and returns its new id. The amount is passed positive for both
    // kinds and the type decides its sign: 1250 less the type 1 entry of 100 gives the 1150
    // checked in the workbook. Type 0 is classified under 1001 and any other type under 2001.
    int lanc(int tipo, double valor, const QDate &data)
    {
        const int id = Connection->IdGenerator();
        exec(QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO,"
                            " TRANSFERENCIA, TIPO_ORIGEM, RES_FATURA, TEM_DIVIDIDO, IMPORTADO, RECONCILIADO,"
                            " PLANCONTA_ID) values (:id, 1, :t, 'x', 0, :d, :v, 1, 0, 0, 0, 0, 0, 0, :p)"),
             {{"id", id}, {"t", tipo}, {"d", data}, {"v", valor}, {"p", tipo == 0 ? 1001 : 2001}});
        return id;
    }
    // Puts a new projection frame in a shown window and opens it. A window left by an earlier call
    // is destroyed by the assignment, so pointers to its frame end there. The caller gets a
    // borrowed pointer, valid until m_janela is reset.
    TProjFluxoCaixaCons *abrirProjecao()
    {
        m_janela = std::make_unique<QWidget>();
        m_janela->resize(1280, 700);
        auto *l = new QVBoxLayout(m_janela.get());
        auto *f = new TProjFluxoCaixaCons(m_janela.get(), m_janela.get());
        l->addWidget(f);
        m_janela->show();
        f->Open();
        f->ShowFrame();
        return f;
    }

private slots:
    void initTestCase()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        // The clock is fixed before the program starts, so that no period is worked out from the
        // real date; every expected month below follows from this day.
        Relogio::Fixar(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        QVERIFY(programa::PrepararPastas(m_root));
        // Created before the start, so it is already in place while the program loads.
        m_user = std::make_unique<KitTestResponder>();
        QVERIFY(programa::Iniciar());
        m_form = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(m_form);
        // The wallet of the template, with a classified income and expense.
        exec(QStringLiteral("update CONTA set SHOW_PROJ_PROG = 1 where ID = 1"));
        lanc(0, 1000, QDate(2024, 1, 10));
        lanc(0, 250, QDate(2024, 3, 10));
        lanc(1, 100, QDate(2024, 4, 5));
    }
    void cleanupTestCase()
    {
        // The window goes first because its frame works on the program's data; the responder and
        // the fixed clock stay until the program has ended.
        m_janela.reset();
        programa::Encerrar();
        m_user.reset();
        Relogio::Soltar();
    }
    void cleanup()
    {
        // Fails a slot that leaves a message it did not check and clear. m_user is still null if
        // initTestCase ended before creating it.
        if (m_user)
            QCOMPARE(m_user->Requests().size(), 0);
    }

    // Module 15 by its id: "Fluxo de Caixa Consolidado" shows the realised flow of "6".
    void modulo15()
    {
        m_form->IrParaModulo(3, 15);
        auto *modulo = qobject_cast<TFluxoCaixaFrame *>(m_form->Frame());
        QVERIFY(modulo);
        QCOMPARE(m_form->lbModulo->text(), QStringLiteral("Fluxo de Caixa"));
        QVERIFY(modulo->nbiConsolidado->Down());
        QCOMPARE(modulo->nbiConsolidado->text(), QStringLiteral("Fluxo de Caixa Consolidado"));
        TFCConsolidadoFrm *f = modulo->Filho();
        QVERIFY(f);
        QCOMPARE(f->Title(), QStringLiteral("Receitas e Despesas Consolidado"));
        QCOMPARE(f->BtPeriodo(), f->bt6);
        // The six months are whole ones that end before the current month: from 15 May 2024 they
        // run from November to April, and May is left out.
        QCOMPARE(f->FilterText(), QStringLiteral("Últimos 6 meses, de 01/11/2023 até 30/04/2024"));
        QCOMPARE(f->lbFiltro->text(), f->FilterText());
        QCOMPARE(f->tbvFcCons->VisibleColumns().size(), 8);  // Descricao, six months, Total
        QCOMPARE(f->GetPSScale(), 90);
        QVERIFY(!f->IsPortrait());
        // Only the first 31 characters are compared, so the rest of the text may change without
        // failing here.
        QCOMPARE(f->lbDescricao->text().left(31), QStringLiteral("Resultado obtido a partir das r"));
    }

    // "3": February to April by full name, weekly or monthly (monthly chosen); portrait with
    // fewer than 9 fields; the custom span, applied and cancelled.
    void periodos()
    {
        // Needs the module that modulo15 opened; run alone, this slot has no frame to cast.
        auto *f = qobject_cast<TFluxoCaixaFrame *>(m_form->Frame())->Filho();
        QTest::mouseClick(f->bt3, Qt::LeftButton);
        QVERIFY(f->bt3->Down() && !f->bt6->Down());
        QCOMPARE(cabecalhos(f->tbvFcCons), (QStringList{QString(), "fevereiro", "março", "abril", "Total"}));
        QCOMPARE(itens(f->cbIntervalo), (QStringList{"Semanal", "Mensal"}));
        QCOMPARE(f->cbIntervalo->currentText(), QStringLiteral("Mensal"));
        QVERIFY(!f->cbIntervalo->isHidden());
        QVERIFY(f->IsPortrait());
        QCOMPARE(f->GetPSScale(), 100);
        // This reference is good only until the next recalculation, which replaces the table.
        TDataSet &t = *f->Dados()->mtbFcCons;
        QCOMPARE(t.recordCount(), 5);
        // Rows count from 0: the opening balance is row 0 and "Receitas" row 1. A period's field
        // is named "Data" plus its first day as ddMMyyyy, so the 250 of 10 March is found in
        // Data01032024.
        t.moveTo(1);
        QCOMPARE(t.fieldByName("Descricao").asString(), QStringLiteral("Receitas"));
        QCOMPARE(t.fieldByName("Data01032024").asFloat(), 250.0);
        QCOMPARE(t.fieldByName("Total").asFloat(), 250.0);
        t.moveTo(0);
        // The opening balance of February is the 1000 received on 10 January, before the span
        // begins.
        QCOMPARE(t.fieldByName("Data01022024").asFloat(), 1000.0);

        // Weekly: more periods, the same totals.
        f->cbIntervalo->setCurrentIndex(0);
        QVERIFY(f->Dados()->CamposTabela() > 9);
        QVERIFY(!f->IsPortrait());

        // Cancelled: the previous button again and nothing recomputed.
        const int campos = f->Dados()->CamposTabela();
        // The click does not return while the dialog is open, so the second function acts on the
        // dialog from inside that wait.
        QVERIFY(DriveModal([&] { QTest::mouseClick(f->btPersonalizado, Qt::LeftButton); },
                           [](QWidget *d) { static_cast<QDialog *>(d)->reject(); }));
        QVERIFY(f->bt3->Down());
        QVERIFY(!f->btPersonalizado->Down());
        QCOMPARE(f->BtPeriodo(), f->bt3);
        QCOMPARE(f->Dados()->CamposTabela(), campos);

        // Applied: 20 December to 10 January by month.
        QVERIFY(DriveModal([&] { QTest::mouseClick(f->btPersonalizado, Qt::LeftButton); }, [](QWidget *d) {
            Find<QCalendarWidget>(d, "calDataDe")->setSelectedDate(QDate(2023, 12, 20));
            Find<QCalendarWidget>(d, "calDataAte")->setSelectedDate(QDate(2024, 1, 10));
            // The span covers parts of two months and gives one column for each, with the year in
            // the caption.
            QTest::mouseClick(Find<TznButton>(d, "btAplicar"), Qt::LeftButton);
        }));
        QCOMPARE(f->BtPeriodo(), f->btPersonalizado);
        QVERIFY(!f->bt3->Down());
        QCOMPARE(f->FilterText(), QStringLiteral("De 20/12/2023 até 10/01/2024"));
        QCOMPARE(f->cbIntervalo->currentText(), QStringLiteral("Mensal"));
        QCOMPARE(cabecalhos(f->tbvFcCons), (QStringList{QString(), "dez/2023", "jan/2024", "Total"}));

        // "Considerar Saldo Anterior" off: the first period starts at 0.
        QTest::mouseClick(f->bt3, Qt::LeftButton);
        f->chSaldoAnt->setChecked(false);
        // Every calculation builds a new table: the one read above is gone.
        f->Dados()->mtbFcCons->moveTo(0);
        QCOMPARE(f->Dados()->mtbFcCons->fieldByName("Data01022024").asFloat(), 0.0);
        // Put back for the next slot: without the opening 1000, March would accumulate 250 instead
        // of the 1.250,00 looked for in the PDF.
        f->chSaldoAnt->setChecked(true);
    }

    // The table printed through the preview's document, and exported to a workbook.
    void imprimirEExportar()
    {
        // Relies on "Considerar Saldo Anterior" being ticked, as periodos leaves it.
        auto *modulo = qobject_cast<TFluxoCaixaFrame *>(m_form->Frame());
        TFCConsolidadoFrm *f = modulo->Filho();
        QTest::mouseClick(f->bt3, Qt::LeftButton);
        QCOMPARE(f->GetDxConponent(), f->tbvFcCons);
        const TDocumentoRelatorio doc =
            TRelatorioDataViews::Documento(f->GetDxConponent(), f->Title(), f->FilterText(), f->GetPSScale());
        const QString pdf = m_root.filePath(QStringLiteral("fluxo.pdf"));
        // The document is captured by reference, which is enough because the drawing function is
        // used during this call.
        QVERIFY(TRelatorioDataViews::GravarPdf(pdf, TRelatorioData::Estilo(f->IsPortrait()), f->Title(),
                                               [&doc](QPagedPaintDevice &d) { return doc.Desenhar(d); }));
        const QString texto = pdfteste::Texto(pdf);
        // 1.250,00 is March's accumulated balance: 1000 brought forward plus the 250 received.
        for (const char *t : {"Receitas e Despesas Consolidado", "Saldo Anterior", "Resultado (rec - desp)",
                              "Saldo Acumulado", "fevereiro", "1.250,00"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)), t);

        // A chart shown: still the table goes to the workbook.
        QTest::mouseClick(f->btGrafico1, Qt::LeftButton);
        QCOMPARE(f->GetDxConponent(), f->chtRecDesp);
        const QString arquivo = m_root.filePath(QStringLiteral("fluxo.xlsx"));
        KitFakeFileChooser chooser;
        chooser.Preset(arquivo);
        KitFakeShell shell;
        // The answer is queued before the export starts, since the question appears inside
        // trigger(). Answering no is what must keep OpenedUrls empty.
        m_user->No(QStringLiteral("Fluxo de Caixa Consolidado exportado para \"%1\".\n\nAbrir o arquivo exportado agora?")
                       .arg(arquivo));
        modulo->lbtExpExcel->trigger();
        QCOMPARE(chooser.Requests().size(), 1);
        QCOMPARE(chooser.Requests().first().title, QStringLiteral("Exportar para MS Excel"));
        // The suggested name ends with the fixed date as ddMMyyyy, hence 15052024.
        QVERIFY(chooser.Requests().first().directory.endsWith(QStringLiteral("Fluxo de Caixa Consolidado__15052024.xlsx")));
        QCOMPARE(m_user->Requests().size(), 1);
        m_user->Clear();
        QVERIFY(shell.OpenedUrls.isEmpty());
        const xlsx::Planilha p = xlsx::ler(arquivo);
        QVERIFY2(p.ok, qPrintable(p.erro));
        QCOMPARE(p.cabecalho(), (QStringList{"Descrição", "fevereiro", "março", "abril", "Total"}));
        QCOMPARE(p.texto("A2"), QStringLiteral("Saldo Anterior"));
        QCOMPARE(p.texto("A6"), QStringLiteral("Saldo Acumulado"));
        QCOMPARE(p.texto("C3").toDouble(), 250.0);
        QCOMPARE(p.texto("E6").toDouble(), 1150.0);
        QTest::mouseClick(f->btRelatorio, Qt::LeftButton);
    }

    // A query that fails gives its error with the cursor, the grid and the flag restored.
    void consultaQueFalha()
    {
        TFCConsolidadoFrm *f = qobject_cast<TFluxoCaixaFrame *>(m_form->Frame())->Filho();
        // The view keeps its columns and is accepted as it is; 1 / 0 fails only when a query
        // evaluates it, so the error comes while the screen is calculating. The view stays this
        // way for the rest of the run.
        exec(QStringLiteral("alter view FXCAIXATOTAL (CONTA_ID, FATURA_ID, DATA, TOTALREC, TOTALDESP) as"
                            " select 1, cast(null as integer), cast('2024-03-01' as date), 1 / 0, 0 from RDB$DATABASE"));
        m_user->Ok();
        f->chNaoclassificados->setChecked(true);
        QCOMPARE(m_user->Requests().size(), 1);
        QCOMPARE(m_user->Last().title, QStringLiteral("Erro"));
        m_user->Clear();
        QVERIFY(!f->Filtering());
        QVERIFY(!QApplication::overrideCursor());
        f->chNaoclassificados->setChecked(false);
        // The five rows return although the view still fails, so with the box unticked the
        // calculation does not evaluate the division.
        QCOMPARE(f->Dados()->mtbFcCons->recordCount(), 5);
    }

    // The projection: "3" from this month to August, the overdue button and the balance box.
    void projecao()
    {
        // A bill of 80 due on 10 March is overdue on 15 May, before the projection's first month.
        exec(QStringLiteral("insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, FREQUENCIA_ID,"
                            " PARCELA, TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO,"
                            " TEM_DIVIDIDO, DESCRICAO) values (9301, 1, 0, 1, '2024-03-10', 80, 1, 0, 0, 1, 1, 0, 0, 0,"
                            " 'Aluguel')"));
        TProjFluxoCaixaCons *f = abrirProjecao();
        QCOMPARE(f->Title(), QStringLiteral("Projeção de Receitas e Despesas Consolidado"));
        // The tooltip names what the next click will do, so it changes together with the button's
        // state.
        QCOMPARE(f->btUsarVencidos->toolTip(), QStringLiteral("Ocutar Vencidos"));
        QVERIFY(f->btUsarVencidos->Down());
        QCOMPARE(f->BtPeriodo(), f->bt6);
        QTest::mouseClick(f->bt3, Qt::LeftButton);
        QCOMPARE(cabecalhos(f->tbvFcCons), (QStringList{QString(), "maio", "junho", "julho", "agosto", "Total"}));
        // With a single interval there is nothing to choose, and the box is hidden.
        QCOMPARE(itens(f->cbIntervalo), QStringList{"Mensal"});
        QVERIFY(f->cbIntervalo->isHidden());
        TDataSet &t = *f->Dados()->mtbFcCons;
        t.moveTo(2);
        QCOMPARE(t.fieldByName("Descricao").asString(), QStringLiteral("Contas a Pagar"));
        // The overdue 80 is brought into the current month, as a negative amount because it is to
        // be paid.
        QCOMPARE(t.fieldByName("Data01052024").asFloat(), -80.0);

        QTest::mouseClick(f->btUsarVencidos, Qt::LeftButton);
        QVERIFY(!f->btUsarVencidos->Down());
        QCOMPARE(f->btUsarVencidos->toolTip(), QStringLiteral("Considerar Vencidos"));
        // Fetched again because the click rebuilt the table; t no longer refers to a live one. The
        // same holds for t3 below.
        TDataSet &t2 = *f->Dados()->mtbFcCons;
        t2.moveTo(2);
        QCOMPARE(t2.fieldByName("Data01052024").asFloat(), 0.0);

        f->chUsarSaldoCt->setChecked(false);
        TDataSet &t3 = *f->Dados()->mtbFcCons;
        QCOMPARE(t3.recordCount(), 4);
        t3.last();
        QCOMPARE(t3.fieldByName("Descricao").asString(), QStringLiteral("Balanço Acumulado"));
        // Destroys the frame while the program is still running. If a check above fails, this is
        // skipped and cleanupTestCase does it.
        m_janela.reset();
    }
};

QTEST_MAIN(tst_TFCConsolidadoFrm)
#include "tst_TFCConsolidadoFrm.moc"
