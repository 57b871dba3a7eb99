/*
 * Works the program's password dialogs as a user would: the login prompt, the form that sets or
 * changes a password, the form that reads one, and the switch that turns access protection on and
 * off. In the dialog cases, the first lambda given to kittest::DriveModal makes the call that
 * opens the dialog and the second fills it in, so results are checked after the dialog has closed.
 * Questions and messages raised meanwhile are answered from a KitTestResponder queue filled
 * beforehand. The cases share one ConfigTestFile, reset before each of them, and create their own
 * TConfigData where they need one.
 */
#include "ConfigTestFile.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "app/TConfigData.h"
#include "app/ui/TLoginSenhaForm.h"
#include "app/ui/TSenhaForm.h"
#include "app/ui/TVerSenhaForm.h"
#include "app/znEncryption.h"
#include "kit/TznButton.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTest>

using kittest::Find;

namespace {

// Types through key events, so the line edit treats the text as user input and not as a value set
// by code.
void digitar(QWidget *d, const char *edit, const QString &texto)
{
    auto *e = Find<QLineEdit>(d, QString::fromLatin1(edit));
    // A refused attempt can leave its text in the field; without this the next keys would be added
    // to it.
    e->clear();
    QTest::keyClicks(e, texto);
}

// Uses the button's own click() and not a mouse event, so its position on the screen does not
// matter.
void clicar(QWidget *d, const char *botao)
{
    Find<TznButton>(d, QString::fromLatin1(botao))->click();
}

// A failed check leaves the prompt open, and leaving it asks a question nobody answers:
// close it past that question so the test ends.
auto fecharSeFalhou(QWidget *d)
{
    // The guard runs on every way out of the driver lambda, including the early return a failed
    // QVERIFY or QCOMPARE makes. Callers must keep it in a named variable, because a discarded
    // guard would run at once.
    return qScopeGuard([d] {
        if (QTest::currentTestFailed())
            if (auto *dialog = qobject_cast<QDialog *>(d))
                dialog->QDialog::done(QDialog::Rejected);
    });
}

} // namespace

class tst_TLoginSenhaForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<ConfigTestFile> m_file;
    // Created by the case and not in init(), so that the case can first put the settings it needs
    // into CONFIG.
    std::unique_ptr<TConfigData> m_cfg;

    // Puts the file in the protected state directly by SQL, without going through the dialogs
    // under test.
    void protegerCom(const QString &senha)
    {
        // CHAVE_ACESSO receives the MD5 hex digest, not the password itself. The update has no
        // where clause, so it applies to every row of CONFIG.
        m_file->exec(QStringLiteral("update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = :k"),
                     {{QStringLiteral("k"), MD5Hex(senha)}});
        // Created after the update, so the object cannot have picked up the unprotected settings.
        m_cfg = std::make_unique<TConfigData>();
    }

private slots:
    void initTestCase() { m_file = std::make_unique<ConfigTestFile>(); }
    // Undoes the protection an earlier case stored; acessoLivreNaoPergunta and
    // protecaoLigadaEDesligada depend on starting unprotected.
    void init() { m_file->reset(); }
    // QtTest calls this after a failed case too, so the configuration object is gone before the
    // next reset of the file.
    void cleanup() { m_cfg.reset(); }
    void cleanupTestCase() { m_file.reset(); }

    void acessoLivreNaoPergunta();
    void senhaCerta();
    void senhaErradaEVazia();
    void sairPerguntaAntesDeEncerrar();
    void fecharAJanelaTambemPergunta();
    void novaSenha_data();
    void novaSenha();
    void alterarSenhaConfereAAtual();
    void lerSenhaExigeTexto();
    void protecaoLigadaEDesligada();
};

// There is no DriveModal here on purpose: with free access ExecuteLogin has to return true without
// opening a prompt, and nobody would answer one.
void tst_TLoginSenhaForm::acessoLivreNaoPergunta()
{
    m_cfg = std::make_unique<TConfigData>();
    KitTestResponder user;
    QVERIFY(m_cfg->ExecuteLogin());
    QCOMPARE(user.Requests().size(), 0);
}

void tst_TLoginSenhaForm::senhaCerta()
{
    protegerCom(QStringLiteral("Segredo1"));
    bool ok = false;
    QVERIFY(kittest::DriveModal([&] { ok = m_cfg->ExecuteLogin(); }, [](QWidget *d) {
        const auto guarda = fecharSeFalhou(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Senha | Talvoro Quarelo Plus 5.0"));
        auto *edt = Find<QLineEdit>(d, QStringLiteral("edtSenha"));
        QCOMPARE(edt->echoMode(), QLineEdit::Password);
        QCOMPARE(edt->maxLength(), 20);
        QVERIFY(!Find<QLabel>(d, QStringLiteral("lbErro"))->isVisible());
        QTest::keyClicks(edt, QStringLiteral("Segredo1"));
        // Accepts with Enter, where the next case uses the button, so both ways in are covered.
        QTest::keyClick(edt, Qt::Key_Return);
    }));
    QVERIFY(ok);
}

// Makes three attempts in one prompt: empty, wrong letter case, then right. The two refusals must
// keep the dialog open and report in lbErro, not in a message box, which is why the responder ends
// with no requests.
void tst_TLoginSenhaForm::senhaErradaEVazia()
{
    protegerCom(QStringLiteral("Segredo1"));
    KitTestResponder user;
    bool ok = false;
    QVERIFY(kittest::DriveModal([&] { ok = m_cfg->ExecuteLogin(); }, [](QWidget *d) {
        const auto guarda = fecharSeFalhou(d);
        auto *erro = Find<QLabel>(d, QStringLiteral("lbErro"));
        auto *edt = Find<QLineEdit>(d, QStringLiteral("edtSenha"));
        clicar(d, "btContinuar");
        QVERIFY(d->isVisible());
        QVERIFY(erro->isVisible());
        QCOMPARE(erro->text(), QStringLiteral("Por favor, entre com a senha."));

        // Letter case counts.
        digitar(d, "edtSenha", QStringLiteral("segredo1"));
        clicar(d, "btContinuar");
        QVERIFY(d->isVisible());
        QCOMPARE(erro->text(), QStringLiteral("A senha está incorreta!"));
        // After a wrong password the field must be empty and focused again, ready for the next
        // try.
        QCOMPARE(edt->text(), QString());
        // The dialog's focus widget: whether the window is active is up to the platform.
        QCOMPARE(d->focusWidget(), edt);

        digitar(d, "edtSenha", QStringLiteral("Segredo1"));
        clicar(d, "btContinuar");
    }));
    QVERIFY(ok);
    QCOMPARE(user.Requests().size(), 0);
}

void tst_TLoginSenhaForm::sairPerguntaAntesDeEncerrar()
{
    protegerCom(QStringLiteral("Segredo1"));
    KitTestResponder user;
    // The answers are used in order: No keeps the prompt open after the first btSair, and Yes lets
    // the second one end it.
    user.No(QStringLiteral("Tem certeza que deseja sair do Talvoro Quarelo Plus 5.0?"));
    user.Yes(QStringLiteral("Tem certeza que deseja sair do Talvoro Quarelo Plus 5.0?"));
    // Starts as true, so the false expected below can only come from ExecuteLogin.
    bool ok = true;
    QVERIFY(kittest::DriveModal([&] { ok = m_cfg->ExecuteLogin(); }, [](QWidget *d) {
        const auto guarda = fecharSeFalhou(d);
        clicar(d, "btSair");
        QVERIFY(d->isVisible());
        clicar(d, "btSair");
    }));
    QVERIFY(!ok);
    // Nothing left in the queue means the question was asked both times.
    QCOMPARE(user.Pending(), 0);
    // No is the default answer of the question.
    QCOMPARE(user.Requests().first().enterButton, kit::MessageButton::Close);
}

void tst_TLoginSenhaForm::fecharAJanelaTambemPergunta()
{
    protegerCom(QStringLiteral("Segredo1"));
    KitTestResponder user;
    user.Yes(QStringLiteral("Tem certeza que deseja sair"));
    bool ok = true;
    QVERIFY(kittest::DriveModal([&] { ok = m_cfg->ExecuteLogin(); }, [](QWidget *d) {
        // The password typed is the right one, so the false result shows that closing the window
        // never counts as accepting it.
        digitar(d, "edtSenha", QStringLiteral("Segredo1"));
        d->close();
    }));
    QVERIFY(!ok);
    QCOMPARE(user.Pending(), 0);
}

void tst_TLoginSenhaForm::novaSenha_data()
{
    QTest::addColumn<QString>("nova");
    QTest::addColumn<QString>("repetida");
    QTest::addColumn<QString>("mensagem");  // empty: accepted
    // The first two rows sit on either side of the minimum length: 3 characters are refused, 4 are
    // accepted.
    QTest::addRow("3 caracteres") << "abc" << "abc" << "A Nova senha deve ter ao menos 4 dígitos.";
    QTest::addRow("4 caracteres") << "abcd" << "abcd" << "";
    // Both texts have 5 characters and pass the length rule; they differ only in the case of the
    // last letter, so the comparison must be exact.
    QTest::addRow("repetida diferente") << "abcde" << "abcdE" << "A Nova senha não confere com a senha Repetida.";
}

void tst_TLoginSenhaForm::novaSenha()
{
    QFETCH(QString, nova);
    QFETCH(QString, repetida);
    QFETCH(QString, mensagem);
    KitTestResponder user;
    // Queued only for the rows that must be refused; Pending() below then proves the message did
    // appear.
    if (!mensagem.isEmpty())
        user.Ok(mensagem);
    QString senha;
    bool ok = false;
    // The check of the current password passed here rejects everything. The accepted row still
    // succeeds, so that check has no say when a first password is set.
    QVERIFY(kittest::DriveModal(
        [&] { ok = TSenhaForm::ReceberSenha(nullptr, false, senha, [](const QString &) { return false; }); },
        [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Senha"));
            QVERIFY(!Find<QWidget>(d, QStringLiteral("pnlSenhaAtual"))->isVisible());
            digitar(d, "edtNovaSenha", nova);
            digitar(d, "edtRepetirSenha", repetida);
            clicar(d, "btOK");
            if (!mensagem.isEmpty()) {
                QVERIFY(d->isVisible());
                // A refusal leaves the form open, so it has to be cancelled for ReceberSenha to
                // return.
                clicar(d, "btCancelar");
            }
        }));
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(ok, mensagem.isEmpty());
    // The output is written only on acceptance: "abcd" gives ok and senha "abcd", while "abc" ends
    // in a cancel and senha stays empty.
    QCOMPARE(senha, ok ? nova : QString());
}

void tst_TLoginSenhaForm::alterarSenhaConfereAAtual()
{
    KitTestResponder user;
    user.Ok(QStringLiteral("A Senha Atual não confere."));
    // Plays the part of the stored password. The comparison is exact, so "atual1" fails and
    // "Atual1" passes.
    auto confere = [](const QString &s) { return s == QStringLiteral("Atual1"); };
    QString senha;
    bool ok = false;
    QVERIFY(kittest::DriveModal([&] { ok = TSenhaForm::ReceberSenha(nullptr, true, senha, confere); },
                                [](QWidget *d) {
                                    QCOMPARE(d->windowTitle(), QStringLiteral("Alterar Senha"));
                                    QVERIFY(Find<QWidget>(d, QStringLiteral("pnlSenhaAtual"))->isVisible());
                                    digitar(d, "edtSenhaAtual", QStringLiteral("atual1"));
                                    digitar(d, "edtNovaSenha", QStringLiteral("Nova2"));
                                    digitar(d, "edtRepetirSenha", QStringLiteral("Nova2"));
                                    clicar(d, "btOK");
                                    QVERIFY(d->isVisible());
                                    // Only the current password is typed again. The result "Nova2"
                                    // therefore also shows that a refusal keeps the two new
                                    // password fields.
                                    digitar(d, "edtSenhaAtual", QStringLiteral("Atual1"));
                                    clicar(d, "btOK");
                                }));
    QVERIFY(ok);
    QCOMPARE(senha, QStringLiteral("Nova2"));
    QCOMPARE(user.Pending(), 0);
}

// An empty text is refused in the form's own label, so no responder is needed here.
void tst_TLoginSenhaForm::lerSenhaExigeTexto()
{
    QString senha;
    bool ok = false;
    QVERIFY(kittest::DriveModal([&] { ok = TVerSenhaForm::LerSenha(senha); }, [](QWidget *d) {
        clicar(d, "btOK");
        QVERIFY(d->isVisible());
        QCOMPARE(Find<QLabel>(d, QStringLiteral("lbErro"))->text(), QStringLiteral("É preciso informar uma senha."));
        digitar(d, "edtSenha", QStringLiteral("qualquer"));
        clicar(d, "btOK");
    }));
    QVERIFY(ok);
    QCOMPARE(senha, QStringLiteral("qualquer"));
}

// The settings dialog's protection box: nothing reaches the file until the dialog saves.
void tst_TLoginSenhaForm::protecaoLigadaEDesligada()
{
    m_cfg = std::make_unique<TConfigData>();
    TConfigData &cfg = *m_cfg;
    // Reads the value held in the qrConfig dataset, which may not be saved yet; m_file->value
    // reads what the file really holds. The case compares the two.
    auto pendente = [&](const char *campo) { return cfg.qrConfig.fieldByName(QString::fromLatin1(campo)).value(); };
    bool marcado = true;

    // Checked without a key: a new password is asked; cancelled, the box is unchecked.
    QVERIFY(kittest::DriveModal([&] { marcado = cfg.MudarProtecaoAcesso(nullptr, true); },
                                [](QWidget *d) { clicar(d, "btCancelar"); }));
    QVERIFY(!marcado);
    QCOMPARE(pendente("TIPO_ACESSO").toInt(), 0);
    QVERIFY(pendente("CHAVE_ACESSO").isNull());

    QVERIFY(kittest::DriveModal([&] { marcado = cfg.MudarProtecaoAcesso(nullptr, true); }, [](QWidget *d) {
        digitar(d, "edtNovaSenha", QStringLiteral("abcd"));
        digitar(d, "edtRepetirSenha", QStringLiteral("abcd"));
        clicar(d, "btOK");
    }));
    // The value returned is the state the check box should take, not whether the operation worked.
    QVERIFY(marcado);
    QCOMPARE(pendente("TIPO_ACESSO").toInt(), 1);
    QCOMPARE(pendente("CHAVE_ACESSO").toString(), MD5Hex(QStringLiteral("abcd")));
    // The record's edit has to be posted before GravarConfig, so that the save includes it.
    cfg.qrConfig.post();
    cfg.GravarConfig();
    QCOMPARE(m_file->value(QStringLiteral("select TIPO_ACESSO from CONFIG")).toInt(), 1);

    // Unchecked: the current password is asked; a wrong one keeps the box checked.
    KitTestResponder user;
    user.Ok(QStringLiteral("Senha incorreta."));
    QVERIFY(kittest::DriveModal([&] { marcado = cfg.MudarProtecaoAcesso(nullptr, false); }, [](QWidget *d) {
        // Differs from the stored "abcd" only in letter case, and must be refused.
        digitar(d, "edtSenha", QStringLiteral("ABCD"));
        clicar(d, "btOK");
    }));
    // True here means the box stays checked: the protection was not removed.
    QVERIFY(marcado);
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(pendente("CHAVE_ACESSO").toString(), MD5Hex(QStringLiteral("abcd")));

    QVERIFY(kittest::DriveModal([&] { marcado = cfg.MudarProtecaoAcesso(nullptr, false); }, [](QWidget *d) {
        digitar(d, "edtSenha", QStringLiteral("abcd"));
        clicar(d, "btOK");
    }));
    QVERIFY(!marcado);
    QVERIFY(pendente("CHAVE_ACESSO").isNull());
    QCOMPARE(pendente("TIPO_ACESSO").toInt(), 0);

    // The settings dialog cancelled: the stored protection is as it was.
    cfg.qrConfig.cancel();
    // cancel() drops the edit of the current record and cancelUpdates() the changes held back from
    // the file, so neither can be saved later.
    cfg.qrConfig.cancelUpdates();
    cfg.qrConfig.close();
    QCOMPARE(m_file->value(QStringLiteral("select TIPO_ACESSO from CONFIG")).toInt(), 1);
    QCOMPARE(m_file->value(QStringLiteral("select CHAVE_ACESSO from CONFIG")).toString(), MD5Hex(QStringLiteral("abcd")));
    // The password must still match with qrConfig closed and the removal abandoned.
    QVERIFY(cfg.SenhaConfere(QStringLiteral("abcd")));
}

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_TLoginSenhaForm)
#include "tst_TLoginSenhaForm.moc"
