// The payee pickers and the payee-edit protocol on a real data file: the drop-down list,
// the full search and the plain list by their widgets offscreen, and the transaction
// editor's payee field driven through them.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "accounts/DadosLancamento.h"

#include "accounts/ui/TLancamentoForm.h"
#include "contacts/ui/TClienteDataViews.h"
#include "contacts/ui/TSelClienteExtForm.h"
#include "contacts/ui/TSelClienteListForm.h"
#include "kit/GridView.h"
#include "kit/GridModels.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "base/kxWindows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using kittest::DriveModal;
using kittest::DriveSequence;
using kittest::Find;

namespace {

// Find looks the button up by object name under the given window, so the names passed in the tests
// must match those the forms set.
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }
QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }
// The list, the full search and the plain list all name their grid tbvClientes, so this one helper
// serves the three of them.
kit::GridView *grade(QWidget *d) { return Find<kit::GridView>(d, QStringLiteral("tbvClientes")); }

// Replaces a field's content the way a user does, key by key and ending by leaving the field, so
// that code hanging on key events or on loss of focus runs too.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    // With everything selected, the first key typed replaces the old content; without it the new
    // text would be inserted into what the field already shows.
    e->selectAll();
    QTest::keyClicks(e, texto);
    // Tab moves the focus on, so the field has been left before the caller clicks a button or
    // compares the result.
    QTest::keyClick(e, Qt::Key_Tab);
}

// The search has run for the text typed: the timer is idle and the activity hidden.
void esperarPesquisa(QWidget *picker)
{
    auto *timer = picker->findChild<QTimer *>(QStringLiteral("tmPesquisa"));
    // The timer is waited for first, because the delay between typing and searching counts as
    // unfinished work. A failed wait returns from this helper only: the caller goes on, with the
    // failure already recorded.
    QTRY_VERIFY(!timer->isActive());
    QTRY_VERIFY(!Find<QLabel>(picker, QStringLiteral("aiPesquisa"))->isVisible());
}

// Gives the names shown in the grid in a fixed order, so a test compares which payees are listed
// and not how the grid arranges them. The expected lists must therefore be written in
// QStringList's own order, which is case sensitive and puts capitals before small letters.
QStringList nomes(kit::GridView *g)
{
    QStringList r;
    // NOMESTR is the name as displayed: for a payee without NOME it carries the RAZAO_SOCIAL,
    // which is how "Macedo Transportes Ltda" turns up in the expected lists.
    for (int i : g->RecordIndexes())
        r << g->Value(i, QStringLiteral("NOMESTR")).toString();
    r.sort();
    return r;
}

} // namespace

// Drives each picker through its modal window and then checks what came back to the caller or
// reached the tables. Qt Test runs init and cleanup around each test and each data row, so no
// payee made by one row is seen by the next. A check that fails inside a driving lambda leaves
// that lambda only, not the test, which is why results are checked again after the window has
// closed.
class tst_TClienteDataViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listaPorNomeERazao_data();
    void listaPorNomeERazao();
    void listaRecusaAspasEAchaColada();
    void empresaSemNomeVoltaComRazao();
    void cliqueForaCancela();
    void pesquisaCompleta_data();
    void pesquisaCompleta();
    void pesquisaCompletaDicaEMostrarTodos();
    void pontoLimpaFavorecido();
    void f3AbrePesquisaCompletaNoEditor();
    void botaoEditaFavorecido();
    void novoFavorecidoDoPickerComAnexoPendente();
    void listaSimples();

private:
    // Inserts a payee straight into the table and returns its id. The extras map column names to
    // values, for the columns that only some tests need.
    int cliente(const QString &nome, const QVariant &razao = {}, int tipoCliente = 0, int tipoPessoa = 0,
                const QVariantMap &extras = {});
    // Opens the new expense editor on the given account, lets drive work it, and returns the id
    // the editor gives, or -2 when DriveModal reports failure.
    int novaDespesa(int conta, const std::function<void(QWidget *)> &drive);

    std::unique_ptr<DadosLancamento> d;
    std::unique_ptr<KitTestResponder> user;
};

void tst_TClienteDataViews::init()
{
    d = std::make_unique<DadosLancamento>();
    // Without the template's "(Outros)": each test lists exactly its own payees.
    d->exec(QStringLiteral("delete from CLIENTE"));
    user = std::make_unique<KitTestResponder>();
}

void tst_TClienteDataViews::cleanup()
{
    // Read before the reset below, since the pointer is null afterwards. A test that leaves
    // something pending in the responder fails here, even if its own checks passed.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

// A null name and an empty one differ here: QString() is stored as SQL null, which makes a company
// known only by its RAZAO_SOCIAL, while an empty but non-null string would be stored as text.
int tst_TClienteDataViews::cliente(const QString &nome, const QVariant &razao, int tipoCliente, int tipoPessoa,
                                   const QVariantMap &extras)
{
    const int id = d->novoId();
    QVariantMap p{{QStringLiteral("id"), id},
                  {QStringLiteral("n"), nome.isNull() ? QVariant() : QVariant(nome)},
                  {QStringLiteral("r"), razao},
                  {QStringLiteral("tc"), tipoCliente},
                  {QStringLiteral("tp"), tipoPessoa}};
    // Written by SQL and not through the application's own datasets, so the pickers meet rows they
    // had no part in creating. INATIVO is 0 and TIPO1 is the only one of the four type flags that
    // is set.
    d->exec(QStringLiteral("insert into CLIENTE (ID, NOME, RAZAO_SOCIAL, TIPO_CLIENTE, TIPO_PESSOA, INATIVO, TIPO1,"
                           " TIPO2, TIPO3, TIPO4) values (:id, :n, :r, :tc, :tp, 0, 1, 0, 0, 0)"),
            p);
    // A column name cannot be a bound parameter, so the key is joined into the statement and must
    // be a real CLIENTE column. The value is bound, so its quotes or accents need no escaping.
    for (auto it = extras.begin(); it != extras.end(); ++it)
        d->exec(QStringLiteral("update CLIENTE set ") + it.key() + QStringLiteral(" = :v where ID = :id"),
                {{QStringLiteral("v"), it.value()}, {QStringLiteral("id"), id}});
    return id;
}

// The editor call blocks in its modal loop while drive works the window, so id has its final value
// only once DriveModal has returned.
int tst_TClienteDataViews::novaDespesa(int conta, const std::function<void(QWidget *)> &drive)
{
    int id = 0;
    // The callers require an id above zero, so -2 fails their test just as an expense that was not
    // saved does.
    if (!DriveModal([&] { id = d->lanc->NovaDespesa(conta, -1); }, drive))
        return -2;
    return id;
}

// Each row gives the text typed, the payees expected and the height the picker must take: 320 for
// five matches, 260 for three, and 180 for one or none. "ac" is found inside words and in
// capitals, as in BACANA, but not in "Paçoca Doces", because ç does not count as c.
void tst_TClienteDataViews::listaPorNomeERazao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<int>("altura");
    QTest::addRow("ac: nome ou razão, qualquer caixa")
        << QStringLiteral("ac")
        << QStringList{QStringLiteral("Acme Ferragens"), QStringLiteral("BACANA Bar"), QStringLiteral("Isaac Newton"),
                       QStringLiteral("Macedo Transportes Ltda"), QStringLiteral("Tacos do Zé")}
        << 320;
    // Typed in capitals, it still matches small letters: BACANA, Transportes and Fulano contain
    // "an". Macedo has no name at all, so it can be found only by its RAZAO_SOCIAL.
    QTest::addRow("três") << QStringLiteral("AN")
                          << QStringList{QStringLiteral("BACANA Bar"), QStringLiteral("Macedo Transportes Ltda"),
                                         QStringLiteral("Outro Fulano")}
                          << 260;
    // A single match needs no more room than the closed search, so the height stays at 180.
    QTest::addRow("um") << QStringLiteral("zul") << QStringList{QStringLiteral("Zulu")} << 180;
    QTest::addRow("nenhum") << QStringLiteral("xyz") << QStringList{} << 180;
}

// The same eight payees are created for each data row. The picker is typed into, checked and then
// cancelled, so the caller's id must come back untouched.
void tst_TClienteDataViews::listaPorNomeERazao()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, esperados);
    QFETCH(int, altura);
    cliente(QStringLiteral("Acme Ferragens"));
    cliente(QStringLiteral("Paçoca Doces"));
    cliente(QStringLiteral("Tacos do Zé"));
    // The one payee without a name: it proves that the search reads RAZAO_SOCIAL and that the grid
    // shows it in the name's place.
    cliente(QString(), QStringLiteral("Macedo Transportes Ltda"), 0, 1);
    cliente(QStringLiteral("BACANA Bar"));
    cliente(QStringLiteral("Isaac Newton"));
    cliente(QStringLiteral("Outro Fulano"));
    cliente(QStringLiteral("Zulu"));

    // Starts at -1 so that a cancelled picker can be told from one that wrote an id.
    int id = -1;
    QString nome, razao;
    int resultado = 0;
    QVERIFY(DriveModal(
        [&] {
            resultado = TSelClienteListForm::SelCliente(10, 10, 300, id, QString(), nome, razao, 1, Qt::AlignLeft,
                                                        false, false, false, 0);
        },
        [&](QWidget *picker) {
            QCOMPARE(picker->windowTitle(), QStringLiteral("Escolher Favorecido"));
            QCOMPARE(Find<TznButton>(picker, QStringLiteral("btNovo"))->text(), QStringLiteral("Favorecido..."));
            auto *dica = Find<QLabel>(picker, QStringLiteral("lbDica"));
            QCOMPARE(dica->text(), QStringLiteral("Informe o nome ou razão social..."));
            auto *timer = picker->findChild<QTimer *>(QStringLiteral("tmPesquisa"));
            // The first search comes after a shorter pause than later ones: the interval is 300
            // before it and 400 once it has run, as checked below.
            QCOMPARE(timer->interval(), 300);
            QTest::keyClicks(edit(picker, QStringLiteral("edtPesquisa")), texto);
            esperarPesquisa(picker);
            QCOMPARE(timer->interval(), 400);
            QCOMPARE(nomes(grade(picker)), esperados);
            // The picker resizes to its result, so the height is read only after the search has
            // finished.
            QCOMPARE(picker->height(), altura);
            if (esperados.isEmpty()) {
                // With nothing found the hint label comes back with another text, and the choose
                // button is disabled because there is no row to take.
                QVERIFY(dica->isVisible());
                QCOMPARE(dica->text(), QStringLiteral("Nenhum Favorecido encontrado.\r\n<F3> para pesquisa avançada."));
                QVERIFY(!Find<TznButton>(picker, QStringLiteral("btEscolher"))->isEnabled());
                QTest::keyClick(picker, Qt::Key_Escape);
            } else {
                QVERIFY(Find<TznButton>(picker, QStringLiteral("btEscolher"))->isEnabled());
                // Fewer characters than one close the search again.
                edit(picker, QStringLiteral("edtPesquisa"))->clear();
                // No wait comes before these checks: emptying the text must close the search at
                // once, without going through the timer. The height and the hint return to their
                // opening state.
                QCOMPARE(picker->height(), 180);
                QCOMPARE(dica->text(), QStringLiteral("Informe o nome ou razão social..."));
                // The dataset is closed along with the search, so old rows cannot be chosen after
                // the text has gone.
                QVERIFY(!d->clientes->qrSelClienteFin.active());
                QTest::keyClick(picker, Qt::Key_Escape);
            }
        }));
    // SelCliente gives 2 when the picker is cancelled and 1 when a payee is chosen; the other
    // tests rely on the same two values.
    QCOMPARE(resultado, 2);
    QCOMPARE(id, -1);
}

// Quotes are refused at the keyboard but accepted when the text is set from outside, so the search
// itself must cope with an apostrophe.
void tst_TClienteDataViews::listaRecusaAspasEAchaColada()
{
    const int davila = cliente(QStringLiteral("D'Ávila Comércio"));
    cliente(QStringLiteral("Davi Lima"));
    int id = -1;
    QString nome, razao;
    int resultado = 0;
    QVERIFY(DriveModal(
        [&] {
            resultado = TSelClienteListForm::SelCliente(10, 10, 300, id, QString(), nome, razao, 0, Qt::AlignLeft,
                                                        false, false, false, 0);
        },
        [&](QWidget *picker) {
            QLineEdit *e = edit(picker, QStringLiteral("edtPesquisa"));
            // Six characters are typed and four of them are refused: the apostrophe, the backtick,
            // the double quote and the acute accent. Only "d" and "a" remain.
            QTest::keyClicks(e, QStringLiteral("d'`\"´a"));
            QCOMPARE(e->text(), QStringLiteral("da"));
            // Pasted, the apostrophe reaches the search as text.
            e->setText(QStringLiteral("D'Ávila"));
            esperarPesquisa(picker);
            // "Davi Lima" must stay out: the apostrophe is part of what is searched for and is not
            // dropped, as it was when typed.
            QCOMPARE(nomes(grade(picker)), QStringList{QStringLiteral("D'Ávila Comércio")});
            // The test selects no row beforehand, so the search has to leave its first row focused
            // for Return to choose it.
            QTest::keyClick(grade(picker)->Tree(), Qt::Key_Return);
        }));
    QCOMPARE(resultado, 1);
    QCOMPARE(id, davila);
    QCOMPARE(nome, QStringLiteral("D'Ávila Comércio"));
    // A successful choice must close the search's dataset too, just as clearing the text does.
    QVERIFY(!d->clientes->qrSelClienteFin.active());
}

// A payee with no name returns its RAZAO_SOCIAL in both texts, so the caller has something to
// show; one that has both returns each in its own place. The two cases share a loop, and each
// opens a fresh picker.
void tst_TClienteDataViews::empresaSemNomeVoltaComRazao()
{
    const int macedo = cliente(QString(), QStringLiteral("Macedo Transportes Ltda"), 0, 1);
    const int fulano = cliente(QStringLiteral("Fulano"), QStringLiteral("Fulano Razão"));
    // The text handed to the picker, followed by the id, name and RAZAO_SOCIAL that must come
    // back.
    struct Caso { QString texto; int id; QString nome, razao; };
    for (const Caso &c : {Caso{QStringLiteral("mace"), macedo, QStringLiteral("Macedo Transportes Ltda"),
                               QStringLiteral("Macedo Transportes Ltda")},
                          Caso{QStringLiteral("fula"), fulano, QStringLiteral("Fulano"), QStringLiteral("Fulano Razão")}}) {
        int id = -1;
        QString nome, razao;
        int resultado = 0;
        QVERIFY(DriveModal(
            [&] {
                // The last argument is the caret position: with "mace" and 2, the caret stands
                // between "ma" and "ce", so a user who was typing in the caller's field can carry
                // on.
                resultado = TSelClienteListForm::SelCliente(10, 10, 300, id, c.texto, nome, razao, 0, Qt::AlignLeft,
                                                            false, false, false, 2);
            },
            [&](QWidget *picker) {
                // A text received searches at once, the caret where the edit had it.
                QCOMPARE(edit(picker, QStringLiteral("edtPesquisa"))->cursorPosition(), 2);
                // Checked without waiting for the timer: the text came with the call, so the rows
                // must be there when the picker appears.
                QCOMPARE(grade(picker)->RecordCount(), 1);
                // One click on a row is enough to choose it here, unlike the full search, which
                // the tests double-click. visualRect gives viewport coordinates, so the click is
                // sent to the viewport and not to the tree.
                QTest::mouseClick(grade(picker)->Tree()->viewport(), Qt::LeftButton, {},
                                  grade(picker)->Tree()->visualRect(grade(picker)->Tree()->model()->index(0, 0)).center());
            }));
        QCOMPARE(resultado, 1);
        QCOMPARE(id, c.id);
        QCOMPARE(nome, c.nome);
        QCOMPARE(razao, c.razao);
    }
}

void tst_TClienteDataViews::cliqueForaCancela()
{
    cliente(QStringLiteral("Acme"));
    // A picker that would pass the bottom of the work area ends at it.
    const QRect area = GetDesktopWorkRect();
    int id = -1;
    QString nome, razao;
    int resultado = 0;
    QVERIFY(DriveModal(
        [&] {
            // The top is asked for 50 pixels above the bottom of the work area. With one match the
            // picker is 180 high, so without being moved it would run about 130 pixels past the
            // edge.
            resultado = TSelClienteListForm::SelCliente(area.left() + 20, area.bottom() - 50, 300, id,
                                                        QStringLiteral("acm"), nome, razao, 0, Qt::AlignLeft, false,
                                                        false, false, 0);
        },
        [&](QWidget *picker) {
            QVERIFY(picker->frameGeometry().bottom() <= area.bottom());
            QCOMPARE(grade(picker)->RecordCount(), 1);
            // The negative coordinates lie above and to the left of the picker, so this is a click
            // outside it. It must end the picker as Escape does, with 2 and the id unchanged.
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(-20, -20));
        }));
    QCOMPARE(resultado, 2);
    QCOMPARE(id, -1);
}

// One row for each column the full search must look in. The text is a fragment, often from the
// middle of the value or in another case: "456.7" lies inside 123.456.789-09, and "a me" crosses
// the space in "Quitanda ME".
void tst_TClienteDataViews::pesquisaCompleta_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addRow("nome") << QStringLiteral("NOME") << QVariant(QStringLiteral("Quitanda")) << QStringLiteral("quit");
    QTest::addRow("razão") << QStringLiteral("RAZAO_SOCIAL") << QVariant(QStringLiteral("Quitanda ME"))
                           << QStringLiteral("a me");
    QTest::addRow("cpf") << QStringLiteral("CPF") << QVariant(QStringLiteral("123.456.789-09")) << QStringLiteral("456.7");
    QTest::addRow("rg") << QStringLiteral("RG") << QVariant(QStringLiteral("MG-998877")) << QStringLiteral("mg-99");
    QTest::addRow("cnpj") << QStringLiteral("CNPJ") << QVariant(QStringLiteral("11222333000181")) << QStringLiteral("2233");
    QTest::addRow("insc. estadual") << QStringLiteral("INSCESTADUAL") << QVariant(QStringLiteral("ISENTO"))
                                    << QStringLiteral("isen");
    QTest::addRow("contato") << QStringLiteral("CONTATO") << QVariant(QStringLiteral("Dona Marta")) << QStringLiteral("marta");
    QTest::addRow("empresa") << QStringLiteral("EMPRESA") << QVariant(QStringLiteral("Petrobras")) << QStringLiteral("petro");
    QTest::addRow("web") << QStringLiteral("WEB") << QVariant(QStringLiteral("www.kitanda.com.br")) << QStringLiteral("kitanda");
    QTest::addRow("email") << QStringLiteral("EMAIL") << QVariant(QStringLiteral("Compras@Horta.com"))
                           << QStringLiteral("compras@h");
    QTest::addRow("telefone") << QStringLiteral("TELEFONE") << QVariant(QStringLiteral("(31) 3333-4444"))
                              << QStringLiteral("3333-4");
    QTest::addRow("outro tel.") << QStringLiteral("TELEFONE_OUTRO") << QVariant(QStringLiteral("3555-0101"))
                                << QStringLiteral("5-01");
    QTest::addRow("celular") << QStringLiteral("CELULAR") << QVariant(QStringLiteral("99876-5432"))
                             << QStringLiteral("876-5");
    QTest::addRow("cep") << QStringLiteral("CEP") << QVariant(QStringLiteral("30140071")) << QStringLiteral("30140");
    // The payee stores only the city's id, which depends on the data file, so the value here is a
    // query that the test runs to get it. The text typed is part of the city's name, so the search
    // has to go through CIDADE.
    QTest::addRow("cidade") << QStringLiteral("CIDADE_ID")
                            << QVariant(QStringLiteral("select ID from CIDADE where CODIGO_IBGE = '4106902'"))
                            << QStringLiteral("curit");
}

// Two payees exist and exactly one must be found, so a search that ignored the column, or one that
// returned everything, would fail.
void tst_TClienteDataViews::pesquisaCompleta()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    cliente(QStringLiteral("Outro Qualquer"));
    QVariant v = valor;
    if (coluna == QLatin1String("CIDADE_ID"))
        v = d->committed(valor.toString());
    // For the other columns the payee is called "Alvo", which contains none of the texts typed, so
    // a match can only come from the column under test.
    const int id = coluna == QLatin1String("NOME")
        ? cliente(v.toString())
        : cliente(QStringLiteral("Alvo"), QVariant(), 0, 0, {{coluna, v}});
    int escolhido = -1;
    int resultado = 0;
    QVERIFY(DriveModal(
        [&] { resultado = TSelClienteExtForm::SelCliente(10, 10, escolhido, 1, false, false, false, true, false); },
        [&](QWidget *picker) {
            QTest::keyClicks(edit(picker, QStringLiteral("edtPesquisa")), texto);
            esperarPesquisa(picker);
            QCOMPARE(grade(picker)->RecordCount(), 1);
            // Return in the search field takes the row found, without moving to the grid first.
            QTest::keyClick(edit(picker, QStringLiteral("edtPesquisa")), Qt::Key_Return);
        }));
    QCOMPARE(resultado, 1);
    QCOMPARE(escolhido, id);
}

// Follows the full search through its states: too little text, no match, everything shown in
// groups, and a choice by double click. This overload of SelCliente returns the name along with
// the id.
void tst_TClienteDataViews::pesquisaCompletaDicaEMostrarTodos()
{
    cliente(QStringLiteral("Ana"), QVariant(), 0, 0, {{QStringLiteral("TELEFONE"), QStringLiteral("3333-1111")},
                                                      {QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")}});
    cliente(QStringLiteral("Bruno"));
    // Kind 2, where the other two payees have 0: it puts Carla in a second group.
    const int colab = cliente(QStringLiteral("Carla"), QVariant(), 2);
    int escolhido = -1;
    QString nome;
    int resultado = 0;
    QVERIFY(DriveModal(
        [&] {
            resultado = TSelClienteExtForm::SelCliente(10, 10, escolhido, nome, 1, Qt::AlignLeft, false, false, true,
                                                       false);
        },
        [&](QWidget *picker) {
            QCOMPARE(picker->windowTitle(), QStringLiteral("Escolher Favorecido"));
            QCOMPARE(Find<TznButton>(picker, QStringLiteral("btNovo"))->text(), QStringLiteral("Novo Favorecido..."));
            auto *timer = picker->findChild<QTimer *>(QStringLiteral("tmPesquisa"));
            QCOMPARE(timer->interval(), 100);
            QLineEdit *e = edit(picker, QStringLiteral("edtPesquisa"));
            auto *dica = Find<QLabel>(picker, QStringLiteral("lbDica"));
            // One character is below the minimum of two, so the hint stays, the timer is not
            // started and the dataset is not opened.
            QTest::keyClicks(e, QStringLiteral("a"));
            QVERIFY(dica->isVisible());
            QCOMPARE(dica->text(), QStringLiteral("Informe ao menos 2 caracteres do nome, cpf, email..."));
            QVERIFY(!timer->isActive());
            QVERIFY(!d->clientes->qrSelClienteFin.active());
            // The field now holds "azz", which passes the minimum and matches none of the three
            // payees.
            QTest::keyClicks(e, QStringLiteral("zz"));
            QVERIFY(!dica->isVisible());
            esperarPesquisa(picker);
            // As in the list, the pause grows after the first search, here from 100 to 600.
            QCOMPARE(timer->interval(), 600);
            QVERIFY(Find<QLabel>(picker, QStringLiteral("lbVazio"))->isVisible());
            QCOMPARE(Find<QLabel>(picker, QStringLiteral("lbVazio"))->text(), QStringLiteral("<Nenhum Favorecido encontrado>"));

            clicar(picker, QStringLiteral("btMostrarTodos"));
            // Showing everyone drops the text, and the names are compared right away, so the
            // button lists them without the typing delay.
            QVERIFY(e->text().isEmpty());
            kit::GridView *g = grade(picker);
            QCOMPARE(nomes(g), (QStringList{QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla")}));
            // Grouped by kind, the contacts first; the notes line under each row.
            QCOMPARE(g->GroupedColumns().size(), 1);
            QAbstractItemModel *m = g->Tree()->model();
            // The top level of the model holds the group rows, not the payees; those are children
            // of their group.
            QCOMPARE(m->rowCount(), 2);
            QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Favorecido"));
            QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("Colaborador"));
            // First child of the first group: Ana, the only payee here with a telephone and an
            // email to show in the preview.
            const QModelIndex ana = m->index(0, 0, m->index(0, 0));
            QCOMPARE(ana.data(kit::GridGroupModel::PreviewRole).toString(),
                     QStringLiteral("Tel.: 3333-1111; Email: ana@x.com"));
            // The focus passes the group rows by.
            QCOMPARE(g->Value(g->FocusedRecordIndex(), QStringLiteral("NOMESTR")).toString(), QStringLiteral("Ana"));
            g->Tree()->setFocus();
            // Two presses go from Ana to Bruno and then to Carla. The "Colaborador" group row
            // stands between the last two and must not use up a press.
            QTest::keyClick(g->Tree(), Qt::Key_Down);
            QTest::keyClick(g->Tree(), Qt::Key_Down);
            QCOMPARE(g->Value(g->FocusedRecordIndex(), QStringLiteral("NOMESTR")).toString(), QStringLiteral("Carla"));
            // A user's double click: a click, then the second press and release.
            const QPoint p = g->Tree()->visualRect(g->Tree()->currentIndex()).center();
            QTest::mouseClick(g->Tree()->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(g->Tree()->viewport(), Qt::LeftButton, {}, p);
        }));
    QCOMPARE(resultado, 1);
    QCOMPARE(escolhido, colab);
    QCOMPARE(nome, QStringLiteral("Carla"));
}

// The payee button has two modes, read from its Tag: 0 searches and 1 edits the payee chosen.
// Choosing a payee sets 1 with image 25, and clearing it goes back to 0 with image 4.
void tst_TClienteDataViews::pontoLimpaFavorecido()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    cliente(QStringLiteral("Sacolão do Zé"));
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        auto *bt = Find<TznButton>(dlg, QStringLiteral("btSelCliente"));
        QCOMPARE(bt->property("Tag").toInt(), 0);
        // The picker is a second modal window opened from within the editor's own, so its
        // DriveModal is nested in the lambda that drives the editor.
        DriveModal([&] { clicar(dlg, QStringLiteral("btOpenCliList")); },
                   [&](QWidget *picker) {
                       QTest::keyClicks(edit(picker, QStringLiteral("edtPesquisa")), QStringLiteral("sac"));
                       // Waits for the row itself, since the choose button cannot take anything
                       // before the search has brought it.
                       QTRY_COMPARE(grade(picker)->RecordCount(), 1);
                       clicar(picker, QStringLiteral("btEscolher"));
                   });
        QLineEdit *e = edit(dlg, QStringLiteral("edtCliente"));
        QCOMPARE(e->text(), QStringLiteral("Sacolão do Zé"));
        QCOMPARE(bt->property("Tag").toInt(), 1);
        QCOMPARE(bt->Style()->ImageIndex(), 25);
        e->setFocus();
        // Delete does nothing to a chosen payee: neither the text nor the button's mode changes.
        // The full stop is the key that clears it.
        QTest::keyClick(e, Qt::Key_Delete);
        QCOMPARE(e->text(), QStringLiteral("Sacolão do Zé"));
        QCOMPARE(bt->property("Tag").toInt(), 1);
        QTest::keyClick(e, '.');
        QCOMPARE(e->text(), QString());
        TDataSet &q = d->lanc->qrLancamentos;
        // The id and the displayed name must both go; if the id stayed, the expense would be saved
        // with a payee the field no longer shows.
        QVERIFY(q.fieldByName(QStringLiteral("Cliente_ID")).isNull());
        QVERIFY(q.fieldByName(QStringLiteral("Cli_NomeStr")).isNull() || q.fieldByName(QStringLiteral("Cli_NomeStr")).asString().isEmpty());
        QCOMPARE(bt->property("Tag").toInt(), 0);
        QCOMPARE(bt->Style()->ImageIndex(), 4);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("10"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // Exactly one expense is saved, and with no payee, so the clearing reached the table and not
    // just the window.
    QCOMPARE(d->rows(QStringLiteral("select CLIENTE_ID from LANCAMENTOS")), (QList<QVariantList>{{QVariant()}}));
}

void tst_TClienteDataViews::f3AbrePesquisaCompletaNoEditor()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int macedo = cliente(QString(), QStringLiteral("Macedo Transportes Ltda"), 0, 1,
                               {{QStringLiteral("CNPJ"), QStringLiteral("11222333000181")}});
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        auto *bt = Find<TznButton>(dlg, QStringLiteral("btSelCliente"));
        // Two windows follow one another from a single click: the list, and the full search that
        // F3 opens from it. DriveSequence hands each one to its own step, in this order.
        QVERIFY(DriveSequence([&] { clicar(dlg, QStringLiteral("btOpenCliList")); },
                              {[&](QWidget *lista) {
                                   QCOMPARE(lista->objectName(), QStringLiteral("TSelClienteListForm"));
                                   QTest::keyClicks(edit(lista, QStringLiteral("edtPesquisa")), QStringLiteral("zz"));
                                   esperarPesquisa(lista);
                                   QTest::keyClick(edit(lista, QStringLiteral("edtPesquisa")), Qt::Key_F3);
                               },
                               [&](QWidget *ext) {
                                   QCOMPARE(ext->objectName(), QStringLiteral("TSelClienteExtForm"));
                                   // By document: the full search looks beyond the names.
                                   QTest::keyClicks(edit(ext, QStringLiteral("edtPesquisa")), QStringLiteral("22333"));
                                   esperarPesquisa(ext);
                                   QCOMPARE(grade(ext)->RecordCount(), 1);
                                   clicar(ext, QStringLiteral("btEscolher"));
                               }}));
        QCOMPARE(edit(dlg, QStringLiteral("edtCliente"))->text(), QStringLiteral("Macedo Transportes Ltda"));
        // Without its button the search leaves the button's mode until the editor looks again.
        QCOMPARE(bt->property("Tag").toInt(), 0);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("10"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    QCOMPARE(d->rows(QStringLiteral("select CLIENTE_ID from LANCAMENTOS")), (QList<QVariantList>{{macedo}}));
}

// Goes through both modes of the payee button: the first click searches because there is no payee,
// the second edits the one chosen. The edit must then flow back into the open expense, as the new
// name and the default category.
void tst_TClienteDataViews::botaoEditaFavorecido()
{
    GuardaDialogos<TClienteData> guarda;
    const int conta = d->conta(QStringLiteral("Banco"));
    const int mercado = d->categoria(QStringLiteral("Mercado"), 2, 1);
    const int sacolao = cliente(QStringLiteral("Sacolão"));
    int editados = 0;
    // The payee's editor: renames it and gives it a default category.
    TrocarDialogo<TClienteData>(&TDialogosCliente::ShowCliente,
                                [&](bool Novo, const TDialogosCliente::TGravar &gravar) {
                                    // Counts the calls, so the test can tell that the second click
                                    // opened the editor exactly once.
                                    ++editados;
                                    // Only an existing payee is expected here; a request for a new
                                    // one is answered with 2, as if cancelled.
                                    if (Novo)
                                        return 2;
                                    TDataSet &q = d->clientes->qrCliente;
                                    q.edit();
                                    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Sacolão Novo"));
                                    q.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(mercado);
                                    // Saving goes through the callback the caller supplies and
                                    // comes before the 1 that reports success.
                                    gravar();
                                    return 1;
                                });
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        // With no payee the button searches.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btSelCliente")); },
                           [&](QWidget *ext) {
                               QCOMPARE(ext->objectName(), QStringLiteral("TSelClienteExtForm"));
                               QTest::keyClicks(edit(ext, QStringLiteral("edtPesquisa")), QStringLiteral("sacol"));
                               esperarPesquisa(ext);
                               clicar(ext, QStringLiteral("btEscolher"));
                           }));
        auto *bt = Find<TznButton>(dlg, QStringLiteral("btSelCliente"));
        QCOMPARE(bt->property("Tag").toInt(), 1);
        // The category must still be empty at this point; otherwise the check after the edit could
        // not show that the payee's default filled it.
        QVERIFY(!Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->EditValue().isValid()
                || Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->EditValue().isNull());
        // Now it edits the payee chosen.
        clicar(dlg, QStringLiteral("btSelCliente"));
        // The replaced editor opens no window and returns straight away, so the click needed no
        // DriveModal and its effects can be checked at once.
        QCOMPARE(editados, 1);
        QCOMPARE(edit(dlg, QStringLiteral("edtCliente"))->text(), QStringLiteral("Sacolão Novo"));
        QCOMPARE(Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->EditValue().toInt(), mercado);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("10"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    QCOMPARE(d->rows(QStringLiteral("select CLIENTE_ID, PLANCONTA_ID from LANCAMENTOS")),
             (QList<QVariantList>{{sacolao, mercado}}));
    // The rename is looked up in CLIENTE as well, since the field in the expense could show the
    // new name without the payee having been saved.
    QCOMPARE(d->committed(QStringLiteral("select NOME from CLIENTE where ID = :id"), {{QStringLiteral("id"), sacolao}}),
             QVariant(QStringLiteral("Sacolão Novo")));
}

// Creates a payee from the picker while the expense is still unsaved and has an attachment
// waiting. Creating it must not lose the description typed, nor attach the file to the payee in
// place of the expense.
void tst_TClienteDataViews::novoFavorecidoDoPickerComAnexoPendente()
{
    GuardaDialogos<TClienteData> guarda;
    const int conta = d->conta(QStringLiteral("Banco"));
    int tipoNovo = -1;
    // Whichever editor the configuration chooses names the new payee.
    auto editor = [&](bool Novo) {
        TDataSet &q = d->clientes->qrCliente;
        if (!Novo)
            return 2;
        // Read before the edit, so it is the value the caller prepared in the new record. The test
        // expects 1 at the end, and the starting -1 would show that no editor was opened.
        tipoNovo = q.fieldByName(QStringLiteral("TIPO2")).asInteger();
        q.edit();
        q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Padaria Nova"));
        return 1;
    };
    // The two dialogs take different arguments, so each gets a small wrapper around the same
    // editor lambda. They hold it by reference, so it has to live as long as the expense is being
    // driven.
    TrocarDialogo<TClienteData>(&TDialogosCliente::ShowCliente,
                                [&](bool Novo, const TDialogosCliente::TGravar &) { return editor(Novo); });
    TrocarDialogo<TClienteData>(&TDialogosCliente::ShowNovoCliente,
                                [&](bool Novo, bool, const TDialogosCliente::TGravar &) { return editor(Novo); });

    QTemporaryDir pasta;
    const QString nota = pasta.filePath(QStringLiteral("nota.txt"));
    {
        // The inner block closes the file before it is attached, so its content is on disk by
        // then.
        QFile f(nota);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("cupom");
    }
    KitFakeFileChooser arquivos;
    // The path must be set before the attach button is clicked in the editor.
    arquivos.Preset(nota);
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Padaria"));
        clicar(dlg, QStringLiteral("btAddAnexo"));
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btOpenCliList")); },
                           [&](QWidget *picker) {
                               // The expense's context: a supplier.
                               QCOMPARE(Find<TznButton>(picker, QStringLiteral("btNovo"))->toolTip(),
                                        QStringLiteral("Novo Favorecido"));
                               clicar(picker, QStringLiteral("btNovo"));
                           }));
        QCOMPARE(edit(dlg, QStringLiteral("edtCliente"))->text(), QStringLiteral("Padaria Nova"));
        // The description typed before the picker opened is still there: inserting the payee did
        // not reload or reset the expense.
        QCOMPARE(edit(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Padaria"));
        // Typed with a decimal comma, as the user writes it; the table must hold 7.5.
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("7,5"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    QCOMPARE(tipoNovo, 1);
    const QVariant novo = d->committed(QStringLiteral("select ID from CLIENTE where NOME = 'Padaria Nova'"));
    QVERIFY(novo.toInt() > 0);
    // The expense points to the payee just created, so that record had been saved with a usable id
    // when the expense was.
    QCOMPARE(d->rows(QStringLiteral("select CLIENTE_ID, DESCRICAO, VALOR from LANCAMENTOS")),
             (QList<QVariantList>{{novo, QStringLiteral("Padaria"), 7.5}}));
    // The attachment belongs to the expense, by its id in REL_ID; the count below makes sure that
    // none went to the payee.
    QCOMPARE(d->rows(QStringLiteral("select NOME from LANCAMENTOS_ANEXOS where REL_ID = :id"), {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QStringLiteral("nota.txt")}}));
    QCOMPARE(d->rows(QStringLiteral("select count(*) from CLIENTE_ANEXOS")), (QList<QVariantList>{{0}}));
}

// The plain list offers three ways out: apply, remove the filter, and cancel. It works on a view
// shared with other screens, so after each call that view must again be open on all three payees,
// even when the list had been narrowed to two.
void tst_TClienteDataViews::listaSimples()
{
    const int ana = cliente(QStringLiteral("Ana"));
    const int colab = cliente(QStringLiteral("Carla"), QVariant(), 2);
    const int rep = cliente(QStringLiteral("Rui"), QVariant(), 3);
    // Another screen holds the shared view open: it finds it as it was, on every payee.
    d->clientes->AbrirViewCliente(15);

    // somenteRep narrows the list to kinds 2 and 3, which leaves out Ana; linhas are the names
    // then expected, and botao is the way out taken.
    struct Caso
    {
        QString nome;
        bool somenteRep;
        QStringList linhas;
        QString botao;
        bool ok;
        int id;
    };
    // No row is selected in any case, so applying takes the first one listed: Ana from the full
    // list, Carla from the narrowed one. Removing the filter counts as success but returns -1.
    const QList<Caso> casos = {
        {QStringLiteral("aplicar"), false, {QStringLiteral("Ana"), QStringLiteral("Carla"), QStringLiteral("Rui")},
         QStringLiteral("btAplicar"), true, ana},
        {QStringLiteral("vendedores"), true, {QStringLiteral("Carla"), QStringLiteral("Rui")}, QStringLiteral("btAplicar"),
         true, colab},
        {QStringLiteral("remover filtro"), false, {QStringLiteral("Ana"), QStringLiteral("Carla"), QStringLiteral("Rui")},
         QStringLiteral("btRemoverFiltro"), true, -1},
        {QStringLiteral("cancelar"), true, {QStringLiteral("Carla"), QStringLiteral("Rui")}, QStringLiteral("btCancelar"),
         false, 99},
    };
    for (const Caso &c : casos) {
        // An arbitrary starting id: cancelling must leave the 99 in place, while the other two
        // buttons must overwrite it.
        int id = 99;
        QString tipo, nome;
        bool ok = false;
        // All the cases run in one test function, so the case's name is passed along to tell which
        // one failed.
        QVERIFY2(DriveModal([&] { ok = d->clientes->SelCliente(id, tipo, nome, 100, 100, false, c.somenteRep); },
                            [&](QWidget *lista) {
                                QCOMPARE(Find<QLabel>(lista, QStringLiteral("lbTexto"))->text(),
                                         QStringLiteral("Escolha o Favorecido que deseja utilizar"));
                                QCOMPARE(nomes(grade(lista)), c.linhas);
                                clicar(lista, c.botao);
                            }),
                 qPrintable(c.nome));
        QCOMPARE(ok, c.ok);
        QCOMPARE(id, c.id);
        if (c.id == ana)
            QCOMPARE(nome, QStringLiteral("Ana"));
        QVERIFY(d->clientes->qrViewCliente.active());
        // Three records again, including after the cases that listed only Carla and Rui: the
        // narrowing must not outlive the call.
        QCOMPARE(d->clientes->qrViewCliente.recordCount(), 3);
    }
    Q_UNUSED(rep);
    // Closes the view with the same 15 it was opened with, once the loop no longer needs it.
    d->clientes->FecharViewCliente(15);
}

QTEST_MAIN(tst_TClienteDataViews)
#include "tst_TClienteDataViews.moc"
