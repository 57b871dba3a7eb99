// The schedule editor's widgets offscreen over a real data file: a new payable from the
// data module saved with its defaults, payee, category, attachment and occurrences; a
// receivable cancelled; the checks of "Salvar" as a table; another currency; cancelling a
// schedule from the editor and the editor on a cancelled one; a failing save kept open;
// the two date questions.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "accounts/TFrequencia.h"
#include "data/DB.Utils.h"
#include "kit/GridLookupCombo.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/ConfirmarDataDistante.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using kittest::DriveModal;
using kittest::Find;

namespace {

// The editor tests count their due dates from this day. novaContaPagar also expects it as the due
// date of a schedule whose date was left alone, so it must agree with the day the data module
// takes as today.
const QDate Hoje(2024, 5, 10);

// Types as a user would. The old text is selected first so that the new text replaces it, and the
// final Tab takes the focus away, which is when a line edit finishes its editing. Without that Tab
// the last field typed could still be pending when a test checks what followed from it.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Sends a mouse press and release instead of calling click(), so the button goes through the same
// events as under a user's hand.
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

QComboBox *combo(QWidget *d, const QString &nome) { return Find<QComboBox>(d, nome); }

// Writes a date as the due date field is typed, day first: 62 days before 10 May 2024 gives
// 09/03/2024.
QString data(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Each test opens the real editor through the data module inside DriveModal. The first function
// given to it opens the dialog and blocks until it closes; the second works the dialog meanwhile.
// Results such as the new id are therefore read after DriveModal returns. Prompts are answered
// from a queue in the responder, filled before the click that raises them, and what was saved is
// then read back with SQL.
class tst_TProgramacaoForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void novaContaPagar();
    void contaPelaGrade();
    void contaReceberCancelada();
    void validar_data();
    void validar();
    void paiERateioPulamChecagens();
    void outraMoeda();
    void cancelarAgendamento();
    void falhaAoGravar();
    void datasDistantes_data();
    void datasDistantes();

private:
    // Sets the two options that decide whether a missing payee and a missing category are asked
    // about. The settings dataset holds the row it read earlier, so it is closed and opened again
    // to take the new values. Call this before opening the editor.
    void configurar(bool verCliente, bool verPlanConta)
    {
        d->exec(QStringLiteral("update CONFIG set CONF_CLIENTE = :c, CONF_PLANCONTA = :p"),
                {{QStringLiteral("c"), verCliente ? 1 : 0}, {QStringLiteral("p"), verPlanConta ? 1 : 0}});
        d->config->qrViewConfig.close();
        d->config->qrViewConfig.open();
    }
    // Counts the stored occurrences of one schedule. The tests expect 12 for a monthly one and 0
    // once it is cancelled.
    int cacheDe(int id)
    {
        return d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                            {{QStringLiteral("id"), id}})
            .toInt();
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
};

void tst_TProgramacaoForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    // The tests depend on knowing which accounts exist: novaContaPagar needs exactly one for it to
    // be preselected, and contaPelaGrade counts three rows. Accounts already in the data file
    // would upset both.
    d->exec(QStringLiteral("delete from CONTA"));
    // Both questions start switched off, so a test that is not about them can save without a payee
    // or a category and without queuing answers.
    configurar(false, false);
}

void tst_TProgramacaoForm::cleanup()
{
    // An answer still queued means that an expected prompt never appeared, which no other check
    // might notice. The count has to be read before the responder is destroyed.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

// Fills a new payable from beginning to end, then compares the stored row, its occurrences and its
// attachment with what was typed and with what was left at its default.
void tst_TProgramacaoForm::novaContaPagar()
{
    const int conta = d->conta(QStringLiteral("Única"));
    const int luz = d->categoria(QStringLiteral("Luz"), 2, 1);
    // The payee is created with the electricity category as its own, which is what the editor is
    // later expected to copy into the empty category field.
    const int cemig = d->cliente(QStringLiteral("Cemig"), luz);
    NovaProg antiga;
    // An existing schedule numbered 41 makes the next number predictable: the new one must be
    // stored as 42.
    antiga.numero = 41;
    d->programacao(antiga);

    QTemporaryDir pasta;
    const QString conta_pdf = pasta.filePath(QStringLiteral("conta.pdf"));
    {
        // The inner block closes the file at its end, so its content has been written out before
        // the editor is asked to attach it.
        QFile f(conta_pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF conta de luz");
    }
    KitFakeFileChooser arquivos;
    // The attachment command opens a file chooser while the editor is running. The answer is set
    // beforehand, and the fake chooser lives in the outer scope so that it outlasts the whole
    // dialog.
    arquivos.Preset(conta_pdf);

    int id = 0;
    // The id is assigned when NovaContaPagar returns, after the editor has closed, so the function
    // that works the dialog cannot use it.
    QVERIFY(DriveModal([&] { id = d->prog->NovaContaPagar(); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Conta a Pagar | Agendamento"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCliente"))->text(), QStringLiteral("Pagar para"));
        // The sole account is taken.
        QCOMPARE(combo(dlg, QStringLiteral("lkpConta"))->currentData().toInt(), conta);
        QCOMPARE(combo(dlg, QStringLiteral("lkpFrequencia"))->currentText(), QStringLiteral("Uma única vez"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbPlanoConta"))->text(), QStringLiteral("Categoria"));
        // With a new single payable, the cost centre, the reference period, the warning panel and
        // the exchange rate all start hidden. The rate appears in outraMoeda, where an account in
        // another currency is chosen.
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpCCusto"))->isVisible());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("edtCompetencia"))->isVisible());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("pnAviso"))->isVisible());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lbCotacao"))->isVisible());
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Conta de luz"));
        // The payee brings its default category into the empty one.
        DriveModal([&] { clicar(dlg, QStringLiteral("btOpenCliList")); },
                   [&](QWidget *picker) {
                       QTest::keyClicks(Find<QLineEdit>(picker, QStringLiteral("edtPesquisa")), QStringLiteral("cem"));
                       // The list may be filtered a moment after the typing, so the check retries
                       // until one row is left. Choosing sooner could take a different payee.
                       QTRY_COMPARE(Find<kit::GridView>(picker, QStringLiteral("tbvClientes"))->RecordCount(), 1);
                       clicar(picker, QStringLiteral("btEscolher"));
                   });
        QCOMPARE(edit(dlg, QStringLiteral("edtCliente"))->text(), QStringLiteral("Cemig"));
        QCOMPARE(Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->EditValue().toInt(), luz);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("180,40"));
        auto *freq = combo(dlg, QStringLiteral("lkpFrequencia"));
        // The entry is found by its stored value 5, the monthly frequency, not by its position, so
        // the test survives a reordering of the list. The same 5 is expected in FREQUENCIA_ID.
        freq->setCurrentIndex(freq->findData(5));
        // The holder's CNPJ is kept without its mask, letters upper case.
        auto *pessoa = combo(dlg, QStringLiteral("cbTipoPessoa"));
        // The kind of holder is chosen before the number is typed, because the document field
        // follows it: value 1 turns the label to CNPJ. The text 12abc34500019 must then be stored
        // as 12ABC34500019.
        pessoa->setCurrentIndex(pessoa->findData(1));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCpfCnpj"))->text(), QStringLiteral("CNPJ"));
        digitar(edit(dlg, QStringLiteral("edtCpfCnpj")), QStringLiteral("12abc34500019"));
        auto *banco = combo(dlg, QStringLiteral("lkpBanco"));
        QVERIFY(banco->count() > 0);
        QVERIFY(dlg->findChild<QWidget *>(QStringLiteral("tvBancos")));
        // Takes whichever bank comes first, so its id is not known here. The later check asks just
        // that BANCO_ID is not null.
        banco->setCurrentIndex(0);
        Find<QAction>(dlg, QStringLiteral("AdicionarAnexo1"))->trigger();
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    // BANCO_ID is placed last on purpose: the first 19 columns can be compared with exact values
    // in one go, and the twentieth, whose value is not known in advance, is tested by itself.
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select TIPO, QTDE_PARCELAS, NUM_PARCELA, STATUS, TIPODOC_ID, TIPOPAGAMENTO_ID, RESPONSAVEL_ID,"
                       " PROGRAMACAO_ID, NUMERO, CONTA_ID, CLIENTE_ID, PLANCONTA_ID, VALOR, VENCIMENTO, FREQUENCIA_ID,"
                       " DESCRICAO, TIT_TIPOPESSOA, TIT_CPF_CNPJ, COTACAO, BANCO_ID from PROGRAMACAO where ID = :id"),
        {{QStringLiteral("id"), id}});
    // Checked before r[0] is read, since indexing an empty list would stop the whole program
    // instead of failing this test.
    QCOMPARE(r.size(), 1);
    // The four nulls are the document type, the payment type, the person responsible and the
    // parent schedule, none of which was filled in. The typed 180,40 arrives as 180.4, and the
    // exchange rate is 1.0 because the account is not in another currency.
    QCOMPARE(r[0].mid(0, 19),
             (QVariantList{1, 1, 1, 0, QVariant(), QVariant(), QVariant(), QVariant(), 42, conta, cemig, luz, 180.4,
                           Hoje, 5, QStringLiteral("Conta de luz"), 1, QStringLiteral("12ABC34500019"), 1.0}));
    QVERIFY(!r[0][19].isNull());
    // The frequency was changed to monthly before saving, so the save must have stored twelve
    // occurrences and not the single one of the initial choice.
    QCOMPARE(cacheDe(id), 12);
    QCOMPARE(d->rows(QStringLiteral("select NOME from PROGRAMACAO_ANEXOS where REL_ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QStringLiteral("conta.pdf")}}));
}

// "Conta" drops down the accounts grouped by type, cards last; a click on a row chooses it.
void tst_TProgramacaoForm::contaPelaGrade()
{
    // Three accounts of three different types, so the grid must show three groups of one account
    // each.
    d->conta(QStringLiteral("Banco"));
    const int carteira = d->conta(QStringLiteral("Carteira"), 0);
    const int cartao = d->conta(QStringLiteral("Cartão"), 2);
    // The group caption is the text of the account type, which belongs to the data file. Reading
    // it from there keeps the test free of a copy that could drift from it.
    const QString tipoCartao = d->committed(QStringLiteral("select tc.DESCRICAO from CONTA c join TIPOCONTA tc"
                                                           " on tc.ID = c.TIPOCONTA_ID where c.ID = :id"),
                                            {{QStringLiteral("id"), cartao}})
                                   .toString();
    QVERIFY(DriveModal([&] { d->prog->NovaContaPagar(); }, [&](QWidget *dlg) {
        auto *contas = qobject_cast<kit::GridLookupCombo *>(combo(dlg, QStringLiteral("lkpConta")));
        QVERIFY(contas);
        QCOMPARE(contas->count(), 3);
        kit::GridView *grade = contas->View();
        QCOMPARE(grade->objectName(), QStringLiteral("tbvRepConta"));
        contas->showPopup();
        QVERIFY(contas->PopupVisible());
        QStringList grupos;
        for (const QModelIndex &g : grade->GroupModel()->GroupIndexes())
            grupos << g.data(Qt::DisplayRole).toString();
        QCOMPARE(grupos.size(), 3);
        QCOMPARE(grupos.last(), tipoCartao);
        // A record index is not the order of insertion, so the account is searched for by its id.
        // The value -1 means it was not found and is refused before it is used as an index.
        int registro = -1;
        for (int r : grade->RecordIndexes())
            if (grade->Value(r, QStringLiteral("ID")).toInt() == carteira)
                registro = r;
        QVERIFY(registro >= 0);
        QTreeView *tree = grade->Tree();
        // The record index has to be translated into the grouped model, where group rows stand
        // between the records. The click goes to the viewport, since that is the widget that
        // receives a tree's mouse events and the one visualRect measures in.
        const QModelIndex linha = grade->GroupModel()->IndexOfRecord(registro);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(linha).center());
        QVERIFY(!contas->PopupVisible());
        QCOMPARE(contas->currentData().toInt(), carteira);
        // The choice must reach the record being edited as well as the combo box, or saving would
        // store another account.
        QCOMPARE(d->prog->qrProgramacao.fieldByName(QStringLiteral("CONTA_ID")).asInteger(), carteira);
        // Enter in the grid chooses the focused row; Esc leaves the choice as it was.
        contas->showPopup();
        // Focuses a row other than the one just chosen: record 0, or record 1 if the chosen one
        // was 0. Otherwise Enter would pick the same account again and the check would prove
        // nothing.
        grade->SetFocusedRecordIndex(registro == 0 ? 1 : 0);
        const int outra = grade->Value(grade->FocusedRecordIndex(), QStringLiteral("ID")).toInt();
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(contas->currentData().toInt(), outra);
        contas->showPopup();
        // At this point the grid is focused on the row already chosen, so Escape is checked for
        // closing the list and leaving the value alone.
        QTest::keyClick(tree, Qt::Key_Escape);
        QVERIFY(!contas->PopupVisible());
        QCOMPARE(contas->currentData().toInt(), outra);
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
}

// An amount is typed first so that there is something to throw away. Cancelling returns -1 instead
// of an id and must leave neither a schedule nor occurrences in the database.
void tst_TProgramacaoForm::contaReceberCancelada()
{
    d->conta(QStringLiteral("Banco"));
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaContaReceber(); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Conta a Receber | Agendamento"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCliente"))->text(), QStringLiteral("Receber de"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("50"));
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QCOMPARE(id, -1);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO")).toInt(), 0);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE")).toInt(), 0);
}

// Each row makes one check fail and keeps the others satisfied, so the message can come from that
// check alone. An empty message means that the save must pass in silence; one with a question mark
// can be answered with yes; the rest are plain refusals. The last column names the control that
// must have the focus after the refusal.
void tst_TProgramacaoForm::validar_data()
{
    QTest::addColumn<bool>("receber");
    QTest::addColumn<bool>("comConta");
    QTest::addColumn<bool>("verCliente");
    QTest::addColumn<bool>("verPlanConta");
    QTest::addColumn<bool>("semRepetir");
    QTest::addColumn<int>("categoria");  // 0 none, 1 expense, 2 income
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("diasAtras");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    const QString contaPg = QStringLiteral("Por favor informe a Conta para pagamento");
    // The account is really empty here because validar creates two of them; with a single one the
    // editor would have chosen it by itself.
    QTest::addRow("sem conta") << false << false << false << false << false << 1 << "5" << 0 << contaPg
                               << "lkpConta";
    QTest::addRow("sem conta, receber") << true << false << false << false << false << 2 << "5" << 0
                                        << "Por favor informe a Conta para recebimento" << "lkpConta";
    // The payee option is switched on just for this row. The other rows have no payee either and
    // would otherwise be stopped by this question.
    QTest::addRow("sem favorecido") << false << true << true << false << false << 1 << "5" << 0
                                    << "Não foi informado um Favorecido. Continuar assim mesmo?" << "edtCliente";
    QTest::addRow("sem repetir") << false << true << false << false << true << 1 << "5" << 0
                                 << "Por favor informe se o agendamento irá se repetir ou não." << "lkpFrequencia";
    QTest::addRow("sem categoria") << false << true << false << true << false << 0 << "5" << 0
                                   << "Não foi informado Categoria. Continuar assim mesmo?" << "lkpPlanoConta";
    QTest::addRow("valor zero") << false << true << false << false << false << 1 << "0" << 0
                                << "O valor do pagamento deve ser maior que zero." << "cedValor";
    // A negative amount gets the same message as zero. validar puts it into the record instead of
    // typing it, because of the leading minus sign.
    QTest::addRow("valor negativo") << false << true << false << false << false << 1 << "-5" << 0
                                    << "O valor do pagamento deve ser maior que zero." << "cedValor";
    QTest::addRow("valor zero, receber") << true << true << false << false << false << 2 << "0" << 0
                                         << "O valor do recebimento deve ser maior que zero." << "cedValor";
    // Together with the next row this pins the limit. A due date 63 days back, 08/03/2024, raises
    // the question, while one 62 days back, 09/03/2024, is saved without it.
    QTest::addRow("vencido há 63 dias")
        << false << true << false << false << false << 1 << "5" << 63
        << "O Vencimento do Agendamento está no passado e muito distante do período atual.\r\n"
           "Tem certeza que quer continuar?"
        << "edtVencimento";
    QTest::addRow("vencido há 62 dias") << false << true << false << false << false << 1 << "5" << 62 << QString()
                                        << QString();
    // An income category on a payable. The last row is the mirror case, an expense category on a
    // receivable.
    QTest::addRow("categoria de receita")
        << false << true << false << false << false << 2 << "5" << 0
        << "Voce escolheu Categoria de Receita para uma Despesa. Tem certeza que quer continuar?" << "lkpPlanoConta";
    QTest::addRow("categoria de despesa, receber")
        << true << true << false << false << false << 1 << "5" << 0
        << "Voce escolheu Categoria de Despesa para uma Receita. Tem certeza que quer continuar?" << "lkpPlanoConta";
}

// Each refusal keeps the dialog open with its control focused; the same dialog then saves
// once the answer is yes (or the field is mended).
void tst_TProgramacaoForm::validar()
{
    QFETCH(bool, receber);
    QFETCH(bool, comConta);
    QFETCH(bool, verCliente);
    QFETCH(bool, verPlanConta);
    QFETCH(bool, semRepetir);
    QFETCH(int, categoria);
    QFETCH(QString, valor);
    QFETCH(int, diasAtras);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    // Two accounts, so that none is preselected and the rows without an account really start with
    // an empty field.
    const int conta = d->conta(QStringLiteral("Banco"));
    d->conta(QStringLiteral("Carteira"), 0);
    const int despesa = d->categoria(QStringLiteral("Aluguel"), 2, 1);
    const int receita = d->categoria(QStringLiteral("Salário"), 1, 0);
    // Must come before the dialog is opened, so that the editor meets the options of this row.
    configurar(verCliente, verPlanConta);
    int id = 0;
    QVERIFY(DriveModal([&] { id = receber ? d->prog->NovaContaReceber() : d->prog->NovaContaPagar(); },
                       [&](QWidget *dlg) {
                           auto *contas = combo(dlg, QStringLiteral("lkpConta"));
                           if (comConta)
                               contas->setCurrentIndex(contas->findData(conta));
                           // A new schedule starts with the frequency for a single payment, so the
                           // missing answer has to be made by clearing the combo box.
                           if (semRepetir)
                               combo(dlg, QStringLiteral("lkpFrequencia"))->setCurrentIndex(-1);
                           if (categoria)
                               Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))
                                   ->SetEditValue(categoria == 1 ? despesa : receita);
                           if (valor.startsWith(QLatin1Char('-'))) {
                               // The amount goes straight into the dataset, which has to be in
                               // edit mode before a field can be set. The other rows type into the
                               // amount field, so they also exercise the editor itself.
                               EditarDataSet(d->prog->qrProgramacao);
                               d->prog->qrProgramacao.fieldByName(QStringLiteral("VALOR")).setAsFloat(valor.toDouble());
                           } else {
                               digitar(edit(dlg, QStringLiteral("cedValor")), valor);
                           }
                           // The date is typed in each row, even when it is today. It comes after
                           // the amount, and the Tab that ends it leaves no field half edited
                           // before saving.
                           digitar(edit(dlg, QStringLiteral("edtVencimento")), data(Hoje.addDays(-diasAtras)));
                           if (mensagem.isEmpty()) {
                               clicar(dlg, QStringLiteral("btnSalvar"));
                               // Leaves just the function working the dialog. The checks after
                               // DriveModal still run and expect one saved schedule.
                               return;
                           }
                           // The question mark decides how the prompt is answered: a question is
                           // first refused with No, a plain notice can merely be acknowledged.
                           const bool pergunta = mensagem.contains(QLatin1Char('?'));
                           if (pergunta)
                               user->No(mensagem);
                           else
                               user->Ok(mensagem);
                           clicar(dlg, QStringLiteral("btnSalvar"));
                           QCOMPARE(user->Last().text, mensagem);
                           QVERIFY(dlg->isVisible());
                           // focusWidget can be null when nothing in the dialog has the focus. The
                           // empty name then makes the comparison fail with a readable message
                           // instead of crashing.
                           QCOMPARE(dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString(), foco);
                           // A question is put again at the second save, and Yes lets it through
                           // with the data unchanged. A plain notice has no such way out, so the
                           // dialog is left by cancelling.
                           if (pergunta) {
                               user->Yes(mensagem);
                               clicar(dlg, QStringLiteral("btnSalvar"));
                           } else {
                               clicar(dlg, QStringLiteral("btnCancelar"));
                           }
                       }));
    // Silent rows and questions answered with yes end in one stored schedule with a positive id.
    // Plain refusals end cancelled, with none.
    const bool salvo = mensagem.isEmpty() || mensagem.contains(QLatin1Char('?'));
    QCOMPARE(id > 0, salvo);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO")).toInt(), salvo ? 1 : 0);
}

// An installment parent is not asked for a payee; a schedule with split lines passes the
// value, date and category checks and keeps no category of its own.
void tst_TProgramacaoForm::paiERateioPulamChecagens()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Aluguel"), 2, 1);
    const int receita = d->categoria(QStringLiteral("Venda"), 1, 0);
    // Both questions are switched on and no answer is queued in this test, so the two saves show
    // that the checks were passed over.
    configurar(true, true);
    NovaProg pai;
    pai.conta = conta;
    pai.temParcela = 1;
    pai.frequencia = 1;
    const int idPai = d->programacao(pai);
    // EditarProgramacao returns 1 when the schedule was changed and 2 when the editor was left by
    // cancelling. A comparison inside the opening function is the way to check it, as the value is
    // known once the dialog closes.
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(idPai, Hoje, false, true), 1); },
                       [&](QWidget *dlg) {
                           QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpConta"))->isVisible());
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));

    // This schedule would stumble over three checks if it had no split lines: an amount of zero, a
    // due date 200 days back, 23 October 2023, and an income category.
    NovaProg p;
    p.conta = conta;
    p.cliente = d->cliente(QStringLiteral("Imobiliária"));
    p.planConta = receita;
    p.valor = 0;
    p.vencimento = Hoje.addDays(-200);
    const int id = d->programacao(p);
    // The split line is written before the editor opens, because it decides how the dialog looks:
    // the amount is locked and the category is hidden.
    d->exec(QStringLiteral("insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, VALOR)"
                           " values (:id, :p, :c, 900)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("p"), id}, {QStringLiteral("c"), cat}});
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(id, p.vencimento, false, true), 1); },
                       [&](QWidget *dlg) {
                           QVERIFY(!edit(dlg, QStringLiteral("cedValor"))->isEnabled());
                           QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpPlanoConta"))->isVisible());
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    // Saving must have removed the income category given above and set the mark for split lines.
    QCOMPARE(d->rows(QStringLiteral("select PLANCONTA_ID, TEM_DIVIDIDO from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QVariant(), 1}}));
}

// Follows the exchange rate from the currency, through the editor and its small rate dialog, into
// the stored schedule.
void tst_TProgramacaoForm::outraMoeda()
{
    const int usd = d->moeda(QStringLiteral("US$"), 5.25);
    d->conta(QStringLiteral("Banco"));
    const int dolares = d->conta(QStringLiteral("Conta em dólares"), 1, usd);
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaContaReceber(); }, [&](QWidget *dlg) {
        auto *contas = combo(dlg, QStringLiteral("lkpConta"));
        contas->setCurrentIndex(contas->findData(dolares));
        auto *cotacao = Find<QLabel>(dlg, QStringLiteral("lbCotacao"));
        QVERIFY(cotacao->isVisible());
        // The rate shown first is the currency's own 5.25. It appears as soon as the account in
        // dollars is chosen.
        QCOMPARE(cotacao->text(), QStringLiteral("Cotação: R$ 5,25"));
        DriveModal([&] { clicar(dlg, QStringLiteral("btCotacao")); },
                   [&](QWidget *cot) {
                       digitar(edit(cot, QStringLiteral("cedCotacao")), QStringLiteral("5,5"));
                       clicar(cot, QStringLiteral("btOk"));
                   });
        QCOMPARE(cotacao->text(), QStringLiteral("Cotação: R$ 5,50"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("20"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    // The stored rate is the 5.5 entered for this schedule, not the 5.25 of the currency. The
    // query has no condition, so it also proves that a single schedule was written.
    QCOMPARE(d->rows(QStringLiteral("select CONTA_ID, COTACAO from PROGRAMACAO")),
             (QList<QVariantList>{{dolares, 5.5}}));
}

void tst_TProgramacaoForm::cancelarAgendamento()
{
    NovaProg p;
    p.conta = d->conta(QStringLiteral("Banco"));
    const int id = d->programacao(p);
    // Builds the twelve monthly occurrences beforehand. Without them the count of zero after
    // cancelling would say nothing about their removal.
    d->prog->ReconstruirProgCache(id, taCPagar, 1, TFrequencia(tfMensal, 1), p.vencimento);
    QCOMPARE(cacheDe(id), 12);
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(id, p.vencimento, false, true), 1); },
                       [&](QWidget *dlg) {
                           auto *cancelar = Find<QAction>(dlg, QStringLiteral("CancelarAgendamento1"));
                           QVERIFY(cancelar->isVisible());
                           // The same command is tried twice: No must leave the editor open and
                           // Yes must close it. Each answer is queued just before its trigger, so
                           // the two cannot be taken in the wrong order.
                           user->No(QStringLiteral("Tem certeza que deseja cancelar este agendamento?"));
                           cancelar->trigger();
                           QVERIFY(dlg->isVisible());
                           user->Yes(QStringLiteral("Tem certeza que deseja cancelar este agendamento?"));
                           cancelar->trigger();
                       }));
    // Status 2 marks the cancelled schedule. The row itself stays, and what goes away is its
    // occurrences.
    QCOMPARE(d->committed(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), id}})
                 .toInt(),
             2);
    QCOMPARE(cacheDe(id), 0);

    // A cancelled schedule opens with its fields locked and no cancel item.
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(id, p.vencimento, false, true), 2); },
                       [&](QWidget *dlg) {
                           QVERIFY(!Find<QAction>(dlg, QStringLiteral("CancelarAgendamento1"))->isVisible());
                           for (const char *nome : {"lkpConta", "edtCliente", "edtDescricao", "cedValor",
                                                    "edtVencimento", "lkpPlanoConta", "lkpTipoDoc"})
                               QVERIFY2(!Find<QWidget>(dlg, QString::fromLatin1(nome))->isEnabled(), nome);
                           QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btOpenCliList"))->isVisible());
                           clicar(dlg, QStringLiteral("btnCancelar"));
                       }));
    // Opening and leaving a cancelled schedule must not bring its occurrences back.
    QCOMPARE(cacheDe(id), 0);
}

// Makes the database refuse one split line in the middle of a save that also changes the schedule,
// then checks that no part of the save remains and that the user's typing is not lost.
void tst_TProgramacaoForm::falhaAoGravar()
{
    NovaProg p;
    p.conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Aluguel"), 2, 1);
    const int id = d->programacao(p);
    d->prog->ReconstruirProgCache(id, taCPagar, 1, TFrequencia(tfMensal, 1), p.vencimento);
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // The trigger raises its exception just for a split line described as "falha", so the other
    // writes of the save are let through and would have to be undone.
    d->exec(QStringLiteral("create trigger T_TESTE for PROGRAMACAO_DIV before insert as begin"
                           " if (new.DESCRICAO = 'falha') then exception E_TESTE; end"));
    // Condenses the state of the three tables into comparable values: the schedule's text, amount
    // and date, the number of split lines, and the list of occurrence dates. It is taken before,
    // after the failure and after closing.
    const auto estado = [&] {
        return QList<QVariant>{
            d->committed(QStringLiteral("select DESCRICAO || '/' || VALOR || '/' || VENCIMENTO from PROGRAMACAO")),
            d->committed(QStringLiteral("select count(*) from PROGRAMACAO_DIV")),
            d->committed(QStringLiteral("select list(VENCIMENTO) from PROGRAMACAO_CACHE"))};
    };
    const QList<QVariant> antes = estado();
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(id, p.vencimento, false, true), 2); },
                       [&](QWidget *dlg) {
                           digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Aluguel novo"));
                           digitar(edit(dlg, QStringLiteral("edtVencimento")), data(Hoje.addDays(3)));
                           // The split is prepared in its own dialog. Confirming it there raises
                           // no error yet: the refusal is expected when the editor itself is
                           // saved.
                           DriveModal([&] { clicar(dlg, QStringLiteral("btRateio")); },
                                      [&](QWidget *rateio) {
                                          Find<TkxDBExtLookupComboBox>(rateio, QStringLiteral("lkpPlanoConta"))
                                              ->SetEditValue(cat);
                                          digitar(edit(rateio, QStringLiteral("edtDescricao")), QStringLiteral("falha"));
                                          clicar(rateio, QStringLiteral("btAdicionar"));
                                          clicar(rateio, QStringLiteral("btOK"));
                                      });
                           user->Ok(QStringLiteral("recusado pelo teste"));
                           clicar(dlg, QStringLiteral("btnSalvar"));
                           QCOMPARE(user->Last().kind, kit::MessageKind::Error);
                           QVERIFY(dlg->isVisible());
                           QCOMPARE(estado(), antes);
                           // The failed save has to leave the new description on screen, so that
                           // the user can correct the cause and try again.
                           QCOMPARE(edit(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Aluguel novo"));
                           clicar(dlg, QStringLiteral("btnCancelar"));
                       }));
    QCOMPARE(estado(), antes);
}

// Pins the limit on both sides of today: 62 days, 09/03/2024 and 11/07/2024, pass without a
// question, while 63 days, 08/03/2024 and 12/07/2024, ask.
void tst_TProgramacaoForm::datasDistantes_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<bool>("pergunta");
    QTest::newRow("62 antes") << -62 << false;
    QTest::newRow("62 depois") << 62 << false;
    QTest::newRow("63 antes") << -63 << true;
    QTest::newRow("63 depois") << 63 << true;
}

void tst_TProgramacaoForm::datasDistantes()
{
    QFETCH(int, dias);
    QFETCH(bool, pergunta);
    const QString texto =
        QStringLiteral("Data do Lançamento está distante do período atual.\r\nTem certeza que quer continuar?");
    // An answer is queued just for the rows that ask. An unused one would make cleanup fail.
    if (pergunta)
        user->No(texto);
    // Without a question the function returns true at once. With one, the queued No makes it
    // return false, so both outcomes are the opposite of "pergunta".
    QCOMPARE(ConfirmarDataDistante(Hoje.addDays(dias)), !pergunta);
    QCOMPARE(user->Texts().size(), pergunta ? 1 : 0);
    if (pergunta) {
        QCOMPARE(user->Last().text, texto);
        user->Yes(texto);
        QVERIFY(ConfirmarDataDistante(Hoje.addDays(dias)));
    }
    // A due date in the future is never far in the past.
    QVERIFY(ConfirmarVencimentoPassado(Hoje.addDays(400)));
}

// Supplies main with a QApplication. The generated moc source is included after it because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_TProgramacaoForm)
#include "tst_TProgramacaoForm.moc"
