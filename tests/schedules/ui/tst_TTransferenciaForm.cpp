// Scheduled transfers through the real editors offscreen over a real data file: a new
// weekly transfer saved with its occurrences and seen twice in the summary, the checks of
// "Salvar", cancelling, dividing a monthly transfer into installments, the accounts of a
// parent, editing an installment and a later occurrence, copying a parent, deleting and
// adding installments, and settling through the transfer settlement dialog from the editor
// and from an installment.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "data/DB.Utils.h"
#include "kit/GridLookupCombo.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/TTransferenciaForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Types into a field as a user would: select everything, type over it, then press Tab. Leaving
// with Tab moves the focus on, so whatever the form does when the field loses focus has happened
// before the next step of a test. An empty text is entered by deleting the selection, because
// there would be no key to send.
void digitar(QLineEdit *e, const QString &texto)
{
    // Focus comes before selectAll so that the selection is not disturbed by the focus arriving.
    // Typing then replaces the old content instead of adding to it.
    e->setFocus();
    e->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Clicks a button found by its object name. The click goes through the widget's mouse handling,
// not through a direct call to its slot.
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

QComboBox *combo(QWidget *d, const QString &nome) { return Find<QComboBox>(d, nome); }

// Picks a combo entry by the id stored as item data, so neither the caption nor the order of the
// list matters. A QVERIFY2 that fails here returns from this helper only: the test is marked as
// failed, but the caller goes on with its next line.
void escolher(QWidget *d, const QString &nome, int id)
{
    QComboBox *c = combo(d, nome);
    // findData answers -1 for an id the list does not hold. Passing that on would clear the combo
    // without a word, hence the check first, with the combo's name as the failure text.
    const int i = c->findData(id);
    QVERIFY2(i >= 0, qPrintable(nome));
    c->setCurrentIndex(i);
}

// Gives the object name of the child that holds the focus inside this window. QWidget::focusWidget
// is kept per window, so it answers even when the window is not the active one. With no focused
// child the result is an empty string, and a comparison fails instead of crashing.
QString focado(QWidget *d) { return d->focusWidget() ? d->focusWidget()->objectName() : QString(); }

// Reaches a field of the transfer record that the editor has open, by column name. It is for
// writing a value without going through a widget, and the dataset must already be in edit state.
TField &campo(const char *nome) { return ProgramacaoData->qrTransferencia.fieldByName(QString::fromLatin1(nome)); }

// Frequency ids as stored in FREQUENCIA_ID. With 3 the saved occurrences are 7 days apart and with
// 5 they are a month apart; the tests also use 1 for a transfer that does not repeat.
const int Semanal = 3;
const int Mensal = 5;

} // namespace

// Most tests follow one pattern. DriveModal receives two lambdas: the call that opens a modal
// dialog, and the steps to run while it is open. Answers to expected messages are queued in "user"
// before the click that raises them, and the steps end with a button that closes the dialog. Only
// then does the opening call return, and the test compares its result and the rows in the file.
class tst_TTransferenciaForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and around each data row of
    // validar, so no test sees the rows or queued answers of another.
    void init();
    void cleanup();

    void novaSemanal();
    void validar_data();
    void validar();
    void cancelarNaoGrava();
    void dividirMensal();
    void contasDoPai();
    void editarParcela();
    void avisoDeRepeticao();
    void duplicarPai();
    void duplicarParcela();
    void apagarEAdicionarParcelas();
    void falhaAoGravar();
    void transferirNovaMensal();
    void transferirProximaParcela();
    void transferirDaParcela();
    void baixaRecusaSemConta();

private:
    // Ids of a stored parent and its installments. The list is in installment order, so
    // parcelas[0] is 1/3, the one due first.
    struct Parcelado
    {
        int pai = 0;
        QList<int> parcelas;
    };
    // A transfer of 90,00 from "Banco" to "Poupança" in three installments of 30,00 due
    // 10/06, 10/07 and 10/08/2024, numbered 1 to 3.
    Parcelado parcelado(const QList<int> &status = {0, 0, 0})
    {
        Parcelado p;
        // The parent's id is taken before any row is written, since each installment has to refer
        // to it.
        p.pai = d->novoId();
        // The parent holds the value and due date of its first installment, 30 on 10/06, not the
        // total of 90. TEM_PARCELA is 1 and PARCELA is 0, the opposite of what its children carry.
        // This row is the same whatever status list is given, so a test that starts with a settled
        // installment and needs a matching parent must update it.
        d->exec(QStringLiteral("insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, DESCRICAO, VENCIMENTO, VALOR,"
                               " STATUS, FREQUENCIA_ID, PARCELA, TEM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA,"
                               " CONGELAR_BAIXA_AUTO)"
                               " values (:id, :de, :para, 'Reserva', '2024-06-10', 30, 0, 5, 0, 1, 3, 0, 0)"),
                {{QStringLiteral("id"), p.pai}, {QStringLiteral("de"), banco}, {QStringLiteral("para"), poupanca}});
        // QList::value gives 0 when the list is shorter than three, so a missing status means an
        // open installment. The month is 6 + i, which makes the due dates 10/06, 10/07 and 10/08.
        for (int i = 0; i < 3; ++i) {
            const int id = d->transferencia(banco, poupanca, QDate(2024, 6 + i, 10), 30, status.value(i), 1, p.pai, i + 1);
            // The count and the "(n/3)" description are set in a second statement, after the row
            // exists.
            d->exec(QStringLiteral("update TRANSFERENCIA set QTDE_PARCELAS = 3, DESCRICAO = :d where ID = :id"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("d"), QStringLiteral("Reserva(%1/3)").arg(i + 1)}});
            p.parcelas << id;
        }
        return p;
    }
    // Runs a query that yields one number, with the id bound to :id. A null or absent value
    // becomes 0. It reads what has been saved: an installment deleted in an open editor still
    // counts until "Salvar".
    int contar(const QString &sql, int id)
    {
        return d->committed(sql, {{QStringLiteral("id"), id}}).toInt();
    }
    // Number of stored occurrences of a transfer. The TIPO = 2 filter is part of the key: rows of
    // another type with the same PROGRAMACAO_ID are left out.
    int cacheDe(int id)
    {
        return contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id and TIPO = 2"), id);
    }
    // The rows the summary lists for the item, as "account|payee".
    QStringList resumoDe(const QList<int> &ids, const QDate &ate)
    {
        // Fills mtbResumoProg up to the given date. The loop below then walks that shared dataset
        // and leaves its cursor at the end.
        d->prog->AbrirResumoProgramacao(ate, nullptr, 3, 0, false);
        TDataSet &t = d->prog->mtbResumoProg;
        QStringList out;
        // Rows are not merged. One occurrence of a transfer gives two lines, one for each account,
        // so callers expect twice the number of occurrences.
        for (t.first(); !t.eof(); t.next())
            if (ids.contains(t.fieldByName(QStringLiteral("Programacao_ID")).asInteger()))
                out << t.fieldByName(QStringLiteral("Conta")).asString() + QLatin1Char('|')
                        + t.fieldByName(QStringLiteral("Favorecido")).asString();
        return out;
    }
    // The installments of the parent being edited, as the dialog holds them, saved or not. Its
    // cursor is the selected installment: moving it with locate chooses what "btDelParcela" will
    // delete.
    TDataSet &parcelas() { return d->prog->qrParcelaTransf; }
    // Gives access to the public methods of the transfer editor, such as ProxParcelaID and
    // GerarParcelas. The cast yields null for a dialog of another class, so it belongs only in
    // steps that run on that editor.
    static TTransferenciaForm *editor(QWidget *dlg) { return qobject_cast<TTransferenciaForm *>(dlg); }

    // Owns the data file and the data module that the tests reach through d->prog. It is created
    // first and released last, around the message responder.
    std::unique_ptr<ProgramacaoFixture> d;
    // Answers the message boxes. Yes, No and Ok queue the reply to one expected text, Requests
    // lists the messages that appeared, and Pending counts the replies not yet used.
    std::unique_ptr<KitTestResponder> user;
    // Ids of the two accounts that init inserts. They change with each fixture and are 0 until
    // init has run.
    int banco = 0;
    int poupanca = 0;
};

void tst_TTransferenciaForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    // Clears the accounts that come with the fixture, so the account lists hold just the two
    // inserted below plus those a test adds itself.
    d->exec(QStringLiteral("delete from CONTA"));
    banco = d->conta(QStringLiteral("Banco"));
    poupanca = d->conta(QStringLiteral("Poupança"));
}

void tst_TTransferenciaForm::cleanup()
{
    // An answer still queued means an expected message never appeared. Without this check a test
    // would pass although the program had stopped asking.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

// A weekly transfer keeps 26 occurrences numbered 1 to 26, each listed leaving the source
// and arriving in the destination; a credit card is not offered as an account.
void tst_TTransferenciaForm::novaSemanal()
{
    // The card is inserted before the editor opens, so its absence from both lists shows that it
    // was filtered out, not that the lists were read too early.
    const int cartao = d->conta(QStringLiteral("Cartão"), 2);
    int id = 0;
    // The opening call returns only after the steps have closed the dialog. A saved transfer gives
    // its new id, which is why id is captured by reference and checked afterwards.
    QVERIFY(DriveModal([&] { id = d->prog->NovaTransferencia(); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Transferência"));
        QCOMPARE(focado(dlg), QStringLiteral("lkpContaDe"));
        QCOMPARE(combo(dlg, QStringLiteral("lkpContaDe"))->findData(cartao), -1);
        QCOMPARE(combo(dlg, QStringLiteral("lkpContaPara"))->findData(cartao), -1);
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("btTransferir"))->isVisible());
        // A new transfer is due on the current day of the tests, 10/05/2024. The settlement date
        // checked in transferirNovaMensal is that same day.
        QCOMPARE(edit(dlg, QStringLiteral("edtVencimento"))->text(), QStringLiteral("10/05/2024"));
        escolher(dlg, QStringLiteral("lkpContaDe"), banco);
        // The destination from its drop-down grid, which leaves the card out as well.
        auto *para = qobject_cast<kit::GridLookupCombo *>(combo(dlg, QStringLiteral("lkpContaPara")));
        QVERIFY(para);
        para->showPopup();
        kit::GridView *grade = para->View();
        int registro = -1;
        // These are record numbers of the grid's data, not positions on the screen. The loop also
        // checks each offered account against the card while it looks for the destination.
        for (int r : grade->RecordIndexes()) {
            QVERIFY(grade->Value(r, QStringLiteral("ID")).toInt() != cartao);
            if (grade->Value(r, QStringLiteral("ID")).toInt() == poupanca)
                registro = r;
        }
        QVERIFY(registro >= 0);
        // A record number has to be turned into a model index before the tree can say where its
        // row is drawn.
        const QRect linha = grade->Tree()->visualRect(grade->GroupModel()->IndexOfRecord(registro));
        // visualRect is in viewport coordinates, so the click must go to the viewport. Sent to the
        // tree itself it could land off by the header or frame.
        QTest::mouseClick(grade->Tree()->viewport(), Qt::LeftButton, {}, linha.center());
        QCOMPARE(para->currentData().toInt(), poupanca);
        escolher(dlg, QStringLiteral("lkpFrequencia"), Semanal);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("50"));
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Reserva"));
        digitar(edit(dlg, QStringLiteral("edtNumero")), QStringLiteral("A-7"));
        Find<QCheckBox>(dlg, QStringLiteral("chkBaixaAuto"))->setChecked(true);
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    // The data module must not keep the edited record open once the editor has closed.
    QVERIFY(!d->prog->qrTransferencia.active());
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select CONTA_DE_ID, CONTA_PARA_ID, VALOR, VENCIMENTO, FREQUENCIA_ID, STATUS, PARCELA,"
                       " TEM_PARCELA, DESCRICAO, NUMERO, BAIXA_AUTOMATICA, CRIADO, ATUALIZADO"
                       " from TRANSFERENCIA where ID = :id"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(r.size(), 1);
    // The first 11 columns are compared as one list. The last two, CRIADO and ATUALIZADO, are
    // times, so they are checked apart: a new record has both, and they are equal.
    QCOMPARE(r[0].mid(0, 11), (QVariantList{banco, poupanca, 50.0, QDate(2024, 5, 10), Semanal, 0, 0, 0,
                                            QStringLiteral("Reserva"), QStringLiteral("A-7"), 1}));
    QVERIFY(!r[0][11].isNull());
    QCOMPARE(r[0][11], r[0][12]);
    // The first occurrence is the due date itself and 25 steps follow: 25 x 7 = 175 days after
    // 10/05/2024 is 01/11/2024.
    QCOMPARE(d->rows(QStringLiteral("select count(*), min(num_parcela), max(num_parcela), min(vencimento),"
                                    " max(vencimento) from programacao_cache where programacao_id = :id and tipo = 2"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{26, 1, 26, QDate(2024, 5, 10), QDate(2024, 11, 1)}}));

    // Up to 23/05 the weekly dates are 10/05 and 17/05, since 24/05 falls one day after the limit.
    // Two occurrences on two accounts make four lines.
    const QStringList resumo = resumoDe({id}, QDate(2024, 5, 23));
    QCOMPARE(resumo.size(), 4);
    QCOMPARE(resumo.count(QStringLiteral("Banco|> para: Poupança")), 2);
    QCOMPARE(resumo.count(QStringLiteral("Poupança|< de: Banco")), 2);
}

void tst_TTransferenciaForm::validar_data()
{
    // Accounts are given as small codes, not ids, because Qt Test builds this table before init
    // runs, when banco and poupanca have no value for the test yet. validar turns the codes into
    // ids.
    QTest::addColumn<int>("de");      // 0 none, 1 Banco, 2 Poupança
    QTest::addColumn<int>("para");
    QTest::addColumn<double>("valor");
    // Days to go back from 10/05/2024. With 0 the due date offered by the editor is left as it is.
    QTest::addColumn<int>("diasAtras");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::addRow("sem origem") << 0 << 2 << 10.0 << 0 << "Por favor informe a conta de origem" << "lkpContaDe";
    QTest::addRow("sem destino") << 1 << 0 << 10.0 << 0 << "Por favor informe a conta de destino" << "lkpContaPara";
    // The value is zero here too, so two rules are broken at once. Getting the message about the
    // accounts shows that they are checked before the value.
    QTest::addRow("mesma conta, antes do valor")
        << 1 << 1 << 0.0 << 0 << "A conta \"De\" não pode ser a mesma conta \"Para\"" << "lkpContaDe";
    // Zero and negative values get the same refusal: the lowest value accepted is above zero.
    QTest::addRow("valor zero") << 1 << 2 << 0.0 << 0 << "O valor tem que ser maior que zero" << "cedValor";
    QTest::addRow("valor negativo") << 1 << 2 << -10.0 << 0 << "O valor tem que ser maior que zero" << "cedValor";
    // 90 days before 10/05/2024 is 10/02/2024. The other conditions are met, so the due date alone
    // causes the refusal.
    QTest::addRow("vencimento muito antigo")
        << 1 << 2 << 10.0 << 90 << "O Vencimento do Agendamento está no passado" << "edtVencimento";
}

// Each refusal keeps the dialog open with its control focused; nothing reaches the file.
void tst_TTransferenciaForm::validar()
{
    QFETCH(int, de);
    QFETCH(int, para);
    QFETCH(double, valor);
    QFETCH(int, diasAtras);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    // Translates the table's codes: 1 is Banco, 2 is Poupança and anything else is 0, which the
    // two tests below treat as "do not choose".
    const auto conta = [&](int n) { return n == 1 ? banco : n == 2 ? poupanca : 0; };
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaTransferencia(); }, [&](QWidget *dlg) {
        if (de)
            escolher(dlg, QStringLiteral("lkpContaDe"), conta(de));
        if (para)
            escolher(dlg, QStringLiteral("lkpContaPara"), conta(para));
        // The value goes straight to the record, so -10 gets there whatever the value editor
        // accepts from the keyboard. The dataset is put in edit state first, because a field is
        // written next.
        EditarDataSet(d->prog->qrTransferencia);
        campo("VALOR").setAsFloat(valor);
        if (diasAtras)
            digitar(edit(dlg, QStringLiteral("edtVencimento")),
                    QDate(2024, 5, 10).addDays(-diasAtras).toString(QStringLiteral("dd/MM/yyyy")));
        // The reply has to be queued before the click: the message is modal, and clicar does not
        // return until it has been answered.
        user->No(mensagem);
        clicar(dlg, QStringLiteral("btnSalvar"));
        // Exactly one message: the save stops at the first rule broken and does not go on to
        // report the others.
        QCOMPARE(user->Requests().size(), 1);
        QVERIFY(dlg->isVisible());
        QCOMPARE(focado(dlg), foco);
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    // A cancelled new transfer gives -1 in place of an id.
    QCOMPARE(id, -1);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from TRANSFERENCIA")).toInt(), 0);
}

// A cancelled editor writes nothing: not a new transfer divided into installments, not the
// changes to one already saved.
void tst_TTransferenciaForm::cancelarNaoGrava()
{
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->NovaTransferencia(), -1); }, [&](QWidget *dlg) {
        escolher(dlg, QStringLiteral("lkpContaDe"), banco);
        escolher(dlg, QStringLiteral("lkpContaPara"), poupanca);
        escolher(dlg, QStringLiteral("lkpFrequencia"), Mensal);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("90"));
        // Creates the installments directly, without the dialog that asks for their number. They
        // exist in the editor's dataset at once, while the file must still have no transfer after
        // the cancel.
        editor(dlg)->GerarParcelas(3, Money::fromInt(90), QDate(2024, 6, 1));
        QCOMPARE(parcelas().recordCount(), 3);
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from TRANSFERENCIA")).toInt(), 0);
    // Occurrences are checked apart from the transfers, since they are in a table of their own and
    // could be left behind without a parent row.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where TIPO = 2")).toInt(), 0);

    const Parcelado p = parcelado();
    // Inserted before the editor opens, so that its account list includes it.
    const int outra = d->conta(QStringLiteral("Outra"));
    // Takes a picture of the whole table, to be compared before and after. ATUALIZADO is included
    // so that a save that changed nothing but the time would be noticed as well.
    const auto estado = [&] {
        return d->rows(QStringLiteral("select ID, CONTA_DE_ID, VALOR, DESCRICAO, ATUALIZADO from TRANSFERENCIA"
                                      " order by ID"));
    };
    const QList<QVariantList> antes = estado();
    // EditarTransferencia returns 2 when the editor is cancelled and 1 when it is saved. The null
    // date means that the transfer is not opened from a particular occurrence.
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(p.pai, QDate()), 2); }, [&](QWidget *dlg) {
        escolher(dlg, QStringLiteral("lkpContaDe"), outra);
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Mudou"));
        // Even a deletion the user has confirmed stays in the editor until "Salvar", so the cancel
        // below must bring back the installment along with the account and the description.
        user->Yes(QStringLiteral("Deseja apagar a parcela selecionada?"));
        clicar(dlg, QStringLiteral("btDelParcela"));
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QCOMPARE(estado(), antes);
}

// 100,00 monthly from 31/01/2024 in 3: 33,33 + 33,33 + 33,34 due 31/01, 29/02 and 29/03 (each
// step from the one before), described "(i/n)"; the parent keeps no occurrences, its
// installments are in the summary from both sides.
void tst_TTransferenciaForm::dividirMensal()
{
    // The clock is moved before the editor opens, so that 31/01/2024 lies ahead of the current day
    // and is accepted as a first due date.
    Relogio::Fixar(QDate(2024, 1, 10));
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaTransferencia(); }, [&](QWidget *dlg) {
        auto *dividir = Find<TznButton>(dlg, QStringLiteral("btParcelar"));
        QCOMPARE(dividir->text(), QStringLiteral("Dividir em Parcelas"));
        // Dividing is offered only for a transfer that repeats by month here: off at the start, on
        // with 5, off again with 1. Going back and forth shows that the button follows each change
        // of the frequency.
        QVERIFY(!dividir->isEnabled());
        escolher(dlg, QStringLiteral("lkpFrequencia"), Mensal);
        QVERIFY(dividir->isEnabled());
        escolher(dlg, QStringLiteral("lkpFrequencia"), 1);
        QVERIFY(!dividir->isEnabled());
        escolher(dlg, QStringLiteral("lkpFrequencia"), Mensal);
        escolher(dlg, QStringLiteral("lkpContaDe"), banco);
        escolher(dlg, QStringLiteral("lkpContaPara"), poupanca);
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Aluguel"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("100"));
        // The installments dialog opens over the editor, so its steps run in an inner DriveModal.
        // The outer steps wait until "btParcelar" of the inner dialog has closed it.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btParcelar")); }, [&](QWidget *p) {
            QCOMPARE(edit(p, QStringLiteral("cedValorTotal"))->text(), QStringLiteral("100,00"));
            auto *spn = Find<QSpinBox>(p, QStringLiteral("spnNumParcelas"));
            spn->setFocus();
            // Selecting the spin box content first makes "3" replace the default number instead of
            // being appended to it.
            spn->selectAll();
            QTest::keyClicks(spn, QStringLiteral("3"));
            digitar(edit(p, QStringLiteral("edtVencimento")), QStringLiteral("31/01/2024"));
            clicar(p, QStringLiteral("btParcelar"));
        }));
        QCOMPARE(Find<QTabWidget>(dlg, QStringLiteral("pcDados"))->currentWidget()->objectName(),
                 QStringLiteral("tsParcelas"));
        auto *grade = Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"));
        QCOMPARE(grade->RecordCount(), 3);
        QCOMPARE(grade->FooterText(grade->ColumnByFieldName(QStringLiteral("VALOR"))), QStringLiteral("100,00"));
        QCOMPARE(grade->Value(grade->RecordIndexes().constFirst(), QStringLiteral("CONTA_PARA_NOME")).toString(),
                 QStringLiteral("Poupança"));
        // From here the value and due date of the parent come from its installments, so they can
        // no longer be typed, and the button for dividing is gone.
        QVERIFY(!edit(dlg, QStringLiteral("cedValor"))->isEnabled());
        QVERIFY(!edit(dlg, QStringLiteral("edtVencimento"))->isEnabled());
        QVERIFY(!dividir->isVisible());
        // The new installments already have ids before anything is saved, and the next one to
        // settle is the first.
        QCOMPARE(editor(dlg)->ProxParcelaID(), ProgramacaoFixture::ids(parcelas()).constFirst());
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    // The parent stores the next open installment, 33,33 due 31/01, not the 100,00 that was
    // divided. The total is found only by adding up the installments.
    QCOMPARE(d->rows(QStringLiteral("select TEM_PARCELA, QTDE_PARCELAS, VALOR, VENCIMENTO, STATUS, DESCRICAO"
                                    " from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{1, 3, 33.33, QDate(2024, 1, 31), 0, QStringLiteral("Aluguel")}}));
    QCOMPARE(cacheDe(id), 0);
    const QList<QVariantList> filhas = d->rows(
        QStringLiteral("select ID, VALOR, VENCIMENTO, DESCRICAO, NUM_PARCELA, QTDE_PARCELAS, PARCELA, TEM_PARCELA,"
                       " STATUS, CONTA_DE_ID, CONTA_PARA_ID, FREQUENCIA_ID from TRANSFERENCIA"
                       " where TRANSFERENCIA_ID = :id order by NUM_PARCELA"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(filhas.size(), 3);
    // 100,00 / 3 is cut to 33,33. Two of those make 66,66, and the last installment takes what is
    // left, 33,34, so the sum stays exact.
    const QList<double> valores{33.33, 33.33, 33.34};
    // One month after 31/01 is cut to 29/02 in a leap year, and the next step starts from day 29.
    // Counting from the first date would have given 31/03 instead of 29/03.
    const QList<QDate> datas{QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 29)};
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids << filhas[i][0].toInt();
        // Besides value, date and text, each child must carry its number, the count 3, PARCELA 1,
        // TEM_PARCELA 0 and status 0. The last column is frequency 1: the monthly rhythm stays
        // with the parent, and an installment does not repeat by itself.
        QCOMPARE(filhas[i].mid(1), (QVariantList{valores[i], datas[i], QStringLiteral("Aluguel(%1/3)").arg(i + 1),
                                                 i + 1, 3, 1, 0, 0, banco, poupanca, 1}));
        // Installments have no stored occurrences either, yet the summary below lists them, so an
        // empty PROGRAMACAO_CACHE is the normal state for a divided transfer.
        QCOMPARE(cacheDe(ids.last()), 0);
    }
    // The parent's id is among those searched. A total of 6, three installments on two accounts,
    // therefore also shows that the parent adds no line of its own.
    const QStringList resumo = resumoDe(ids + QList<int>{id}, QDate(2024, 4, 30));
    QCOMPARE(resumo.size(), 6);
    QCOMPARE(resumo.count(QStringLiteral("Banco|> para: Poupança")), 3);
    QCOMPARE(resumo.count(QStringLiteral("Poupança|< de: Banco")), 3);
}

// Once an installment is settled both accounts are locked; before that, a parent's new
// account goes to every installment.
void tst_TTransferenciaForm::contasDoPai()
{
    const Parcelado quitado = parcelado({1, 0, 0});
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(quitado.pai, QDate()), 2); }, [&](QWidget *dlg) {
        QVERIFY(!combo(dlg, QStringLiteral("lkpContaDe"))->isEnabled());
        QVERIFY(!combo(dlg, QStringLiteral("lkpContaPara"))->isEnabled());
        // Installment 1 is settled, so the next one is number 2. The line below checks that the
        // editor has also placed the cursor on it.
        QCOMPARE(editor(dlg)->ProxParcelaID(), quitado.parcelas[1]);
        QCOMPARE(d->prog->qrParcelaTransf.fieldByName(QStringLiteral("ID")).asInteger(), quitado.parcelas[1]);
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));

    const Parcelado p = parcelado();
    const int corrente = d->conta(QStringLiteral("Corrente"));
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(p.pai, QDate()), 1); }, [&](QWidget *dlg) {
        QVERIFY(combo(dlg, QStringLiteral("lkpContaDe"))->isEnabled());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btParcelar"))->isVisible());
        // The cursor is put on the last installment before the account changes. Updating the
        // children means walking through them, and the selection must be back on the same one
        // afterwards.
        QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[2]));
        escolher(dlg, QStringLiteral("lkpContaDe"), corrente);
        QCOMPARE(parcelas().fieldByName(QStringLiteral("ID")).asInteger(), p.parcelas[2]);
        auto *grade = Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"));
        // The row looked at is the first, not the selected one, and the column is the account's
        // name: the change has to reach the other rows and the text shown, not just the id.
        QCOMPARE(grade->Value(grade->RecordIndexes().constFirst(), QStringLiteral("CONTA_DE_NOME")).toString(),
                 QStringLiteral("Corrente"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    // The query covers the parent and its three children. A single distinct pair means that all
    // four rows agree.
    QCOMPARE(d->rows(QStringLiteral("select distinct CONTA_DE_ID, CONTA_PARA_ID from TRANSFERENCIA"
                                    " where ID = :id or TRANSFERENCIA_ID = :id"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{corrente, poupanca}}));
}

// An installment opens its own dialog with no repetition warning, its accounts shown and
// locked; its checks keep it open; the parent follows the installment due first.
void tst_TTransferenciaForm::editarParcela()
{
    const Parcelado p = parcelado();
    // The date given, 10/09/2024, is not the installment's due date, 10/06. For a repeating
    // transfer such a difference raises the question tested in avisoDeRepeticao; here no message
    // may appear.
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(p.parcelas[0], QDate(2024, 9, 10)), 1); },
                       [&](QWidget *dlg) {
                           QCOMPARE(dlg->objectName(), QStringLiteral("TransfParcelaForm"));
                           QCOMPARE(dlg->windowTitle(), QStringLiteral("Transferência"));
                           QCOMPARE(user->Requests().size(), 0);
                           // The captions are plain char literals, so they are read as UTF-8 to
                           // keep the "ç" of "Poupança" intact.
                           for (const auto &[nome, texto] : {std::pair{"lkpContaDe", "Banco"},
                                                             std::pair{"lkpContaPara", "Poupança"}}) {
                               QComboBox *c = combo(dlg, QString::fromLatin1(nome));
                               QVERIFY(!c->isEnabled());
                               QCOMPARE(c->currentText(), QString::fromUtf8(texto));
                           }
                           QCOMPARE(edit(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Reserva(1/3)"));
                           digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("0"));
                           // The refusal is raised by the installment's own dialog, which stays
                           // open, so a valid value can be typed and saved in the same steps.
                           user->Ok(QStringLiteral("O valor tem que ser maior que zero"));
                           clicar(dlg, QStringLiteral("btnSalvar"));
                           QCOMPARE(focado(dlg), QStringLiteral("cedValor"));
                           digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("25"));
                           // 20/05 is earlier than the other due dates, 10/07 and 10/08, so this
                           // installment remains the first one due and the parent has to copy its
                           // new value and date.
                           digitar(edit(dlg, QStringLiteral("edtVencimento")), QStringLiteral("20/05/2024"));
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    // The save must keep the link to the parent and PARCELA at 1. Losing either would turn the
    // installment into a separate transfer.
    QCOMPARE(d->rows(QStringLiteral("select VALOR, VENCIMENTO, PARCELA, TRANSFERENCIA_ID from TRANSFERENCIA"
                                    " where ID = :id"),
                     {{QStringLiteral("id"), p.parcelas[0]}}),
             (QList<QVariantList>{{25.0, QDate(2024, 5, 20), 1, p.pai}}));
    QCOMPARE(d->rows(QStringLiteral("select VALOR, VENCIMENTO, QTDE_PARCELAS, STATUS from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{25.0, QDate(2024, 5, 20), 3, 0}}));
}

// Opening a monthly transfer from a later occurrence asks first, Yes being the default;
// from its own due date it does not.
void tst_TTransferenciaForm::avisoDeRepeticao()
{
    const int id = d->transferencia(banco, poupanca, QDate(2024, 5, 10), 40);
    // Only the frequency is changed, directly in the table, to make the stored transfer repeat by
    // month from 10/05/2024.
    d->exec(QStringLiteral("update TRANSFERENCIA set FREQUENCIA_ID = :f where ID = :id"),
            {{QStringLiteral("f"), Mensal}, {QStringLiteral("id"), id}});
    user->No(QStringLiteral("Ao alterar os dados, as modificações serão aplicadas a partir do primeiro vencimento."));
    // Answering No gives 2, the same result as a cancelled editor. No dialog opens, which is why
    // this call is not wrapped in DriveModal.
    QCOMPARE(d->prog->EditarTransferencia(id, QDate(2024, 7, 10)), 2);
    QCOMPARE(user->Last().defaultButton, kit::MessageButton::Confirm);
    QCOMPARE(user->Last().enterButton, kit::MessageButton::Confirm);

    user->Yes(QStringLiteral("Este agendamento faz parte de uma conta que se repete"));
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(id, QDate(2024, 7, 10)), 1); }, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("45"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QCOMPARE(user->Requests().size(), 2);
    // The date is now the transfer's own due date, so nothing is asked, and the number of messages
    // checked below must stay at 2.
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(id, QDate(2024, 5, 10)), 2); },
                       [&](QWidget *dlg) { clicar(dlg, QStringLiteral("btnCancelar")); }));
    QCOMPARE(user->Requests().size(), 2);
    QCOMPARE(d->committed(QStringLiteral("select VALOR from TRANSFERENCIA where ID = :id"), {{QStringLiteral("id"), id}})
                 .toDouble(),
             45.0);
    // Saving the new value leaves one year of monthly occurrences, 12 in all.
    QCOMPARE(cacheDe(id), 12);
}

// A copy of a parent whose first installment is settled: every installment open, the full
// count, the description kept; the parent with no occurrences and its installments in the
// summary. The original is untouched.
void tst_TTransferenciaForm::duplicarPai()
{
    const Parcelado p = parcelado({1, 0, 0});
    // Brings the parent to the state that goes with a settled first installment: 2 left, the next
    // one of 30 due 10/07. The copy must not take over these reduced figures.
    d->exec(QStringLiteral("update TRANSFERENCIA set QTDE_PARCELAS = 2, VALOR = 30, VENCIMENTO = '2024-07-10',"
                           " NUMERO = null where ID = :id"),
            {{QStringLiteral("id"), p.pai}});
    // Read before and after the copy, over the parent and its children, to show that the original
    // keeps its statuses, count and links.
    const auto original = [&] {
        return d->rows(QStringLiteral("select ID, STATUS, QTDE_PARCELAS, TRANSFERENCIA_ID from TRANSFERENCIA"
                                      " where ID = :id or TRANSFERENCIA_ID = :id order by ID"),
                       {{QStringLiteral("id"), p.pai}});
    };
    const QList<QVariantList> antes = original();
    QVERIFY(DriveModal([&] { QVERIFY(d->prog->DuplicarTransferencia(p.pai)); }, [&](QWidget *dlg) {
        QCOMPARE(Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"))->RecordCount(), 3);
        // In the original a settled installment locks the accounts. In the copy all installments
        // are open again, so the accounts can be changed.
        QVERIFY(combo(dlg, QStringLiteral("lkpContaDe"))->isEnabled());
        QCOMPARE(edit(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Reserva"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QCOMPARE(original(), antes);
    // DuplicarTransferencia returns only a bool, so the copy is found as the highest id among the
    // parents. This relies on new ids being larger than earlier ones; the check below makes sure
    // it is not the original.
    const int copia = d->committed(QStringLiteral("select max(ID) from TRANSFERENCIA where TEM_PARCELA = 1")).toInt();
    QVERIFY(copia != p.pai);
    // The count is back to 3 and the due date to 10/06, that of the first installment, although
    // the original's parent says 2 and 10/07.
    QCOMPARE(d->rows(QStringLiteral("select STATUS, QTDE_PARCELAS, VALOR, VENCIMENTO, DESCRICAO, NUMERO, CONTA_DE_ID"
                                    " from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), copia}}),
             (QList<QVariantList>{{0, 3, 30.0, QDate(2024, 6, 10), QStringLiteral("Reserva"), QVariant(), banco}}));
    const QList<QVariantList> filhas =
        d->rows(QStringLiteral("select ID, STATUS, NUM_PARCELA, DESCRICAO from TRANSFERENCIA"
                               " where TRANSFERENCIA_ID = :id order by NUM_PARCELA"),
                {{QStringLiteral("id"), copia}});
    QCOMPARE(filhas.size(), 3);
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids << filhas[i][0].toInt();
        // The children must be new rows. An id shared with the original would mean that
        // installments had been moved, not copied.
        QVERIFY(!p.parcelas.contains(ids.last()));
        QCOMPARE(filhas[i].mid(1), (QVariantList{0, i + 1, QStringLiteral("Reserva(%1/3)").arg(i + 1)}));
    }
    QCOMPARE(cacheDe(copia), 0);
    // Three open installments up to 31/08, each listed on both accounts, make 6 lines.
    QCOMPARE(resumoDe(ids, QDate(2024, 8, 31)).size(), 6);

    // A plain weekly transfer's copy gets its own occurrences.
    const int semanal = d->transferencia(banco, poupanca, QDate(2024, 5, 17), 15);
    d->exec(QStringLiteral("update TRANSFERENCIA set FREQUENCIA_ID = :f where ID = :id"),
            {{QStringLiteral("f"), Semanal}, {QStringLiteral("id"), semanal}});
    QVERIFY(DriveModal([&] { QVERIFY(d->prog->DuplicarTransferencia(semanal)); },
                       [&](QWidget *dlg) { clicar(dlg, QStringLiteral("btnSalvar")); }));
    const int copiaSemanal = d->committed(QStringLiteral("select max(ID) from TRANSFERENCIA")).toInt();
    QCOMPARE(cacheDe(copiaSemanal), 26);
    // An id that does not exist gives false and opens no dialog, so the call can stand outside
    // DriveModal.
    QVERIFY(!d->prog->DuplicarTransferencia(987654));
}

// A copy of an installment is a transfer of its own, not a fourth child of the parent.
void tst_TTransferenciaForm::duplicarParcela()
{
    const Parcelado p = parcelado({1, 0, 0});
    QVERIFY(DriveModal([&] { QVERIFY(d->prog->DuplicarTransferencia(p.parcelas[0])); },
                       [&](QWidget *dlg) {
                           // The editor opens on the general data page, as for a single transfer,
                           // not on the page with the list of installments.
                           QVERIFY(Find<QTabWidget>(dlg, QStringLiteral("pcDados"))->currentWidget()->objectName()
                                   == QStringLiteral("tsDados"));
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    QCOMPARE(contar(QStringLiteral("select count(*) from TRANSFERENCIA where TRANSFERENCIA_ID = :id"), p.pai), 3);
    const int copia = d->committed(QStringLiteral("select max(ID) from TRANSFERENCIA")).toInt();
    // The copy is open although its source was settled, and it has lost its number and parent.
    // Value and description are kept as they were, including the "(1/3)".
    QCOMPARE(d->rows(QStringLiteral("select STATUS, PARCELA, TEM_PARCELA, TRANSFERENCIA_ID, VALOR, DESCRICAO"
                                    " from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), copia}}),
             (QList<QVariantList>{{0, 0, 0, QVariant(), 30.0, QStringLiteral("Reserva(1/3)")}}));
    // With no parent, the copy now needs an occurrence of its own. It does not repeat, so there is
    // exactly one.
    QCOMPARE(cacheDe(copia), 1);
}

// "Não" keeps the installment; "Sim" removes it at the save. A new one is numbered after
// the highest, never repeating a number freed by a deletion, and is checked before it joins.
void tst_TTransferenciaForm::apagarEAdicionarParcelas()
{
    const Parcelado p = parcelado();
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(p.pai, QDate()), 1); }, [&](QWidget *dlg) {
        auto *grade = Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"));
        // Selects installment 2 by moving the dataset's cursor, which decides what the delete
        // button works on.
        QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[1]));
        user->No(QStringLiteral("Deseja apagar a parcela selecionada?"));
        clicar(dlg, QStringLiteral("btDelParcela"));
        QCOMPARE(grade->RecordCount(), 3);
        user->Yes(QStringLiteral("Deseja apagar a parcela selecionada?"));
        clicar(dlg, QStringLiteral("btDelParcela"));
        QCOMPARE(grade->RecordCount(), 2);
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btAddParcela")); }, [&](QWidget *pf) {
            // A new installment starts with the current day, not with a month after the last one,
            // and takes its accounts from the parent.
            QCOMPARE(edit(pf, QStringLiteral("edtVencimento"))->text(), QStringLiteral("10/05/2024"));
            QCOMPARE(combo(pf, QStringLiteral("lkpContaPara"))->currentText(), QStringLiteral("Poupança"));
            // No value has been typed yet, so the first "Salvar" is refused. The dialog stays open
            // and the same steps go on to fill it in.
            user->Ok(QStringLiteral("O valor tem que ser maior que zero"));
            clicar(pf, QStringLiteral("btnSalvar"));
            digitar(edit(pf, QStringLiteral("cedValor")), QStringLiteral("12"));
            digitar(edit(pf, QStringLiteral("edtDescricao")), QStringLiteral("Extra"));
            clicar(pf, QStringLiteral("btnSalvar"));
        }));
        QCOMPARE(grade->RecordCount(), 3);
        // The new one is due first: it is the next open installment.
        QCOMPARE(editor(dlg)->ProxParcelaID(), ProgramacaoFixture::ids(parcelas()).constLast());
        // A cancelled new installment is not kept.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btAddParcela")); },
                           [&](QWidget *pf) { clicar(pf, QStringLiteral("btnCancelar")); }));
        QCOMPARE(grade->RecordCount(), 3);
        // Installment 2 has left the grid but is still in the file: the deletion is carried out by
        // the save of the parent.
        QCOMPARE(contar(QStringLiteral("select count(*) from TRANSFERENCIA where ID = :id"), p.parcelas[1]), 1);
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QCOMPARE(contar(QStringLiteral("select count(*) from TRANSFERENCIA where ID = :id"), p.parcelas[1]), 0);
    // After number 2 is deleted, 1 and 3 remain, so the new installment gets 3 + 1 = 4 and not the
    // free 2. It sorts last by number although it is due first.
    QCOMPARE(d->rows(QStringLiteral("select NUM_PARCELA, VALOR, VENCIMENTO, DESCRICAO, CONTA_DE_ID, STATUS"
                                    " from TRANSFERENCIA where TRANSFERENCIA_ID = :id order by NUM_PARCELA"),
                     {{QStringLiteral("id"), p.pai}})
                 .constLast(),
             (QVariantList{4, 12.0, QDate(2024, 5, 10), QStringLiteral("Extra"), banco, 0}));
    // The parent follows the earliest open installment, now the added one of 12,00 due 10/05. One
    // deleted and one added leave the count at 3.
    QCOMPARE(d->rows(QStringLiteral("select VALOR, VENCIMENTO, QTDE_PARCELAS from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{12.0, QDate(2024, 5, 10), 3}}));
}

// A save refused by the file halfway (at the second installment) leaves nothing written
// and the dialog open with everything in it; the next "Salvar" writes it all, attachment
// included.
void tst_TTransferenciaForm::falhaAoGravar()
{
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // The trigger refuses only the second installment, and only while TAREFAS holds a row
    // "recusar". By then the parent and the first installment have been inserted, so the failure
    // comes in the middle of the save.
    d->exec(QStringLiteral("create trigger T_TESTE for TRANSFERENCIA before insert as begin"
                           " if (new.DESCRICAO = 'Viagem(2/2)' and exists (select 1 from TAREFAS"
                           " where DESCRICAO = 'recusar')) then exception E_TESTE; end"));
    // This row is the switch for the trigger. Deleting it later lets the save through without
    // changing the table's definition while the editor is open.
    d->exec(QStringLiteral("insert into TAREFAS (ID, DESCRICAO, STATUS) values (:id, 'recusar', 0)"),
            {{QStringLiteral("id"), d->novoId()}});
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("reserva.txt"));
    {
        // The inner block closes the file, and so writes its content out, before the editor gets
        // to read it as an attachment.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("passagens");
    }
    // Stands in for the file dialog and hands over the preset path when "btAddAnexo" is pressed,
    // so it has to exist for as long as the editor is open.
    KitFakeFileChooser arquivos;
    arquivos.Preset(arquivo);
    const auto contarTransf = [&] { return d->committed(QStringLiteral("select count(*) from TRANSFERENCIA")).toInt(); };
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaTransferencia(); }, [&](QWidget *dlg) {
        escolher(dlg, QStringLiteral("lkpContaDe"), banco);
        escolher(dlg, QStringLiteral("lkpContaPara"), poupanca);
        escolher(dlg, QStringLiteral("lkpFrequencia"), Mensal);
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Viagem"));
        editor(dlg)->GerarParcelas(2, Money::fromInt(300), QDate(2024, 6, 5));
        clicar(dlg, QStringLiteral("btAddAnexo"));
        user->Ok(QStringLiteral("recusado pelo teste"));
        clicar(dlg, QStringLiteral("btnSalvar"));
        QCOMPARE(user->Last().kind, kit::MessageKind::Error);
        QVERIFY(dlg->isVisible());
        // No rows at all: the parent and first installment inserted before the refusal must have
        // been undone as well. The installments in the grid, by contrast, must still be there for
        // the second attempt.
        QCOMPARE(contarTransf(), 0);
        QCOMPARE(Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"))->RecordCount(), 2);
        d->exec(QStringLiteral("delete from TAREFAS where DESCRICAO = 'recusar'"));
        // The same dialog is saved again with nothing typed anew. This shows that the failed
        // attempt did not mark its records as already written.
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    // The parent and two installments. A larger number would mean that something of the first
    // attempt had stayed in the file.
    QCOMPARE(contarTransf(), 3);
    QCOMPARE(d->rows(QStringLiteral("select DESCRICAO, VALOR from TRANSFERENCIA where TRANSFERENCIA_ID = :id"
                                    " order by NUM_PARCELA"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QStringLiteral("Viagem(1/2)"), 150.0}, {QStringLiteral("Viagem(2/2)"), 150.0}}));
    // The attachment was added before the failed save, so it too has to survive until the second
    // one, and be stored exactly once.
    QCOMPARE(d->rows(QStringLiteral("select NOME from TRANSFERENCIA_ANEXOS where REL_ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QStringLiteral("reserva.txt")}}));
}

// "Transferir" on a new monthly transfer saves it, shows the settlement and closes with 1:
// the transfer is made today and the schedule moves one month, its occurrences from there.
void tst_TTransferenciaForm::transferirNovaMensal()
{
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaTransferencia(); }, [&](QWidget *dlg) {
        escolher(dlg, QStringLiteral("lkpContaDe"), banco);
        escolher(dlg, QStringLiteral("lkpContaPara"), poupanca);
        escolher(dlg, QStringLiteral("lkpFrequencia"), Mensal);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("70"));
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Reserva"));
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btTransferir")); }, [&](QWidget *b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("Lan;car Transferência Programada"));
            QCOMPARE(focado(b), QStringLiteral("edtData"));
            // The transfer is already in the file when the settlement dialog appears, since
            // settling works on a saved record.
            QCOMPARE(d->committed(QStringLiteral("select count(*) from TRANSFERENCIA")).toInt(), 1);
            QCOMPARE(edit(b, QStringLiteral("edtProgContaDe"))->text(), QStringLiteral("Banco"));
            QCOMPARE(edit(b, QStringLiteral("edtProgValor"))->text(), QStringLiteral("70,00"));
            QCOMPARE(combo(b, QStringLiteral("lkpContaPara"))->currentData().toInt(), poupanca);
            digitar(edit(b, QStringLiteral("edtNumero")), QStringLiteral("T-1"));
            // Confirming here also ends the editor: the outer steps press no other button, and the
            // id is returned as after a normal save.
            clicar(b, QStringLiteral("btTransferir"));
        }));
    }));
    QVERIFY(id > 0);
    // The monthly transfer remains open, with status 0. Settling it moves the due date from 10/05
    // to 10/06 instead of finishing it.
    QCOMPARE(d->rows(QStringLiteral("select VENCIMENTO, STATUS from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QDate(2024, 6, 10), 0}}));
    QCOMPARE(d->rows(QStringLiteral("select TRANSFERENCIA_ID, VALOR, NUMERO, CONTA_DE_ID, CONTA_PARA_ID,"
                                    " DATA_TRANSFERENCIA from HISTORICO_TRANSF")),
             (QList<QVariantList>{{id, 70.0, QStringLiteral("T-1"), banco, poupanca, QDate(2024, 5, 10)}}));
    // The settlement also writes an account entry, reached through the history row: 70,00 on the
    // source account, with the destination as its counterpart.
    QCOMPARE(d->rows(QStringLiteral("select l.VALOR, l.DATA, l.CONTA_ID, l.CONTA_TRANSF_ID from LANCAMENTOS l"
                                    " join HISTORICO_TRANSF h on h.LANCAMENTO_ID = l.ID")),
             (QList<QVariantList>{{70.0, QDate(2024, 5, 10), banco, poupanca}}));
    // The occurrences are built again from the new due date, so there are still 12 and the settled
    // one of 10/05 is no longer among them.
    QCOMPARE(d->rows(QStringLiteral("select count(*), min(VENCIMENTO) from PROGRAMACAO_CACHE"
                                    " where PROGRAMACAO_ID = :id and TIPO = 2"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{12, QDate(2024, 6, 10)}}));
}

// "Transferir Próxima Parcela" settles the installment due first and keeps the editor open
// on the next one; the parent in the file follows.
void tst_TTransferenciaForm::transferirProximaParcela()
{
    const Parcelado p = parcelado();
    // The result is 2 because the editor itself is cancelled at the end. What the settlement wrote
    // in between must remain all the same.
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarTransferencia(p.pai, QDate()), 2); }, [&](QWidget *dlg) {
        QCOMPARE(editor(dlg)->ProxParcelaID(), p.parcelas[0]);
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btTransfProxParcela")); }, [&](QWidget *b) {
            QCOMPARE(edit(b, QStringLiteral("edtProgVencimento"))->text(), QStringLiteral("10/06/2024"));
            clicar(b, QStringLiteral("btTransferir"));
        }));
        QVERIFY(dlg->isVisible());
        QCOMPARE(editor(dlg)->ProxParcelaID(), p.parcelas[1]);
        // One installment is now settled, so the accounts are locked at once, in the editor that
        // is already open.
        QVERIFY(!combo(dlg, QStringLiteral("lkpContaDe"))->isEnabled());
        // A cancelled settlement writes nothing and stays on the same installment.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btTransfProxParcela")); },
                           [&](QWidget *b) { clicar(b, QStringLiteral("btnCancelar")); }));
        QCOMPARE(editor(dlg)->ProxParcelaID(), p.parcelas[1]);
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QCOMPARE(d->rows(QStringLiteral("select ID, STATUS from TRANSFERENCIA where TRANSFERENCIA_ID = :id"
                                    " order by NUM_PARCELA"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{p.parcelas[0], 1}, {p.parcelas[1], 0}, {p.parcelas[2], 0}}));
    // The parent moves on to the next open installment, due 10/07, with 2 left to settle.
    QCOMPARE(d->rows(QStringLiteral("select VENCIMENTO, QTDE_PARCELAS, STATUS from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{QDate(2024, 7, 10), 2, 0}}));
    // The dialog was confirmed once and cancelled once, so there is a single history row.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from HISTORICO_TRANSF")).toInt(), 1);
}

// "Transferir" of an installment's own dialog settles it; inside its parent's list the
// dialog stays open, with the button no longer offered.
void tst_TTransferenciaForm::transferirDaParcela()
{
    const Parcelado p = parcelado();
    QVERIFY(DriveModal([&] { d->prog->EditarTransferencia(p.parcelas[2], QDate()); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->objectName(), QStringLiteral("TransfParcelaForm"));
        auto *transferir = Find<TznButton>(dlg, QStringLiteral("btTransferir"));
        QVERIFY(transferir->isVisible());
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btTransferir")); },
                           [&](QWidget *b) { clicar(b, QStringLiteral("btTransferir")); }));
        // After the settlement the installment's dialog remains open, but its button is disabled,
        // so the same installment cannot be settled twice from here.
        QVERIFY(dlg->isVisible());
        QVERIFY(!transferir->isEnabled());
        // Saving after the settlement must not write back the status the dialog had when it
        // opened; the next check expects the installment to be still settled.
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QCOMPARE(contar(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), p.parcelas[2]), 1);
    // Installment 3 was settled out of order. The count drops to 2, but the due date stays at
    // 10/06, because installment 1 is still the first one open.
    QCOMPARE(d->rows(QStringLiteral("select VENCIMENTO, QTDE_PARCELAS, STATUS from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{QDate(2024, 6, 10), 2, 0}}));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from HISTORICO_TRANSF")).toInt(), 1);
}

// A settlement without its source account is refused and stays open; nothing is written.
void tst_TTransferenciaForm::baixaRecusaSemConta()
{
    const int id = d->transferencia(banco, poupanca, QDate(2024, 5, 10), 40);
    QVERIFY(DriveModal([&] { QVERIFY(!d->prog->BaixarTransferencia(id, false, QDate())); }, [&](QWidget *b) {
        // Index -1 empties the source account that the dialog had filled in from the transfer.
        combo(b, QStringLiteral("lkpContaDe"))->setCurrentIndex(-1);
        user->Ok(QStringLiteral("Por favor informe a conta de origem"));
        clicar(b, QStringLiteral("btTransferir"));
        // The refusal leaves the dialog open on the empty account. Cancelling then makes
        // BaixarTransferencia return false.
        QVERIFY(b->isVisible());
        QCOMPARE(focado(b), QStringLiteral("lkpContaDe"));
        clicar(b, QStringLiteral("btnCancelar"));
    }));
    // History and account entries are separate tables, so both are checked for a settlement that
    // was only partly written.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from HISTORICO_TRANSF")).toInt(), 0);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

QTEST_MAIN(tst_TTransferenciaForm)
#include "tst_TTransferenciaForm.moc"
