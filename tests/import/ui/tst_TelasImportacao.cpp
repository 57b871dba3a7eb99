// The import's windows offscreen: the progress window's pages and its painting without
// the event loop, the duplicates dialog's columns and buttons, and "Importar Extrato" of
// the accounts screen from the statement and from the card-invoice view, through the real
// dialogs and a real data file.
#include "../../accounts/ui/ContasFrameFixture.h"

#include "import/TImportacaoData.h"
#include "import/ui/InstalarDialogosImportacao.h"
#include "import/ui/TImportacaoProgressoForm.h"
#include "import/ui/TLancamentosDuplicadosForm.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

using kittest::Find;

namespace {

// The texts a label showed when it was painted.
class Pinturas : public QObject
{
public:
    // Watches the label through an event filter, so the label needs no subclass and the form stays
    // as it is in use.
    explicit Pinturas(QLabel *l) : FLabel(l) { l->installEventFilter(this); }
    QStringList textos;

protected:
    // The filter sees the paint event before the label does, so the text noted is the one about to
    // be drawn. A text that was set but replaced before a paint is not recorded.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == FLabel && e->type() == QEvent::Paint)
            textos << FLabel->text();
        // Lets the event go on to the label; returning true would stop the painting being
        // observed.
        return false;
    }

private:
    QLabel *FLabel;
};

// A short OFX statement with two entries on the same day, a debit of 42.10 and a credit of
// 1500.00. As in the older SGML form of OFX, simple fields have no closing tag and end at the line
// break.
QByteArray ofx(const QDate &d)
{
    const QByteArray data = d.toString(u"yyyyMMdd").toLatin1();
    return "OFXHEADER:100\n<OFX>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>" + data
           + "\n<TRNAMT>-42.10\n<MEMO>Padaria Central\n</STMTTRN>\n<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>" + data
           + "\n<TRNAMT>1500.00\n<MEMO>Salario\n</STMTTRN>\n</OFX>\n";
}

} // namespace

// The first two tests drive the windows directly, with no accounts screen. The other two open
// their own fixture through abrirComImportacao() and run the action from start to finish, down to
// the rows in the database.
class tst_TelasImportacao : public QObject
{
    Q_OBJECT
private slots:
    void progresso();
    void duplicados();
    void importarDoExtrato();
    void importarNaFatura();

private:
    // Puts the file in the fixture's own folder and returns its path. The file is flushed and
    // closed when arq goes out of scope, so the importer finds the whole content.
    QString escrever(cf::Fixture &f, const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = f.file->folder() + u'/' + nome;
        QFile arq(caminho);
        arq.open(QIODevice::WriteOnly);
        arq.write(conteudo);
        return caminho;
    }
    // The accounts screen's fixture with the import module and its real dialogs.
    bool abrirComImportacao(cf::Fixture &f)
    {
        // The import module is built on the fixture's modules, so nothing more is done if the
        // fixture did not open; the caller's QVERIFY then ends the test.
        if (!f.abrir())
            return false;
        new TImportacaoData(f.modulos.get());
        // Called again for each test that opens a fixture, so it runs twice in the same process.
        InstalarDialogosImportacao();
        return true;
    }
};

void tst_TelasImportacao::progresso()
{
    // The window has no owner in the test: the static calls create it, update it and destroy it,
    // and Instancia() gives the current one.
    TImportacaoProgressoForm::LendoArquivo();
    TImportacaoProgressoForm *p = TImportacaoProgressoForm::Instancia();
    QVERIFY(p && p->isVisible());
    QVERIFY(p->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(p->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(p->pgcProgresso->currentWidget(), p->tsLendo);
    QCOMPARE(p->lbLendo->text(), QStringLiteral("Aguarde, lendo arquivo..."));

    // Thousands of rows written with no event processed: the window still shows the
    // progress page and paints the last row.
    Pinturas pinturas(p->lbProgresso);
    // No event is processed inside or after this loop, so a paint can be recorded only if
    // AtualizarProgresso() draws the label itself. An update merely queued for the event loop
    // would leave textos empty.
    for (int i = 1; i <= 5000; ++i)
        TImportacaoProgressoForm::AtualizarProgresso(5000, i);
    QCOMPARE(p->pgcProgresso->currentWidget(), p->tsProgresso);
    QCOMPARE(p->lbTotalCaption->text(), QStringLiteral("Total de registros no arquivo"));
    QCOMPARE(p->lbTotal->text(), QStringLiteral("5000"));
    QVERIFY(!pinturas.textos.isEmpty());
    QCOMPARE(pinturas.textos.last(), QStringLiteral("Importando 5000 de 5000"));

    TImportacaoProgressoForm::Fechar();
    QVERIFY(!TImportacaoProgressoForm::Instancia());
    TImportacaoProgressoForm::Fechar();  // closing twice is harmless
}

void tst_TelasImportacao::duplicados()
{
    // Built without the fixture's modules, since only its duplicates dataset is needed here and no
    // database is involved.
    TImportacaoData dados;
    TDataSet &ds = dados.mdtDuplicados;
    // The values follow the index so that any row can be recognised: i = 1 is 06/03/2024, type 1,
    // "Linha 1", document 101 and 1001. All rows start unmarked.
    for (int i = 0; i < 3; ++i) {
        ds.append();
        ds.fieldByName(QStringLiteral("Data")).setAsDate(QDate(2024, 3, 5 + i));
        ds.fieldByName(QStringLiteral("Tipo")).setAsInteger(i % 2);
        ds.fieldByName(QStringLiteral("Histórico")).setAsString(QStringLiteral("Linha %1").arg(i));
        ds.fieldByName(QStringLiteral("NumeroDoc")).setAsString(QString::number(100 + i));
        ds.fieldByName(QStringLiteral("Valor")).setAsMoney(Money::fromInt(1000 + i));
        ds.fieldByName(QStringLiteral("Importar")).setAsInteger(0);
        ds.post();
    }
    // Reads the marks from the dataset and not from the grid, which proves that the dialog writes
    // them through. It moves the dataset's cursor and leaves it past the last row.
    auto marcados = [&ds] {
        QList<int> r;
        for (ds.first(); !ds.eof(); ds.next())
            r << ds.fieldByName(QStringLiteral("Importar")).asInteger();
        return r;
    };

    // Starts as true so that the false expected after "Cancelar" must come from the dialog.
    bool resultado = true;
    // Importar() blocks while the dialog is open, so the second function does the checks and
    // clicks during that time and must end by closing it. The answer can be read only after
    // DriveModal() returns.
    QVERIFY(kittest::DriveModal([&] { resultado = TLancamentosDuplicadosForm::Importar(ds); }, [&](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Lançamentos Duplicados"));
        QCOMPARE(Find<QLabel>(d, "lbTitulo")->text(), QStringLiteral("Os seguintes registros foram encontrados no Talvoro"));
        auto *grade = Find<QTableView>(d, "grdDuplicados");
        QAbstractItemModel *m = grade->model();
        QCOMPARE(m->rowCount(), 3);
        QStringList cabecalhos;
        for (int c = 0; c < m->columnCount(); ++c)
            cabecalhos << m->headerData(c, Qt::Horizontal).toString();
        // The first two columns have no title: column 0 holds the check box and column 1 an icon,
        // so the data starts at column 2.
        QCOMPARE(cabecalhos, QStringList({"", "", "Data", "Número", "Histórico", "Valor"}));
        QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("06/03/2024"));
        QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("101"));
        QCOMPARE(m->index(1, 4).data().toString(), QStringLiteral("Linha 1"));
        // 1000 + 1, shown with a point for thousands and a comma for decimals.
        QCOMPARE(m->index(1, 5).data().toString(), QStringLiteral("1.001,00"));
        QVERIFY(!m->index(1, 1).data(Qt::DecorationRole).isNull());
        QCOMPARE(m->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        auto *marcar = Find<QToolButton>(d, "btMarcarTodos");
        auto *desmarcar = Find<QToolButton>(d, "btDesmarcarTodos");
        QCOMPARE(marcar->toolTip(), QStringLiteral("Marcar Todos"));
        QCOMPARE(desmarcar->toolTip(), QStringLiteral("Desmarcar Todos"));
        QTest::mouseClick(marcar, Qt::LeftButton);
        QCOMPARE(marcados(), QList<int>({1, 1, 1}));
        // The dataset is checked first and then the model, so the grid is known to follow a change
        // made by the button.
        QCOMPARE(m->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QTest::mouseClick(desmarcar, Qt::LeftButton);
        QCOMPARE(marcados(), QList<int>({0, 0, 0}));
        // One line checked by hand, then "Cancelar".
        QVERIFY(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(marcados(), QList<int>({0, 1, 0}));
        QTest::mouseClick(Find<TznButton>(d, "btCancelar"), Qt::LeftButton);
    }));
    QVERIFY(!resultado);

    // The dialog is opened again on the same dataset and accepted at once, to show that the result
    // follows the button pressed.
    QVERIFY(kittest::DriveModal([&] { resultado = TLancamentosDuplicadosForm::Importar(ds); }, [](QWidget *d) {
        QTest::mouseClick(Find<TznButton>(d, "btImportar"), Qt::LeftButton);
    }));
    QVERIFY(resultado);
}

void tst_TelasImportacao::importarDoExtrato()
{
    cf::Fixture f;
    QVERIFY(abrirComImportacao(f));
    KitFakeFileChooser arquivos;
    KitTestResponder usuario;
    const int banco = f.conta(QStringLiteral("Banco"));
    // One entry already there, so the two from the file must bring the count to 3; it matches
    // neither of them.
    f.lanc({.tipo = 0, .conta = banco, .data = QDate::currentDate(), .valor = 10, .descricao = QStringLiteral("Antes")});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));
    QCOMPARE(f.linhas(), 1);
    QVERIFY(fr->actImportarExtrato->isEnabled());

    arquivos.Preset(escrever(f, QStringLiteral("extrato.ofx"), ofx(QDate::currentDate())));
    fr->actImportarExtrato->trigger();
    // The kit's chooser, as the import sets it up.
    QCOMPARE(arquivos.Requests().size(), 1);
    const kit::FileChooserRequest &r = arquivos.Requests().first();
    QCOMPARE(r.kind, kit::FileChooserKind::Open);
    QCOMPARE(r.title, QStringLiteral("Importar Extrato"));
    QCOMPARE(r.acceptLabel, QStringLiteral("Importar"));
    QVERIFY(r.nonNative);
    QCOMPARE(r.defaultSuffix, QStringLiteral("ofx"));
    QCOMPARE(r.filter, QStringLiteral("Arquivos de Extrato(*.ofx;*.ofc;*.qif;*.csv,*.txt);;Arquivos OFX(*.ofx);;"
                                      "Arquivos OFC(*.ofc);;Arquivos QIF(*.qif);;Arquivos CSV(*.csv);;"
                                      "Arquivos TXT(*.txt);;Todos os arquivos(*.*)"));
    // The list shows the new rows; the progress window is gone.
    QCOMPARE(usuario.Texts(), QStringList());
    // The table and the screen are counted separately: the first shows that the rows were written,
    // the second that the list was reloaded without the user asking.
    QCOMPARE(f.valor(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 3);
    QCOMPARE(f.linhas(), 3);
    QVERIFY(f.coluna("DESCRICAO").contains(QStringLiteral("Padaria Central")));
    QVERIFY(!TImportacaoProgressoForm::Instancia());

    // Cancelled in the chooser: nothing changes.
    arquivos.PresetCancel();
    fr->actImportarExtrato->trigger();
    QCOMPARE(f.linhas(), 3);
    f.fechar();
}

void tst_TelasImportacao::importarNaFatura()
{
    cf::Fixture f;
    QVERIFY(abrirComImportacao(f));
    KitFakeFileChooser arquivos;
    KitTestResponder usuario;
    f.conta(QStringLiteral("Banco"));
    f.conta(QStringLiteral("Visa"), 2, 1000);
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Visa"));
    // Kept for the query below, which must find the purchase on this very invoice.
    const int fatura = fr->FaturaSelecionada();
    QVERIFY(fatura > 0);
    QVERIFY(fr->actImportarExtrato->isEnabled());
    QCOMPARE(f.linhas(), 0);

    // A card statement in CSV: the purchase is an expense of the invoice, the refund an income.
    const QString csv = escrever(f, QStringLiteral("fatura.csv"),
                                 QStringLiteral("Data;Descrição;Valor\n%1;Livraria;120,00\n%1;Estorno;-50,00\n")
                                     .arg(QDate::currentDate().toString(u"dd/MM/yyyy"))
                                     .toUtf8());
    arquivos.Preset(csv);
    fr->actImportarExtrato->trigger();
    // Both lines of the file appear in the invoice view, which was empty before.
    QCOMPARE(f.linhas(), 2);
    // The file has 120,00 without a sign, and on a card that means a purchase, so it is stored as
    // type 1 with a positive value. The sign is therefore read the opposite way from the bank
    // statement, where the expense was -42.10.
    QCOMPARE(f.valor(QStringLiteral("select count(*) from LANCAMENTOS where FATURA_ID = :f and TIPO = 1 and VALOR = 120"),
                     {{"f", fatura}})
                 .toInt(),
             1);

    // Again: both held, the real dialog answered "Cancelar", nothing more written.
    arquivos.Preset(csv);
    // The same file again: this time both lines match entries already stored, so trigger() blocks
    // on the duplicates dialog and has to be driven from the second function.
    QVERIFY(kittest::DriveModal([&] { fr->actImportarExtrato->trigger(); }, [](QWidget *d) {
        QCOMPARE(Find<QTableView>(d, "grdDuplicados")->model()->rowCount(), 2);
        QTest::mouseClick(Find<TznButton>(d, "btCancelar"), Qt::LeftButton);
    }));
    QCOMPARE(f.linhas(), 2);
    QCOMPARE(usuario.Requests().size(), 0);

    // A card whose filter lists no invoice: the entry is off, and the screen says why.
    fr->ClicarFiltroFatura(3);
    QCOMPARE(fr->FaturaSelecionada(), -1);
    QVERIFY(!fr->actImportarExtrato->isEnabled());
    usuario.Ok(QStringLiteral("Nenhuma fatura selecionada para efetuar a importação."));
    // Called directly because trigger() does nothing on a disabled action; this reaches the check
    // inside the method itself.
    fr->ImportarExtrato();
    QCOMPARE(usuario.Requests().size(), 1);
    // Still the two requests of the earlier imports: the refusal comes before the file chooser
    // would open.
    QCOMPARE(arquivos.Requests().size(), 2);
    // Closes the screen while the fakes still stand. They were declared after f, so they are
    // destroyed before it.
    f.fechar();
}

QTEST_MAIN(tst_TelasImportacao)
#include "tst_TelasImportacao.moc"
