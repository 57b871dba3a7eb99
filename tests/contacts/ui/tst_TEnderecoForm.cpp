// "Endereço" over a payee's qrEnderecos, offscreen on a real data file with a local CEP
// service: a new address filled through the search box and saved, an existing one whose
// collapsed search button widens on the first click, cancelled edits, an unknown CEP and a
// stopped service leaving the fields, the hint opening "Buscar Endereço", and the keys of
// the box.

#include "CepFixture.h"
#include "ClientesFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/TCategoriaAux.h"
#include "contacts/TEmpresaData.h"
#include "contacts/ui/TBuscarEnderecoForm.h"
#include "contacts/ui/TCaixaBuscaEndereco.h"
#include "contacts/ui/TEnderecoForm.h"
#include "data/DataSet.h"
#include "data/TIBQuery.h"
#include "data/TransacaoUnica.h"
#include "kit/TznButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using kittest::Find;

namespace {

// The click goes to the button's centre as a press and a release, so the form's own handler has
// run by the time this returns.
void clicar(QWidget *d, const char *nome)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(nome)), Qt::LeftButton);
}

// Clears first because keyClicks inserts at the cursor and would otherwise add to what the field
// holds. The text goes in as key presses, so a validator, a length limit and textEdited take part,
// which setText would pass by.
void digitar(QWidget *d, const char *nome, const QString &texto)
{
    auto *e = Find<QLineEdit>(d, QString::fromLatin1(nome));
    e->clear();
    QTest::keyClicks(e, texto);
}

QString texto(QWidget *d, const char *nome) { return Find<QLineEdit>(d, QString::fromLatin1(nome))->text(); }

// Types into the search box and presses Enter there.
void buscar(QWidget *d, const QString &t)
{
    digitar(d, "edtBusca", t);
    // Return goes to the edit itself, not to the dialog, so the box's own key handling is what the
    // test exercises.
    QTest::keyClick(Find<QLineEdit>(d, QStringLiteral("edtBusca")), Qt::Key_Return);
}

} // namespace

// Each test starts from a freshly opened data file holding one new client without addresses, with
// qrEnderecos open on that client. MostrarEndereco blocks while its dialog is up, so it runs in
// the first lambda of DriveModal and the second lambda works the open dialog. Once both are done,
// the test looks at the result, then at the dataset, and where a row was saved or should be
// untouched, at the committed data.
class tst_TEnderecoForm : public QObject
{
    Q_OBJECT

private:
    clientes::Fixture d;
    std::unique_ptr<TCategoriaAux> m_aux;
    std::unique_ptr<TEmpresaData> m_empresa;
    std::unique_ptr<cep::Servico> m_cep;
    std::unique_ptr<KitTestResponder> m_user;
    // The client made by init. It is both the query's parameter and the argument of
    // MostrarEndereco, so the form and the test look at the same rows.
    int m_cliente = 0;

    TIBQuery &enderecos() { return d.dados->qrEnderecos; }
    // The query is closed before its parameter changes, so open runs it afresh. A test that
    // inserts a row straight into the data file has to call this again, since init opened the
    // query before that row existed.
    void abrirEnderecos()
    {
        enderecos().close();
        enderecos().paramByName(QStringLiteral("pClienteId")).setAsInteger(m_cliente);
        enderecos().open();
    }
    // Values come in the order of the select: NOME is 0, LOGRADOURO 1, NUMERO 2, BAIRRO 3, CEP 4
    // and CIDADE_ID 5. A missing row gives an empty list, whose value(n) is an invalid variant, so
    // a comparison fails instead of reading out of bounds.
    QVariantList linha(int id)
    {
        const QList<QVariantList> r = d.committed(
            QStringLiteral("select NOME, LOGRADOURO, NUMERO, BAIRRO, CEP, CIDADE_ID from ENDERECOS where ID = :id"),
            {{QStringLiteral("id"), id}});
        return r.value(0);
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(d.abrir());
        m_aux = std::make_unique<TCategoriaAux>();
        m_empresa = std::make_unique<TEmpresaData>();
        // The city is written before UpdateQRView is called, so what that call reads of EMPRESA
        // does not depend on the template.
        d.exec(QStringLiteral("update EMPRESA set CIDADE_ID = :c"), {{QStringLiteral("c"), d.curitiba()}});
        m_empresa->UpdateQRView();
        // The local service has to be up before a form searches; init starts it anew, so its
        // request count and its stopped state do not carry over from one test to the next.
        m_cep = std::make_unique<cep::Servico>();
        m_user = std::make_unique<KitTestResponder>();
        m_cliente = d.cliente({QStringLiteral("Fulano")});
        abrirEnderecos();
    }
    void cleanup()
    {
        // Qt Test also runs cleanup when init skipped or failed early, so m_user may still be
        // null. A count above zero means that a message the test had queued an answer for was not
        // shown.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        // Objects go in the reverse order of their creation, and the data file is closed last
        // because the others were built while it was open.
        m_user.reset();
        m_cep.reset();
        m_empresa.reset();
        m_aux.reset();
        d.fechar();
    }

    // A new row: the box is open from the start; a CEP fills street (cut to 200), district,
    // CEP digits and the city with its state; "Salvar" posts the row.
    void novoPelaBusca()
    {
        // Starts as the opposite of the expected result, so a call that gives no result cannot
        // pass for a save. The cancel tests start from true for the same reason.
        bool salvo = false;
        const bool ok = kittest::DriveModal([&] { salvo = TEnderecoForm::MostrarEndereco(m_cliente, true); },
                                            [&](QWidget *w) {
                                                QCOMPARE(w->windowTitle(), QStringLiteral("Endereço"));
                                                auto *f = static_cast<TEnderecoForm *>(w);
                                                QVERIFY(!f->BuscaRecolhida());
                                                QVERIFY(f->edtBusca->isVisible());
                                                QCOMPARE(f->edtBusca->placeholderText(), DicaBuscaEndereco);
                                                f->cbNome->setCurrentIndex(0);
                                                // setCurrentIndex does not emit textActivated, which
                                                // Qt sends for a choice made by the user, so it is
                                                // sent by hand. The committed NOME, "Residencial",
                                                // is checked further down.
                                                emit f->cbNome->textActivated(f->cbNome->currentText());
                                                buscar(w, QStringLiteral("81760-300"));
                                                QCOMPARE(texto(w, "edtLogradouro"), QString(200, QLatin1Char('R')));
                                                QCOMPARE(texto(w, "edtBairro"), QStringLiteral("Xaxim"));
                                                // The hyphen typed is dropped: "81760-300" becomes
                                                // the eight digits 81760300, and the same form is
                                                // expected in the committed row.
                                                QCOMPARE(texto(w, "edtCEP"), QStringLiteral("81760300"));
                                                QCOMPARE(f->cbCidade->currentText(), QStringLiteral("Curitiba"));
                                                // The name and the id behind it are checked apart,
                                                // because CIDADE_ID is stored as the id and a right
                                                // name over a wrong id would save another city.
                                                QCOMPARE(f->cbCidade->currentData().toInt(), d.curitiba());
                                                QCOMPARE(f->lblUF->text(), QStringLiteral("PR"));
                                                digitar(w, "edtNumero", QStringLiteral("123"));
                                                clicar(w, "btSalvar");
                                            });
        QVERIFY(ok);
        QVERIFY(salvo);
        TIBQuery &q = enderecos();
        // Browse state shows that the dialog posted the row itself and left no insert open.
        QCOMPARE(q.state(), dsBrowse);
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fieldByName(QStringLiteral("CLIENTE_ID")).asInteger(), m_cliente);
        QCOMPARE(q.fieldByName(QStringLiteral("ESTADO_SIGLA")).asString(), QStringLiteral("PR"));
        QCOMPARE(q.fieldByName(QStringLiteral("CIDADE_NOME")).asString(), QStringLiteral("Curitiba"));
        // The key is read before GravarDataSet, so it must already be set once the row is posted;
        // linha needs it to find the row.
        const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
        QVERIFY(id > 0);
        // linha sees committed data only, so the posted row has to be written out first.
        GravarDataSet(q);
        const QVariantList l = linha(id);
        QCOMPARE(l.value(0).toString(), QStringLiteral("Residencial"));
        QCOMPARE(l.value(1).toString().size(), 200);
        QCOMPARE(l.value(2).toString(), QStringLiteral("123"));
        QCOMPARE(l.value(3).toString(), QStringLiteral("Xaxim"));
        QCOMPARE(l.value(4).toString(), QStringLiteral("81760300"));
        QCOMPARE(l.value(5).toInt(), d.curitiba());
    }

    // Cancelling must take the new row away as well as end the insert: the dataset is back in
    // browse state and still has no records, though a street had been typed.
    void novoCancelado()
    {
        bool salvo = true;
        QVERIFY(kittest::DriveModal([&] { salvo = TEnderecoForm::MostrarEndereco(m_cliente, true); },
                                    [&](QWidget *w) {
                                        digitar(w, "edtLogradouro", QStringLiteral("Rua Tal"));
                                        clicar(w, "btCancelar");
                                    }));
        QVERIFY(!salvo);
        QCOMPARE(enderecos().state(), dsBrowse);
        QCOMPARE(enderecos().recordCount(), 0);
    }

    // A row with a street: the box shows only its button, which first widens it; an
    // unknown IBGE code keeps the city; cancelling drops the changes.
    void edicaoRecolhida()
    {
        const int id = d.endereco(m_cliente, QStringLiteral("Rua Velha"), d.curitiba(), QStringLiteral("9"),
                                  QStringLiteral("Bairro Velho"), QStringLiteral("80000000"));
        abrirEnderecos();
        bool salvo = true;
        const bool ok = kittest::DriveModal([&] { salvo = TEnderecoForm::MostrarEndereco(m_cliente, false); },
                                            [&](QWidget *w) {
                                                auto *f = static_cast<TEnderecoForm *>(w);
                                                QCOMPARE(texto(w, "edtLogradouro"), QStringLiteral("Rua Velha"));
                                                QVERIFY(f->BuscaRecolhida());
                                                QVERIFY(!f->edtBusca->isVisible());
                                                // 32 is the width of the collapsed panel, just the
                                                // button. Once widened, the panel is as wide as the
                                                // street field below.
                                                QCOMPARE(f->pnBusca->width(), 32);
                                                // The first click only widens the box. The request
                                                // count of 0 checked below proves that it did not
                                                // start a search with the empty text.
                                                QTest::mouseClick(f->btBuscar, Qt::LeftButton);
                                                QVERIFY(!f->BuscaRecolhida());
                                                QVERIFY(f->edtBusca->isVisible());
                                                QCOMPARE(f->pnBusca->width(), f->edtLogradouro->width());
                                                // focusWidget gives the child that has or would get
                                                // the focus, so the check does not depend on the
                                                // offscreen window being active.
                                                QCOMPARE(w->focusWidget(), f->edtBusca);
                                                QCOMPARE(m_cep->Servidor->Requests, 0);
                                                f->edtBusca->setText(QStringLiteral("01001000"));
                                                // The same button now searches, since the box is
                                                // already open. Street and district change to "Praça
                                                // da Sé" and "Sé", while the city stays on the id it
                                                // had.
                                                QTest::mouseClick(f->btBuscar, Qt::LeftButton);
                                                QCOMPARE(texto(w, "edtLogradouro"), QStringLiteral("Praça da Sé"));
                                                QCOMPARE(texto(w, "edtBairro"), QStringLiteral("Sé"));
                                                QCOMPARE(f->cbCidade->currentData().toInt(), d.curitiba());
                                                clicar(w, "btCancelar");
                                            });
        QVERIFY(ok);
        QVERIFY(!salvo);
        QCOMPARE(enderecos().state(), dsBrowse);
        QCOMPARE(enderecos().fieldByName(QStringLiteral("LOGRADOURO")).asString(), QStringLiteral("Rua Velha"));
        // Cancelling is checked at three levels: the field shows the old street, no cached change
        // waits for a later GravarDataSet, and the committed row is untouched.
        QVERIFY(!enderecos().updatesPending());
        QCOMPARE(linha(id).value(1).toString(), QStringLiteral("Rua Velha"));
    }

    // Saves a change made without a search. A record count of 1 shows that the row was changed in
    // place, not added a second time.
    void edicaoSalva()
    {
        const int id = d.endereco(m_cliente, QStringLiteral("Rua Velha"), d.curitiba());
        abrirEnderecos();
        bool salvo = false;
        QVERIFY(kittest::DriveModal([&] { salvo = TEnderecoForm::MostrarEndereco(m_cliente, false); },
                                    [&](QWidget *w) {
                                        digitar(w, "edtComplemento", QStringLiteral("ap 3"));
                                        clicar(w, "btSalvar");
                                    }));
        QVERIFY(salvo);
        QCOMPARE(enderecos().state(), dsBrowse);
        QCOMPARE(enderecos().recordCount(), 1);
        GravarDataSet(enderecos());
        // COMPLEMENTO is not among the columns that linha reads, so it gets its own query.
        QCOMPARE(d.valor(QStringLiteral("select COMPLEMENTO from ENDERECOS where ID = :id"), {{QStringLiteral("id"), id}})
                     .toString(),
                 QStringLiteral("ap 3"));
    }

    // An unknown CEP and a failing service leave what was typed; Esc in the box does not
    // cancel the dialog.
    void buscaSemResultado()
    {
        bool salvo = false;
        const bool ok = kittest::DriveModal([&] { salvo = TEnderecoForm::MostrarEndereco(m_cliente, true); },
                                            [&](QWidget *w) {
                                                digitar(w, "edtLogradouro", QStringLiteral("Minha rua"));
                                                // The answer is queued before the search because the
                                                // message appears while the Return key is still
                                                // being handled. The three cases are an unknown CEP,
                                                // a failing reply and a stopped service; the last
                                                // two share one message.
                                                m_user->Ok(TBuscarEnderecoForm::MsgNaoEncontrado);
                                                buscar(w, QStringLiteral("99999-999"));
                                                m_user->Ok(TBuscarEnderecoForm::MsgFalha);
                                                buscar(w, QStringLiteral("11111111"));
                                                m_cep->parar();
                                                m_user->Ok(TBuscarEnderecoForm::MsgFalha);
                                                buscar(w, QStringLiteral("80020000"));
                                                // Checked once after the three failures, so a change
                                                // made by one of them would show here.
                                                QCOMPARE(texto(w, "edtLogradouro"), QStringLiteral("Minha rua"));
                                                QVERIFY(texto(w, "edtCEP").isEmpty());
                                                QVERIFY(w->isEnabled());
                                                // A QDialog closes on an Escape that reaches it, so
                                                // the box has to consume the key. The dialog still
                                                // being visible proves that it did.
                                                QTest::keyClick(Find<QLineEdit>(w, "edtBusca"), Qt::Key_Escape);
                                                QVERIFY(w->isVisible());
                                                clicar(w, "btSalvar");
                                            });
        QVERIFY(ok);
        QVERIFY(salvo);
        QCOMPARE(enderecos().fieldByName(QStringLiteral("LOGRADOURO")).asString(), QStringLiteral("Minha rua"));
        // A CEP left empty is stored as null, not as an empty string.
        QVERIFY(enderecos().fieldByName(QStringLiteral("CEP")).isNull());
    }

    // The hint or blanks open "Buscar Endereço"; the row chosen there fills the address.
    void dicaAbreODialogo()
    {
        // The steps run in turn, and the title check that opens each one shows which window it was
        // given: the address, the search dialog, then the address again. Three blanks count as no
        // search text and lead to the dialog.
        const bool ok = kittest::DriveSequence(
            [&] { TEnderecoForm::MostrarEndereco(m_cliente, true); },
            {[&](QWidget *w) {
                 QCOMPARE(w->windowTitle(), QStringLiteral("Endereço"));
                 buscar(w, QStringLiteral("   "));
             },
             [&](QWidget *w) {
                 QCOMPARE(w->windowTitle(), QStringLiteral("Buscar Endereço"));
                 digitar(w, "edtLogradouro", QStringLiteral("Rua XV"));
                 clicar(w, "btPesquisar");
                 // Nothing is picked in the list first, so the search for "Rua XV" must leave a
                 // row current for this button to take.
                 clicar(w, "btSelecionar");
             },
             [&](QWidget *w) {
                 QCOMPARE(w->windowTitle(), QStringLiteral("Endereço"));
                 QCOMPARE(texto(w, "edtLogradouro"), QStringLiteral("Rua XV de Novembro"));
                 QCOMPARE(texto(w, "edtCEP"), QStringLiteral("80020000"));
                 clicar(w, "btSalvar");
             }});
        QVERIFY(ok);
    }
};

// Supplies main with the QApplication that widgets need. The .moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_TEnderecoForm)
#include "tst_TEnderecoForm.moc"
