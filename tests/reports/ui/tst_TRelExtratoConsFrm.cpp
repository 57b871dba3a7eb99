// "Extrato Consolidado" offscreen on a real data file with the clock at 14 December 2026,
// hosted as the report centre hosts it (Open, then ShowFrame): the period texts, future
// rows, the column layout kept between openings, editing by double click, and the one PDF
// of list and summary.

#include "reports/ui/RelatoriosContasFixture.h"

#include "DialogosTeste.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "reports/TRelExtratoConsDados.h"
#include "reports/ui/TRelExtratoConsFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

// Drives the consolidated statement through its own widgets and checks the texts, rows, colours
// and printed output that result. initTestCase writes four entries once and the tests share that
// data file, so a test that changes a record or a column has to put it back. init and cleanup give
// each test a newly built frame in its own window: the chosen period starts afresh, while the
// column layout carries over from the last CloseFrame. The expected balances follow from the four
// entries and the pinned date.
class tst_TRelExtratoConsFrm : public QObject
{
    Q_OBJECT
    RelatoriosContasFixture fx;
    int m_banco = 0, m_outro = 0, m_editavel = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void abreNosUltimos7Dias();
    void periodos_data();
    void periodos();
    void linhasFuturasEResumo();
    void colunaOcultaContinuaOculta();
    void duploCliqueEditaERecarrega();
    void imprimeListaEResumoNumPdf();

private:
    int lancCat(int aConta, int aTipo, double aValor, const QDate &aData, const QString &aDescricao);
    void abrir();
    QStringList descricoes() const;
    TRelExtratoConsFrm *frame = nullptr;
};

void tst_TRelExtratoConsFrm::initTestCase()
{
    // QSKIP leaves initTestCase at once, and Qt Test then runs none of the test functions, so init
    // does not build a frame without a data file.
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    QVERIFY(fx.abrirTudo());
    // Pinned before any frame exists, because the period buttons and the future-row style count
    // from this day.
    Relogio::Fixar(QDate(2026, 12, 14));
    fx.limpar();
    fx.categoriasAux->PreparePlanContaCache(false);
    m_banco = fx.conta({QStringLiteral("Banco")});
    m_outro = fx.conta({QStringLiteral("Poupança"), 3});
    // The one entry dated before December, so it forms the whole opening balance of 1,000 in both
    // the 7-day and the month view.
    lancCat(m_banco, 0, 1000, QDate(2026, 11, 30), QStringLiteral("Salário antigo"));
    m_editavel = lancCat(m_banco, 1, 120, QDate(2026, 12, 10), QStringLiteral("Luz"));
    lancCat(m_outro, 0, 40, QDate(2026, 12, 12), QStringLiteral("Juros"));
    lancCat(m_banco, 1, 300, QDate(2026, 12, 20), QStringLiteral("Aluguel futuro"));
}

void tst_TRelExtratoConsFrm::cleanupTestCase()
{
    Relogio::Soltar();
    fx.fecharTudo();
}

// The window owns the frame through the Qt parent chain, so resetting fx.janela destroys both.
// Kept apart from init because colunaOcultaContinuaOculta opens the report a second time within
// one test.
void tst_TRelExtratoConsFrm::abrir()
{
    fx.janela = std::make_unique<QWidget>();
    fx.janela->resize(1200, 700);
    auto *lay = new QVBoxLayout(fx.janela.get());
    lay->setContentsMargins(0, 0, 0, 0);
    frame = new TRelExtratoConsFrm(fx.janela.get(), fx.janela.get());
    lay->addWidget(frame);
    fx.janela->show();
    frame->Open();
    frame->ShowFrame();
}

void tst_TRelExtratoConsFrm::init() { abrir(); }

// CloseFrame has to run while the widgets still exist; the pointer is then cleared because the
// window deletes the frame.
void tst_TRelExtratoConsFrm::cleanup()
{
    if (frame)
        frame->CloseFrame();
    frame = nullptr;
    fx.janela.reset();
}

// aTipo is 0 for a receipt and 1 for an expense, and the callers pass a positive aValor for both.
// The description is set by SQL after the insert, and the returned id identifies the entry later.
int tst_TRelExtratoConsFrm::lancCat(int aConta, int aTipo, double aValor, const QDate &aData, const QString &aDescricao)
{
    NovoLanc l;
    l.conta = aConta;
    l.tipo = aTipo;
    l.valor = aValor;
    l.data = aData;
    const int id = fx.lanc(l);
    ExecutarComando(QStringLiteral("update LANCAMENTOS set DESCRICAO = :d where ID = :id"),
                    {{QStringLiteral("d"), aDescricao}, {QStringLiteral("id"), id}});
    return id;
}

QStringList tst_TRelExtratoConsFrm::descricoes() const
{
    QStringList r;
    kit::GridView *g = frame->grdExtrato;
    for (int rec : g->RecordIndexes())
        r << g->Value(rec, QStringLiteral("DESCRICAO")).toString();
    return r;
}

void tst_TRelExtratoConsFrm::abreNosUltimos7Dias()
{
    QCOMPARE(frame->BotaoPeriodo(), frame->bt7);
    QCOMPARE(frame->FilterText(), QStringLiteral("Últimos 7 dias, de 07/12/2026 até 14/12/2026"));
    QCOMPARE(frame->lbTitulo->text(), QStringLiteral("Extrato Consolidado"));
    QVERIFY(frame->CustomPrint());
    QVERIFY(frame->ConfigCols());
    QCOMPARE(frame->ColStartIndex(), 5);
    QCOMPARE(frame->GetDxTableView(), frame->grdExtrato);
    QCOMPARE(frame->GetDxConponent(), static_cast<QWidget *>(frame->grdExtrato));
    QCOMPARE(descricoes(), (QStringList{QStringLiteral("Luz"), QStringLiteral("Juros")}));
    QVERIFY(!frame->grdExtrato->FooterVisible());
    QVERIFY(!frame->grdExtrato->ColumnByFieldName(QStringLiteral("CLI_RAZAOSOCIAL"))->Visible());
    QVERIFY(!frame->grdExtrato->ColumnByFieldName(QStringLiteral("CLI_RAZAOSOCIAL"))->VisibleForCustomization());
    // The running balance starts from the accounts' balance before the period.
    kit::GridView *g = frame->grdExtrato;
    // 1,000 less 120 on 10/12 plus 40 on 12/12 gives 920. The two entries are in different
    // accounts, so one balance runs across both.
    QCOMPARE(g->Value(g->RecordIndexes().at(1), QStringLiteral("Saldo")).toDouble(), 920.0);
}

// "Mês atual" and "Ano atual" run to the last calendar day, 31/12, and do not stop at the pinned
// 14/12.
void tst_TRelExtratoConsFrm::periodos_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("filtro");
    QTest::addRow("Hoje") << "btHoje" << "Hoje, de 14/12/2026 até 14/12/2026";
    QTest::addRow("Mês anterior") << "btMesAnterior" << "Mês anterior, de 01/11/2026 até 30/11/2026";
    QTest::addRow("Mês atual") << "btMes" << "Mês atual, de 01/12/2026 até 31/12/2026";
    QTest::addRow("Ano atual") << "btAno" << "Ano atual, de 01/01/2026 até 31/12/2026";
}

void tst_TRelExtratoConsFrm::periodos()
{
    QFETCH(QString, botao);
    QFETCH(QString, filtro);
    QTest::mouseClick(frame->findChild<TznButton *>(botao), Qt::LeftButton);
    QCOMPARE(frame->FilterText(), filtro);
    QCOMPARE(frame->lbSubTitulo->text(), filtro);
}

void tst_TRelExtratoConsFrm::linhasFuturasEResumo()
{
    QTest::mouseClick(frame->btMes, Qt::LeftButton);
    QCOMPARE(descricoes(), (QStringList{QStringLiteral("Luz"), QStringLiteral("Juros"), QStringLiteral("Aluguel futuro")}));
    kit::GridView *g = frame->grdExtrato;
    const auto &estilo = g->ContentStyle();
    const QList<int> recs = g->RecordIndexes();
    const auto futura = estilo(recs.at(2), g->ColumnByFieldName(QStringLiteral("DESCRICAO")));
    // has_value is tested first because the following line dereferences the optional. A future
    // expense is italic in a paler red; a past one sets no font of its own and uses the full red.
    QVERIFY(futura.has_value() && futura->font && futura->font->italic());
    QCOMPARE(futura->textColor, QColor(215, 120, 120));
    const auto passada = estilo(recs.at(0), g->ColumnByFieldName(QStringLiteral("DESCRICAO")));
    QVERIFY(passada.has_value() && !passada->font);
    QCOMPARE(passada->textColor, QColor(185, 0, 0));
    // The summary.
    QStringList resumo;
    // Joins three fields of each summary row with "|". Only the first row carries "Resumo", so the
    // others start with a bare "|". displayText brings the formatting into the check, with
    // expenses in parentheses.
    TDataSet &t = *frame->mtbResumo;
    for (t.first(); !t.eof(); t.next())
        resumo << t.fieldByName(QStringLiteral("Margim")).asString() + QLatin1Char('|')
                      + t.fieldByName(QStringLiteral("Descricao")).asString() + QLatin1Char('|')
                      + t.fieldByName(QStringLiteral("Valor")).displayText();
    // 1,000 + 40 - (120 + 300) = 620: the expense still to come on 20/12 already counts in the
    // final balance.
    QCOMPARE(resumo, (QStringList{QStringLiteral("Resumo|Saldo Anterior|1.000,00"),
                                  QStringLiteral("|Total de Receitas|40,00"),
                                  QStringLiteral("|Total de Despesas|(420,00)"),
                                  QStringLiteral("|Saldo Final|620,00")}));
}

void tst_TRelExtratoConsFrm::colunaOcultaContinuaOculta()
{
    frame->grdExtrato->ColumnByFieldName(QStringLiteral("CONTA_NOME"))->SetVisible(false);
    frame->CloseFrame();
    frame = nullptr;
    fx.janela.reset();
    abrir();
    QVERIFY(!frame->grdExtrato->ColumnByFieldName(QStringLiteral("CONTA_NOME"))->Visible());
    QVERIFY(frame->grdExtrato->ColumnByFieldName(QStringLiteral("DESCRICAO"))->Visible());
    // Shown again so that the CloseFrame in cleanup leaves the column visible for the tests that
    // follow.
    frame->grdExtrato->ColumnByFieldName(QStringLiteral("CONTA_NOME"))->SetVisible(true);
}

void tst_TRelExtratoConsFrm::duploCliqueEditaERecarrega()
{
    GuardaDialogos<TLancamentoData> guarda;
    int aberto = -1;
    // Puts a lambda in place of the editor dialog: it notes the entry the dataset stands on,
    // changes its description, saves through gravar and returns 1. It holds aberto by reference,
    // so it must not be called after this test ends.
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento,
                                   [&](bool, bool, const TLancamentoData::TGravar &gravar) {
                                       TDataSet &q = fx.lancamentos->qrLancamentos;
                                       aberto = q.fieldByName(QStringLiteral("ID")).asInteger();
                                       q.edit();
                                       q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Luz paga"));
                                       gravar();
                                       return 1;
                                   });
    kit::GridView *g = frame->grdExtrato;
    g->SetFocusedRecordIndex(g->RecordIndexes().at(0));
    // Emitting the signal directly avoids depending on mouse coordinates. Record 0 of the 7-day
    // list is "Luz", and it is focused first, as a real double click would leave it.
    emit g->RecordDoubleClicked(g->RecordIndexes().at(0));
    QCOMPARE(aberto, m_editavel);
    // The text is read from the grid, so it proves that the list was reloaded after the save.
    QCOMPARE(descricoes().constFirst(), QStringLiteral("Luz paga"));
    // "Editar..." on an empty list does nothing.
    aberto = -1;
    // No entry is dated 14/12, so "Hoje" gives an empty list. With aberto back at -1, a call of
    // the editor would overwrite it and show up below.
    QTest::mouseClick(frame->btHoje, Qt::LeftButton);
    QVERIFY(descricoes().isEmpty());
    frame->dmnEditar->trigger();
    QCOMPARE(aberto, -1);
    ExecutarComando(QStringLiteral("update LANCAMENTOS set DESCRICAO = 'Luz' where ID = :id"),
                    {{QStringLiteral("id"), m_editavel}});
}

void tst_TRelExtratoConsFrm::imprimeListaEResumoNumPdf()
{
    // Both grids go into one document. The drawing lambda below only borrows doc, which has to
    // live until GravarPdf returns.
    const TDocumentoRelatorio doc = TRelatorioDataViews::DocumentoGrades({frame->grdExtrato, frame->grdResumo},
                                                                         frame->Title(), frame->FilterText(), 100, false);
    const QString arquivo = fx.root->filePath(QStringLiteral("extrato.pdf"));
    QString erro;
    QVERIFY2(TRelatorioDataViews::GravarPdf(arquivo, TRelatorioData::Estilo(false), frame->Title(),
                                            [&doc](QPagedPaintDevice &d) { return doc.Desenhar(d); }, &erro),
             qPrintable(erro));
    const QString texto = pdfteste::Texto(arquivo);
    for (const char *t : {"Extrato Consolidado", "Últimos 7 dias", "Luz", "Juros", "Resumo", "Saldo Anterior",
                          "Total de Receitas", "Saldo Final"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
}

QTEST_MAIN(tst_TRelExtratoConsFrm)
#include "tst_TRelExtratoConsFrm.moc"
