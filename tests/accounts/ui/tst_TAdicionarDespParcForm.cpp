// The installment expense through the dialog the screen tier installs, offscreen, on a real
// data file: the values the dialog works out, the purchase written as one installment per
// invoice, the invoice that follows the date by the account's own mode, and the refusals.
#include "DadosLancamento.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/ui/TAdicionarDespParcForm.h"
#include "kit/TznButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Types as a user would: the old text is selected so that the new one replaces it, and the Tab at
// the end moves the focus out of the edit. The checks after a call read the dataset at once, so
// the value must have been taken by then.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

QSpinBox *parcelas(QWidget *d) { return Find<QSpinBox>(d, QStringLiteral("cedNoParcelas")); }

} // namespace

// A test opens the dialog through novaDespesa, checks it from inside the driving lambda while it
// is open, and then checks the returned id and the rows in the file. The data module and the queue
// of answers are made anew for each run, so one test leaves nothing to the next.
class tst_TAdicionarDespParcForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valores();
    void compraEmTresParcelas();
    void faturaSegueAData_data();
    void faturaSegueAData();
    void recusas_data();
    void recusas();

private:
    // Returns what NovaDespesaParcelada gives: a positive id when saved, -1 when cancelled. The
    // extra value -2 means that DriveModal returned false, so a dialog that was not driven is not
    // mistaken for a cancelled one.
    int novaDespesa(int conta, int fatura, const std::function<void(QWidget *)> &drive);
    // Reads the module's dataset, not the edit on screen, so a check on it shows that the value
    // got past the control. A value of 500 comes back as "500,00".
    QString valor(const char *campo) { return d->lanc->mtbDespesa.fieldByName(QString::fromLatin1(campo)).asMoney().toString(2); }

    std::unique_ptr<DadosLancamento> d;
    std::unique_ptr<KitTestResponder> user;
};

void tst_TAdicionarDespParcForm::init()
{
    d = std::make_unique<DadosLancamento>();
    user = std::make_unique<KitTestResponder>();
    // Turns off the question about a missing payee, which the last row of recusas gets by setting
    // CONF_CLIENTE back to 1. The view query is then closed and opened, since an open one would
    // keep the values fetched before the update.
    d->exec(QStringLiteral("update CONFIG set CONF_CLIENTE = 0, CONF_PLANCONTA = 0"));
    d->config->qrViewConfig.close();
    d->config->qrViewConfig.open();
}

void tst_TAdicionarDespParcForm::cleanup()
{
    // An answer still queued means that a message the test counted on was not shown.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

int tst_TAdicionarDespParcForm::novaDespesa(int conta, int fatura, const std::function<void(QWidget *)> &drive)
{
    int id = 0;
    if (!DriveModal([&] { id = d->lanc->NovaDespesaParcelada(conta, fatura); }, drive))
        return -2;
    return id;
}

// The total divided in whole cents, or the installment times the number, by the value edit
// the user entered last.
void tst_TAdicionarDespParcForm::valores()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, QDate(2023, 2, 10));
    const int id = novaDespesa(cartao, fat, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Despesa Parcelada"));
        QCOMPARE(parcelas(dlg)->minimum(), 2);
        QCOMPARE(parcelas(dlg)->maximum(), 100);
        QCOMPARE(parcelas(dlg)->value(), 2);
        // The dot separates thousands, so 1.000 is one thousand and 1000 / 2 = 500,00. While the
        // total is the value entered last, a new number of installments recalculates the
        // installment: 1000 / 4 = 250,00, then 1000 / 5 = 200,00.
        digitar(edit(dlg, QStringLiteral("cedValorTotal")), QStringLiteral("1.000"));
        QCOMPARE(valor("ValorParcela"), QStringLiteral("500,00"));
        parcelas(dlg)->setValue(4);
        QCOMPARE(valor("ValorParcela"), QStringLiteral("250,00"));
        parcelas(dlg)->setValue(5);
        QCOMPARE(valor("ValorParcela"), QStringLiteral("200,00"));
        QCOMPARE(edit(dlg, QStringLiteral("cedValorParcela"))->text(), QStringLiteral("200,00"));
        // Now the installment was entered last, so it stays and the total follows: 120 x 5 =
        // 600,00, then 120 x 6 = 720,00.
        digitar(edit(dlg, QStringLiteral("cedValorParcela")), QStringLiteral("120"));
        QCOMPARE(valor("ValorTotal"), QStringLiteral("600,00"));
        parcelas(dlg)->setValue(6);
        QCOMPARE(valor("ValorTotal"), QStringLiteral("720,00"));
        QCOMPARE(edit(dlg, QStringLiteral("cedValorTotal"))->text(), QStringLiteral("720,00"));
        // The total leads again. 100 / 3 is cut to whole cents, 33,33; the cent left over shows up
        // only in the saved rows, as compraEmTresParcelas checks.
        digitar(edit(dlg, QStringLiteral("cedValorTotal")), QStringLiteral("100"));
        parcelas(dlg)->setValue(3);
        QCOMPARE(valor("ValorParcela"), QStringLiteral("33,33"));
        clicar(dlg, QStringLiteral("btnCancelar"));
    });
    QCOMPARE(id, -1);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

void tst_TAdicionarDespParcForm::compraEmTresParcelas()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    // With two accounts on file, the hidden account row cannot be put down to there being only one
    // to choose.
    d->conta(QStringLiteral("Banco"));
    const int fev = d->fatura(cartao, QDate(2023, 2, 10));
    const int id = novaDespesa(cartao, fev, [&](QWidget *dlg) {
        // The account comes from the screen: its row stays hidden, the card's invoices show.
        QVERIFY(!Find<QComboBox>(dlg, QStringLiteral("lkpConta"))->isVisible());
        auto *faturas = Find<QComboBox>(dlg, QStringLiteral("lkpFatura"));
        QVERIFY(faturas->isVisible());
        QCOMPARE(faturas->currentData().toInt(), fev);
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpCCusto"))->isVisible());
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Geladeira"));
        digitar(edit(dlg, QStringLiteral("edtData")), QStringLiteral("31/01/2023"));
        // An account that associates no invoice keeps the one chosen.
        QCOMPARE(faturas->currentData().toInt(), fev);
        digitar(edit(dlg, QStringLiteral("cedValorTotal")), QStringLiteral("100"));
        parcelas(dlg)->setValue(3);
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select l.ID, l.DATA, l.NUMERO, l.VALOR, l.ORIGEM_ID, l.TIPO_ORIGEM, l.COMPETENCIA, l.DESCRICAO,"
        " f.VENCIMENTO, l.OBSERVACOES from LANCAMENTOS l join FATURA_CONTA f on f.ID = l.FATURA_ID order by l.DATA"));
    QCOMPARE(r.size(), 3);
    // The third date is 28 March, not 31 March: the day shortened by February carries on to the
    // next month.
    const QList<QDate> datas{QDate(2023, 1, 31), QDate(2023, 2, 28), QDate(2023, 3, 28)};
    // Three times 33.33 is 99.99, and the last installment takes the missing cent so that the sum
    // is 100.
    const QList<double> valores{33.33, 33.33, 33.34};
    const QList<QDate> vencs{QDate(2023, 2, 10), QDate(2023, 3, 10), QDate(2023, 4, 10)};
    // mid(1) drops the row's own ID, which the test cannot know beforehand. ORIGEM_ID is the ID of
    // the first installment in all three rows, the first included, and COMPETENCIA stays at the
    // purchase date while DATA and the invoice move on month by month.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(r[i].mid(1), (QVariantList{datas[i], QStringLiteral("%1/3").arg(i + 1), valores[i], r[0][0], 6,
                                            QDate(2023, 1, 31), QStringLiteral("Geladeira"), vencs[i],
                                            QStringLiteral("Data despesa: 31/01/2023")}));
    // The two invoices that were missing were made with the purchase.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from FATURA_CONTA")).toInt(), 3);
}

void tst_TAdicionarDespParcForm::faturaSegueAData_data()
{
    QTest::addColumn<int>("modo");
    QTest::addRow("fatura aberta") << 1;
    QTest::addRow("qualquer fatura") << 2;
}

// Only an account that keeps to the open invoice takes the invoice of the date; one that is
// missing is made when the user agrees, with the purchase.
void tst_TAdicionarDespParcForm::faturaSegueAData()
{
    QFETCH(int, modo);
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3, modo);
    const int jun = d->fatura(cartao, QDate(2024, 6, 10));
    const int id = novaDespesa(cartao, jun, [&](QWidget *dlg) {
        // For this card, 20 July falls in the invoice due on 10 August, which is not on file; only
        // the June one is.
        digitar(edit(dlg, QStringLiteral("edtData")), QStringLiteral("20/07/2024"));
        const int fatura = d->lanc->mtbDespesa.fieldByName(QStringLiteral("Fatura_Id")).asInteger();
        if (modo == 2) {
            QCOMPARE(fatura, jun);
        } else {
            QVERIFY(fatura != jun);
            QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpFatura"))->currentText(), QStringLiteral("ago/2024 (Nova)"));
            // Queued before Save is clicked, because the question comes up during that click and
            // must find its answer waiting.
            user->Yes(QStringLiteral("sugerida, não existe"));
        }
        digitar(edit(dlg, QStringLiteral("cedValorTotal")), QStringLiteral("50"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // Both installments of 25 follow from the first invoice: August and September in mode 1, June
    // and July in mode 2.
    const QDate primeiro = modo == 1 ? QDate(2024, 8, 10) : QDate(2024, 6, 10);
    QCOMPARE(d->rows(QStringLiteral("select f.VENCIMENTO, l.VALOR from LANCAMENTOS l"
                                    " join FATURA_CONTA f on f.ID = l.FATURA_ID order by l.DATA")),
             (QList<QVariantList>{{primeiro, 25.0}, {primeiro.addMonths(1), 25.0}}));
}

void tst_TAdicionarDespParcForm::recusas_data()
{
    QTest::addColumn<bool>("comConta");
    QTest::addColumn<bool>("comFatura");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("pedeFavorecido");
    QTest::addColumn<QString>("mensagem");
    // Object name of the control that must hold the focus after the refusal; an empty one skips
    // the check.
    QTest::addColumn<QString>("foco");
    QTest::addRow("sem conta") << false << false << "100" << 2 << false
                               << "Por favor, informe a Conta a qual pertence o lançamento." << "lkpConta";
    QTest::addRow("sem fatura") << true << false << "100" << 2 << false
                                << "Por favor, informe a Fatura a qual pertence o lançamento." << "lkpFatura";
    QTest::addRow("total zero") << true << true << "0" << 2 << false
                                << "O Valor Total não pode ser menor ou igual a 0." << "cedValorTotal";
    // The total itself passes, but 0,02 / 3 is less than one cent and is cut to 0,00, so it is the
    // installment that gets refused.
    QTest::addRow("parcela sem centavos") << true << true << "0,02" << 3 << false
                                          << "O Valor da Parcela não pode ser menor ou igual a 0."
                                          << "cedValorParcela";
    QTest::addRow("sem favorecido, não") << true << true << "100" << 2 << true
                                         << "Não foi informado um Favorecido. Continuar assim mesmo?" << "";
}

void tst_TAdicionarDespParcForm::recusas()
{
    QFETCH(bool, comConta);
    QFETCH(bool, comFatura);
    QFETCH(QString, total);
    QFETCH(int, n);
    QFETCH(bool, pedeFavorecido);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    if (pedeFavorecido) {
        d->exec(QStringLiteral("update CONFIG set CONF_CLIENTE = 1"));
        d->config->qrViewConfig.close();
        d->config->qrViewConfig.open();
    }
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    d->conta(QStringLiteral("Banco"));
    const int fat = d->fatura(cartao, QDate(2024, 6, 10));
    // -1 stands for no account or no invoice given by the screen.
    const int id = novaDespesa(comConta ? cartao : -1, comFatura ? fat : -1, [&](QWidget *dlg) {
        if (!comConta) {
            auto *contas = Find<QComboBox>(dlg, QStringLiteral("lkpConta"));
            QVERIFY(contas->isVisible());
            // Without an account the dialog drops the list down by itself, a little after it is
            // shown, hence the retry. An open popup takes mouse and keyboard input, so it is
            // closed before the other controls are used.
            QTRY_VERIFY(contas->view()->isVisible());
            contas->hidePopup();
        }
        digitar(edit(dlg, QStringLiteral("cedValorTotal")), total);
        parcelas(dlg)->setValue(n);
        if (pedeFavorecido)
            user->No(mensagem);
        else
            user->Ok(mensagem);
        clicar(dlg, QStringLiteral("btnSalvar"));
        QVERIFY(dlg->isVisible());
        // The focus may arrive only after the events still queued have run, so the comparison is
        // retried; the null check covers the moments when no control has it.
        if (!foco.isEmpty())
            QTRY_COMPARE(dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString(), foco);
        clicar(dlg, QStringLiteral("btnCancelar"));
    });
    QCOMPARE(id, -1);
    // Exactly one message: the first check that fails ends the attempt, and the later ones stay
    // silent.
    QCOMPARE(user->Texts().size(), 1);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

QTEST_MAIN(tst_TAdicionarDespParcForm)
#include "tst_TAdicionarDespParcForm.moc"
