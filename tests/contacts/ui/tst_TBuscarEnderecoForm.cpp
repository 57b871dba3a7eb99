// "Buscar Endereço" and the searches behind the address forms' search box, offscreen
// against a local CEP service on a real data file: the dialog's checks, its not-found
// label, one and three results with "Selecionar" and "< Voltar", a failing service; by
// address without the dialog (one row taken silently, several to choose, none, a failure,
// no company city); by CEP (found, unknown, malformed, broken, silent, server stopped).

#include "CepFixture.h"
#include "ClientesFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/TCategoriaAux.h"
#include "contacts/TEmpresaData.h"
#include "contacts/ui/TBuscarEnderecoForm.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QtTest>

using kittest::Find;

namespace {

// The object name is looked up below the given widget, so the same call works for any button of
// the open dialog.
void clicar(QWidget *d, const char *nome)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(nome)), Qt::LeftButton);
}

// Empties the edit first, since typed keys are added to what is already there. The text then
// arrives key by key, as a user would enter it.
void digitar(QWidget *d, const char *nome, const QString &texto)
{
    auto *e = Find<QLineEdit>(d, QString::fromLatin1(nome));
    e->clear();
    QTest::keyClicks(e, texto);
}

// Gives the object name of the page shown, so a failed comparison names the page instead of
// printing a pointer.
QString pagina(QWidget *d) { return Find<QStackedWidget>(d, QStringLiteral("pcPaginas"))->currentWidget()->objectName(); }

} // namespace

// Each slot, and each data row of porCep(), gets its own data file, local service and responder,
// so request counts and logs start from zero.
class tst_TBuscarEnderecoForm : public QObject
{
    Q_OBJECT

private:
    clientes::Fixture d;
    std::unique_ptr<TCategoriaAux> m_aux;
    std::unique_ptr<TEmpresaData> m_empresa;
    std::unique_ptr<cep::Servico> m_cep;
    // Answers the messages a search raises. Messages are registered before the step that causes
    // them.
    std::unique_ptr<KitTestResponder> m_user;

    // Writes the city straight into the table and then refreshes the view, so that m_empresa works
    // with the new value. A null variant leaves the company without a city, which
    // semCidadeDaEmpresa() uses.
    void cidadeDaEmpresa(const QVariant &aCidade)
    {
        d.exec(QStringLiteral("update EMPRESA set CIDADE_ID = :c"), {{QStringLiteral("c"), aCidade}});
        m_empresa->UpdateQRView();
    }

private Q_SLOTS:
    void init()
    {
        // Skipping here leaves the pointers empty, and that is why cleanup() tests m_user before
        // using it.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(d.abrir());
        m_aux = std::make_unique<TCategoriaAux>();
        m_empresa = std::make_unique<TEmpresaData>();
        // Must come after m_empresa is created, because the helper refreshes it.
        cidadeDaEmpresa(d.curitiba());
        m_cep = std::make_unique<cep::Servico>();
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // A registered message that never appeared is still pending here and fails the test, so
        // every expected message is also proved to have been shown.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        // Releases the objects in the reverse order of init() and closes the data file last.
        m_user.reset();
        m_cep.reset();
        m_empresa.reset();
        m_aux.reset();
        d.fechar();
    }

    // Confirms the starting point the other slots rely on: this city and state fill the dialog and
    // complete a search that gives neither.
    void empresa()
    {
        QCOMPARE(CidadeDaEmpresa(), QStringLiteral("Curitiba"));
        QCOMPARE(UFDaEmpresa(), QStringLiteral("PR"));
    }

    // The checks, the not-found label, one row, then three with "< Voltar" and "Selecionar".
    void dialogo()
    {
        std::optional<TEnderecoCep> r;
        // The result is assigned only when the dialog ends, so it is checked after DriveModal
        // returns and not inside the callback.
        const bool ok = kittest::DriveModal([&] { r = TBuscarEnderecoForm::BuscarCepPorEndereco(); }, [&](QWidget *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Buscar Endereço"));
            QCOMPARE(pagina(w), QStringLiteral("tsBusca"));
            QCOMPARE(Find<QLineEdit>(w, "edtCidade")->text(), QStringLiteral("Curitiba"));
            QCOMPARE(Find<QLineEdit>(w, "edtUF")->text(), QStringLiteral("PR"));
            QCOMPARE(Find<QLineEdit>(w, "edtLogradouro")->placeholderText(), QStringLiteral("Logradouro"));
            QVERIFY(!Find<TznButton>(w, "btVoltar")->isVisible());
            QVERIFY(!Find<TznButton>(w, "btSelecionar")->isEnabled());

            // The checks run in the order street, city, state and stop at the first gap, so each
            // step fills the previous field to reach the next message. The focus then goes to the
            // field that is missing.
            m_user->Ok(QStringLiteral("Informe o logradouro para pesquisar"));
            clicar(w, "btPesquisar");
            QCOMPARE(w->focusWidget(), Find<QWidget>(w, "edtLogradouro"));
            digitar(w, "edtLogradouro", QStringLiteral("Rua XV"));
            // A city made only of spaces counts as missing.
            digitar(w, "edtCidade", QStringLiteral("   "));
            m_user->Ok(QStringLiteral("Informe a cidade para pesquisar"));
            clicar(w, "btPesquisar");
            QCOMPARE(w->focusWidget(), Find<QWidget>(w, "edtCidade"));
            digitar(w, "edtCidade", QStringLiteral("Curitiba"));
            Find<QLineEdit>(w, "edtUF")->clear();
            m_user->Ok(QStringLiteral("Informe a UF para pesquisar"));
            clicar(w, "btPesquisar");
            QCOMPARE(w->focusWidget(), Find<QWidget>(w, "edtUF"));
            digitar(w, "edtUF", QStringLiteral("PR"));
            // The three refused searches must not have reached the service.
            QCOMPARE(m_cep->Servidor->Requests, 0);

            // In the open dialog an empty result shows the label and stays on the search page. No
            // message is registered for it, unlike the search without a dialog.
            digitar(w, "edtLogradouro", QStringLiteral("Rua Nenhuma"));
            clicar(w, "btPesquisar");
            QVERIFY(Find<QLabel>(w, "lblNaoEncontrado")->isVisible());
            QCOMPARE(Find<QLabel>(w, "lblNaoEncontrado")->text(), QStringLiteral("Endereço não encontrado!"));
            QCOMPARE(pagina(w), QStringLiteral("tsBusca"));

            // Enter in an edit searches.
            digitar(w, "edtLogradouro", QStringLiteral("Rua XV"));
            QTest::keyClick(Find<QLineEdit>(w, "edtLogradouro"), Qt::Key_Return);
            QVERIFY(!Find<QLabel>(w, "lblNaoEncontrado")->isVisible());
            // Even a single result is listed here and waits for the user, while
            // porEnderecoSemDialogo() takes it at once.
            QCOMPARE(pagina(w), QStringLiteral("tsResultado"));
            QCOMPARE(Find<QLabel>(w, "lblContagem")->text(), QStringLiteral("1 Endereço Encontrado"));
            QVERIFY(Find<TznButton>(w, "btVoltar")->isVisible());
            QVERIFY(Find<TznButton>(w, "btSelecionar")->isEnabled());
            // The controls are back after the search.
            QVERIFY(!Find<QProgressBar>(w, "aiBusca")->isVisible());
            QVERIFY(Find<TznButton>(w, "btPesquisar")->isEnabled());

            // Going back hides the button itself and disables "Selecionar", so an old result
            // cannot be chosen from the search page.
            clicar(w, "btVoltar");
            QCOMPARE(pagina(w), QStringLiteral("tsBusca"));
            QVERIFY(!Find<TznButton>(w, "btVoltar")->isVisible());
            QVERIFY(!Find<TznButton>(w, "btSelecionar")->isEnabled());
            // The slash in the street checks the encoding of the request as well as giving three
            // rows.
            digitar(w, "edtLogradouro", QStringLiteral("Rua A/B"));
            clicar(w, "btPesquisar");
            QCOMPARE(Find<QLabel>(w, "lblContagem")->text(), QStringLiteral("3 Endereços Encontrados"));
            auto *grade = Find<kit::GridView>(w, "grdEnderecos");
            QCOMPARE(grade->RecordCount(), 3);
            QCOMPARE(grade->FocusedRecordIndex(), 0);
            QCOMPARE(grade->Value(2, QStringLiteral("Bairro")).toString(), QStringLiteral("Água Verde"));
            // Rows count from 0, so index 1 is the second address, whose CEP ends in 2.
            grade->SetFocusedRecordIndex(1);
            clicar(w, "btSelecionar");
        });
        QVERIFY(ok);
        QVERIFY(r);
        QCOMPARE(r->CEP, QStringLiteral("80000002"));
        QCOMPARE(r->Logradouro, QStringLiteral("Rua A/B"));
        QCOMPARE(r->Bairro, QStringLiteral("Batel"));
        QCOMPARE(r->CodIBGE, QStringLiteral("4106902"));
        // The street went as one encoded segment.
        QCOMPARE(m_cep->ultimoPedido(), QByteArray("/ws/PR/Curitiba/Rua%20A%2FB/json/"));
    }

    // A failing service says so and keeps the dialog and what was typed; cancelling gives nothing.
    void dialogoComFalha()
    {
        // Starts with a value on purpose: the final check then proves that cancelling returned
        // nothing, not merely that the variable was left untouched.
        std::optional<TEnderecoCep> r{TEnderecoCep{}};
        // Set before the loop so that the street that gets no reply fails after a short wait.
        m_cep->limiteCurto();
        const bool ok = kittest::DriveModal([&] { r = TBuscarEnderecoForm::BuscarCepPorEndereco(); }, [&](QWidget *w) {
            for (const char *rua : {"Rua Quebrada", "Rua Muda"}) {
                digitar(w, "edtLogradouro", QString::fromLatin1(rua));
                m_user->Ok(TBuscarEnderecoForm::MsgFalha);
                clicar(w, "btPesquisar");
                QCOMPARE(pagina(w), QStringLiteral("tsBusca"));
                // A failure must not look like an empty result, so the label stays hidden while
                // the message is shown. The typed street is kept for another try.
                QVERIFY(!Find<QLabel>(w, "lblNaoEncontrado")->isVisible());
                QCOMPARE(Find<QLineEdit>(w, "edtLogradouro")->text(), QString::fromLatin1(rua));
                QVERIFY(Find<QLineEdit>(w, "edtLogradouro")->isEnabled());
            }
            // The third failure has no server at all, and repeats the search with the street left
            // by the last pass of the loop.
            m_cep->parar();
            m_user->Ok(TBuscarEnderecoForm::MsgFalha);
            clicar(w, "btPesquisar");
            clicar(w, "btCancelar");
        });
        QVERIFY(ok);
        QVERIFY(!r);
    }

    void porEnderecoSemDialogo()
    {
        // One row: taken without showing anything (a message or a dialog would fail the test).
        std::optional<TEnderecoCep> r = TBuscarEnderecoForm::BuscarCepPorEndereco(
            QStringLiteral(" Rua XV "), QString(), QString());
        QVERIFY(r);
        QCOMPARE(r->CEP, QStringLiteral("80020000"));
        // The street was passed with spaces around it and the city and state empty. The request
        // shows the street trimmed and the company's city and state filled in.
        QCOMPARE(m_cep->ultimoPedido(), QByteArray("/ws/PR/Curitiba/Rua%20XV/json/"));
        QCOMPARE(m_user->Requests().size(), 0);

        // Without a dialog there is no label to show, so an empty result becomes a message and the
        // call returns nothing.
        m_user->Ok(TBuscarEnderecoForm::MsgNaoEncontrado);
        QVERIFY(!TBuscarEnderecoForm::BuscarCepPorEndereco(QStringLiteral("Rua Nenhuma"), QStringLiteral("Curitiba"),
                                                           QStringLiteral("PR")));
        m_user->Ok(TBuscarEnderecoForm::MsgFalha);
        QVERIFY(!TBuscarEnderecoForm::BuscarCepPorEndereco(QStringLiteral("Rua Quebrada"), QStringLiteral("Curitiba"),
                                                           QStringLiteral("PR")));
        // Shortened only now, for the one street in this slot that gets no reply.
        m_cep->limiteCurto();
        m_user->Ok(TBuscarEnderecoForm::MsgFalha);
        QVERIFY(!TBuscarEnderecoForm::BuscarCepPorEndereco(QStringLiteral("Rua Muda"), QStringLiteral("Curitiba"),
                                                           QStringLiteral("PR")));
    }

    // Several rows: the dialog on its results page, a double click choosing.
    void porEnderecoVariosResultados()
    {
        // The same variable serves both halves: after the first it holds an address, so the last
        // check shows that cancelling replaced it with nothing.
        std::optional<TEnderecoCep> r;
        const bool ok = kittest::DriveModal(
            [&] { r = TBuscarEnderecoForm::BuscarPelaCaixa(QStringLiteral("Rua A/B, Curitiba")); }, [&](QWidget *w) {
                // The dialog opens with the rows already loaded, yet still offers the way back to
                // the search page.
                QCOMPARE(pagina(w), QStringLiteral("tsResultado"));
                QCOMPARE(Find<QLabel>(w, "lblContagem")->text(), QStringLiteral("3 Endereços Encontrados"));
                QVERIFY(Find<TznButton>(w, "btVoltar")->isVisible());
                auto *grade = Find<kit::GridView>(w, "grdEnderecos");
                // The signal is emitted directly in place of a real double click. Index 2 is the
                // third row, whose CEP ends in 3.
                emit grade->RecordDoubleClicked(2);
            });
        QVERIFY(ok);
        QVERIFY(r);
        QCOMPARE(r->CEP, QStringLiteral("80000003"));

        const bool cancelado = kittest::DriveModal(
            [&] { r = TBuscarEnderecoForm::BuscarCepPorEndereco(QStringLiteral("Rua A/B"), QString(), QString()); },
            [&](QWidget *w) { clicar(w, "btCancelar"); });
        QVERIFY(cancelado);
        QVERIFY(!r);
    }

    // Without the company's city the dialog opens to ask for it, with the street typed.
    void semCidadeDaEmpresa()
    {
        // Clears the city that init() had set, before the search runs.
        cidadeDaEmpresa(QVariant());
        std::optional<TEnderecoCep> r;
        const bool ok = kittest::DriveModal([&] { r = TBuscarEnderecoForm::BuscarPelaCaixa(QStringLiteral("Rua XV")); },
                                            [&](QWidget *w) {
                                                QCOMPARE(pagina(w), QStringLiteral("tsBusca"));
                                                QCOMPARE(Find<QLineEdit>(w, "edtLogradouro")->text(),
                                                         QStringLiteral("Rua XV"));
                                                QVERIFY(Find<QLineEdit>(w, "edtCidade")->text().isEmpty());
                                                // The focus waits on the city because the street is
                                                // already filled in.
                                                QCOMPARE(w->focusWidget(), Find<QWidget>(w, "edtCidade"));
                                                digitar(w, "edtCidade", QStringLiteral("Curitiba"));
                                                digitar(w, "edtUF", QStringLiteral("PR"));
                                                clicar(w, "btPesquisar");
                                                // No row is picked first: the single result is
                                                // already the focused one.
                                                clicar(w, "btSelecionar");
                                            });
        QVERIFY(ok);
        QVERIFY(r);
        QCOMPARE(r->CEP, QStringLiteral("80020000"));
        // Opening the dialog without a city must not have sent a request, so the log holds just
        // the search made in it.
        QCOMPARE(m_cep->Servidor->Log.size(), 1);
    }

    // Each row is run by porCep() with its own init() and cleanup(). The last row uses the same
    // CEP as the first, without the hyphen, so its failure comes from the stopped server and not
    // from the number.
    void porCep_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");  // empty: found
        QTest::addRow("encontrado") << QStringLiteral("80020-000") << QString();
        QTest::addRow("desconhecido") << QStringLiteral("99999999") << TBuscarEnderecoForm::MsgNaoEncontrado;
        QTest::addRow("malformado") << QStringLiteral("12345") << TBuscarEnderecoForm::MsgFalha;
        QTest::addRow("JSON quebrado") << QStringLiteral("11111111") << TBuscarEnderecoForm::MsgFalha;
        QTest::addRow("sem resposta") << QStringLiteral("22222222") << TBuscarEnderecoForm::MsgFalha;
        QTest::addRow("servidor parado") << QStringLiteral("80020000") << TBuscarEnderecoForm::MsgFalha;
    }
    void porCep()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        // The special cases are recognised by the row's tag, so renaming a row above means
        // changing it here too.
        if (QTest::currentDataTag() == QLatin1String("sem resposta"))
            m_cep->limiteCurto();
        if (QTest::currentDataTag() == QLatin1String("servidor parado"))
            m_cep->parar();
        // Registered only when a message is expected. An unneeded one would stay pending and fail
        // cleanup().
        if (!mensagem.isEmpty())
            m_user->Ok(mensagem);
        const std::optional<TEnderecoCep> r = TBuscarEnderecoForm::BuscarPelaCaixa(texto);
        QCOMPARE(bool(r), mensagem.isEmpty());
        // Exactly one message per failure and none on success, so a failure is not reported twice.
        QCOMPARE(m_user->Requests().size(), mensagem.isEmpty() ? 0 : 1);
        if (r)
            QCOMPARE(r->Logradouro, QStringLiteral("Rua XV de Novembro"));
    }
};

// Creates the application object for the dialogs. The moc output is included below since the class
// lives in this source file.
QTEST_MAIN(tst_TBuscarEnderecoForm)
#include "tst_TBuscarEnderecoForm.moc"
