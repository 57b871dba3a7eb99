// The payees screen (module 13) driven through the real main window on a copy of the
// template data file: the first opening, the letters, the groupings, the layout kept per
// user, the commands through the payees module, the print preview, the quick filter and
// the column dialog. A picture is kept when TALVORO_SHOT_DIR names a folder.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "app/App.InitMod.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "base/kxWindows.h"
#include "data/Relogio.h"
#include "contacts/TClienteData.h"
#include "contacts/ui/TClienteFrame.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TConfigColunasForm.h"
#include "kit/TznButton.h"
#include "kit/znFilterEdit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

namespace {

// Runs one statement in the connection's shared transaction and commits it at once with
// commitRetaining, so the transaction stays usable for the screen and for the next statement.
void executar(const QString &sql, const QVariantMap &params = {})
{
    fb::execSql(Connection->Database(), Connection->Transaction(), sql, params);
    Connection->Transaction().commitRetaining();
}

// Writes a payee straight into the tables, without passing through the screen, and returns its ID.
// A null name goes in as NULL, which makes a payee known by its registered name alone. An empty
// but non-null string would be stored as text, so pass QString() for "no name".
int cliente(const QString &nome, const QVariant &razao = {}, int tipoPessoa = 0, int tipoCliente = 0,
            const QVariant &cidade = {}, const QVariant &categoria = {})
{
    // The ID is drawn before the insert because the address row below refers to it and the caller
    // gets it back.
    const int id = Connection->IdGenerator();
    executar(QStringLiteral("insert into CLIENTE (ID, NOME, RAZAO_SOCIAL, TIPO_PESSOA, TIPO_CLIENTE, INATIVO, TIPO1,"
                            " TIPO2, TIPO3, TIPO4, TELEFONE, CATEGORIA_ID) values (:id, :n, :r, :tp, :tc, 0, 1, 0, 0,"
                            " 0, '(41) 3333-0000', :cat)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("n"), nome.isNull() ? QVariant() : QVariant(nome)},
              {QStringLiteral("r"), razao},
              {QStringLiteral("tp"), tipoPessoa},
              {QStringLiteral("tc"), tipoCliente},
              {QStringLiteral("cat"), categoria}});
    // The city belongs to the address, not to the payee row. Without a city no address is written,
    // and grouping by state puts such a payee under "<não informado>".
    if (cidade.isValid())
        executar(QStringLiteral("insert into ENDERECOS (ID, CLIENTE_ID, NOME, LOGRADOURO, NUMERO, CIDADE_ID)"
                                " values (:id, :cli, 'Principal', 'Rua XV', '10', :cid)"),
                 {{QStringLiteral("id"), Connection->IdGenerator()},
                  {QStringLiteral("cli"), id},
                  {QStringLiteral("cid"), cidade}});
    return id;
}

// Takes the first column of the first row. No row gives an invalid QVariant, which toInt() turns
// into 0, so a comparison with 0 does not by itself prove that a row exists.
QVariant valor(const QString &sql)
{
    const auto linhas = fb::queryRows(Connection->Database(), Connection->Transaction(), sql);
    return linhas.isEmpty() ? QVariant() : linhas.first().value(0);
}

// Collects the displayed name of each record the grid currently lists, so the letter and the quick
// filter both count. Sorting makes the result independent of grouping and sort order. QString's
// order goes by character code: "Zeca Bar" comes before "bruno lima", and "Beatriz" before
// "Bárbara". Expected lists must be written in that order.
QStringList nomes(const kit::GridView *v)
{
    QStringList out;
    for (int r : v->RecordIndexes())
        out << v->Value(r, QStringLiteral("NOMESTR")).toString();
    out.sort();
    return out;
}

// Gives the field names of the visible columns, not their captions, in the order the grid returns
// them. That order is what the column dialog test checks.
QStringList legendas(const kit::GridView *v)
{
    QStringList out;
    for (const kit::GridColumn *c : v->VisibleColumns())
        out << c->FieldName();
    return out;
}

} // namespace

// Each test starts the whole program on its own temporary folder and ends it in cleanup(), so no
// test sees the rows or settings of another. iniciar() prepares the data and the main window,
// entrar() opens the payees screen, and abrir() does both. The tests then act through real clicks
// and actions and compare the grid, the labels and the data file.
class tst_ClientesTela : public QObject
{
    Q_OBJECT

private:
    // Owns the folder the program works in. It is released last, after the program has closed its
    // files.
    std::unique_ptr<QTemporaryDir> m_root;
    // Answers the program's message boxes. Answers are queued before the action that asks, and
    // those left over are counted in cleanup().
    std::unique_ptr<KitTestResponder> m_user;
    std::unique_ptr<GuardaDialogos<TClienteData>> m_dialogos;
    // The window and the screen belong to the program. These are plain pointers, valid between
    // iniciar() or entrar() and programa::Encerrar().
    TTalvoroMainForm *m_janela = nullptr;
    TClienteFrame *m_tela = nullptr;

    // Starts the program with exactly the payees that dados inserts. dados runs after the start
    // because it needs the open connection, and before the screen is entered so that the first
    // reading of the list already finds the rows.
    void iniciar(const std::function<void()> &dados = {})
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(programa::PrepararPastas(*m_root));
        m_user = std::make_unique<KitTestResponder>();
        QVERIFY(programa::Iniciar());
        // The template's own payees would upset the exact name lists and counts the tests compare.
        executar(QStringLiteral("delete from CLIENTE"));
        if (dados)
            dados();
        // Created once the program runs and dropped before it ends, so a test may replace the
        // payees module's dialogs in between.
        m_dialogos = std::make_unique<GuardaDialogos<TClienteData>>();
        m_janela = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(m_janela);
        m_janela->show();
        // Visibility, widths and mouse clicks mean nothing until the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));
    }

    // Opens the screen as a user does, by its module button, and fetches the frame again on each
    // entry. It may be called again after sair().
    void entrar()
    {
        TznButton *bt = m_janela->BotaoModulo(13);
        QVERIFY(bt && bt->isEnabled());
        QTest::mouseClick(bt, Qt::LeftButton);
        m_tela = qobject_cast<TClienteFrame *>(m_janela->Frame());
        QVERIFY(m_tela && m_tela->isVisible());
    }

    // Goes to module 11, which makes the payees screen close. Leaving is the moment when the
    // layout is stored and the list query is closed, as layoutGuardadoPorUsuario() checks.
    void sair() { QTest::mouseClick(m_janela->BotaoModulo(11), Qt::LeftButton); }

    void abrir(const std::function<void()> &dados = {})
    {
        iniciar(dados);
        entrar();
    }

    kit::GridView *grade() const { return m_tela->tbvClientes; }

    // Focuses the first record with this displayed name, searching only what the grid lists now. A
    // payee hidden by the letter or the filter counts as not found and fails the test.
    void focar(const QString &aNome)
    {
        for (int r : grade()->RecordIndexes())
            if (grade()->Value(r, QStringLiteral("NOMESTR")).toString() == aNome) {
                grade()->SetFocusedRecordIndex(r);
                return;
            }
        QFAIL(qPrintable(aNome));
    }

    void letra(int aTag) { QTest::mouseClick(m_tela->btLetras.at(aTag), Qt::LeftButton); }

private slots:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
    }

    // Also runs after a test that skipped before iniciar(), as fotografia() may, so m_user can be
    // null here.
    void cleanup()
    {
        // Goes first: the replaced dialogs refer to local variables of the test that has just
        // ended.
        m_dialogos.reset();
        // Read before the responder is destroyed, but compared only at the end.
        const int pendentes = m_user ? m_user->Pending() : 0;
        programa::Encerrar();
        m_tela = nullptr;
        m_janela = nullptr;
        m_user.reset();
        m_root.reset();
        // An answer left over means that an expected question was never asked. QCOMPARE returns on
        // failure, so it stands after the teardown, which must run in full either way.
        QCOMPARE(pendentes, 0);
    }

    // Six payees, of which the opening letter keeps four: "Ana Souza", "bruno lima" whatever the
    // case, the nameless company through "Alfa Tecidos Ltda", and "Zeca Bar" through "Bar do Zeca
    // Ltda". "Carla" and "Ágata" stay out.
    void primeiraAbertura()
    {
        abrir([] {
            cliente(QStringLiteral("Ana Souza"));
            cliente(QStringLiteral("bruno lima"));
            // With no name, the grid must display the registered name in its place.
            cliente(QString(), QStringLiteral("Alfa Tecidos Ltda"), 1);
            cliente(QStringLiteral("Zeca Bar"), QStringLiteral("Bar do Zeca Ltda"), 1);
            cliente(QStringLiteral("Carla"));
            cliente(QStringLiteral("Ágata"));
        });
        QVERIFY(m_tela->nbiItens.value(0)->isChecked());
        QCOMPARE(m_tela->ItemAtual(), 0);
        // Of the side items, 0 and 1 are offered here and 2 to 6 stay hidden.
        for (int tag = 2; tag <= 6; ++tag)
            QVERIFY(!m_tela->nbiItens.value(tag)->isVisible());
        QVERIFY(m_tela->nbiItens.value(1)->isVisible());
        QVERIFY(m_tela->btLetras.at(0)->isChecked());
        QCOMPARE(m_tela->btAgrupar->text(), QStringLiteral("Agrupar por pessoa"));
        const QList<kit::GridColumn *> grupos = grade()->GroupedColumns();
        QCOMPARE(grupos.size(), 1);
        QCOMPARE(grupos.first()->FieldName(), QStringLiteral("TIPO_PESSOA"));
        // Name or registered name starting with a or b; an accented initial is another letter.
        QCOMPARE(nomes(grade()), (QStringList{QStringLiteral("Alfa Tecidos Ltda"), QStringLiteral("Ana Souza"),
                                              QStringLiteral("Zeca Bar"), QStringLiteral("bruno lima")}));
        // The count follows the letter: 4 of the 6 payees in the file.
        QCOMPARE(m_tela->lbQtde->text(), QStringLiteral("4 itens"));
        // The edition's buttons: one new button, named by the edition's word.
        QVERIFY(m_tela->btNovoCliente->isVisible());
        QCOMPARE(m_tela->btNovoCliente->text(), QStringLiteral("Favorecido"));
        for (QAction *a : {m_tela->btNovo, m_tela->btNovoFornecedor, m_tela->btNovoColaborador,
                           m_tela->btNovoRepresentante, m_tela->btNovoTransportadora})
            QVERIFY(!a->isVisible());
        QVERIFY(!m_tela->mnSocios->isVisible());
        for (QAction *a : {m_tela->btExportar, m_tela->btImportarCSV, m_tela->btFerramentas, m_tela->mnImportar})
            QVERIFY(a->isEnabled());
        QCOMPARE(m_tela->edtFiltro->TipText(), QStringLiteral("Localizar em Mais Recentes"));
        // Group rows count their payees and cannot be focused.
        QAbstractItemModel *m = grade()->Tree()->model();
        // Only the two groups are at the top level. Each holds two payees: Ana and bruno as
        // persons, Alfa and Zeca Bar as companies. The count is part of the group row's text.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Pessoa Física  2 "));
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("Empresa  2 "));
        QVERIFY(grade()->Tree()->isFirstColumnSpanned(0, QModelIndex()));
        // Making a group row current must still leave a record focused, since the commands work on
        // the focused payee.
        grade()->Tree()->setCurrentIndex(m->index(1, 0));
        QVERIFY(grade()->FocusedRecordIndex() >= 0);
        QVERIFY(!m->flags(m->index(1, 0)).testFlag(Qt::ItemIsSelectable));
    }

    void letras_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("esperados");
        QTest::addRow("123#") << 13
                              << QStringList{QStringLiteral(" Espaço"), QStringLiteral("$ Cifrão"), QStringLiteral("(Outros)"),
                                             QStringLiteral("*Estrela"), QStringLiteral("-Traço"), QStringLiteral("1001 Utilidades"),
                                             QStringLiteral("@ Arroba"), QStringLiteral("!Exclama"), QStringLiteral("&Cia")};
        QTest::addRow("Y-Z") << 12 << QStringList{QStringLiteral("Zeca")};
        QTest::addRow("(Todos)") << 14
                                 << QStringList{QStringLiteral(" Espaço"), QStringLiteral("!Exclama"), QStringLiteral("$ Cifrão"),
                                                QStringLiteral("&Cia"), QStringLiteral("(Outros)"), QStringLiteral("*Estrela"),
                                                QStringLiteral("-Traço"), QStringLiteral("1001 Utilidades"),
                                                QStringLiteral("@ Arroba"), QStringLiteral("Ana"), QStringLiteral("Zeca"),
                                                QStringLiteral("_Sublinhado")};
    }

    // Runs once for each row of letras_data(), each time with a freshly started program.
    void letras()
    {
        QFETCH(int, tag);
        QFETCH(QStringList, esperados);
        abrir([] {
            for (const char *n : {"1001 Utilidades", "(Outros)", "@ Arroba", "!Exclama", "$ Cifrão", "&Cia", "-Traço",
                                  "*Estrela", " Espaço", "_Sublinhado", "Ana", "Zeca"})
                cliente(QString::fromUtf8(n));
        });
        letra(tag);
        QVERIFY(m_tela->btLetras.at(tag)->isChecked());
        QVERIFY(!m_tela->btLetras.at(0)->isChecked());
        // Brings the expected names into the same character-code order that nomes() uses.
        esperados.sort();
        QCOMPARE(nomes(grade()), esperados);
    }

    // Walks through the groupings one after another on the same screen, so each case also checks
    // that the one before it was fully undone.
    void agrupamentos()
    {
        abrir([] {
            // The cities come from the template's own table, looked up by code because their IDs
            // are not fixed here.
            const QVariant curitiba = valor(QStringLiteral("select ID from CIDADE where CODIGO_IBGE = '4106902'"));
            const QVariant londrina = valor(QStringLiteral("select ID from CIDADE where CODIGO_IBGE = '4113700'"));
            const QVariant bh = valor(QStringLiteral("select ID from CIDADE where CODIGO_IBGE = '3106200'"));
            cliente(QStringLiteral("Ana"), {}, 0, 0, curitiba);
            cliente(QStringLiteral("Beto"), {}, 0, 2, londrina);
            cliente(QStringLiteral("Bia"), {}, 1, 0, bh);
            cliente(QStringLiteral("Alice"));
        });
        letra(14);
        // The position in the grouping menu, the text the button must take, and the grouped fields
        // from the outermost inwards.
        struct Caso { int tag; QString botao; QStringList campos; };
        // The order matters. Case 0 follows the grouping with two fields and must release both.
        // Case 1 comes last so that group rows are present for the focus check after the loop.
        const QList<Caso> casos = {
            {2, QStringLiteral("Agrupar por tipo"), {QStringLiteral("TIPO_CLIENTE")}},
            {3, QStringLiteral("Agrupar por categoria"), {QStringLiteral("CATEGORIA_NOME")}},
            {4, QStringLiteral("Agrupar por cidade"), {QStringLiteral("CIDADE_NOME")}},
            {5, QStringLiteral("Agrupar por estado e cidade"), {QStringLiteral("UF_SIGLA"), QStringLiteral("CIDADE_NOME")}},
            {0, QStringLiteral("Sem agrupamento"), {}},
            {1, QStringLiteral("Agrupar por pessoa"), {QStringLiteral("TIPO_PESSOA")}},
        };
        for (const Caso &c : casos) {
            m_tela->mnAgrupar.value(c.tag)->trigger();
            QCOMPARE(m_tela->AgrupamentoAtual(), c.tag);
            QCOMPARE(m_tela->btAgrupar->text(), c.botao);
            QVERIFY(m_tela->mnAgrupar.value(c.tag)->isChecked());
            QStringList campos;
            // A grouped column already shows its value in the group rows, so it must leave the
            // visible columns and lose its caption.
            for (const kit::GridColumn *g : grade()->GroupedColumns()) {
                campos << g->FieldName();
                QVERIFY(!g->Visible());
                QVERIFY(g->Caption().isEmpty());
            }
            QCOMPARE(campos, c.campos);
            // Every other grouping shows the person and kind columns and names the category.
            for (const char *campo : {"TIPO_PESSOA", "TIPO_CLIENTE"}) {
                // Case 2 groups by TIPO_CLIENTE, for example, so that column is hidden while
                // TIPO_PESSOA is visible. Case 3 groups by neither, so both are visible.
                const kit::GridColumn *col = grade()->ColumnByFieldName(QString::fromLatin1(campo));
                QCOMPARE(col->Visible(), !c.campos.contains(QString::fromLatin1(campo)));
            }
            // Grouping by category empties this caption. The cases after it prove that the caption
            // comes back.
            if (c.tag != 3)
                QCOMPARE(grade()->ColumnByFieldName(QStringLiteral("CATEGORIA_NOME"))->Caption(), QStringLiteral("Categoria"));
            // Grouping rearranges the payees but must not lose one, not even Alice, who has no
            // city.
            QCOMPARE(nomes(grade()).size(), 4);
            if (c.tag == 5) {
                // The state outside, the city inside.
                QAbstractItemModel *m = grade()->Tree()->model();
                // Alice has no address and gives "<não informado>", Bia gives MG, and Ana and Beto
                // give PR. GroupValueRole returns the bare value, while the displayed text also
                // carries the count, as in "Curitiba  1 ".
                QStringList estados;
                for (int i = 0; i < m->rowCount(); ++i)
                    estados << m->index(i, 0).data(kit::GridGroupModel::GroupValueRole).toString();
                QCOMPARE(estados, (QStringList{QStringLiteral("<não informado>"), QStringLiteral("MG"), QStringLiteral("PR")}));
                const QModelIndex pr = m->index(2, 0);
                QCOMPARE(m->rowCount(pr), 2);
                QCOMPARE(m->index(0, 0, pr).data().toString(), QStringLiteral("Curitiba  1 "));
                QVERIFY(m->index(0, 0, pr).data(kit::GridGroupModel::IsGroupRole).toBool());
            }
        }
        // The group rows are passed by when the focus moves.
        grade()->Tree()->setFocus();
        // The last case left the list grouped by person, so the first top-level row is a group
        // row.
        const QModelIndex primeiraLinha = grade()->Tree()->model()->index(0, 0);
        grade()->Tree()->setCurrentIndex(primeiraLinha);
        QVERIFY(!grade()->Tree()->model()->data(grade()->Tree()->currentIndex(), kit::GridGroupModel::IsGroupRole).toBool());
    }

    // Uses iniciar() and entrar() separately in order to look at the settings between the
    // program's start and the first opening.
    void layoutGuardadoPorUsuario()
    {
        iniciar([] { cliente(QStringLiteral("Ana")); });
        // Nothing is stored before the first opening ended.
        const QString arquivo = Settings->UserSettingFileName();
        // The default of -7 is no valid grouping, so getting it back proves that nothing is stored
        // yet.
        QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("ClienteFrame.tbvClientes"), QStringLiteral("GroupBy"), -7), -7);
        entrar();
        // Three kinds of change are made here: the grouping, the visibility of columns and a
        // column's width. None is saved until the screen is left.
        m_tela->mnAgrupar.value(3)->trigger();
        grade()->ColumnByFieldName(QStringLiteral("CELULAR"))->SetVisible(false);
        grade()->ColumnByFieldName(QStringLiteral("EMAIL"))->SetVisible(true);
        grade()->ColumnByFieldName(QStringLiteral("EMAIL"))->SetWidth(333);
        sair();
        QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("ClienteFrame.tbvClientes"), QStringLiteral("GroupBy"), -7), 3);
        QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("ClienteFrame.tbvClientes"), QStringLiteral("Tag"), -7), 1);
        // The list query must not stay open behind another module.
        QVERIFY(!ClienteData->qrListCliente.active());
        QVERIFY(QFile::exists(arquivo));
        // A fresh screen (as at the next start) reads them back.
        m_tela->tbvClientes->ColumnByFieldName(QStringLiteral("CELULAR"))->SetVisible(true);
        // The columns are changed back by hand while the screen is closed, so the visibility
        // checked below can only come from the stored settings.
        m_tela->tbvClientes->ColumnByFieldName(QStringLiteral("EMAIL"))->SetVisible(false);
        entrar();
        QCOMPARE(m_tela->AgrupamentoAtual(), 3);
        QCOMPARE(m_tela->btAgrupar->text(), QStringLiteral("Agrupar por categoria"));
        QVERIFY(!grade()->ColumnByFieldName(QStringLiteral("CELULAR"))->Visible());
        QVERIFY(grade()->ColumnByFieldName(QStringLiteral("EMAIL"))->Visible());
        QCOMPARE(grade()->ColumnByFieldName(QStringLiteral("EMAIL"))->Width(), 333);
        // With the category grouping restored, the person column must be visible again, although
        // the first opening had it grouped.
        QVERIFY(grade()->ColumnByFieldName(QStringLiteral("TIPO_PESSOA"))->Visible());
    }

    // New, edit, double click and delete, with the payee dialogs replaced by a function that fills
    // in the name and accepts.
    void comandosPeloModulo()
    {
        abrir([] {
            cliente(QStringLiteral("Ana"));
            cliente(QStringLiteral("Bia"));
        });
        int chamadas = 0;
        // Plays the user in the dialog: it writes the name into the open record and returns 1 to
        // accept. A new payee becomes "Bárbara" and an edited one "Beatriz". The saving itself is
        // left to the module.
        auto editor = [&](bool Novo) {
            ++chamadas;
            TDataSet &q = ClienteData->qrCliente;
            q.edit();
            q.fieldByName(QStringLiteral("NOME")).setAsString(Novo ? QStringLiteral("Bárbara") : QStringLiteral("Beatriz"));
            return 1;
        };
        // Both dialogs lead to the same function, so chamadas counts the openings whichever of
        // them a command uses.
        TrocarDialogo<TClienteData>(&TDialogosCliente::ShowCliente,
                                    [&](bool Novo, const TDialogosCliente::TGravar &) { return editor(Novo); });
        TrocarDialogo<TClienteData>(&TDialogosCliente::ShowNovoCliente,
                                    [&](bool Novo, bool, const TDialogosCliente::TGravar &) { return editor(Novo); });
        m_tela->btNovoCliente->trigger();
        QCOMPARE(chamadas, 1);
        QTRY_COMPARE(nomes(grade()), (QStringList{QStringLiteral("Ana"), QStringLiteral("Bia"), QStringLiteral("Bárbara")}));
        // After an insert the focus must be on the new payee, so that the next command applies to
        // it.
        QCOMPARE(grade()->Value(grade()->FocusedRecordIndex(), QStringLiteral("NOMESTR")).toString(),
                 QStringLiteral("Bárbara"));
        QTRY_COMPARE(m_tela->lbQtde->text(), QStringLiteral("3 itens"));

        focar(QStringLiteral("Bia"));
        m_tela->btEditar->trigger();
        QCOMPARE(chamadas, 2);
        QCOMPARE(nomes(grade()), (QStringList{QStringLiteral("Ana"), QStringLiteral("Beatriz"), QStringLiteral("Bárbara")}));
        // The focus stays on the edited record although its name has changed.
        QCOMPARE(grade()->Value(grade()->FocusedRecordIndex(), QStringLiteral("NOMESTR")).toString(),
                 QStringLiteral("Beatriz"));
        // A double click edits too.
        const QModelIndex i = grade()->Tree()->currentIndex();
        // The click needs a point inside the focused row, in viewport coordinates.
        const QPoint p = grade()->Tree()->visualRect(i).center();
        QTest::mouseClick(grade()->Tree()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grade()->Tree()->viewport(), Qt::LeftButton, {}, p);
        // The third edit writes "Beatriz" again, so the names expected below do not change.
        QCOMPARE(chamadas, 3);

        focar(QStringLiteral("Ana"));
        // Queued before the command, because the question is asked while btApagar is still
        // running. The text names both the edition's word and the payee.
        m_user->Yes(QStringLiteral("Tem certeza de que quer apagar o Favorecido \"Ana\"?"));
        m_tela->btApagar->trigger();
        QCOMPARE(nomes(grade()), (QStringList{QStringLiteral("Beatriz"), QStringLiteral("Bárbara")}));
        // Asks the data file itself, since the grid could drop the row without the payee being
        // deleted.
        QCOMPARE(valor(QStringLiteral("select count(*) from CLIENTE where NOME = 'Ana'")).toInt(), 0);
        QTRY_COMPARE(m_tela->lbQtde->text(), QStringLiteral("2 itens"));
    }

    void imprimir()
    {
        abrir([] {
            cliente(QStringLiteral("Ana"));
            cliente(QStringLiteral("Bia"), QStringLiteral("Bia Ltda"), 1);
        });
        // Item 0 is already checked at the opening. Starting with 1 makes both clicks a real
        // change of list.
        for (int item : {1, 0}) {
            QTest::mouseClick(m_tela->nbiItens.value(item), Qt::LeftButton);
            QCOMPARE(m_tela->ItemAtual(), item);
            QString titulo;
            // Starts as portrait, so the landscape check below fails if the preview was never
            // reached.
            QPageLayout::Orientation orientacao = QPageLayout::Portrait;
            int paginas = 0;
            // The first function opens the modal preview and the second works inside it. The
            // values are copied out because they are compared after the window has closed.
            QVERIFY(kittest::DriveModal([&] { m_tela->btImprimir->trigger(); }, [&](QWidget *d) {
                auto *w = qobject_cast<TdxfmPreviewWdxBar *>(d);
                QVERIFY(w);
                titulo = w->Caption();
                orientacao = w->Impressora()->pageLayout().orientation();
                paginas = w->Preview->pageCount();
                QTest::mouseClick(w->btCancelar, Qt::LeftButton);
            }));
            // The title joins the side item and the grouping in two lines: "Lista | Mais
            // Recentes", then "Agrupar por pessoa".
            QCOMPARE(titulo, QStringLiteral("Lista | ")
                                 + (item == 1 ? QStringLiteral("Clientes, Fornecedores, Colaboradores")
                                              : QStringLiteral("Mais Recentes"))
                                 + QStringLiteral("\nAgrupar por pessoa"));
            QCOMPARE(orientacao, QPageLayout::Landscape);
            QVERIFY(paginas >= 1);
        }
    }

    void filtroRapidoEColunas()
    {
        abrir([] {
            cliente(QStringLiteral("Ana Paula"));
            cliente(QStringLiteral("Antônio"));
            cliente(QStringLiteral("Bia"), QStringLiteral("Paulada Ltda"), 1);
        });
        TDataSet &lista = ClienteData->qrListCliente;
        // Kept before typing, to show later that the filter did not read the list again.
        const int linhas = lista.recordCount();
        m_tela->edtFiltro->setFocus();
        QTest::keyClicks(m_tela->edtFiltro, QStringLiteral("paul"));
        // "paul" finds Ana Paula by her name and Bia by "Paulada Ltda", whatever the case.
        // "Antônio" matches in neither. The comparison is retried because the grid may follow the
        // typing with a delay.
        QTRY_COMPARE(nomes(grade()), (QStringList{QStringLiteral("Ana Paula"), QStringLiteral("Bia")}));
        // The grid filters itself: the list read from the file is the same.
        QCOMPARE(lista.recordCount(), linhas);
        m_tela->edtFiltro->clear();
        QTRY_COMPARE(nomes(grade()).size(), 3);

        QVERIFY(kittest::DriveModal([&] { m_tela->btConfigColunas->trigger(); }, [&](QWidget *d) {
            auto *mostrar = kittest::Find<QListWidget>(d, QStringLiteral("lbColunasToShow"));
            QStringList itens;
            for (int i = 0; i < mostrar->count(); ++i)
                itens << mostrar->item(i)->text();
            // These two captions must not be offered among the columns to arrange.
            QVERIFY(!itens.contains(QStringLiteral("Tipo")));
            QVERIFY(!itens.contains(QStringLiteral("Nome")));
            QCOMPARE(itens.first(), QStringLiteral("Razão Social"));
            // The last shown column moved to the top of the list.
            mostrar->item(mostrar->count() - 1)->setSelected(true);
            // Moving the last of n columns to the top takes n - 1 presses. The loop makes n, so
            // one press at the top must change nothing.
            for (int i = 0; i < mostrar->count(); ++i)
                QTest::mouseClick(kittest::Find<TznButton>(d, QStringLiteral("btParaCima")), Qt::LeftButton);
            QTest::mouseClick(kittest::Find<TznButton>(d, QStringLiteral("btOK")), Qt::LeftButton);
        }));
        const QStringList visiveis = legendas(grade());
        // TIPO_CLIENTE was the last column shown in the dialog and is now the first in the grid.
        QCOMPARE(visiveis.mid(0, 3), (QStringList{QStringLiteral("TIPO_CLIENTE"), QStringLiteral("NOME"),
                                                  QStringLiteral("CELULAR")}));
    }

    // An empty list still has a working screen and the count label "0 item". The letter buttons
    // must fill their panel at any width.
    void listaVaziaELetras()
    {
        abrir();
        QCOMPARE(m_tela->lbQtde->text(), QStringLiteral("0 item"));
        QTest::qWait(20);
        const int largura = m_tela->pnLetras->width();
        // Fourteen buttons share the same width, rounded down, and the fifteenth takes the rest. A
        // panel of 1000 gives (1000 - 112) / 14 = 63 each and 1000 - 14 * 63 = 118 for the last,
        // so the last is never narrower than 112.
        const int cada = (largura - 112) / 14;
        for (int tag = 0; tag < 14; ++tag)
            QCOMPARE(m_tela->btLetras.at(tag)->width(), cada);
        QCOMPARE(m_tela->btLetras.at(14)->width(), largura - 14 * cada);
        m_janela->resize(m_janela->width() + 77, m_janela->height());
        QTRY_VERIFY(m_tela->pnLetras->width() != largura);
        const int nova = (m_tela->pnLetras->width() - 112) / 14;
        QCOMPARE(m_tela->btLetras.at(3)->width(), nova);
        // QRect::right() is the last pixel inside the rectangle, hence the - 1: the last button
        // ends exactly at the panel's edge.
        QCOMPARE(m_tela->btLetras.at(14)->geometry().right(), m_tela->pnLetras->width() - 1);
    }

    // "Ferramentas" > "Importar": the wizard over a file, and the list reopened with the new payee.
    void importarPeloAssistente()
    {
        abrir([] { cliente(QStringLiteral("Ana Souza")); });
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("favorecidos.csv"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Nome;CPF\nAbel Neto;111.222.333-96\n");
        // Closed before the wizard starts, so that the text is really in the file when it is read.
        f.close();
        KitFakeFileChooser arquivos;
        // The wizard's file dialog is replaced: it returns this path without being shown.
        arquivos.Preset(arquivo);
        QVERIFY(m_tela->mnImportar->isEnabled());
        QVERIFY(kittest::DriveModal([this] { m_tela->mnImportar->trigger(); },
                                    [](QWidget *w) {
                                        auto clicar = [w](const char *nome) {
                                            QTest::mouseClick(kittest::Find<TznButton>(w, QString::fromLatin1(nome)),
                                                              Qt::LeftButton);
                                        };
                                        clicar("btEscolherArquivo");
                                        // Three presses lead from the chosen file to the import.
                                        // The import's end is awaited through its label before the
                                        // window is closed.
                                        for (int i = 0; i < 3; ++i)
                                            clicar("btContinuar");
                                        QTRY_COMPARE(kittest::Find<QLabel>(w, QStringLiteral("lblImportando"))->text(),
                                                     QStringLiteral("Pronto!"));
                                        clicar("btFechar");
                                    },
                                    20000));
        // "Abel Neto" shows up without another letter being pressed, because it begins with a.
        QCOMPARE(nomes(grade()), (QStringList{QStringLiteral("Abel Neto"), QStringLiteral("Ana Souza")}));
        // The payee is found by its CPF with the punctuation of the file and carries the mark of
        // an imported one.
        QCOMPARE(valor(QStringLiteral("select IMPORTADO from CLIENTE where CPF = '111.222.333-96'")).toInt(), 1);
    }

    // "Importar CSV": the payees of the file, then every payee whatever letter is pressed.
    void importarCSV()
    {
        // "Zeca" is there to tell the two states apart: the opening letter hides it, and after the
        // import it must appear.
        abrir([] { cliente(QStringLiteral("Ana Souza")); cliente(QStringLiteral("Zeca")); });
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("favorecidos.csv"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("NOME;CPF;TIPOPESSOA\nBruno Lima;529.982.247-25;PF\n");
        f.close();
        KitFakeFileChooser arquivos;
        arquivos.Preset(arquivo);
        QCOMPARE(nomes(grade()), QStringList{QStringLiteral("Ana Souza")});
        m_tela->btImportarCSV->trigger();
        QCOMPARE(arquivos.Requests().value(0).title, QStringLiteral("Importar Favorecidos"));
        // Bruno would have passed the opening letter anyway. Zeca's presence is what proves that
        // the whole list is shown.
        QCOMPARE(nomes(grade()), (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Bruno Lima"),
                                              QStringLiteral("Zeca")}));
        // PF in the file becomes person type 0. The list above has already shown that the row
        // exists.
        QCOMPARE(valor(QStringLiteral("select TIPO_PESSOA from CLIENTE where NOME = 'Bruno Lima'")).toInt(), 0);
    }

    // Exports a filtered list to CSV and checks the proposed name, the opening of the file and its
    // contents.
    void exportar()
    {
        abrir([] {
            cliente(QStringLiteral("Ana Souza"));
            cliente(QStringLiteral("Bruno; Lima"));
            cliente(QStringLiteral("Carla"));
        });
        QTest::mouseClick(m_tela->btLetras.at(14), Qt::LeftButton);
        // The quick filter leaves one payee; the file holds what the screen shows.
        FilterTableView(grade(), QStringLiteral("bruno"));
        QCOMPARE(grade()->RecordCount(), 1);
        QVERIFY(QDir().mkpath(GetDesktopFolder()));
        // The expected name is the list's title, two underscores and the day as ddMMyyyy: 10 May
        // 2024 gives 10052024. It must agree with the date fixed below.
        const QString arquivo = QDir(GetDesktopFolder()).filePath(QStringLiteral("Mais Recentes__10052024.csv"));
        KitFakeFileChooser chooser;
        chooser.Preset(arquivo);
        KitFakeShell shell;
        m_user->Ok(QStringLiteral("Dados exportados para"));
        // The program's clock is held only around the export, so the file name does not depend on
        // the day the test runs.
        Relogio::Fixar(QDate(2024, 5, 10));
        QVERIFY(m_tela->mnParaCSV->isEnabled());
        m_tela->mnParaCSV->trigger();
        Relogio::Soltar();
        QCOMPARE(chooser.Requests().size(), 1);
        QCOMPARE(chooser.Requests().first().title, QStringLiteral("Exportar para CSV"));
        // The dialog must have been offered the complete path, folder and file name together.
        QCOMPARE(chooser.Requests().first().directory, arquivo);
        // The finished file is handed to the system to be opened. The fake shell only records the
        // request.
        QCOMPARE(shell.OpenedUrls, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Lines end in CR LF. Skipping the empty part after the last one leaves two: the header
        // and Bruno.
        const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 2);
        QVERIFY(linhas.first().contains(QStringLiteral("Nome")));
        // The semicolon separates the fields, so a name that contains one must be quoted to remain
        // a single field.
        QVERIFY2(linhas.at(1).contains(QStringLiteral("\"Bruno; Lima\"")), qPrintable(linhas.at(1)));
    }

    // Makes a picture to look at and checks only that it was saved. The skip comes before abrir(),
    // so the program is not started for nothing.
    void fotografia()
    {
        const QString pasta = qEnvironmentVariable("TALVORO_SHOT_DIR");
        if (pasta.isEmpty())
            QSKIP("TALVORO_SHOT_DIR is not set");
        abrir([] {
            const QVariant curitiba = valor(QStringLiteral("select ID from CIDADE where CODIGO_IBGE = '4106902'"));
            cliente(QStringLiteral("Ana Beatriz Moreira"), {}, 0, 0, curitiba);
            cliente(QStringLiteral("Armazém Bom Preço"), QStringLiteral("Bom Preço Comércio de Alimentos Ltda"), 1, 0,
                    curitiba);
            cliente(QStringLiteral("Bruno Carvalho"), {}, 0, 2);
            cliente(QStringLiteral("Auto Peças Brasil"), QStringLiteral("Brasil Autopeças Eireli"), 1);
            cliente(QStringLiteral("Beatriz Fonseca"));
            cliente(QStringLiteral("Academia Boa Forma"), QStringLiteral("Boa Forma Atividades Físicas Ltda"), 1);
        });
        m_janela->resize(1280, 760);
        // Several rounds of events let the new size reach the layouts and the grid be painted
        // before the picture is taken.
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
        QVERIFY(m_janela->grab().save(QDir(pasta).filePath("favorecidos.png")));
    }
};

QTEST_MAIN(tst_ClientesTela)
#include "tst_ClientesTela.moc"
