// The lists-and-categories screen (module 14) driven through the real main window on a
// copy of the template data file: the catalogues in their views, edits in the row's edit
// form written at once, refused deletes, the chart of accounts tree through the category
// dialog, the frequency editor, and the cities grouped by state. A picture is kept when
// TALVORO_SHOT_DIR names a folder.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/ui/CategoriaFrameVisual.h"
#include "accounts/ui/TCategoriaFrame.h"
#include "app/App.InitMod.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// Runs one statement on the program's own connection. commitRetaining makes the change permanent
// but keeps the transaction going, so contar and later calls can use it without starting another.
void executar(const QString &sql)
{
    fb::Statement st(Connection->Database(), Connection->Transaction());
    st.prepare(sql);
    st.execute();
    Connection->Transaction().commitRetaining();
}

// Gives the first column of the first row as a number, so it also reads a single value such as
// SUB_TIPO. No row at all gives -1, which cannot be taken for a count of 0.
int contar(const QString &sql)
{
    const auto linhas = fb::queryRows(Connection->Database(), Connection->Transaction(), sql);
    return linhas.isEmpty() ? -1 : linhas.first().value(0).toInt();
}

// The captions of the view's shown columns, in order.
QStringList legendas(const kit::GridView *v)
{
    QStringList out;
    for (const kit::GridColumn *c : v->VisibleColumns())
        out << c->Caption();
    return out;
}

// Stand-in for the category dialog: writes the name (and parent) into the row it is given.
struct DialogoCategoria
{
    QString nome;
    // Used only when the program has left the row without a parent.
    QVariant pai;
    // With 1 the row is written and posted; another value is handed back with the row untouched,
    // like a dialog that was cancelled.
    int resultado = 1;
    // Counts the cancelled calls too, since it goes up before resultado is looked at.
    int chamadas = 0;
    // The Novo argument of the calls in order, which tells new categories from edited ones.
    QList<bool> novos;
};

} // namespace

class tst_CategoriasTela : public QObject
{
    Q_OBJECT

private:
    // Holds the folders the program works in, so it has to last until the program has ended.
    std::unique_ptr<QTemporaryDir> m_root;
    // Answers the program's message boxes. A test queues the answer with the expected text before
    // the action that raises the box.
    std::unique_ptr<KitTestResponder> m_user;
    TTalvoroMainForm *m_janela = nullptr;
    // Points to the frame inside the main window and is not owned here; cleanup sets it to null
    // once the program has ended.
    TCategoriaFrame *m_tela = nullptr;
    DialogoCategoria m_categoria;
    // Taken before the category dialog is swapped and let go first in cleanup, while the program
    // is still running.
    std::unique_ptr<GuardaDialogos<TCategoriaData>> m_dialogos;

    // Starts the program and enters module 14 by a click on its button. The tests call it
    // themselves instead of leaving it to init, so that each can pass its own rows in dados. Those
    // are inserted after the start, because executar needs the connection, and before the module
    // is opened, so that the catalogues find them when they are read.
    void abrir(const std::function<void()> &dados = {})
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(programa::PrepararPastas(*m_root));
        m_user = std::make_unique<KitTestResponder>();
        QVERIFY(programa::Iniciar());
        if (dados)
            dados();
        m_dialogos = std::make_unique<GuardaDialogos<TCategoriaData>>();
        m_categoria = {};
        // The lambda works on m_categoria through this, so a test can change the name, parent or
        // result between two calls without swapping the dialog again.
        TrocarDialogo<TCategoriaData>(&TDialogosCategoria::ShowPlanConta, [this](bool Novo) {
            ++m_categoria.chamadas;
            m_categoria.novos << Novo;
            if (m_categoria.resultado != 1)
                return m_categoria.resultado;
            TIBQuery &q = CategoriaData->qrPlanConta;
            // A dataset that is already inserting or editing stays in that state; edit is called
            // only from browsing.
            if (q.state() == dsBrowse)
                q.edit();
            q.fieldByName("PLANCONTA").setAsString(m_categoria.nome);
            // A parent set by the program wins over pai. This is what lets a test see where "Nova
            // subcategoria" puts the new row.
            if (q.fieldByName("PLANCONTA_ID").isNull())
                q.fieldByName("PLANCONTA_ID").setValue(m_categoria.pai);
            // The kind is filled in with 0 only where the program gave none, so a kind it chose
            // itself survives.
            if (q.fieldByName("TIPO").isNull())
                q.fieldByName("TIPO").setAsInteger(0);
            q.post();
            return 1;
        });

        m_janela = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(m_janela);
        m_janela->show();
        // Mouse clicks are sent to real widgets, so the window has to be on screen before the
        // module button is pressed.
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));
        TznButton *bt = m_janela->BotaoModulo(14);
        QVERIFY(bt && bt->isEnabled());
        QTest::mouseClick(bt, Qt::LeftButton);
        // The cast gives null if the click opened some other module's frame, and the next check
        // then fails.
        m_tela = qobject_cast<TCategoriaFrame *>(m_janela->Frame());
        QVERIFY(m_tela && m_tela->isVisible());
    }

    // Chooses a catalogue the way a user does. Items 4 to 11 sit in the nvgFinanceiro group and
    // the others in nvgFavorecidos, so clicar(14) from the opening state first opens
    // nvgFavorecidos and then clicks the item.
    void clicar(int aCategoria)
    {
        QToolButton *bt = m_tela->nbiItens.value(aCategoria);
        QVERIFY(bt);
        // An item is hidden while its group is closed. The header is clicked only then, so an open
        // group is left as it is.
        if (!bt->isVisible())
            QTest::mouseClick(aCategoria >= 4 && aCategoria <= 11 ? m_tela->nvgFinanceiro
                                                                                        : m_tela->nvgFavorecidos,
                              Qt::LeftButton);
        QVERIFY(bt->isVisible());
        QTest::mouseClick(bt, Qt::LeftButton);
        QCOMPARE(m_tela->Categoria(), aCategoria);
    }

    // The record row of the focused grid whose field holds the text.
    int linhaCom(const QString &aCampo, const QString &aTexto)
    {
        // Searches the view shown now, so the right catalogue must be chosen first. The text has
        // to match whole, the first hit wins when it occurs twice, and -1 means there is none.
        kit::GridView *v = m_tela->VisaoAtual();
        for (int r : v->RecordIndexes())
            if (v->Value(r, aCampo).toString() == aTexto)
                return r;
        return -1;
    }

    // Puts the focus on a row by its text and then checks that the dataset moved along. The edit
    // and delete steps that follow read the dataset's current row, so a grid and dataset out of
    // step would spoil them.
    void focar(const QString &aCampo, const QString &aTexto)
    {
        const int r = linhaCom(aCampo, aTexto);
        QVERIFY2(r >= 0, qPrintable(aTexto));
        m_tela->VisaoAtual()->SetFocusedRecordIndex(r);
        QCOMPARE(m_tela->DataSetAtual()->fieldByName(aCampo).asString(), aTexto);
    }

    // Looks through the nodes of all levels and makes the first one with this name current. An
    // unknown name fails the test here rather than leaving the old node focused.
    void focarPlanConta(const QString &aNome)
    {
        categorias::PlanContaModel *m = m_tela->ModeloPlanConta();
        for (const QModelIndex &i : m->Todos())
            if (i.data().toString() == aNome) {
                m_tela->dbTreePlanConta->setCurrentIndex(i);
                return;
            }
        QFAIL(qPrintable(aNome));
    }

    // A user's double click: a click, then the second press and release.
    static void duploClique(QTreeView *t, const QModelIndex &i)
    {
        // visualRect answers in viewport coordinates, so both events are sent to the viewport and
        // not to the tree widget around it.
        const QPoint p = t->visualRect(i).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
    }

    // Without a current node the index is invalid and the result is an empty string, so a
    // comparison with a name fails cleanly.
    QString planContaFocada() const { return m_tela->dbTreePlanConta->currentIndex().data().toString(); }

    // Needs the edit form to be open. A field whose editor is not a line edit, such as the
    // SUB_TIPO combo box, is reported by its name.
    void digitar(const QString &aCampo, const QString &aTexto)
    {
        auto *edit = qobject_cast<QLineEdit *>(m_tela->FormularioEdicao()->Editor(aCampo));
        QVERIFY2(edit, qPrintable(aCampo));
        edit->setFocus();
        // With the old value selected, the first key replaces it; otherwise the new text would be
        // mixed into it.
        edit->selectAll();
        QTest::keyClicks(edit, aTexto);
    }

    // isql-fb's answer to a count on the data file, after the program let it go.
    int contarIsql(const QString &sql)
    {
        // Counts with a separate program, so the answer comes from what is really in the file and
        // not from the connection that wrote it. The result is the count, or a negative number
        // from -2 to -6 that tells which step failed.
        const QString prog = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (prog.isEmpty())
            return -2;
        // The path is read while the program is still up. FinalizarPrograma then ends it, so this
        // call belongs at the end of a test, after the last use of the screen or the connection.
        const QString arquivo = Settings->DatabaseName();
        FinalizarPrograma();
        TestDataFile copia;
        // QFile::copy does not overwrite, so a file already standing at the target path ends in
        // -3.
        if (!QFile::copy(arquivo, copia.path()))
            return -3;
        QProcess p;
        // The character set matches the toUtf8 and fromUtf8 conversions below, so accented names
        // in a query arrive unchanged.
        p.start(prog, {"-q", "-ch", "UTF8", "-user", "sysdba", copia.path()});
        if (!p.waitForStarted())
            return -4;
        // List mode prints each column as a name followed by its value on one line, which is the
        // form the expression below looks for: "COUNT    1" gives 1.
        p.write(("set list on;\n" + sql + ";\n").toUtf8());
        // End of input makes the tool leave; without it the wait below would run to its full 30
        // seconds.
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            p.kill();
            // The killed process is waited for, so that it is gone before the QProcess object is
            // destroyed.
            p.waitForFinished();
            return -5;
        }
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());

        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("COUNT\\s+(\\d+)")).match(saida);
        // No match means that the tool printed no count, for instance because the statement
        // failed.
        return m.hasMatch() ? m.captured(1).toInt() : -6;
    }

private slots:
    // Only checks that there is something to copy. A skip here also skips the test function, so
    // the program is not started in vain.
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
    }

    // Undoes abrir in a fixed order: the dialog guard, the program, the responder that may still
    // have to answer it, and last the folder with its files. It also runs for fotografia when that
    // skips before abrir, so each step has to cope with nothing having been opened.
    void cleanup()
    {
        m_dialogos.reset();
        programa::Encerrar();
        m_tela = nullptr;
        m_user.reset();
        m_root.reset();
    }

    void abreEmMoedasSemRecarregarOMesmoItem()
    {
        abrir();
        // No item has been clicked yet, so this is the catalogue the module opens with by itself.
        QCOMPARE(m_tela->Categoria(), 4);
        QCOMPARE(m_tela->VisaoAtual(), m_tela->tbvMoedas);
        QVERIFY(m_tela->nbiItens.value(4)->isChecked());
        QCOMPARE(m_tela->lbNavHeader->text(), QStringLiteral("Financeiro"));
        QCOMPARE(m_tela->nvgFavorecidos->text(), QStringLiteral("Favorecidos"));
        QCOMPARE(m_tela->nbiPlanConta->text(), QStringLiteral("Categoria"));
        QVERIFY(m_tela->EditarBarBt->isEnabled());

        int reaberturas = 0;
        // aboutToReset is taken as the sign that the currencies are being read again, so the
        // counter tells a reload from a click that did nothing.
        connect(&CategoriaData->qrMoeda, &TDataSet::aboutToReset, this, [&] { ++reaberturas; });
        clicar(4);
        QCOMPARE(reaberturas, 0);
        // Entering the module again starts over on "Moedas", read again.
        clicar(5);
        // Set back after leaving "Moedas", so that only what happens on entering the module again
        // is counted.
        reaberturas = 0;
        QTest::mouseClick(m_janela->BotaoModulo(11), Qt::LeftButton);
        QTest::mouseClick(m_janela->BotaoModulo(14), Qt::LeftButton);
        // m_tela is still the pointer taken in abrir, so the frame has to survive the change of
        // module.
        QCOMPARE(m_tela->Categoria(), 4);
        QVERIFY(reaberturas > 0);
    }

    // Five of the catalogues share tbvCategorias, so for them the view's name says little and the
    // captions show that the columns were set up for the chosen item. The item numbers are those
    // that clicar takes.
    void catalogosEmSuasVisoes_data()
    {
        QTest::addColumn<int>("categoria");
        QTest::addColumn<QString>("visao");
        QTest::addColumn<QStringList>("colunas");
        QTest::addRow("Moedas") << 4 << "tbvMoedas" << QStringList{"Moeda", "Sigla", "Cotação", "Data Cotação"};
        QTest::addRow("Bancos") << 5 << "tbvCategorias" << QStringList{"Cod. Compensação", "Banco"};
        QTest::addRow("Tipos de Conta") << 6 << "tbvTipoConta" << QStringList{"Tipo de Conta", "Comportamento"};
        QTest::addRow("Tipos de Documento") << 9 << "tbvCategorias" << QStringList{"Tipo de Documento"};
        QTest::addRow("Meios de Pagamento") << 10 << "tbvTipoPgto" << QStringList{"Meio de Pagamento"};
        QTest::addRow("Frequências") << 11 << "tbvFrequencias" << QStringList{"Nome", "Intervalo", "Tipo"};
        QTest::addRow("Cargos") << 1 << "tbvCategorias" << QStringList{"Cargo"};
        QTest::addRow("Potencial") << 2 << "tbvCategorias" << QStringList{"Potencial"};
        QTest::addRow("Categoria de Clientes") << 3 << "tbvCategoriaCli" << QStringList{"Categoria", "Usar no PDV"};
        QTest::addRow("Situação de Crédito") << 12 << "tbvSitCredito" << QStringList{"Descrição", "Tipo"};
        QTest::addRow("Estados") << 13 << "tbvCategorias" << QStringList{"Sigla", "Estado", "Cód. IBGE"};
        // The state is missing from the list because the view is grouped by it, and a grouped
        // column does not count as a visible one.
        QTest::addRow("Cidades") << 14 << "tbvCidades" << QStringList{"Cidade", "Cód. IBGE"};
    }

    void catalogosEmSuasVisoes()
    {
        QFETCH(int, categoria);
        QFETCH(QString, visao);
        QFETCH(QStringList, colunas);
        // The rows give each of the three TIPO values and both USANOPDV values one record, so each
        // text, picture and check state below has a row to be read from. They are inserted for all
        // catalogues, though only 12 and 3 look at them.
        abrir([] {
            executar("insert into SIT_CREDITO (ID, DESCRICAO, TIPO) values (901, 'Em dia', 0)");
            executar("insert into SIT_CREDITO (ID, DESCRICAO, TIPO) values (902, 'Atrasos', 1)");
            executar("insert into SIT_CREDITO (ID, DESCRICAO, TIPO) values (903, 'Caloteiro', 2)");
            executar("insert into CATEGORIA_CLI (ID, DESCRICAO, USANOPDV) values (911, 'Atacado', 1)");
            executar("insert into CATEGORIA_CLI (ID, DESCRICAO, USANOPDV) values (912, 'Varejo', 0)");
        });
        // "Moedas" is already open after abrir.
        if (categoria != 4)
            clicar(categoria);
        kit::GridView *v = m_tela->VisaoAtual();
        QVERIFY(v);
        QCOMPARE(v->objectName(), visao);
        // The views are pages of one stack, so being the current view also has to mean being the
        // page on top.
        QCOMPARE(m_tela->grdCategorias->currentWidget(), v);
        QCOMPARE(legendas(v), colunas);
        // The action follows the records: an empty catalogue such as "Cargos" must leave it
        // switched off.
        QCOMPARE(m_tela->EditarBarBt->isEnabled(), v->RecordCount() > 0);
        QVERIFY(!m_tela->NovoFilhoBt->isVisible());

        QAbstractItemModel *m = v->Model();
        // Reads a cell by record row and field name, so the checks do not depend on the order of
        // the columns. The role selects the text, the picture or the check state.
        const auto celula = [&](int r, const char *campo, int role) {
            return m->index(r, kit::ModelFieldColumn(m, campo)).data(role);
        };
        if (categoria == 10) {
            kit::GridColumn *nfe = v->ColumnByFieldName("TPAG_NFE");
            // A hidden column is left out of legendas, so its presence and caption are checked
            // here on their own.
            QVERIFY(nfe && !nfe->Visible());
            QCOMPARE(nfe->Caption(), QStringLiteral("Tipo de Pgto (NF-e)"));
        } else if (categoria == 12) {
            const QStringList textos{"Normal", "Exibir alerta", "Bloquear movimento"};
            QList<qint64> figuras;
            for (const char *nome : {"Em dia", "Atrasos", "Caloteiro"}) {
                const int r = linhaCom("DESCRICAO", QString::fromUtf8(nome));
                QVERIFY(r >= 0);
                // The number of pictures collected so far picks the expected text: 0 for "Em dia"
                // gives "Normal", 1 for "Atrasos" gives "Exibir alerta" and 2 for "Caloteiro"
                // gives "Bloquear movimento".
                QCOMPARE(celula(r, "TIPO", Qt::DisplayRole).toString(), textos.at(figuras.size()));
                const QIcon icone = celula(r, "TIPO", Qt::DecorationRole).value<QIcon>();
                QVERIFY(!icone.isNull());
                figuras << icone.pixmap(16, 16).toImage().cacheKey();
                QVERIFY(!figuras.mid(0, figuras.size() - 1).contains(figuras.last()));
            }
        } else if (categoria == 3) {
            QCOMPARE(celula(linhaCom("DESCRICAO", "Atacado"), "USANOPDV", Qt::CheckStateRole).toInt(), int(Qt::Checked));
            QCOMPARE(celula(linhaCom("DESCRICAO", "Varejo"), "USANOPDV", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            // The field is drawn as a check box alone; a display text would put the stored number
            // beside it.
            QCOMPARE(celula(linhaCom("DESCRICAO", "Varejo"), "USANOPDV", Qt::DisplayRole).toString(), QString());
        } else if (categoria == 11) {
            // Only the rules shown in the catalogue, with their kinds in words.
            QCOMPARE(v->RecordCount(), contar("select count(*) from FREQUENCIA where VISIVEL = 1"));
            // The field holds a number, while the display role gives the unit the interval is
            // counted in.
            QCOMPARE(celula(linhaCom("NOME", "Semanal"), "TIPO", Qt::DisplayRole).toString(), QStringLiteral("Semana(s)"));
            QCOMPARE(celula(linhaCom("NOME", "Trimestral"), "TIPO", Qt::DisplayRole).toString(), QStringLiteral("Mês(es)"));
            QCOMPARE(celula(linhaCom("NOME", "A Cada 10 dias"), "TIPO", Qt::DisplayRole).toString(), QStringLiteral("Dia(s)"));
        }
    }

    // Checks the account kinds twice, as texts in the grid and as items in the edit form, and then
    // saves a changed kind.
    void tiposDeContaNaOrdemDoComportamento()
    {
        abrir();
        clicar(6);
        kit::GridView *v = m_tela->VisaoAtual();
        QAbstractItemModel *m = v->Model();
        const int col = kit::ModelFieldColumn(m, "SUB_TIPO");
        QCOMPARE(m->index(linhaCom("DESCRICAO", "Poupança"), col).data().toString(), QStringLiteral("Poupança"));
        QCOMPARE(m->index(linhaCom("DESCRICAO", "Conta Corrente"), col).data().toString(),
                 QStringLiteral("Conta Corrente Bancária"));
        // The collection kind has no item: its cell is empty.
        QCOMPARE(m->index(linhaCom("DESCRICAO", "Cobrança"), col).data().toString(), QString());

        focar("DESCRICAO", "Poupança");
        m_tela->EditarBarBt->trigger();
        // The form offers this field as a combo box, with the stored number in each item's data.
        auto *combo = qobject_cast<QComboBox *>(m_tela->FormularioEdicao()->Editor("SUB_TIPO"));
        QVERIFY(combo);
        QStringList textos;
        QList<int> valores;
        for (int i = 0; i < combo->count(); ++i) {
            textos << combo->itemText(i);
            valores << combo->itemData(i).toInt();
            QVERIFY(!combo->itemIcon(i).isNull());
        }
        // Items are not in the order of their numbers, so an item's position must not be stored:
        // position 2 is "Poupança" with the value 3, and position 3 is "Cartão de Crédito" with
        // the value 2.
        QCOMPARE(valores, (QList<int>{0, 1, 3, 2, 4}));
        QCOMPARE(textos, (QStringList{"Dinheiro, Carteira, Cofre, outro", "Conta Corrente Bancária", "Poupança",
                                      "Cartão de Crédito", "Investimentos"}));
        QCOMPARE(combo->currentText(), QStringLiteral("Poupança"));
        // Changing the kind in the form is written when saved.
        combo->setCurrentIndex(4);
        QTest::mouseClick(m_tela->FormularioEdicao()->btSalvar, Qt::LeftButton);
        QVERIFY(!m_tela->FormularioEdicao()->Aberto());
        // Item 4 is "Investimentos" and its value is 4 as well. The number is read back from the
        // table, not from the grid.
        QCOMPARE(contar("select SUB_TIPO from TIPOCONTA where DESCRICAO = 'Poupança'"), 4);
    }

    // Frequencies are edited in a dialog of their own and not in the row's edit form, so this test
    // uses the real dialog through DriveModal.
    void frequenciasPeloEditor()
    {
        abrir();
        clicar(11);
        kit::GridView *v = m_tela->VisaoAtual();
        const int antes = v->RecordCount();

        // "Novo": the real frequency editor, saved.
        QVERIFY(kittest::DriveModal([&] { m_tela->NovoBarBt->trigger(); }, [](QWidget *d) {
            // The triggering call does not return while the dialog is open, so the user's part is
            // played in this second function. Its last step closes the dialog, which lets the
            // first one go on.
            QCOMPARE(d->windowTitle(), QStringLiteral("Frequência"));
            QTest::keyClicks(kittest::Find<QLineEdit>(d, "edtFrequencia"), "Quinzenal");
            QTest::mouseClick(kittest::Find<TznButton>(d, "btnSalvar"), Qt::LeftButton);
        }));
        // The new row has to show in the grid without choosing the item again.
        QCOMPARE(v->RecordCount(), antes + 1);
        QCOMPARE(contar("select count(*) from FREQUENCIA where NOME = 'Quinzenal' and VISIVEL = 1"), 1);

        // "Editar" and a double click open it on the focused row.
        focar("NOME", "Bimestral");
        QVERIFY(m_tela->EditarBarBt->isEnabled());
        QString nome;
        QVERIFY(kittest::DriveModal([&] { m_tela->EditarBarBt->trigger(); }, [&](QWidget *d) {
            nome = kittest::Find<QLineEdit>(d, "edtFrequencia")->text();
            // Cancelled, since only the name the dialog opened with matters; the row keeps its
            // values for the steps after it.
            QTest::mouseClick(kittest::Find<TznButton>(d, "btnCancelar"), Qt::LeftButton);
        }));
        QCOMPARE(nome, QStringLiteral("Bimestral"));
        focar("NOME", "Trimestral");
        QTreeView *t = v->Tree();
        // The tree shows the group model, so the record number has to be turned into one of that
        // model's indexes before its place on screen can be clicked.
        const QModelIndex i = v->GroupModel()->IndexOfRecord(v->FocusedRecordIndex());
        QVERIFY(kittest::DriveModal([&] { duploClique(t, i); },
                                    [&](QWidget *d) {
                                        nome = kittest::Find<QLineEdit>(d, "edtFrequencia")->text();
                                        QTest::mouseClick(kittest::Find<TznButton>(d, "btnCancelar"), Qt::LeftButton);
                                    }));
        QCOMPARE(nome, QStringLiteral("Trimestral"));
        // Neither saving nor cancelling may have raised a message box.
        QCOMPARE(m_user->Requests().size(), 0);
    }

    // Follows the row's edit form through a refused save, a corrected one, a dropped change and a
    // save with the Return key. The steps build on each other: the currency added first is the row
    // edited next.
    void edicaoNaLinhaGravadaNaHora()
    {
        abrir();
        // An empty catalogue: nothing to edit or delete.
        clicar(1);
        // abrir was given no rows here, so this relies on the template having no entries in
        // "Cargos".
        QCOMPARE(m_tela->VisaoAtual()->RecordCount(), 0);
        QVERIFY(!m_tela->EditarBarBt->isEnabled());
        QVERIFY(!m_tela->ExcluirBarBt->isEnabled());

        // A currency without a quote is refused by the module's rule; the form stays open.
        clicar(4);
        m_tela->NovoBarBt->trigger();
        QVERIFY(m_tela->FormularioEdicao()->Aberto());
        digitar("NOME", "Peso argentino");
        digitar("SIGLA", "ARS");
        // Queued before the click, because the box opens during the click and has to find its
        // answer waiting.
        m_user->Ok(QStringLiteral("O Valor da Cotação deve ser maior que 0,00."));
        QTest::mouseClick(m_tela->FormularioEdicao()->btSalvar, Qt::LeftButton);
        QCOMPARE(m_user->Requests().size(), 1);
        QVERIFY(m_tela->FormularioEdicao()->Aberto());
        // Typed with a decimal comma, as the form shows numbers; the table is then asked for 0.25.
        digitar("COTACAO", "0,25");
        QTest::mouseClick(m_tela->FormularioEdicao()->btSalvar, Qt::LeftButton);
        QVERIFY(!m_tela->FormularioEdicao()->Aberto());
        QCOMPARE(contar("select count(*) from MOEDA where SIGLA = 'ARS' and COTACAO = 0.25"), 1);
        // After saving, the dataset stands on the new row, and the edit that follows depends on
        // it.
        QCOMPARE(m_tela->DataSetAtual()->fieldByName("SIGLA").asString(), QStringLiteral("ARS"));

        // Leaving a changed row asks whether to keep it; No drops it.
        m_tela->EditarBarBt->trigger();
        digitar("NOME", "Peso");
        // The question comes from choosing another catalogue while the form holds a change, so the
        // answer is queued before clicar.
        m_user->No(QStringLiteral("Os dados foram alterados. Você quer salvar estas modificações?"));
        clicar(5);
        // The old name is still there, so "Peso" was not written.
        QCOMPARE(contar("select count(*) from MOEDA where NOME = 'Peso argentino'"), 1);

        // A bank added in the grid is in the file.
        const int bancos = contar("select count(*) from BANCO");
        m_tela->NovoBarBt->trigger();
        digitar("COD_COMP", "999");
        digitar("NOME", "Banco da Esquina");
        // Return in an editor saves and closes the form just as btSalvar does.
        QTest::keyClick(m_tela->FormularioEdicao()->Editor("NOME"), Qt::Key_Return);
        QVERIFY(!m_tela->FormularioEdicao()->Aberto());
        QVERIFY(linhaCom("NOME", "Banco da Esquina") >= 0);

        // Comes last because it shuts the program down. A row that was posted but not committed
        // would be missing from this count.
        QCOMPARE(contarIsql("select count(*) from BANCO where NOME = 'Banco da Esquina' and COD_COMP = '999'"), 1);
        QVERIFY(bancos >= 0);
    }

    // Tries both outcomes of a delete: a row in use is refused with a single notice and no
    // question, and an unused one goes after the user agrees.
    void apagarMoedaEmUsoRecusado()
    {
        // Document types that no other record refers to, so that the second half has something it
        // can delete.
        abrir([] {
            executar("insert into TIPODOCUMENTO (ID, DESCRICAO) values (921, 'Boleto')");
            executar("insert into TIPODOCUMENTO (ID, DESCRICAO) values (922, 'Nota fiscal')");
        });
        const int moedas = contar("select count(*) from MOEDA");
        // The template's accounts use this currency, and the expected notice names them as the
        // reason.
        focar("NOME", "Real");
        m_user->Ok(QStringLiteral("Não é possível apagar \"Real\", pois está sendo utilizado em Contas."));
        m_tela->ExcluirBarBt->trigger();
        QCOMPARE(m_user->Requests().size(), 1);
        QCOMPARE(contar("select count(*) from MOEDA"), moedas);
        // The row has to remain in the grid as well as in the table.
        QVERIFY(linhaCom("NOME", "Real") >= 0);

        // A catalogue row nothing uses goes after one confirmation.
        clicar(9);
        const int docs = m_tela->VisaoAtual()->RecordCount();
        QVERIFY(docs > 0);
        // The test takes whichever row is current after the click and builds the expected question
        // from its name.
        const QString nome = m_tela->DataSetAtual()->fieldByName("DESCRICAO").asString();
        m_user->Yes(QStringLiteral("Tem certeza de que deseja apagar \"%1\"?").arg(nome));
        m_tela->ExcluirBarBt->trigger();
        QCOMPARE(m_tela->VisaoAtual()->RecordCount(), docs - 1);
        // The name goes into the statement as it stands, so it must not contain an apostrophe.
        // Zero also needs the description to be unique, as a second row with the same text would
        // still be counted.
        QCOMPARE(contar(QStringLiteral("select count(*) from TIPODOCUMENTO where DESCRICAO = '%1'").arg(nome)), 0);
    }

    // Walks through the chart of accounts in one go: shape and order of the tree, the protected
    // roots, new, child and edited categories, the double click, a refused delete, and closing and
    // opening all nodes. Later steps use the nodes and call counts left by the earlier ones.
    void planoDeContasNaArvore()
    {
        abrir();
        clicar(7);
        // The tree lives on a page of its own and not in the stack of grids, so the outer page
        // control has to change.
        QCOMPARE(m_tela->pgcCategorias->currentWidget(), m_tela->tsPlanConta);
        QVERIFY(m_tela->NovoFilhoBt->isVisible());
        QCOMPARE(m_tela->NovoFilhoBt->text(), QStringLiteral("Nova subcategoria"));
        QVERIFY(m_tela->dmnExpandir->isVisible() && m_tela->dmnFechar->isVisible());
        QVERIFY(m_tela->btImportar->isVisible() && m_tela->btImportar->isEnabled());
        QTreeView *arvore = m_tela->dbTreePlanConta;
        categorias::PlanContaModel *m = m_tela->ModeloPlanConta();
        // Two roots, income first, every node open.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Receita"));
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("Despesa"));
        // Leaves are passed over, because being expanded says nothing about a node without
        // children.
        for (const QModelIndex &i : m->Todos())
            if (m->rowCount(i) > 0)
                QVERIFY(arvore->isExpanded(i));
        // Children sorted by name.
        QStringList receitas;
        for (int r = 0; r < m->rowCount(m->index(0, 0)); ++r)
            receitas << m->index(r, 0, m->index(0, 0)).data().toString();
        // Digits sort before letters, so this name comes first among the income categories.
        QCOMPARE(receitas.first(), QStringLiteral("13º Salário e Férias"));

        for (const char *raiz : {"Receita", "Despesa"}) {
            focarPlanConta(QString::fromLatin1(raiz));
            QVERIFY(!m_tela->EditarBarBt->isEnabled());
            QVERIFY(!m_tela->ExcluirBarBt->isEnabled());
            // The handler is called directly because the disabled action would not fire. It has to
            // refuse a root by itself, as the double click can also lead to it.
            m_tela->EditarBarBtClick();
            QCOMPARE(m_categoria.chamadas, 0);
        }

        // "Novo" under no parent, "Novo sub" under the focused one, "Editar" on it.
        m_categoria.nome = QStringLiteral("Bolsa de estudos");
        m_categoria.pai = 1;
        m_tela->NovoBarBt->trigger();
        QCOMPARE(m_categoria.novos, (QList<bool>{true}));
        // The tree is read again after the dialog, and the focus has to land on the new node and
        // not on the one focused before.
        QCOMPARE(planContaFocada(), QStringLiteral("Bolsa de estudos"));
        QCOMPARE(contar("select count(*) from PLAN_CONTA where PLANCONTA = 'Bolsa de estudos' and PLANCONTA_ID = 1"), 1);
        m_categoria.nome = QStringLiteral("Monitoria");
        m_tela->NovoFilhoBt->trigger();
        QCOMPARE(planContaFocada(), QStringLiteral("Monitoria"));
        QCOMPARE(m->data(m->parent(arvore->currentIndex())).toString(), QStringLiteral("Bolsa de estudos"));
        QVERIFY(m_tela->EditarBarBt->isEnabled());
        m_categoria.nome = QStringLiteral("Monitoria remunerada");
        m_tela->EditarBarBt->trigger();
        // Two new categories and one edit, in the order of the triggers.
        QCOMPARE(m_categoria.novos, (QList<bool>{true, true, false}));
        QCOMPARE(contar("select count(*) from PLAN_CONTA where PLANCONTA = 'Monitoria remunerada'"), 1);
        // Reading the tree again must not fold up what was open.
        QVERIFY(arvore->isExpanded(m->index(0, 0)));

        // A double click on a node with children opens nothing; on a leaf, the dialog.
        focarPlanConta(QStringLiteral("Renda Extra"));
        duploClique(arvore, arvore->currentIndex());
        // Still 3, the count after the two new categories and the edit.
        QCOMPARE(m_categoria.chamadas, 3);
        focarPlanConta(QStringLiteral("Vendas"));
        duploClique(arvore, arvore->currentIndex());
        QCOMPARE(m_categoria.chamadas, 4);

        // A node with children is not deleted.
        const int itens = contar("select count(*) from PLAN_CONTA");
        focarPlanConta(QStringLiteral("Renda Extra"));
        m_user->Ok(QStringLiteral("O item tem dependentes. Primeiro é preciso apagar os dependentes."));
        m_tela->ExcluirBarBt->trigger();
        // Only the notice was shown; the user was not asked to confirm first.
        QCOMPARE(m_user->Requests().size(), 1);
        QCOMPARE(contar("select count(*) from PLAN_CONTA"), itens);

        m_tela->dmnFechar->trigger();
        QVERIFY(!arvore->isExpanded(m->index(0, 0)));
        m_tela->dmnExpandir->trigger();
        QVERIFY(arvore->isExpanded(m->IndexDoId(1003)));
    }

    // "Importar": the file's categories join the tree, a child under its parent.
    void importarPlanoDeContas()
    {
        // The import starts from the untouched template tree, to which the two categories of the
        // small file are added.
        abrir();
        clicar(7);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("plano.csv"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The child stands before its parent on purpose, so the import cannot count on the order
        // of the lines. "Casa" has no parent and the kind 1, which puts it under "Despesa"; "Luz"
        // names 10 as its parent and so belongs under "Casa", although its own kind is 0.
        f.write("id;id_pai;descricao;tipo\n11;10;Luz;0\n10;;Casa;1\n");
        // Closing writes out what is still buffered, so the import reads the complete file.
        f.close();
        KitFakeFileChooser arquivos;
        // The path is set before the action runs, so the chooser can answer without a user.
        arquivos.Preset(arquivo);
        QVERIFY(m_tela->btImportar->isEnabled());
        m_tela->btImportar->trigger();
        // value(0) gives an empty request if the chooser was not asked, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(arquivos.Requests().value(0).title, QStringLiteral("Importar Categorias"));
        categorias::PlanContaModel *m = m_tela->ModeloPlanConta();
        focarPlanConta(QStringLiteral("Luz"));
        const QModelIndex luz = m_tela->dbTreePlanConta->currentIndex();
        QCOMPARE(m->data(m->parent(luz)).toString(), QStringLiteral("Casa"));
        // Two steps up from "Luz" is the root, which shows that the whole branch was hung in the
        // right place.
        QCOMPARE(m->data(m->parent(m->parent(luz))).toString(), QStringLiteral("Despesa"));
    }

    // After a delete the focus goes to the node directly above in the fully open tree. For a first
    // child that is the parent; for others it is the sibling before, or, if that one has children,
    // the last node inside it, as with "Rendimentos" above "Outras Receitas".
    void aposApagarFocaOAnterior_data()
    {
        QTest::addColumn<QString>("apagado");
        QTest::addColumn<QString>("focado");
        QTest::addRow("primeiro filho: o pai") << "Trabalhos Avulsos" << "Renda Extra";
        QTest::addRow("irmão anterior") << "Vendas" << "Trabalhos Avulsos";
        QTest::addRow("último do irmão anterior") << "Outras Receitas" << "Rendimentos";
    }

    void aposApagarFocaOAnterior()
    {
        QFETCH(QString, apagado);
        QFETCH(QString, focado);
        abrir();
        clicar(7);
        focarPlanConta(apagado);
        // The question for a category is worded differently from the one for a catalogue row, and
        // the expected text has to match it.
        m_user->Yes(QStringLiteral("Tem certeza de que quer apagar a Categoria \"%1\"?").arg(apagado));
        m_tela->ExcluirBarBt->trigger();
        QCOMPARE(contar(QStringLiteral("select count(*) from PLAN_CONTA where PLANCONTA = '%1'").arg(apagado)), 0);
        // The name is compared rather than an index, because an index taken before the delete need
        // not be valid after it.
        QCOMPARE(planContaFocada(), focado);
    }

    // Compares the grouped grid with counts made straight on the table, so it does not depend on
    // how many cities the template holds.
    void cidadesAgrupadasPorEstado()
    {
        abrir();
        clicar(14);
        kit::GridView *v = m_tela->tbvCidades;
        QCOMPARE(m_tela->VisaoAtual(), v);
        QCOMPARE(v->GroupedColumns().size(), 1);
        QCOMPARE(v->GroupedColumns().first()->FieldName(), QStringLiteral("ESTADO_ID"));
        const QList<QModelIndex> grupos = v->GroupModel()->GroupIndexes();
        // Groups come from the cities, so a state without a city has none.
        QCOMPARE(grupos.size(), contar("select count(distinct ESTADO_ID) from CIDADE"));
        // The groups start open, which lets the first city be seen and focused without a click.
        for (const QModelIndex &g : grupos)
            QVERIFY(v->Tree()->isExpanded(g));
        // Group rows are not records and must not be added to the count.
        QCOMPARE(v->RecordCount(), contar("select count(*) from CIDADE"));
        // Groups read as the state, in the order of its initials.
        QVERIFY(grupos.first().data().toString().endsWith(QStringLiteral("AC - Acre")));
        // The first row shown is the one focused and current.
        const QModelIndex primeira = v->GroupModel()->index(0, 0, grupos.first());
        // An index of the tree gives its record number through RecordRole, and that is the number
        // the view uses for its focus.
        QCOMPARE(v->FocusedRecordIndex(), primeira.data(kit::GridGroupModel::RecordRole).toInt());
        // The dataset has to stand on the focused city, since that is the row that would be
        // edited.
        QCOMPARE(CategoriaData->qrCidade.fieldByName("NOME").asString(), primeira.data().toString());
        QVERIFY(CategoriaAux->qrViewEstado.active());

        // Leaving the module closes the states' view.
        QTest::mouseClick(m_janela->BotaoModulo(11), Qt::LeftButton);
        QVERIFY(!CategoriaAux->qrViewEstado.active());
    }

    // "Imprimir" previews the grid or the tree shown, titled with the item's caption.
    void imprimirAGradeEAArvore()
    {
        abrir();
        // One catalogue shown in a grid and the one shown in the tree, as the two are printed from
        // different widgets.
        for (int categoria : {4, 7}) {
            clicar(categoria);
            QVERIFY(m_tela->btImprimir->isEnabled());
            QString titulo;
            int paginas = 0;
            QVERIFY(kittest::DriveModal([&] { m_tela->btImprimir->trigger(); }, [&](QWidget *d) {
                auto *w = qobject_cast<TdxfmPreviewWdxBar *>(d);
                QVERIFY(w);
                // Title and page count are copied while the preview is open, because the window is
                // not used after it closes.
                titulo = w->windowTitle();
                paginas = w->Preview->pageCount();
                QTest::mouseClick(w->btCancelar, Qt::LeftButton);
            }));
            QCOMPARE(titulo, m_tela->nbiItens.value(categoria)->text());
            // An empty preview would have no page.
            QVERIFY(paginas >= 1);
        }
    }

    // Saves pictures for a person to look at and compares nothing. It runs only when a folder is
    // named, so an ordinary run skips it.
    void fotografia()
    {
        const QString pasta = qEnvironmentVariable("TALVORO_SHOT_DIR");
        if (pasta.isEmpty())
            QSKIP("TALVORO_SHOT_DIR is not set");
        // Two more currencies with fixed quotes and dates, so the picture shows a filled list that
        // is the same in each run.
        abrir([] {
            executar("insert into MOEDA (ID, NOME, SIGLA, COTACAO, DATA_COTACAO, EXTENSO, EXTENSOPLURAL)"
                     " values (901, 'Dólar americano', 'US$', 5.4321, '2026-12-01', 'dólar', 'dólares')");
            executar("insert into MOEDA (ID, NOME, SIGLA, COTACAO, DATA_COTACAO, EXTENSO, EXTENSOPLURAL)"
                     " values (902, 'Euro', 'EUR', 6.1234, '2026-12-01', 'euro', 'euros')");
        });
        // A fixed size keeps pictures from different runs comparable.
        m_janela->resize(1280, 760);
        // Layout and painting follow the resize through the event queue, so a few rounds are given
        // to them before the window is grabbed.
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
        QVERIFY(m_janela->grab().save(QDir(pasta).filePath("categorias-moedas.png")));
        clicar(6);
        QVERIFY(m_janela->grab().save(QDir(pasta).filePath("categorias-tipos-conta.png")));
        clicar(7);
        QVERIFY(m_janela->grab().save(QDir(pasta).filePath("categorias-plano.png")));
        clicar(14);
        // The last picture shows the cities with the edit form open.
        m_tela->EditarBarBt->trigger();
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
        QVERIFY(m_janela->grab().save(QDir(pasta).filePath("categorias-cidades.png")));
        // The form is closed without saving, so no open edit is left when cleanup ends the
        // program.
        m_tela->FormularioEdicao()->Cancelar();
    }
};

QTEST_MAIN(tst_CategoriasTela)
#include "tst_CategoriasTela.moc"
