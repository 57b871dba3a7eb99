// The account dialogs driven offscreen through their widgets, on a real data file: a new
// account of each kind with its opening balance, the checks of both steps, editing a card's
// due day, the balance label and its adjustment, and the account check list.
#include "ContasFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "accounts/ui/TAdicionarContaForm.h"
#include "accounts/ui/TAjustarSaldoForm.h"
#include "accounts/ui/TContaDataViews.h"
#include "accounts/ui/TContaForm.h"
#include "accounts/ui/TSelMultiContaForm.h"
#include "accounts/TConta.h"
#include "accounts/TContasController.h"
#include "accounts/TLancamentoData.h"
#include "contacts/TAnexosData.h"
#include "contacts/ui/TAnexosFrm.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <unistd.h>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using kittest::Find;

namespace {

// The click is delivered before this returns. If it opens a window with a loop of its own, the
// call stays blocked until that window closes.
void clicar(QWidget *d, const char *botao) { QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(botao)), Qt::LeftButton); }

// Picks by the item's data, not by its text. When the value is missing, QVERIFY2 leaves this
// helper only: the box keeps its old choice and the calling step goes on.
void escolher(QComboBox *cb, const QVariant &valor)
{
    const int i = cb->findData(valor);
    QVERIFY2(i >= 0, qPrintable(valor.toString()));
    cb->setCurrentIndex(i);
}

// Types key by key where setText() would skip the field's key handling; the row with letters in
// ajustarSaldo_data() depends on that. The field may already show a value, hence the clear().
void digitar(QLineEdit *e, const QString &texto)
{
    e->clear();
    QTest::keyClicks(e, texto);
}

} // namespace

// init() and cleanup() run around each data row, so every row starts on a newly opened fixture.
// The dialogs block their caller, so a test gives kittest::DriveSequence the call that opens them
// and one step for each window it expects, in order. Once the sequence is over, the tests look at
// the returned value, the messages and the stored rows.
class tst_ContaDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void novaConta_data();
    void novaConta();
    void novaContaCancelada();
    void anexoGravadoComAConta_data();
    void anexoGravadoComAConta();
    void primeiroPassoValida();
    void cartaoExigeDias();
    void mensagemDeValidacaoMantemODialogo();
    void vencimentoDoCartao_data();
    void vencimentoDoCartao();
    void limiteDisponivelNegativo();
    void ajustarSaldo_data();
    void ajustarSaldo();
    void viewDeContas();
    void selMultiConta_data();
    void selMultiConta();
    void contaPeloControladorSemCursorPreso();

private:
    ContasFixture f;
};

// When the fixture fails to open, Qt Test does not run the test body.
void tst_ContaDialogs::init() { QVERIFY(f.abrir()); }
void tst_ContaDialogs::cleanup() { f.fechar(); }

// Covers the kinds 0 to 5 and several ways of typing a balance. The sign ends up in the entry's
// type and not in its value: "-150,00" has to give TIPO 1 with 150.0, and "200,5" TIPO 0 with
// 200.5.
void tst_ContaDialogs::novaConta_data()
{
    QTest::addColumn<int>("subTipo");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<int>("tipoLanc");  // -1: no opening balance
    QTest::addColumn<double>("valor");
    QTest::addRow("dinheiro com saldo") << 0 << "1.000,00" << 0 << 1000.0;
    QTest::addRow("conta corrente negativa") << 1 << "-150,00" << 1 << 150.0;
    // A balance of zero must leave no entry at all, rather than one with the value 0.
    QTest::addRow("poupança sem saldo") << 3 << "0,00" << -1 << 0.0;
    QTest::addRow("investimentos") << 4 << "200,5" << 0 << 200.5;
    QTest::addRow("cobrança com banco") << 5 << "50" << 0 << 50.0;
    // The card's first step asks for a limit, so the empty balance text is never typed.
    QTest::addRow("cartão de crédito") << 2 << "" << -1 << 0.0;
}

// Takes one kind of account through both steps, then compares what was stored: the account, its
// opening entry and, for a card, its first invoice.
void tst_ContaDialogs::novaConta()
{
    QFETCH(int, subTipo);
    QFETCH(QString, saldo);
    QFETCH(int, tipoLanc);
    QFETCH(double, valor);
    const bool cartao = subTipo == 2;
    const int tipoId = f.tipoDe(subTipo);
    const QDate data(2024, 3, 1);
    int id = 0;
    // id gets its value when AdicionarConta() returns, after the second step has closed, so no
    // step can use it.
    const bool ok = kittest::DriveSequence(
        [&] { id = f.contas->AdicionarConta(QString(), cartao); },
        {[&](QWidget *d) {
             // A failed check inside a step returns from the lambda only: the rest of that step is
             // skipped and the dialog is left as it was.
             QCOMPARE(d->windowTitle(), QStringLiteral("Adicionar Conta"));
             auto *tipo = Find<QComboBox>(d, "cbTipoConta");
             if (cartao)
                 QCOMPARE(tipo->currentData().toInt(), tipoId);  // preselected
             escolher(tipo, tipoId);
             // Kind 5 is refused without a bank, as primeiroPassoValida() shows; which bank it is
             // makes no difference here.
             if (subTipo == 5)
                 Find<QComboBox>(d, "cbBanco")->setCurrentIndex(0);
             digitar(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Nova"));
             auto *paginas = Find<QStackedWidget>(d, "pcValores");
             // The chosen type decides the page: a limit for a card, a balance and its date for
             // the other kinds.
             QCOMPARE(paginas->currentWidget()->objectName(), cartao ? QStringLiteral("tsLimite") : QStringLiteral("tsSaldo"));
             if (cartao) {
                 // "Limite" and its field line up with the rows above.
                 auto x = [d](const char *nome) { return Find<QWidget>(d, nome)->mapTo(d, QPoint(0, 0)).x(); };
                 // Retried because the layout settles only once events have been processed. Both
                 // positions are mapped to the dialog, so widgets with different parents can be
                 // compared.
                 QTRY_COMPARE(x("lbLimite"), x("lbNome"));
                 QTRY_COMPARE(x("edtLimite"), x("edtNome"));
                 digitar(Find<QLineEdit>(d, "edtLimite"), QStringLiteral("2500"));
             } else {
                 digitar(Find<QLineEdit>(d, "edtSaldo"), saldo);
                 // A fixed date, so that the entry's DATA can be compared below whatever the day
                 // of the run.
                 Find<QDateEdit>(d, "edtData")->setDate(data);
             }
             clicar(d, "btContinuar");
         },
         [&](QWidget *d) {
             QCOMPARE(d->windowTitle(), QStringLiteral("Conta"));
             // The attachment strip sits above the button row.
             auto *anexos = Find<QWidget>(d, "pnAnexos");
             QTRY_VERIFY(anexos->isVisible());
             // Compares the bottom edge of the strip with the top edge of the button, both in the
             // dialog's coordinates.
             QVERIFY(anexos->mapTo(d, QPoint(0, anexos->height())).y()
                     <= Find<QWidget>(d, "btSalvar")->mapTo(d, QPoint(0, 0)).y());
             // A new account has no balance to show yet, and its kind was settled in the first
             // step, so the label is hidden and the type locked.
             QVERIFY(!Find<QLabel>(d, "lbSaldo")->isVisible());
             QVERIFY(!Find<QComboBox>(d, "cbTipo")->isEnabled());
             // Kinds 1, 3, 4 and 5 share the page tsCC; 0 and 2 have pages of their own.
             const char *pagina = cartao ? "tsCred" : (subTipo == 0 ? "tsDin" : "tsCC");
             QCOMPARE(Find<QStackedWidget>(d, "pcTipos")->currentWidget()->objectName(), QString::fromLatin1(pagina));
             // A card is not saved without these two days, as cartaoExigeDias() shows. The same 10
             // and 3 go into the due date expected at the end.
             if (cartao) {
                 escolher(Find<QComboBox>(d, "cbDiaVencimento"), 10);
                 escolher(Find<QComboBox>(d, "cbMelhorDia"), 3);
             }
             digitar(Find<QLineEdit>(d, "edtMail"), QStringLiteral("a@b.com"));
             clicar(d, "btSalvar");
         }});
    QVERIFY(ok);
    QVERIFY(id > 0);
    // The checks below go by position, so a column added in the middle of the select shifts every
    // index after it.
    const QList<QVariantList> conta = ConsultarLinhas(
        QStringLiteral("select NOME, TIPOCONTA_ID, MOEDA_ID, SOMA_SALDO, SHOW_LISTAS, INATIVO, EMAIL1, LIMITE,"
                       " CRIADO, ATUALIZADO, ICON_IMG, EMITE_BOLETO from CONTA where ID = :id"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(conta.size(), 1);
    QCOMPARE(conta[0][0].toString(), QStringLiteral("Nova"));
    QCOMPARE(conta[0][1].toInt(), tipoId);
    // No step touched the currency or the next three fields, so these are the values a new account
    // gets by itself: currency 1, counted in the balance, shown in lists and not inactive.
    QCOMPARE(conta[0][2].toInt(), 1);
    QCOMPARE(conta[0][3].toInt(), 1);
    QCOMPARE(conta[0][4].toInt(), 1);
    QCOMPARE(conta[0][5].toInt(), 0);
    QCOMPARE(conta[0][6].toString(), QStringLiteral("a@b.com"));
    // A null would pass as 0 here, and in the two toInt() checks further down.
    QCOMPARE(conta[0][7].toDouble(), cartao ? 2500.0 : 0.0);
    QVERIFY(conta[0][8].toDateTime().isValid());
    // Both stamps must come from a single reading of the clock; two readings could differ.
    QCOMPARE(conta[0][8], conta[0][9]);
    QCOMPARE(conta[0][10].toInt(), 0);
    QCOMPARE(conta[0][11].toInt(), 0);

    const QList<QVariantList> lanc = ConsultarLinhas(
        QStringLiteral("select TIPO, VALOR, DATA, DESCRICAO, STATUS from LANCAMENTOS where CONTA_ID = :id"),
        {{QStringLiteral("id"), id}});
    if (tipoLanc < 0) {
        QCOMPARE(lanc.size(), 0);
    } else {
        QCOMPARE(lanc.size(), 1);
        QCOMPARE(lanc[0][0].toInt(), tipoLanc);
        QCOMPARE(lanc[0][1].toDouble(), valor);
        QCOMPARE(lanc[0][2].toDate(), data);
        QCOMPARE(lanc[0][3].toString(), QStringLiteral("(Saldo Inicial)"));
        QCOMPARE(lanc[0][4].toInt(), 0);
    }
    // Only a card gets an invoice. For the other kinds no date is found, and the invalid QDate
    // that results equals QDate().
    const QVariant venc = f.gravado(QStringLiteral("select VENCIMENTO from FATURA_CONTA where CONTA_ID = :id"),
                                    {{QStringLiteral("id"), id}});
    // The expected date is worked out by the program's own ProxVencimento() from due day 10 and
    // best day 3, so it moves along with the day of the run.
    QCOMPARE(venc.toDate(), cartao ? TFaturaContaData::ProxVencimento(10, 3) : QDate());
    // The editing query must be closed again after a save, just as novaContaCancelada() expects
    // after a cancel.
    QVERIFY(!f.contas->qrConta->active());
}

// Cancels in the second step, after the first was accepted with a name: no account may remain from
// it.
void tst_ContaDialogs::novaContaCancelada()
{
    // Counted beforehand because the template can bring accounts of its own.
    const int antes = f.gravado(QStringLiteral("select count(*) from CONTA")).toInt();
    int id = 0;
    QVERIFY(kittest::DriveSequence([&] { id = f.contas->AdicionarConta(QString(), false); },
                          {[&](QWidget *d) {
                               digitar(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Nova"));
                               clicar(d, "btContinuar");
                           },
                           [&](QWidget *d) { clicar(d, "btCancelar"); }}));
    // id started at 0, so -1 can only be what AdicionarConta() returned.
    QCOMPARE(id, -1);
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from CONTA")).toInt(), antes);
    QVERIFY(!f.contas->qrConta->active());
}

void tst_ContaDialogs::anexoGravadoComAConta_data()
{
    QTest::addColumn<bool>("salvar");
    QTest::addRow("salva") << true;
    QTest::addRow("cancelada") << false;
}

// Attachments added to an account that is not saved yet must share its fate: both are stored when
// it is saved, and none remain when it is cancelled. The saved case goes on to open the account
// again and write one attachment back to disk.
void tst_ContaDialogs::anexoGravadoComAConta()
{
    QFETCH(bool, salvar);
    // 1 MB of varied bytes, added twice through the editor's button.
    const QString grande = f.file->folder() + QStringLiteral("/contrato grande.bin");
    // The loop sets every byte, so the buffer may start uninitialized. The term i / 251 keeps the
    // pattern from repeating every 256 bytes: i = 250 gives 1750 & 255 = 214, and i = 251 gives
    // 1758 & 255 = 222. A lost or swapped block of 256 bytes therefore shows in the final
    // comparison.
    QByteArray bytes(1048576, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    {
        // The inner block ends the QFile's life, which flushes and closes it before the dialog
        // reads the same path.
        QFile arquivo(grande);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes);
    }
    // Mode 000 stops a normal user; root reads anything, so there a folder stands in.
    QString ilegivel = f.file->folder() + QStringLiteral("/ilegivel.txt");
    if (geteuid() == 0) {
        // A folder cannot be read as a file, so adding it fails even for root.
        QVERIFY(QDir().mkpath(ilegivel));
    } else {
        QFile arquivo(ilegivel);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("x");
        arquivo.close();
        // Comes after the write and the close, since a normal user could not open the file again
        // with every permission gone.
        QVERIFY(arquivo.setPermissions({}));
    }
    KitFakeFileChooser escolha;
    // One preset for each of the three clicks on btAdicionarAnexo. The third is a selection of two
    // files with the unreadable one first.
    escolha.Preset(grande).Preset(grande).Preset(QStringList{ilegivel, grande});
    KitTestResponder user;
    // Answers the single message expected, the one from the third click.
    user.Ok(QStringLiteral("Não foi possível adicionar o anexo. Tente novamente."));
    int id = 0;
    int rel = 0;
    QVERIFY(kittest::DriveSequence([&] { id = f.contas->AdicionarConta(QString(), false); },
                          {[&](QWidget *d) {
                               escolher(Find<QComboBox>(d, "cbTipoConta"), f.tipoDe(1));
                               digitar(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Com anexo"));
                               clicar(d, "btContinuar");
                           },
                           [&](QWidget *d) {
                               // The icon strip, not a list of names.
                               auto *painel = Find<TAnexosFrm>(d, "TAnexosFrm");
                               QVERIFY(painel);
                               QVERIFY(!d->findChild<QLabel *>(QStringLiteral("lbAnexos")));
                               // Read from the open query, because id is still unset at this point
                               // and will be -1 after a cancel; the stored attachments are looked
                               // up by this number.
                               rel = f.contas->qrConta->fieldByName(QStringLiteral("ID")).asInteger();
                               clicar(d, "btAdicionarAnexo");
                               clicar(d, "btAdicionarAnexo");
                               // The unreadable file stops the batch before the next one.
                               clicar(d, "btAdicionarAnexo");
                               // Had the third batch gone on past the failure, the readable file
                               // would be listed a third time. Two attachments with the same name
                               // are allowed.
                               QCOMPARE(painel->lvAnexos->count(), 2);
                               QCOMPARE(painel->lvAnexos->item(0)->text(), QStringLiteral("contrato grande.bin"));
                               clicar(d, salvar ? "btSalvar" : "btCancelar");
                           }}));
    QCOMPARE(user.Requests().size(), 1);
    // No preset is left, so each click did open the chooser.
    QCOMPARE(escolha.Pending(), 0);
    QCOMPARE(id, salvar ? rel : -1);
    const QList<QVariantList> linhas = f.gravadas(
        QStringLiteral("select NOME, octet_length(ARQUIVO) from CONTA_ANEXOS where REL_ID = :id"),
        {{QStringLiteral("id"), rel}});
    QCOMPARE(linhas.size(), salvar ? 2 : 0);
    // Whether saved or cancelled, the module must no longer hold an attachment set for this
    // account.
    QVERIFY(!f.anexos->Anexos(QStringLiteral("CONTA_ANEXOS"), rel));
    if (!salvar)
        return;
    for (const QVariantList &l : linhas) {
        QCOMPARE(l.value(0).toString(), QStringLiteral("contrato grande.bin"));
        QCOMPARE(l.value(1).toLongLong(), 1048576);
    }

    // Opened again: "Salvar Como..." writes the same bytes.
    const QString copia = f.file->folder() + QStringLiteral("/copia.bin");
    escolha.Preset(copia);
    QVERIFY(kittest::DriveSequence([&] { f.contas->EditarConta(rel); },
                          {[&](QWidget *d) {
                               auto *painel = Find<TAnexosFrm>(d, "TAnexosFrm");
                               QCOMPARE(painel->lvAnexos->count(), 2);
                               painel->lvAnexos->item(1)->setSelected(true);
                               // Brings the menu's actions in line with the selection made from
                               // code, before the action is checked and triggered.
                               painel->AtualizarMenu();
                               QVERIFY(painel->actSalvarComo->isEnabled());
                               painel->actSalvarComo->trigger();
                               // The export must not depend on saving the account, and cancelling
                               // must leave both stored attachments in place; the count at the end
                               // checks that.
                               clicar(d, "btCancelar");
                           }}));
    QCOMPARE(escolha.Requests().last().title, QStringLiteral("Salvar Anexo "));
    QFile salvo(copia);
    QVERIFY(salvo.open(QIODevice::ReadOnly));
    QVERIFY(salvo.readAll() == bytes);
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from CONTA_ANEXOS where REL_ID = :id"),
                       {{QStringLiteral("id"), rel}})
                 .toInt(),
             2);
}

// Goes through the refusals of the first step in the order the dialog checks them: type, bank,
// currency, name. Before each click only the fault named last is repaired, so the next message in
// the list has to be the one that appears.
void tst_ContaDialogs::primeiroPassoValida()
{
    KitTestResponder user;
    int id = 0;
    QVERIFY(kittest::DriveSequence(
        [&] { id = f.contas->AdicionarConta(QString(), true); },
        {[&](QWidget *d) {
            auto *tipo = Find<QComboBox>(d, "cbTipoConta");
            auto *paginas = Find<QStackedWidget>(d, "pcValores");
            auto *nota = Find<QLabel>(d, "lbNotaBanco");
            // The second argument of AdicionarConta() was true, so the step opens on the card's
            // page until another type is chosen.
            QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("tsLimite"));
            escolher(tipo, f.tipoDe(1));
            QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("tsSaldo"));
            QCOMPARE(nota->text(), QStringLiteral("Obrigatório para contas do tipo Boletos."));
            escolher(tipo, f.tipoDe(0));
            QCOMPARE(nota->text(), QStringLiteral("Se a conta for administrata por uma instituição financeira ou banco."));

            const QStringList mensagens = {QStringLiteral("É preciso informar um Tipo de Conta."),
                                           QStringLiteral("É preciso informar uma instituição financeira"),
                                           QStringLiteral("É preciso escolher uma Moeda para a Conta."),
                                           QStringLiteral("É preciso informar um Nome para Conta.")};
            // Queued before the first click, because each answer must be waiting when its message
            // comes up inside the click.
            for (const QString &m : mensagens)
                user.Ok(m);
            tipo->setCurrentIndex(-1);
            clicar(d, "btContinuar");
            escolher(tipo, f.tipoDe(5));
            clicar(d, "btContinuar");
            // The bank's list dropped down; close it before the next click.
            QTRY_VERIFY(QApplication::activePopupWidget());
            Find<QComboBox>(d, "cbBanco")->hidePopup();
            QTRY_VERIFY(!QApplication::activePopupWidget());
            Find<QComboBox>(d, "cbBanco")->setCurrentIndex(0);
            Find<QComboBox>(d, "cbMoeda")->setCurrentIndex(-1);
            clicar(d, "btContinuar");
            escolher(Find<QComboBox>(d, "cbMoeda"), 1);
            clicar(d, "btContinuar");
            QVERIFY(d->isVisible());
            // Comparing the whole list checks the order too, and that no further message came up.
            QCOMPARE(user.Texts(), mensagens);
            clicar(d, "btCancelar");
        }}));
    QCOMPARE(id, -1);
}

// Clicks btSalvar three times in one step: with neither day, with the due day alone, and with
// both. The first two must be refused, each with its own message, and leave the dialog open; the
// third saves.
void tst_ContaDialogs::cartaoExigeDias()
{
    KitTestResponder user;
    user.Ok(QStringLiteral("É preciso informar o Dia do Vencimento"));
    user.Ok(QStringLiteral("É preciso informar o Melhor dia de compra"));
    int id = 0;
    QVERIFY(kittest::DriveSequence([&] { id = f.contas->AdicionarConta(QString(), true); },
                          {[&](QWidget *d) {
                               digitar(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Visa"));
                               clicar(d, "btContinuar");
                           },
                           [&](QWidget *d) {
                               clicar(d, "btSalvar");
                               escolher(Find<QComboBox>(d, "cbDiaVencimento"), 15);
                               clicar(d, "btSalvar");
                               escolher(Find<QComboBox>(d, "cbMelhorDia"), 8);
                               clicar(d, "btSalvar");
                           }}));
    QVERIFY(id > 0);
    // Nothing is left in the queue, so both refusals did appear.
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(f.contas->DiaVencimento(id), 15);
}

// The real message window over each step (no stand-in answering at once): the step stays
// open under it with what was typed, the focus goes to the field, and the account is made
// once the field is filled.
void tst_ContaDialogs::mensagemDeValidacaoMantemODialogo()
{
    // The steps only copy the texts out; they are compared once the sequence is over.
    QString mensagem1, mensagem2;
    // Serves both message steps. Closing the window lets the click that raised it, still blocked
    // in the step before, return.
    auto lerMensagem = [](QWidget *m, QString &texto) {
        QCOMPARE(m->objectName(), QStringLiteral("TznDialogForm"));
        texto = Find<QLabel>(m, "lblMessage")->text();
        clicar(m, "btClose");
    };
    int id = 0;
    // Six steps for two dialogs: each one is shown, is covered by its message and is then met
    // again as the window on top. A message step runs while btContinuar or btSalvar is still
    // inside its click.
    QVERIFY(kittest::DriveSequence(
        [&] { id = f.contas->AdicionarConta(QString(), true); },
        {[&](QWidget *d) {
             // The limit is typed and the name left empty, so the refusal has something to lose:
             // the limit must still be there two steps later.
             digitar(Find<QLineEdit>(d, "edtLimite"), QStringLiteral("2500"));
             clicar(d, "btContinuar");
         },
         [&](QWidget *m) { lerMensagem(m, mensagem1); },
         [&](QWidget *d) {
             QCOMPARE(d->windowTitle(), QStringLiteral("Adicionar Conta"));
             // Retried because the focus moves only after the message window has closed.
             QTRY_COMPARE(d->focusWidget(), Find<QLineEdit>(d, "edtNome"));
             // The field may have been reformatted: a text such as "2.500,00" becomes "2500,00"
             // without the dots and still starts with 2500.
             QVERIFY(Find<QLineEdit>(d, "edtLimite")->text().remove('.').startsWith("2500"));
             digitar(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Visa"));
             clicar(d, "btContinuar");
         },
         [&](QWidget *d) {
             QCOMPARE(d->windowTitle(), QStringLiteral("Conta"));
             digitar(Find<QLineEdit>(d, "edtMail"), QStringLiteral("a@b.com"));
             // The best purchase day is given and the due day is not, so the message must name the
             // due day.
             escolher(Find<QComboBox>(d, "cbMelhorDia"), 8);
             clicar(d, "btSalvar");
         },
         [&](QWidget *m) { lerMensagem(m, mensagem2); },
         [&](QWidget *d) {
             QCOMPARE(d->windowTitle(), QStringLiteral("Conta"));
             QTRY_COMPARE(d->focusWidget(), Find<QComboBox>(d, "cbDiaVencimento"));
             QCOMPARE(Find<QLineEdit>(d, "edtMail")->text(), QStringLiteral("a@b.com"));
             escolher(Find<QComboBox>(d, "cbDiaVencimento"), 15);
             clicar(d, "btSalvar");
         }}));
    QCOMPARE(mensagem1, QStringLiteral("É preciso informar um Nome para Conta."));
    QCOMPARE(mensagem2, QStringLiteral("É preciso informar o Dia do Vencimento"));
    QVERIFY(id > 0);
    QCOMPARE(f.contas->DiaVencimento(id), 15);
    QCOMPARE(f.gravado(QStringLiteral("select EMAIL1 from CONTA where ID = :id"), {{QStringLiteral("id"), id}}).toString(),
             QStringLiteral("a@b.com"));
}

void tst_ContaDialogs::vencimentoDoCartao_data()
{
    QTest::addColumn<bool>("atualizar");
    QTest::addRow("Atualizar Agora") << true;
    QTest::addRow("Não Atualizar") << false;
}

// Changing a card's due day from 10 to 5 raises a question about its invoices. Yes moves the open
// one from 10 April to 5 April and leaves the closed and the paid ones alone; No leaves all three.
// The account itself takes the new day either way.
void tst_ContaDialogs::vencimentoDoCartao()
{
    QFETCH(bool, atualizar);
    const int card = f.conta({.nome = QStringLiteral("Cartão"), .subTipo = 2, .diaVenc = 10, .diaFechamento = 3});
    // The three invoices differ in month and in SITUACAO: 0 is the open one, 1 the closed one and
    // 3 the paid one.
    const int aberta = f.fatura(card, QDate(2024, 4, 10), 0);
    const int fechada = f.fatura(card, QDate(2024, 3, 10), 1);
    const int paga = f.fatura(card, QDate(2024, 2, 10), 3);
    // Opened before the edit, because the last two checks read the card from this list.
    f.contas->qrListConta->open();
    KitTestResponder user;
    if (atualizar)
        user.Yes(QStringLiteral("O dia de vencimento da fatura cartão foi alterado."));
    else
        user.No();
    QVERIFY(kittest::DriveSequence([&] { f.contas->EditarConta(card); },
                          {[&](QWidget *d) {
                              escolher(Find<QComboBox>(d, "cbDiaVencimento"), 5);
                              clicar(d, "btSalvar");
                          }}));
    // Checked for both answers. The No was queued without a text, so these two lines are what tie
    // it to this question.
    QCOMPARE(user.Last().caption(kit::MessageButton::Confirm), QStringLiteral("Atualizar Agora"));
    QCOMPARE(user.Last().secondText, QStringLiteral("Esta operação não poderá ser desfeita."));
    auto venc = [&](int fat) {
        return f.gravado(QStringLiteral("select VENCIMENTO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), fat}})
            .toDate();
    };
    QCOMPARE(venc(aberta), atualizar ? QDate(2024, 4, 5) : QDate(2024, 4, 10));
    QCOMPARE(venc(fechada), QDate(2024, 3, 10));
    QCOMPARE(venc(paga), QDate(2024, 2, 10));
    QCOMPARE(f.contas->DiaVencimento(card), 5);
    // The list must stand on the edited card and already show the new day, without the test
    // opening it again.
    QCOMPARE(f.contas->qrListConta->fieldByName(QStringLiteral("ID")).asInteger(), card);
    QCOMPARE(f.contas->qrListConta->fieldByName(QStringLiteral("DIA_VENCIMENTO")).asInteger(), 5);
}

void tst_ContaDialogs::limiteDisponivelNegativo()
{
    const int card = f.conta({.nome = QStringLiteral("Cartão"), .subTipo = 2, .limite = 900, .diaVenc = 10,
                              .diaFechamento = 3});
    // An expense of 1000 against a limit of 900 leaves -100, which the label shows in parentheses
    // as (100,00), with the caption in the same red.
    f.lanc({.conta = card, .tipo = 1, .valor = 1000});
    QVERIFY(kittest::DriveSequence([&] { f.contas->EditarConta(card); },
                          {[&](QWidget *d) {
                              auto *caption = Find<QLabel>(d, "lbSaldoCaption");
                              auto *valor = Find<QLabel>(d, "lbSaldo");
                              QCOMPARE(caption->text(), QStringLiteral("Limite disponível"));
                              QCOMPARE(valor->text(), QStringLiteral("(100,00)"));
                              QCOMPARE(valor->palette().color(QPalette::WindowText), QColor(185, 0, 0));
                              QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(185, 0, 0));
                              // A card shows an available limit and offers no adjustment;
                              // ajustarSaldo() uses this button on a bank account.
                              QVERIFY(!Find<TznButton>(d, "btAjustarSaldo")->isVisible());
                              clicar(d, "btCancelar");
                          }}));
}

// The account starts at 100,00 and the typed number is added to it, not taken as the balance to
// reach: 200 gives 300,00, and -150 gives -50, shown as (50,00) and stored as TIPO 1 with 150.
// Zero writes nothing. In the last row the letters are dropped, so "1a0b0" is 100 and the balance
// 200,00.
void tst_ContaDialogs::ajustarSaldo_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("tipo");  // -1: nothing written
    QTest::addColumn<QString>("saldoFinal");
    QTest::addColumn<double>("ajuste");  // the adjustment written
    QTest::addRow("mais 200") << "200" << 0 << "300,00" << 200.0;
    QTest::addRow("menos 150") << "-150" << 1 << "(50,00)" << 150.0;
    QTest::addRow("zero") << "0" << -1 << "100,00" << 0.0;
    QTest::addRow("letras recusadas ao digitar") << "1a0b0" << 0 << "200,00" << 100.0;
}

// The sequence meets the account editor, the adjustment panel and then the same editor again,
// which has to show the new balance without being reopened.
void tst_ContaDialogs::ajustarSaldo()
{
    QFETCH(QString, digitado);
    QFETCH(int, tipo);
    QFETCH(QString, saldoFinal);
    QFETCH(double, ajuste);
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    // The account's only entry is on 10 March 2024, so the adjustment is dated the day before,
    // 09/03/2024, ahead of it.
    f.lanc({.conta = banco, .tipo = 0, .valor = 100, .data = QDate(2024, 3, 10)});
    // Lives outside the steps because the dialog is closed by the time the text is compared.
    QString visto;
    QVERIFY(kittest::DriveSequence([&] { f.contas->EditarConta(banco); },
                          {[&](QWidget *d) {
                               QCOMPARE(Find<QLabel>(d, "lbSaldoCaption")->text(), QStringLiteral("Saldo atual"));
                               QCOMPARE(Find<QLabel>(d, "lbSaldo")->text(), QStringLiteral("100,00"));
                               // The panel runs its own loop: click once this driver has returned.
                               QTimer::singleShot(0, d, [d] { clicar(d, "btAjustarSaldo"); });
                           },
                           [&](QWidget *d) {
                               QCOMPARE(d->windowTitle(), QStringLiteral("Ajustar Saldo"));
                               QCOMPARE(Find<QLabel>(d, "lbDataInicial")->text(), QStringLiteral("09/03/2024"));
                               digitar(Find<QLineEdit>(d, "edtSaldo"), digitado);
                               clicar(d, "btAplicar");
                           },
                           [&](QWidget *d) {
                               // The editor may be on top again before the adjustment returned
                               // (still inside its loop): wait for the new balance from outside.
                               auto *espera = new QTimer(d);
                               // The timer is a child of the dialog, and the dialog is the context
                               // of the connection, so no tick can reach the lambda once the
                               // dialog has been destroyed.
                               espera->setInterval(10);
                               QObject::connect(espera, &QTimer::timeout, d, [d, espera, &saldoFinal, &visto] {
                                   visto = Find<QLabel>(d, "lbSaldo")->text();
                                   if (visto != saldoFinal)
                                       return;
                                   // Stopped before the click, so that a further tick cannot press
                                   // the button twice.
                                   espera->stop();
                                   clicar(d, "btCancelar");
                               });
                               espera->start();
                           }}));
    QCOMPARE(visto, saldoFinal);
    // The opening balance stays even though the account dialog was cancelled.
    const QList<QVariantList> r = ConsultarLinhas(
        QStringLiteral("select TIPO, VALOR, DATA from LANCAMENTOS where CONTA_ID = :id and DESCRICAO = '(Saldo Inicial)'"),
        {{QStringLiteral("id"), banco}});
    QCOMPARE(r.size(), tipo < 0 ? 0 : 1);
    if (tipo >= 0) {
        QCOMPARE(r[0][0].toInt(), tipo);
        QCOMPARE(r[0][1].toDouble(), ajuste);
        QCOMPARE(r[0][2].toDate(), QDate(2024, 3, 9));
    }
}

// Tries two openings of the accounts view: one that leaves out the account hidden from lists, and
// one that leaves out the cards as well.
void tst_ContaDialogs::viewDeContas()
{
    // The card is inserted before the bank account, so the group order expected below cannot come
    // from the order of insertion.
    f.conta({.nome = QStringLiteral("Visa"), .subTipo = 2});
    f.conta({.nome = QStringLiteral("Banco"), .subTipo = 1});
    const int oculta = f.conta({.nome = QStringLiteral("Oculta"), .subTipo = 1});
    ExecutarComando(QStringLiteral("update CONTA set SHOW_LISTAS = 0 where ID = :id"), {{QStringLiteral("id"), oculta}});
    kit::GridView view;
    TContaDataViews::PrepararViewConta(&view);
    f.contas->AbrirContaView(true, false, -1);
    view.FullExpand();
    QAbstractItemModel *m = view.GroupModel();
    QStringList grupos;
    for (int r = 0; r < m->rowCount(); ++r)
        grupos << m->index(r, 0).data().toString();
    QCOMPARE(grupos, (QStringList{QStringLiteral("Dinheiro"), QStringLiteral("Conta Corrente"),
                                  QStringLiteral("Cartão de Crédito")}));
    QCOMPARE(view.RecordCount(), 3);  // the wallet, the bank and the card; not the hidden one
    QVERIFY(f.contas->LargeTbView());
    f.contas->AbrirContaViewSemCartao(false, -1);
    // The card is gone and the wallet and the bank remain: the view follows the second opening
    // without being prepared again.
    QCOMPARE(view.RecordCount(), 2);
}

// focada names the account in focus when "mark all" is clicked, because the outcome depends on it.
void tst_ContaDialogs::selMultiConta_data()
{
    QTest::addColumn<QString>("focada");  // empty: none
    QTest::addColumn<bool>("aplicar");
    QTest::addRow("logo ao abrir marca todas") << "" << true;
    QTest::addRow("depois de focar uma conta") << "B" << true;
    QTest::addRow("cancelado") << "B" << false;
}

// btMarcarTodos depends on where the focus stands. From the first account the answer is the
// template's accounts, A, B and K. With the focus on B it is B and K: A, added before B, stays
// unmarked, and K was checked from the start. The inactive account is in neither answer.
void tst_ContaDialogs::selMultiConta()
{
    QFETCH(QString, focada);
    QFETCH(bool, aplicar);
    // Taken before the test adds rows, so it holds just what the template brings; the group count
    // and the expected list build on it.
    const QList<int> todas = f.contas->GetTodasContas(-1, false);  // the template's wallet first
    const int a = f.conta({.nome = QStringLiteral("A")});
    const int b = f.conta({.nome = QStringLiteral("B")});
    const int k = f.conta({.nome = QStringLiteral("K"), .subTipo = 2});
    const int fechada = f.conta({.nome = QStringLiteral("Fechada")});
    ExecutarComando(QStringLiteral("update CONTA set INATIVO = 1 where ID = :id"), {{QStringLiteral("id"), fechada}});
    // Goes in as the accounts already checked and comes out as the answer; after a cancel it must
    // be unchanged.
    QList<int> lista{k};
    bool r = false;
    QVERIFY(kittest::DriveSequence(
        [&] { r = f.contas->SelMultiConta(-1, &lista, 300, 100, true, false, false); },
        {[&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Escolher Conta"));
            // 300 is the horizontal centre asked for: a dialog 400 wide would start at 100.
            QCOMPARE(d->x(), 300 - d->width() / 2);
            auto *tv = Find<QTreeWidget>(d, "tvContas");
            // A and B make one group and K another; the template's accounts, if there are some,
            // add a third.
            QCOMPARE(tv->topLevelItemCount(), todas.isEmpty() ? 2 : 3);
            QTreeWidgetItem *cartoes = tv->topLevelItem(tv->topLevelItemCount() - 1);
            QCOMPARE(cartoes->text(0), QStringLiteral("Cartão de Crédito"));
            QCOMPARE(cartoes->child(0)->checkState(0), Qt::Checked);
            if (!focada.isEmpty()) {
                // Recursive, because the accounts are children of the group rows.
                const QList<QTreeWidgetItem *> achados = tv->findItems(focada, Qt::MatchExactly | Qt::MatchRecursive);
                QCOMPARE(achados.size(), 1);
                tv->setCurrentItem(achados.first());
            } else {
                // A group row passes the focus to its first account.
                tv->setCurrentItem(tv->topLevelItem(0));
                QCOMPARE(tv->currentItem()->parent(), tv->topLevelItem(0));
                // Takes the focus off the tree again and puts the module's cursor on the first
                // account, so that "mark all" starts as it would right after opening.
                tv->setCurrentItem(nullptr);
                f.contas->mtbViewSelConta->first();
            }
            clicar(d, "btMarcarTodos");
            clicar(d, aplicar ? "btAplicar" : "btCancelar");
        }}));
    QCOMPARE(r, aplicar);
    if (!aplicar) {
        QCOMPARE(lista, QList<int>{k});
        return;
    }
    // QList compares item by item, so the order counts as well: the template's accounts first,
    // then A, B and K.
    QList<int> esperado = focada.isEmpty() ? todas + QList<int>{a, b, k} : QList<int>{b, k};
    QCOMPARE(lista, esperado);
}

// The controller's busy cursor is gone once the account is found.
void tst_ContaDialogs::contaPeloControladorSemCursorPreso()
{
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    TContasController controller;
    QCOMPARE(controller.ContaById(banco)->Nome(), QStringLiteral("Banco"));
    // overrideCursor() is null only when no override cursor is left on the application's stack, so
    // a cursor set without its restore shows up here.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Creates the QApplication that the widgets need. The include after it brings in the moc output
// for a Q_OBJECT class declared in a .cpp file; without it the test would not link.
QTEST_MAIN(tst_ContaDialogs)
#include "tst_ContaDialogs.moc"
