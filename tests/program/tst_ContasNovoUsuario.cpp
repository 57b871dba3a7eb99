// A new user's first road through the program, offscreen and through the real widgets: the
// program starts on a fresh data file, the accounts module opens from the side bar, "Banco X"
// is created with an opening balance of 1.000,00, an expense of 150,00 is entered in the
// transaction editor under a category of the new file's chart, a transfer of 200,00 to the
// wallet is made in the transfer editor, and the account list, the summary bar and the
// statement's running balances show the result; "Novo item" > "Transferência" opens the
// editor with no account. A picture of the screen is kept when TALVORO_SHOT_DIR names a
// folder.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "app/ui/ModulosDoPrograma.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "accounts/ui/TContasFrame.h"
#include "accounts/TLancamentoData.h"
#include "app/App.InitMod.h"
#include "app/ui/App.Startup.h"
#include "app/TSettings.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "kit/GridView.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using kittest::Find;

namespace {

void clicar(QWidget *d, const char *botao)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(botao)), Qt::LeftButton);
}

void digitar(QLineEdit *e, const QString &texto)
{
    e->clear();
    QTest::keyClicks(e, texto);
}

// Opens the tree's list and picks the item of that name with the keyboard.
void escolherNaLista(TkxDBExtLookupComboBox *c, const QString &nome)
{
    c->setFocus();
    c->showPopup();
    QAbstractItemView *lista = c->view();
    for (int r = 0; r < c->model()->rowCount(); ++r)
        if (c->model()->index(r, c->modelColumn()).data().toString().trimmed() == nome)
            lista->setCurrentIndex(c->model()->index(r, c->modelColumn()));
    QVERIFY(lista->currentIndex().data().toString().trimmed() == nome);
    QTest::keyClick(lista, Qt::Key_Return);
}

QVariant valor(const QString &sql, const QVariantMap &p = {})
{
    return fb::queryValue(Connection->Database(), Connection->Transaction(), sql, p);
}

} // namespace

class tst_ContasNovoUsuario : public QObject
{
    Q_OBJECT

private slots:
    void primeiroCaminho();
};

void tst_ContasNovoUsuario::primeiroCaminho()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    QTemporaryDir root;
    QVERIFY(programa::PrepararPastas(root));
    KitTestResponder user;
    QVERIFY(programa::Iniciar());
    auto *janela = qobject_cast<TTalvoroMainForm *>(MainForm());
    QVERIFY(janela);
    janela->resize(1366, 768);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela));

    // The accounts module from the side bar.
    TznButton *botao = janela->BotaoModulo(11);
    QVERIFY(botao && botao->isEnabled());
    QTest::mouseClick(botao, Qt::LeftButton);
    auto *contas = qobject_cast<TContasFrame *>(janela->Frame());
    QVERIFY(contas);
    QVERIFY(contas->isVisible());
    QCOMPARE(contas->lbNomeConta->text(), QStringLiteral("Carteira"));

    // "Criar Conta": the two steps of a new bank account with its opening balance.
    const int tipoBanco = valor("select first 1 ID from TIPOCONTA where SUB_TIPO = 1 order by ID").toInt();
    const QDate abertura = QDate::currentDate().addDays(-5);
    QVERIFY(kittest::DriveSequence([&] { contas->actCriarConta->trigger(); },
                          {[&](QWidget *d) {
                               auto *tipo = Find<QComboBox>(d, "cbTipoConta");
                               tipo->setCurrentIndex(tipo->findData(tipoBanco));
                               digitar(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Banco X"));
                               digitar(Find<QLineEdit>(d, "edtSaldo"), QStringLiteral("1.000,00"));
                               Find<QDateEdit>(d, "edtData")->setDate(abertura);
                               clicar(d, "btContinuar");
                           },
                           [&](QWidget *d) { clicar(d, "btSalvar"); }}));
    QCOMPARE(contas->lbNomeConta->text(), QStringLiteral("Banco X"));
    QCOMPARE(contas->lbSaldo->text(), QStringLiteral("1.000,00"));

    // An expense of 150,00 in the transaction editor.
    QVERIFY(kittest::DriveModal([&] { contas->actDespesa->trigger(); },
                                [&](QWidget *d) {
                                    QCOMPARE(d->objectName(), QStringLiteral("LancamentoForm"));
                                    digitar(Find<QLineEdit>(d, "edtDescricao"), QStringLiteral("Supermercado"));
                                    digitar(Find<QLineEdit>(d, "edtData"),
                                            QDate::currentDate().addDays(-2).toString(QStringLiteral("dd/MM/yyyy")));
                                    digitar(Find<QLineEdit>(d, "cedValor"), QStringLiteral("150,00"));
                                    escolherNaLista(Find<TkxDBExtLookupComboBox>(d, "lkpPlanoConta"),
                                                    QStringLiteral("Supermercado"));
                                    clicar(d, "btnSalvar");
                                }));
    QCOMPARE(contas->lbSaldo->text(), QStringLiteral("850,00"));
    // The new file's chart had the category ready.
    QCOMPARE(valor("select p.PLANCONTA || ':' || c.PLANCONTA from LANCAMENTOS l join PLAN_CONTA c on c.ID = l.PLANCONTA_ID "
                   "join PLAN_CONTA p on p.ID = c.PLANCONTA_ID where l.DESCRICAO = 'Supermercado'")
                 .toString(),
             QStringLiteral("Alimentação:Supermercado"));

    // A transfer of 200,00 to the wallet in the transfer editor.
    QVERIFY(contas->actTransferencia->isEnabled());
    const int carteira = valor("select ID from CONTA where NOME = 'Carteira'").toInt();
    QVERIFY(kittest::DriveModal([&] { contas->actTransferencia->trigger(); },
                                [&](QWidget *d) {
                                    QCOMPARE(d->objectName(), QStringLiteral("TransferenciaDetalheForm"));
                                    QCOMPARE(Find<QComboBox>(d, "lkpContaDe")->currentText(), QStringLiteral("Banco X"));
                                    auto *para = Find<QComboBox>(d, "lkpContaPara");
                                    para->setCurrentIndex(para->findData(carteira));
                                    digitar(Find<QLineEdit>(d, "edtDescricao"), QStringLiteral("Saque"));
                                    digitar(Find<QLineEdit>(d, "edtData"),
                                            QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
                                    digitar(Find<QLineEdit>(d, "cedValor"), QStringLiteral("200,00"));
                                    clicar(d, "btnSalvar");
                                }));

    // The account list and the summary bar: 1.000,00 - 150,00 - 200,00.
    const TDataSet &lista = *ContaData->qrListConta;
    QCOMPARE(lista.fieldByName("NOME").asString(), QStringLiteral("Banco X"));
    QCOMPARE(lista.fieldByName("Saldo").asMoney(), Money::fromInt(650));
    QCOMPARE(contas->lbSaldo->text(), QStringLiteral("650,00"));
    QCOMPARE(contas->SaldoContas(), Money::fromInt(850));  // with the wallet's 200,00
    QCOMPARE(contas->lbSaldoTotal->text(), QStringLiteral("850,00"));

    // The statement with its running balance.
    kit::GridView *g = contas->tbvListLancamentos;
    QStringList descricoes, saldos;
    for (int r : g->RecordIndexes()) {
        descricoes << g->Value(r, "DESCRICAO").toString();
        saldos << Money::fromDouble(g->Value(r, "Saldo").toDouble()).toDisplay();
    }
    QCOMPARE(descricoes, (QStringList{"(Saldo Inicial)", "Supermercado", "Saque"}));
    QCOMPARE(saldos, (QStringList{"1.000,00", "850,00", "650,00"}));
    QCOMPARE(contas->lbItens->text(), QStringLiteral("3 itens"));

    const QString pasta = qEnvironmentVariable("TALVORO_SHOT_DIR");
    if (!pasta.isEmpty()) {
        QApplication::processEvents();
        QVERIFY(janela->grab().save(QDir(pasta).filePath(QStringLiteral("contas-novo-usuario.png"))));
    }

    // The wallet received the transfer.
    for (int r : contas->tbvListConta->RecordIndexes())
        if (contas->tbvListConta->Value(r, "NOME").toString() == QStringLiteral("Carteira"))
            contas->tbvListConta->SetFocusedRecordIndex(r);
    QCOMPARE(contas->lbNomeConta->text(), QStringLiteral("Carteira"));
    QCOMPARE(g->Value(g->RecordIndexes().value(0), "FavorecidoText").toString(), QStringLiteral("< de: Banco X"));
    QCOMPARE(contas->lbSaldo->text(), QStringLiteral("200,00"));
    QCOMPARE(user.Requests().size(), 0);

    // "Novo item" > "Transferência" opens the editor with no account; cancelled, nothing changes.
    QAction *novaTransferencia = janela->pmnCriar->findChild<QAction *>("mnTransferencia");
    QVERIFY(novaTransferencia->isEnabled());
    QVERIFY(kittest::DriveModal([&] { novaTransferencia->trigger(); },
                                [&](QWidget *d) {
                                    QCOMPARE(d->objectName(), QStringLiteral("TransferenciaDetalheForm"));
                                    QCOMPARE(Find<QComboBox>(d, "lkpContaDe")->currentIndex(), -1);
                                    QCOMPARE(Find<QComboBox>(d, "lkpContaPara")->currentIndex(), -1);
                                    clicar(d, "btnCancelar");
                                }));
    QCOMPARE(valor("select count(*) from LANCAMENTOS").toInt(), 3);
    QCOMPARE(user.Requests().size(), 0);

    programa::Encerrar();
}

QTEST_MAIN(tst_ContasNovoUsuario)
#include "tst_ContasNovoUsuario.moc"
