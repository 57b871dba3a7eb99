// The report centre offscreen on a real data file with the clock at 14 December 2026: the
// report frames it hosts and frees, its toolbar per frame, the two built-in grids with their
// periods and filters, and the export of what is shown.

#include "reports/ui/RelatoriosContasFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "contacts/TClienteData.h"
#include "data/DataSet.h"
#include "data/TextFile.h"
#include "data/TransacaoUnica.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "reports/ui/TRecVsDespFrm.h"
#include "reports/ui/TRelExtratoConsFrm.h"
#include "reports/ui/TRelPlanContaCompFrm.h"
#include "reports/ui/TRelPlanContaConsFrm.h"
#include "reports/ui/TRelatorioFrame.h"
#include "reports/ui/TSaldoContasRelFrm.h"
#include "reports/ui/TSaldoNoTempoRelFrm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QtTest>

class tst_TRelatorioFrame : public QObject
{
    Q_OBJECT
    RelatoriosContasFixture fx;
    // Filled in once by initTestCase and only read by the tests. The two categories have fixed
    // numbers; the payees get theirs from the connection's generator.
    int m_ana = 0, m_bruno = 0, m_salario = 0, m_mercado = 0;
    // The one entry dated in November, kept to tell apart periods that reach back beyond December.
    int m_despesaNov = 0;
    int m_banco = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void abreNoResumoEHospedaCadaFrame_data();
    void abreNoResumoEHospedaCadaFrame();
    void barraSegueOFrame();
    void porFavorecidoComPeriodos();
    void periodoPersonalizado();
    void favorecidoEscolhidoCaiAoTrocarDeItem();
    void porCategoriaConsolidadoEAnalitico();
    void exportaResumoDasContas();
    void exportaGradeETabelaEmCsv();
    void graficoNaoExporta();

private:
    int lancamento(int aTipo, double aValor, const QDate &aData, int aCliente, int aCategoria);
    // Ends in a slash because the tests append file names to it directly.
    QString desktop() const { return fx.root->path() + QStringLiteral("/Desktop/"); }
    QStringList colunaDaGrade(kit::GridView *g, const QString &aCampo) const;
    // Made anew by init for each test and each data row. The window in fx owns it, so it is not
    // deleted through this pointer.
    TRelatorioFrame *frame = nullptr;
};

void tst_TRelatorioFrame::initTestCase()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    QVERIFY(fx.abrirTudo());
    // The exports write here, so the folder has to exist before the first of them.
    QVERIFY(QDir().mkpath(desktop()));
    // The expected periods and file names are worked out from this day, for example "14122026" in
    // an export's name. cleanupTestCase releases the clock.
    Relogio::Fixar(QDate(2026, 12, 14));
    fx.limpar();
    // Clears the categories under root 2, so that the two inserted below are the ones the category
    // report has to show there.
    ExecutarComando(QStringLiteral("delete from PLAN_CONTA where ROOT = 2"));
    // The inserts down to Confirmar go in as one unit.
    TransacaoUnica unidade;
    // These must match the numbers written out in the two statements below.
    m_salario = 500;
    m_mercado = 501;
    ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                   " values (500, 'Salário', 0, 2, 1, 0)"));
    ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                   " values (501, 'Mercado', 1, 2, 2, 0)"));
    m_ana = fx.conn->IdGenerator();
    m_bruno = fx.conn->IdGenerator();
    for (const auto &[id, nome] : {std::pair(m_ana, QStringLiteral("Ana")), std::pair(m_bruno, QStringLiteral("Bruno"))})
        ExecutarComando(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO)"
                                       " values (:id, :n, 0, 0, 0)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}});
    unidade.Confirmar();
    // The categories were inserted by plain SQL, so the cache is prepared again once they are
    // confirmed.
    fx.categoriasAux->PreparePlanContaCache(false);
    // lancamento puts its entries into this account, so it has to come first.
    m_banco = fx.conta({QStringLiteral("Banco")});
    // Type 0 is income and type 1 expense. December has +100 for Ana and -40 and -10 for Bruno, 50
    // in total; with Ana's -25 in November the year's expenses come to 75.
    lancamento(0, 100, QDate(2026, 12, 10), m_ana, m_salario);
    lancamento(1, 40, QDate(2026, 12, 12), m_bruno, m_mercado);
    lancamento(1, 10, QDate(2026, 12, 20), m_bruno, m_mercado);   // later this month
    m_despesaNov = lancamento(1, 25, QDate(2026, 11, 2), m_ana, m_mercado);
}

void tst_TRelatorioFrame::cleanupTestCase()
{
    Relogio::Soltar();
    fx.fecharTudo();
}

void tst_TRelatorioFrame::init()
{
    fx.janela = std::make_unique<QWidget>();
    fx.janela->resize(1200, 750);
    // Without margins the frame fills the window. Adding it to the layout also makes it a child of
    // the window.
    auto *lay = new QVBoxLayout(fx.janela.get());
    lay->setContentsMargins(0, 0, 0, 0);
    frame = new TRelatorioFrame(fx.janela.get(), fx.janela.get());
    lay->addWidget(frame);
    // Shown before the frame is opened, because isVisible is true only when the parents are
    // visible too.
    fx.janela->show();
    frame->Open();
    frame->ShowFrame();
}

void tst_TRelatorioFrame::cleanup()
{
    // The frame is closed while its window still exists. The pointer is then cleared, as the next
    // line frees the frame along with the window.
    if (frame)
        frame->CloseFrame();
    frame = nullptr;
    fx.janela.reset();
}

// Inserts an entry through the fixture and then sets payee and category by SQL, as NovoLanc is
// filled here without them. The value is given as a positive number; the type decides whether it
// counts as income or expense. Returns the new ID.
int tst_TRelatorioFrame::lancamento(int aTipo, double aValor, const QDate &aData, int aCliente, int aCategoria)
{
    NovoLanc l;
    l.conta = m_banco;
    l.tipo = aTipo;
    l.valor = aValor;
    l.data = aData;
    const int id = fx.lanc(l);
    ExecutarComando(QStringLiteral("update LANCAMENTOS set CLIENTE_ID = :cli, PLANCONTA_ID = :c where ID = :id"),
                    {{QStringLiteral("cli"), aCliente}, {QStringLiteral("c"), aCategoria}, {QStringLiteral("id"), id}});
    return id;
}

// Gives the trimmed text of one field in the order of RecordIndexes. A position in the result is
// therefore also a position there, which the category test uses to get from a name to its record.
QStringList tst_TRelatorioFrame::colunaDaGrade(kit::GridView *g, const QString &aCampo) const
{
    QStringList r;
    for (int rec : g->RecordIndexes())
        r << g->Value(rec, aCampo).toString().trimmed();
    return r;
}

void tst_TRelatorioFrame::abreNoResumoEHospedaCadaFrame_data()
{
    // The classes are given by name and compared through the meta object, so this file needs no
    // header for those it does not otherwise use.
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("classe");
    QTest::addRow("Histórico de Saldo") << 1 << "TSaldoNoTempoRelFrm";
    QTest::addRow("Receitas x Despesas") << 13 << "TRecVsDespFrm";
    QTest::addRow("Rec. e Desp. Consolidado") << 14 << "TFCConsolidadoFrm";
    QTest::addRow("Projeção de Rec. e Desp.") << 15 << "TProjFluxoCaixaCons";
    QTest::addRow("Rec. e Desp. por Período") << 17 << "TRelPlanContaConsFrm";
    QTest::addRow("Maiores Rec. e Desp.") << 18 << "TRelPlanContaCompFrm";
    QTest::addRow("Extrato Consolidado") << 19 << "TRelExtratoConsFrm";
}

void tst_TRelatorioFrame::abreNoResumoEHospedaCadaFrame()
{
    QFETCH(int, tag);
    QFETCH(QString, classe);
    // Opening shows "Resumo das Contas".
    QCOMPARE(frame->RelatorioAtual(), 0);
    // QPointer turns null when its object is deleted, which is how the check after the change of
    // report can tell that the old frame was freed.
    QPointer<TModelFrame> resumo = frame->FrameAtual();
    QVERIFY(qobject_cast<TSaldoContasRelFrm *>(resumo));
    QVERIFY(!frame->MostrandoGrade());
    QCOMPARE(frame->TituloRelatorio(), QStringLiteral("Resumo das Contas"));

    frame->SelecionarRelatorio(tag);
    QCOMPARE(frame->RelatorioAtual(), tag);
    QVERIFY(!resumo);   // freed
    QPointer<TModelFrame> atual = frame->FrameAtual();
    QVERIFY(atual);
    // className gives the exact class, where qobject_cast would also accept a derived one.
    QCOMPARE(QString::fromLatin1(atual->metaObject()->className()), classe);
    QVERIFY(atual->isVisible());
    // Selecting has to finish the opening before it returns; the test does not wait for anything.
    QVERIFY(!atual->Opening());
    QVERIFY(!atual->Title().isEmpty());
    // The same item again neither reopens nor reloads.
    frame->SelecionarRelatorio(tag);
    // The same address as before, and still not null, so the frame was kept and not built again.
    QCOMPARE(frame->FrameAtual(), atual.data());
}

void tst_TRelatorioFrame::barraSegueOFrame()
{
    // isVisibleTo asks whether the button would show if the frame did, so the answer depends on
    // the toolbar and not on the window. This first group is the state for "Resumo das Contas".
    QVERIFY(frame->lbtImprimir->isVisibleTo(frame));
    QVERIFY(!frame->dmnCustomPrint->isVisibleTo(frame));
    QVERIFY(!frame->dmnConfColunas->isVisibleTo(frame));
    QVERIFY(!frame->dmnConfigurar->isVisibleTo(frame));
    // With the statement report the common print button gives way to a print button and a column
    // button of its own.
    frame->SelecionarRelatorio(TRelatorioFrame::RelExtratoCons);
    QVERIFY(!frame->lbtImprimir->isVisibleTo(frame));
    QVERIFY(frame->dmnCustomPrint->isVisibleTo(frame));
    QVERIFY(frame->dmnConfColunas->isVisibleTo(frame));
    // The built-in grids print through the common button.
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorFavorecido);
    QVERIFY(frame->lbtImprimir->isVisibleTo(frame));
    QVERIFY(!frame->dmnCustomPrint->isVisibleTo(frame));
    // The statement frame stays, hidden, until another frame report is chosen.
    QVERIFY(qobject_cast<TRelExtratoConsFrm *>(frame->FrameAtual()));
    // Another frame report takes the place of the hidden statement frame.
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorPeriodo);
    QVERIFY(qobject_cast<TRelPlanContaConsFrm *>(frame->FrameAtual()));
}

void tst_TRelatorioFrame::porFavorecidoComPeriodos()
{
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorFavorecido);
    QVERIFY(frame->MostrandoGrade());
    QVERIFY(frame->cxImageComboBox1->isVisibleTo(frame));
    QVERIFY(!frame->btAnalitico->isVisibleTo(frame));
    QVERIFY(!frame->btPlanConta->isVisibleTo(frame));
    // The first built-in report: the last 7 days, up to the end of the month.
    QCOMPARE(frame->BotaoPeriodo(), frame->bt7);
    // Seven days before 14 December is the 7th. The end is the last day of the month and not
    // today, so Bruno's entry of the 20th is included.
    QCOMPARE(frame->DataDe().date(), QDate(2026, 12, 7));
    QCOMPARE(frame->DataAte().date(), QDate(2026, 12, 31));
    QCOMPARE(frame->FilterText(), QStringLiteral("Últimos 7 dias, desde 07/12/2026"));
    QCOMPARE(frame->lbSubTitulo->text(), frame->FilterText());
    QCOMPARE(frame->lbTitulo->text(), QStringLiteral("Receitas e Despesas por Favorecidos"));
    kit::GridView *g = frame->tbvLancPorCliente;
    // Ana's 100 of the 10th and Bruno's 40 and 10. Ana's November entry lies before the period.
    QCOMPARE(colunaDaGrade(g, QStringLiteral("FavorecidoStr")),
             (QStringList{QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Bruno")}));
    // The balance is 100 - 40 - 10 = 50, while the income column adds up the 100 alone.
    QVERIFY(g->FooterText(g->ColumnByFieldName(QStringLiteral("ValorReal"))).contains(QStringLiteral("50,00")));
    QVERIFY(g->FooterText(g->ColumnByFieldName(QStringLiteral("Receita"))).contains(QStringLiteral("100,00")));
    QVERIFY(g->ColumnByFieldName(QStringLiteral("FavorecidoStr"))->GroupIndex() == 0);
    QVERIFY(!g->ColumnByFieldName(QStringLiteral("CCustoStr"))->Visible());
    // An expense row is red.
    const int despesa = g->RecordIndexes().at(1);
    // ContentStyle returns a function, called here with a record and a column. Record 1 in the
    // list is Bruno's, thus an expense.
    const auto estilo = g->ContentStyle()(despesa, g->ColumnByFieldName(QStringLiteral("DESCRICAO")));
    QVERIFY(estilo && estilo->textColor == QColor(185, 0, 0));

    frame->cxImageComboBox1->setCurrentIndex(2);   // "Despesas"
    QCOMPARE(frame->lbTitulo->text(), QStringLiteral("Despesas por Favorecidos"));
    // Both are Bruno's; the values carry a minus sign although the entries were made with positive
    // amounts.
    QCOMPARE(g->RecordCount(), 2);
    for (int rec : g->RecordIndexes())
        QVERIFY(g->Value(rec, QStringLiteral("ValorReal")).toDouble() < 0);
    // Back to income and expenses together, which the counts further down rely on.
    frame->cxImageComboBox1->setCurrentIndex(0);

    // Pressing the pressed button changes nothing.
    QTest::mouseClick(frame->bt7, Qt::LeftButton);
    QCOMPARE(frame->DataDe().date(), QDate(2026, 12, 7));
    QTest::mouseClick(frame->btHoje, Qt::LeftButton);
    QCOMPARE(frame->DataDe().date(), QDate(2026, 12, 14));
    QCOMPARE(frame->DataAte().date(), QDate(2026, 12, 14));
    QCOMPARE(frame->FilterText(), QStringLiteral("Hoje"));
    // No entry is dated 14 December, so "today" gives an empty grid.
    QCOMPARE(g->RecordCount(), 0);
    QTest::mouseClick(frame->btAno, Qt::LeftButton);
    QCOMPARE(frame->DataDe().date(), QDate(2026, 1, 1));
    QCOMPARE(frame->DataAte().date(), QDate(2026, 12, 31));
    QCOMPARE(frame->FilterText(), QStringLiteral("Ano atual"));
    // The year takes in the November entry too, which makes four.
    QCOMPARE(g->RecordCount(), 4);
    QTest::mouseClick(frame->bt60, Qt::LeftButton);
    // From 14 December, 14 days lead back to 30 November, 30 more to 31 October and the last 16 to
    // 15 October.
    QCOMPARE(frame->FilterText(), QStringLiteral("Últimos 60 dias, desde 15/10/2026"));
    // The reloads above must not leave a wait cursor behind.
    QVERIFY(!QApplication::overrideCursor());
}

void tst_TRelatorioFrame::periodoPersonalizado()
{
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorFavorecido);
    // A period other than the default is chosen first, so that going back to it after a cancel can
    // be told from falling back to the first button.
    QTest::mouseClick(frame->bt30, Qt::LeftButton);
    const QString antes = frame->FilterText();
    QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(frame->btFiltroPersonalizado, Qt::LeftButton); },
                       [](QWidget *d) {
                           QTest::mouseClick(kittest::Find<TznButton>(d, QStringLiteral("btCancelar")), Qt::LeftButton);
                       }));
    // The custom button was pressed by the click, so the cancel has to release it and press the
    // earlier one again, with the text unchanged.
    QCOMPARE(frame->BotaoPeriodo(), frame->bt30);
    QVERIFY(frame->bt30->Down());
    QVERIFY(!frame->btFiltroPersonalizado->Down());
    QCOMPARE(frame->FilterText(), antes);

    // Any length is accepted.
    QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(frame->btFiltroPersonalizado, Qt::LeftButton); },
                       [](QWidget *d) {
                           // Both days are set in the dialog's calendars and take effect with
                           // btAplicar. The range covers almost two years.
                           kittest::Find<QCalendarWidget>(d, QStringLiteral("calDataDe"))->setSelectedDate(QDate(2025, 1, 1));
                           kittest::Find<QCalendarWidget>(d, QStringLiteral("calDataAte"))->setSelectedDate(QDate(2026, 11, 30));
                           QTest::mouseClick(kittest::Find<TznButton>(d, QStringLiteral("btAplicar")), Qt::LeftButton);
                       }));
    QCOMPARE(frame->BotaoPeriodo(), frame->btFiltroPersonalizado);
    QCOMPARE(frame->FilterText(), QStringLiteral("De 01/01/2025 até 30/11/2026"));
    // The period ends on 30 November, so the entry of the 2nd is the one left; the December
    // entries are outside.
    QCOMPARE(colunaDaGrade(frame->tbvLancPorCliente, QStringLiteral("ID")), QStringList{QString::number(m_despesaNov)});
}

void tst_TRelatorioFrame::favorecidoEscolhidoCaiAoTrocarDeItem()
{
    // A local copy, so that the lambda captures the number alone and not the test object.
    const int ana = m_ana;
    TDialogosCliente d;
    // Takes the place of the client dialog. It leaves the query standing on Ana's row and returns
    // 1, or 2 if she is not found. The number returned does not say who was chosen, so the row the
    // query stands on is what carries the choice.
    d.ShowClientes = [ana](int, int, bool, bool) {
        TDataSet &v = ClienteData->qrViewCliente;
        for (v.first(); !v.eof(); v.next())
            if (v.fieldByName(QStringLiteral("ID")).asInteger() == ana)
                return 1;
        return 2;
    };
    TClienteData::SetDialogos(d);
    const auto volta = qScopeGuard([] { TClienteData::SetDialogos({}); });
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorFavorecido);
    QTest::mouseClick(frame->btClientes, Qt::LeftButton);
    QCOMPARE(frame->ClienteEscolhido(), m_ana);
    QVERIFY(frame->pnlCliente->isVisibleTo(frame));
    QVERIFY(frame->lbCliente->text().endsWith(QStringLiteral(": Ana")));
    // Of Ana's two entries only the income of 10 December is in the last 7 days.
    QCOMPARE(colunaDaGrade(frame->tbvLancPorCliente, QStringLiteral("FavorecidoStr")), QStringList{QStringLiteral("Ana")});
    // The button opens a choice and is not a state, so it does not stay pressed.
    QVERIFY(!frame->btClientes->Down());

    frame->SelecionarRelatorio(TRelatorioFrame::RelPorCategoria);
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorFavorecido);
    // -1 means no payee. Going to another item and back drops the choice, and the three entries
    // return.
    QCOMPARE(frame->ClienteEscolhido(), -1);
    QVERIFY(!frame->pnlCliente->isVisibleTo(frame));
    QCOMPARE(frame->tbvLancPorCliente->RecordCount(), 3);

    // The remove button of the payee line.
    QTest::mouseClick(frame->btClientes, Qt::LeftButton);
    QCOMPARE(frame->tbvLancPorCliente->RecordCount(), 1);
    // This clears the payee within the same item, with no change of report.
    QTest::mouseClick(frame->btLimparFiltroCli, Qt::LeftButton);
    QCOMPARE(frame->ClienteEscolhido(), -1);
    QCOMPARE(frame->tbvLancPorCliente->RecordCount(), 3);
}

void tst_TRelatorioFrame::porCategoriaConsolidadoEAnalitico()
{
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorCategoria);
    // The whole year is needed to have all three "Mercado" expenses in the figures.
    QTest::mouseClick(frame->btAno, Qt::LeftButton);
    QVERIFY(frame->btConsolidado->Down());
    QVERIFY(frame->btPlanConta->isVisibleTo(frame));
    QVERIFY(!frame->cxImageComboBox1->isVisibleTo(frame));
    QCOMPARE(frame->lbTitulo->text(), QStringLiteral("Receitas e Despesas por Categoria"));
    kit::GridView *g = frame->tbvLancPorPlanConta;
    const QStringList consolidado = colunaDaGrade(g, QStringLiteral("PlanContaStr"));
    QVERIFY(consolidado.contains(QStringLiteral("Salário")));
    QVERIFY(consolidado.contains(QStringLiteral("Mercado")));
    // "Linha" is 1 on the rows of single entries, as the loop below checks, so the consolidated
    // view must have none.
    QVERIFY(!colunaDaGrade(g, QStringLiteral("Linha")).contains(QStringLiteral("1")));
    QVERIFY(!g->ColumnByFieldName(QStringLiteral("DESCRICAO"))->Visible());
    const int mercado = int(consolidado.indexOf(QStringLiteral("Mercado")));
    // 40 + 10 + 25 = 75, negative because they are expenses. Being below zero also makes the row
    // red.
    QCOMPARE(g->Value(g->RecordIndexes().at(mercado), QStringLiteral("Resultado")).toDouble(), -75.0);
    const auto estilo = g->ContentStyle()(g->RecordIndexes().at(mercado), g->ColumnByFieldName(QStringLiteral("PlanContaStr")));
    QVERIFY(estilo && estilo->textColor == QColor(185, 0, 0));

    QTest::mouseClick(frame->btAnalitico, Qt::LeftButton);
    QVERIFY(frame->btAnalitico->Down());
    QVERIFY(!frame->btConsolidado->Down());
    QVERIFY(g->ColumnByFieldName(QStringLiteral("DESCRICAO"))->Visible());
    // Read again, because the detailed view has other rows and the earlier positions no longer
    // hold.
    const QStringList nomes = colunaDaGrade(g, QStringLiteral("PlanContaStr"));
    const QStringList ids = colunaDaGrade(g, QStringLiteral("ID"));
    const int i = int(nomes.indexOf(QStringLiteral("Mercado")));
    // The category's three expenses under it, by date.
    QCOMPARE(ids.mid(i + 1, 3).first(), QString::number(m_despesaNov));
    // The rows after the category's own are its entries: positions i + 1 to i + 3 for the three
    // expenses. The November one comes first, as the earliest.
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(g->Value(g->RecordIndexes().at(i + k), QStringLiteral("Linha")).toInt(), 1);
        QCOMPARE(g->Value(g->RecordIndexes().at(i + k), QStringLiteral("PLANCONTA_ID")).toInt(), m_mercado);
    }
    // Pressing the pressed mode changes nothing.
    QTest::mouseClick(frame->btAnalitico, Qt::LeftButton);
    QVERIFY(frame->btAnalitico->Down());
    QVERIFY(!QApplication::overrideCursor());
}

void tst_TRelatorioFrame::exportaResumoDasContas()
{
    const QString arquivo = desktop() + QStringLiteral("resumo.xlsx");
    // Removed beforehand, so that finding the file later proves this export wrote it.
    QFile::remove(arquivo);
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    user.No(QStringLiteral("Relatório exportado para arquivo: "));
    KitFakeShell shell;
    QTest::mouseClick(frame->lbtExpExcel, Qt::LeftButton);
    QCOMPARE(chooser.Requests().size(), 1);
    QCOMPARE(chooser.Requests().first().title, QStringLiteral("Exportar para MS Excel"));
    // The title, two underscores, the day as ddmmyyyy.
    QCOMPARE(chooser.Requests().first().directory, desktop() + QStringLiteral("Resumo das Contas__14122026.xlsx"));
    QVERIFY(QFile::exists(arquivo));
    QCOMPARE(user.Requests().size(), 1);
    // The path is in the message's second text, apart from the sentence itself.
    QCOMPARE(user.Last().secondText, arquivo);
    QCOMPARE(user.Last().caption(kit::MessageButton::Confirm), QStringLiteral("Abrir o arquivo"));
    QVERIFY(shell.OpenedUrls.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

void tst_TRelatorioFrame::exportaGradeETabelaEmCsv()
{
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorFavorecido);
    const QString arquivo = desktop() + QStringLiteral("favorecidos.csv");
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    // This time the offer is accepted, and the shell must have been asked to open just this file.
    user.Yes(QStringLiteral("Relatório exportado para arquivo: "));
    KitFakeShell shell;
    // The button writes CSV, as the dialog's title and the suggested suffix show.
    QTest::mouseClick(frame->lbtExpPdf, Qt::LeftButton);
    QCOMPARE(chooser.Requests().first().title, QStringLiteral("Exportar para arquivos CSV"));
    QVERIFY(chooser.Requests().first().directory.endsWith(QStringLiteral("Receitas e Despesas por Favorecidos__14122026.csv")));
    QCOMPARE(shell.OpenedUrls, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, and the texts searched for are plain ASCII, so
    // accents elsewhere in the file do not affect the search.
    const QString texto = QString::fromLatin1(f.readAll());
    QVERIFY(texto.contains(QStringLiteral("Ana")));
    QVERIFY(texto.contains(QStringLiteral("Bruno")));
    QVERIFY(texto.contains(QStringLiteral("100,00")));

    // "Rec. e Desp. por Período": its banded table, the months as numbers.
    frame->SelecionarRelatorio(TRelatorioFrame::RelPorPeriodo);
    const QString tabela = desktop() + QStringLiteral("periodo.csv");
    // The first answer has been used up, so the same chooser gets another for the second export.
    chooser.Preset(tabela);
    user.No(QStringLiteral("Relatório exportado para arquivo: "));
    QTest::mouseClick(frame->lbtExpPdf, Qt::LeftButton);
    QFile t(tabela);
    QVERIFY(t.open(QIODevice::ReadOnly));
    const QString linhas = QString::fromLatin1(t.readAll());
    // The table's text is passed on as the failure message, to show what was written.
    QVERIFY2(linhas.contains(QStringLiteral("Mercado")), qPrintable(linhas));
    QVERIFY2(linhas.contains(QStringLiteral("Total")), qPrintable(linhas));
}

void tst_TRelatorioFrame::graficoNaoExporta()
{
    auto *resumo = qobject_cast<TSaldoContasRelFrm *>(frame->FrameAtual());
    QVERIFY(resumo);
    // Switches the summary to its chart before the export is tried.
    QTest::mouseClick(resumo->btGrafico, Qt::LeftButton);
    KitFakeFileChooser chooser;
    QTest::mouseClick(frame->lbtExpExcel, Qt::LeftButton);
    // The chooser has no answer prepared and must not be asked: the export stops before choosing a
    // file.
    QVERIFY(chooser.Requests().isEmpty());
}

QTEST_MAIN(tst_TRelatorioFrame)
#include "tst_TRelatorioFrame.moc"
