// The payee editors offscreen over a real data file: a new payee through the configured
// editor, the CPF and CNPJ checks with their hint and colour, the required fields of the
// configuration, the contributor-type question, addresses added, edited and removed, the
// recent transactions, attachments, a save that fails and is tried again, the simple
// editor's person kind, documents, CEP search and "Mais detalhes...", and the collaborator
// editor handing back the shared recent-transactions list.

#include "CepFixture.h"
#include "ClientesFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TLancamentoData.h"
#include "app/TConfigCliFor.h"
#include "contacts/TConfigCliForController.h"
#include "contacts/TEmpresaData.h"
#include "contacts/ValidacaoCliente.h"
#include "contacts/ui/TClienteForm.h"
#include "contacts/ui/TColaboradorForm.h"
#include "contacts/ui/TNovoClienteForm.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Delivers a real left click through the event loop's own path, so the button's handlers have run
// when this returns. A click that opens a dialog does not return until that dialog closes, so such
// calls are wrapped in DriveModal.
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

// Replaces the text of an edit by key presses instead of setText(), so masks, length limits and
// the checks made on leaving the edit act as they do for a user. It returns void because QVERIFY
// needs a function it can leave with a plain return.
void digitar(QWidget *d, const QString &nome, const QString &texto)
{
    QLineEdit *e = edit(d, nome);
    // Leaving an edit needs an edit that has the focus: the dialog is the active window.
    if (!d->isActiveWindow()) {
        d->activateWindow();
        // On failure this leaves only digitar(): the test is marked as failed, but the caller
        // carries on with nothing typed.
        QVERIFY(QTest::qWaitForWindowActive(d));
    }
    e->setFocus();
    e->selectAll();
    // keyClicks() with an empty string sends no key at all, so the selected old text would stay;
    // Delete removes it.
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
    // Tab takes the focus away, which triggers the check on leaving. The tests read the hint and
    // the colour right after this call and depend on it.
    QTest::keyClick(e, Qt::Key_Tab);
}

const QString Fulano = QStringLiteral("Fulano de Tal");

} // namespace

// The tests open the editors through the payee data module and do not construct the forms
// themselves, so the choice of editor, the returned id and the returned names are under test too.
// What was saved is then read from the tables, not from the datasets the editors used.
class tst_TClienteForm : public QObject
{
    Q_OBJECT

private:
    // Declared before the modules so that it is destroyed after them: members go in reverse order,
    // and the modules work on the data file it holds.
    clientes::Fixture d;
    std::unique_ptr<TConfigCliForController> m_cfgCli;
    std::unique_ptr<TEmpresaData> m_empresa;
    std::unique_ptr<TCategoriaData> m_cat;
    std::unique_ptr<TCategoriaAux> m_aux;
    std::unique_ptr<TLancamentoData> m_lanc;
    // Answers the message boxes. A test queues the expected text and the answer before the click
    // that raises the message, and cleanup() demands that no answer is left over.
    std::unique_ptr<KitTestResponder> user;

    TClienteData &dados() { return *d.dados; }

    // The editor style, whether invalid documents pass, and the required fields.
    void configurar(int estilo, int opcaoCpf, int telefone = 0, int contato = 0, int ccusto = 0)
    {
        // The update has no where clause, so it applies to the whole CONFIG table. The last three
        // parameters default to 0, which leaves telephone, contact and cost centre optional.
        d.exec(QStringLiteral("update CONFIG set CLI_TIPO_EDICAO = :e, OPCAO_CPF = :o, CLI_TELEFONE_NOT_NULL = :t,"
                              " CLI_CONTATO_NOT_NULL = :c, CLI_CCUSTO_NOT_NULL = :cc"),
               {{QStringLiteral("e"), estilo},
                {QStringLiteral("o"), opcaoCpf},
                {QStringLiteral("t"), telefone},
                {QStringLiteral("c"), contato},
                {QStringLiteral("cc"), ccusto}});
        // The update changes the table only, while the open view keeps the rows it has fetched. It
        // is closed and opened again before the configuration object is filled, and all of this
        // must happen before the editor under test opens.
        d.config->qrViewConfig.close();
        d.config->qrViewConfig.open();
        d.config->LoadConfigCliFor(m_cfgCli->ConfigCliFor());
    }

    // Reads columns of one payee as stored. The column list is pasted into the SQL as it is, so it
    // can name several columns, and values come back in that order. A missing payee gives an empty
    // list, which fails the comparison instead of reading out of range.
    QVariantList linha(int id, const QString &colunas)
    {
        return d.committed(QStringLiteral("select ") + colunas + QStringLiteral(" from CLIENTE where ID = :id"),
                           {{QStringLiteral("id"), id}})
            .value(0);
    }

    // A new payee of that kind through the configured editor, driven by `drive`.
    int novo(int aTipo, int aPessoa, const QString &aNome, const std::function<void(QWidget *)> &drive)
    {
        // Starts at a value no outcome uses: a save gives a positive id and a cancelled editor
        // gives -1, so -2 means that the call never delivered a result.
        int id = -2;
        // QVERIFY expands to a return without a value, which does not compile in a function
        // returning int; the lambda called on the spot gives it a void function to leave. After a
        // failure novo() still goes on and returns id.
        [&] { QVERIFY(DriveModal([&] { id = dados().AdicionarFavorecido(aTipo, aPessoa, aNome, true); }, drive)); }();
        return id;
    }

    // Opens an existing payee and tells whether it was saved. EditarCliente hands the names back
    // through its reference arguments; the caller gets the first one if it passes a pointer, and
    // the second is dropped here.
    bool editar(int anId, const std::function<void(QWidget *)> &drive, QString *aNome = nullptr)
    {
        bool ok = false;
        QString nome, razao;
        [&] { QVERIFY(DriveModal([&] { ok = dados().EditarCliente(anId, nome, razao); }, drive)); }();
        if (aNome)
            *aNome = nome;
        return ok;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        // The data file is opened before any module is built, and cleanup() takes everything down
        // in the opposite order, closing the file last.
        QVERIFY(d.abrir());
        m_cfgCli = std::make_unique<TConfigCliForController>();
        m_empresa = std::make_unique<TEmpresaData>();
        m_cat = std::make_unique<TCategoriaData>();
        m_aux = std::make_unique<TCategoriaAux>();
        m_lanc = std::make_unique<TLancamentoData>();
        user = std::make_unique<KitTestResponder>();
        // Starting point of each test: the full editor with invalid documents refused. A test that
        // needs something else calls configurar() again before opening an editor.
        configurar(2, 0);
    }
    void cleanup()
    {
        // The hint is reached through free functions and belongs to no member here, so one left
        // showing by a test could be read by the next as its own.
        OcultarDicaValidacao();
        // A queued answer that was not used means that an expected message never appeared. The
        // pointer is null when init() stopped before building the responder.
        if (user)
            QCOMPARE(user->Pending(), 0);
        user.reset();
        m_lanc.reset();
        m_aux.reset();
        m_cat.reset();
        m_empresa.reset();
        m_cfgCli.reset();
        d.fechar();
    }

    // The full editor saves a new client with the creation defaults and its CPF without
    // punctuation; an individual without state registration and contributor type 0 is
    // stored with 1. Cancelling a new payee writes nothing.
    void novoNoEditorCompleto()
    {
        // No CPF option is set here: the test runs on the defaults of init(), so the typed CPF has
        // to be valid for the save to go through.
        const int id = novo(0, 0, QString(), [&](QWidget *dlg) {
            QCOMPARE(dlg->objectName(), QStringLiteral("ClienteForm"));
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Favorecidos"));
            QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbRazaoSocial"))->text(), QStringLiteral("Empresa"));
            digitar(dlg, QStringLiteral("edtNome"), Fulano);
            digitar(dlg, QStringLiteral("edtCPF"), QStringLiteral("529.982.247-25"));
            QCOMPARE(edit(dlg, QStringLiteral("edtCPF"))->text(), QStringLiteral("529.982.247-25"));
            clicar(dlg, QStringLiteral("btnSalvar"));
        });
        QVERIFY(id > 0);
        const QVariantList r = linha(id, QStringLiteral("NOME, TIPO_CLIENTE, TIPO1, TIPO2, PAIS_CODIGO, VENDE_COM_AG,"
                                                        " INATIVO, IMPORTADO, CPF, TIPO_CONTRIBUINTE, CRIADO, ATUALIZADO"));
        QCOMPARE(r.mid(0, 10), (QVariantList{Fulano, 0, 1, 0, 1058, 1, 0, 0, QStringLiteral("52998224725"), 1}));
        // The two timestamps depend on the clock, so they are compared with each other and not
        // with a fixed value: on a new row they must be equal. The comparison above has already
        // ended the test if the row is missing.
        QCOMPARE(r[10], r[11]);

        // Counted after the successful save, so the cancelled editor below must leave exactly
        // these numbers, although it opened with a name already filled in.
        const int clientes = d.contar(QStringLiteral("CLIENTE"));
        const int enderecos = d.contar(QStringLiteral("ENDERECOS"));
        QCOMPARE(novo(0, 0, QStringLiteral("Desistente"), [&](QWidget *dlg) { clicar(dlg, QStringLiteral("btnCancelar")); }),
                 -1);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE")), clientes);
        QCOMPARE(d.contar(QStringLiteral("ENDERECOS")), enderecos);
    }

    // CLI_TIPO_EDICAO chooses the editor of a new payee; editing always opens the full one.
    void editorPeloEstilo_data()
    {
        // One row for each value of CLI_TIPO_EDICAO: the object name of the expected editor and
        // whether its CPF edit is visible. Styles 0 and 1 share an editor and differ only in the
        // documents.
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("documentos");
        QTest::addRow("simplificada") << 0 << QStringLiteral("NovoClienteForm") << false;
        QTest::addRow("com documentos") << 1 << QStringLiteral("NovoClienteForm") << true;
        QTest::addRow("completo") << 2 << QStringLiteral("ClienteForm") << true;
    }
    void editorPeloEstilo()
    {
        QFETCH(int, estilo);
        QFETCH(QString, editor);
        QFETCH(bool, documentos);
        configurar(estilo, 0);
        QCOMPARE(novo(0, 0, Fulano, [&](QWidget *dlg) {
                     QCOMPARE(dlg->objectName(), editor);
                     QCOMPARE(edit(dlg, QStringLiteral("edtCPF"))->isVisible(), documentos);
                     clicar(dlg, QStringLiteral("btnCancelar"));
                 }),
                 -1);
        // The payee is created by the fixture, without an editor. This part repeats for each of
        // the three styles, so it shows that the style has no say when an existing payee is
        // edited.
        const int id = d.cliente({Fulano});
        QVERIFY(!editar(id, [&](QWidget *dlg) {
            QCOMPARE(dlg->objectName(), QStringLiteral("ClienteForm"));
            clicar(dlg, QStringLiteral("btnCancelar"));
        }));
    }

    // With invalid documents refused a bad or empty document keeps the editor open with the
    // hint under the edit and the edit in light red; corrected, the edit gets its colour
    // back and the document is stored without punctuation. With them allowed each saves.
    void documentos_data()
    {
        QTest::addColumn<int>("opcao");
        QTest::addColumn<int>("pessoa");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("dica");  // empty: saves at once
        // What the column holds in the end, not always what was typed first. "cpf errado" types
        // 123.456.789-00, is refused, and ends with 52998224725, the digits of the correction
        // typed afterwards.
        QTest::addColumn<QVariant>("gravado");
        // The last two digits are check digits. Weights 10 down to 2 over 529982247 sum to 295,
        // and 2950 mod 11 is 2; weights 11 down to 2 over 5299822472 sum to 347, and 3470 mod 11
        // is 5, hence 25.
        const QString cpfOk = QStringLiteral("529.982.247-25");
        // The wrong CNPJ of the rows below differs from this one only in its last digit, 2 instead
        // of 1, so it is the check digit that refuses it and not its length or shape.
        const QString cnpjOk = QStringLiteral("11.222.333/0001-81");
        QTest::addRow("cpf errado") << 0 << 0 << QStringLiteral("123.456.789-00") << QStringLiteral("CPF inválido")
                                    << QVariant(QStringLiteral("52998224725"));
        QTest::addRow("cpf certo") << 0 << 0 << cpfOk << QString() << QVariant(QStringLiteral("52998224725"));
        QTest::addRow("cpf vazio") << 0 << 0 << QString() << QStringLiteral("CPF inválido")
                                   << QVariant(QStringLiteral("52998224725"));
        QTest::addRow("cnpj errado") << 0 << 1 << QStringLiteral("11.222.333/0001-82") << QStringLiteral("CNPJ inválido")
                                     << QVariant(QStringLiteral("11222333000181"));
        QTest::addRow("cnpj certo") << 0 << 1 << cnpjOk << QString() << QVariant(QStringLiteral("11222333000181"));
        QTest::addRow("cpf errado aceito") << 1 << 0 << QStringLiteral("123.456.789-00") << QString()
                                           << QVariant(QStringLiteral("12345678900"));
        QTest::addRow("cnpj errado aceito") << 1 << 1 << QStringLiteral("11.222.333/0001-82") << QString()
                                            << QVariant(QStringLiteral("11222333000182"));
        // An accepted empty document is expected as null in the table, not as an empty string.
        QTest::addRow("cpf vazio aceito") << 1 << 0 << QString() << QString() << QVariant();
    }
    void documentos()
    {
        QFETCH(int, opcao);
        QFETCH(int, pessoa);
        QFETCH(QString, digitado);
        QFETCH(QString, dica);
        QFETCH(QVariant, gravado);
        configurar(2, opcao);
        // Person kind 1 is a company and works on the CNPJ edit and column; 0 is an individual and
        // works on the CPF ones.
        const QString nomeEdit = pessoa == 1 ? QStringLiteral("edtCNPJ") : QStringLiteral("edtCPF");
        const int antes = d.contar(QStringLiteral("CLIENTE"));
        const int id = novo(0, pessoa, Fulano, [&](QWidget *dlg) {
            QLineEdit *doc = edit(dlg, nomeEdit);
            digitar(dlg, nomeEdit, digitado);
            // Leaving a bad document points it out, allowed or not.
            const QString msgSaida = ValidarDocumentoDigitado(digitado, pessoa == 1);
            // The column dica speaks of saving only, so what leaving the edit shows is worked out
            // with the validation function itself. The hint is the title, a line break and the
            // message, or nothing when the document has no fault.
            QCOMPARE(DicaValidacaoAtual(), msgSaida.isEmpty() ? QString() : TituloValidacao + u'\n' + msgSaida);
            // The colour follows a stricter rule than the hint: the edit is marked only when the
            // document is bad and invalid documents are refused (option 0). With option 1 the hint
            // can show while the edit keeps its colour.
            QCOMPARE(EditMarcadoInvalido(doc), !msgSaida.isEmpty() && opcao == 0);
            clicar(dlg, QStringLiteral("btnSalvar"));
            // Without an expected hint the first save has already ended the editor, and there is
            // nothing left to drive.
            if (dica.isEmpty())
                return;
            QVERIFY(dlg->isVisible());
            QCOMPARE(DicaValidacaoAtual(), TituloValidacao + u'\n' + dica);
            QVERIFY(EditMarcadoInvalido(doc));
            QCOMPARE(doc->palette().color(QPalette::Base), QColor(255, 155, 155));
            // The refusal comes before anything is written: the number of payees is still the one
            // taken before the editor opened.
            QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes);
            // The Tab at the end of digitar() checks the corrected document. Mark and hint are
            // tested before the second save, so it is the correction that clears them and not the
            // closing of the editor.
            digitar(dlg, nomeEdit, pessoa == 1 ? QStringLiteral("11.222.333/0001-81") : QStringLiteral("529.982.247-25"));
            QVERIFY(!EditMarcadoInvalido(doc));
            QVERIFY(DicaValidacaoAtual().isEmpty());
            clicar(dlg, QStringLiteral("btnSalvar"));
        });
        QVERIFY(id > 0);
        QCOMPARE(linha(id, pessoa == 1 ? QStringLiteral("CNPJ") : QStringLiteral("CPF")).value(0), gravado);
    }

    // Required telephone: its message (the contact's only for companies); the cost centre,
    // whose field this edition hides, does not block.
    void camposObrigatorios()
    {
        // Full editor, invalid documents allowed, then telephone, contact and cost centre all
        // required. Allowing the documents lets the empty CPF and CNPJ pass, so only the required
        // fields can stop a save.
        configurar(2, 1, 1, 1, 1);
        const int pf = novo(0, 0, Fulano, [&](QWidget *dlg) {
            // Queued before the click because the message is raised and answered inside it.
            user->Ok(QStringLiteral("É preciso informar um Telefone para o Cliente/Fornecedor."));
            clicar(dlg, QStringLiteral("btnSalvar"));
            QVERIFY(dlg->isVisible());
            digitar(dlg, QStringLiteral("edtTelefone"), QStringLiteral("41 3333-4444"));
            clicar(dlg, QStringLiteral("btnSalvar"));
        });
        QVERIFY(pf > 0);
        // Exactly one message for the individual: the missing contact and cost centre did not
        // raise one, although both are switched on.
        QCOMPARE(user->Requests().size(), 1);
        QCOMPARE(user->Last().kind, kit::MessageKind::Warning);
        // A company lacking both fields is told of one at a time, the contact first and the
        // telephone on the next try, so three clicks are needed to save it.
        const int pj = novo(1, 1, QStringLiteral("ACME Ltda"), [&](QWidget *dlg) {
            user->Ok(QStringLiteral("É preciso informar um Contato para o Cliente/Fornecedor."));
            clicar(dlg, QStringLiteral("btnSalvar"));
            digitar(dlg, QStringLiteral("edtContato"), QStringLiteral("Beltrano"));
            user->Ok(QStringLiteral("É preciso informar um Telefone para o Cliente/Fornecedor."));
            clicar(dlg, QStringLiteral("btnSalvar"));
            digitar(dlg, QStringLiteral("edtTelefone"), QStringLiteral("41 3333-4444"));
            clicar(dlg, QStringLiteral("btnSalvar"));
        });
        QVERIFY(pj > 0);
        // The name passed to novo() ends up in RAZAO_SOCIAL for a company. CCUSTO_ID stays null
        // even though the configuration requires it.
        QCOMPARE(linha(pj, QStringLiteral("RAZAO_SOCIAL, CONTATO, CCUSTO_ID")),
                 (QVariantList{QStringLiteral("ACME Ltda"), QStringLiteral("Beltrano"), QVariant()}));
    }

    // An individual with state registration and "Isento": the question; "Voltar para
    // Corrigir" keeps the editor, "Continuar e Salvar" saves.
    void perguntaIsento()
    {
        // Invalid documents are allowed so that the payee's empty CPF does not stop the save
        // before the question is reached.
        configurar(2, 1);
        const int id = d.cliente({Fulano});
        // Puts the contributor type in place directly in the table; the conflict arises only when
        // the state registration is typed in the editor.
        d.exec(QStringLiteral("update CLIENTE set TIPO_CONTRIBUINTE = 1 where ID = :id"), {{QStringLiteral("id"), id}});
        QVERIFY(editar(id, [&](QWidget *dlg) {
            digitar(dlg, QStringLiteral("edtInscEstadualPF"), QStringLiteral("9012345678"));
            user->No(MsgIsento);
            clicar(dlg, QStringLiteral("btnSalvar"));
            QVERIFY(dlg->isVisible());
            QCOMPARE(user->Last().kind, kit::MessageKind::Question);
            QCOMPARE(user->Last().caption(kit::MessageButton::Close), QStringLiteral("Voltar para Corrigir"));
            // After "Voltar para Corrigir" the typed registration exists only in the editor: the
            // table still has null.
            QCOMPARE(linha(id, QStringLiteral("INSCESTADUAL")).value(0), QVariant());
            // The same data is saved again and the question has to come again, since cleanup()
            // would find this answer unused otherwise. Going back once does not count as consent.
            user->Yes(QStringLiteral("Quer continuar assim mesmo?"));
            clicar(dlg, QStringLiteral("btnSalvar"));
        }));
        QCOMPARE(linha(id, QStringLiteral("INSCESTADUAL, TIPO_CONTRIBUINTE")),
                 (QVariantList{QStringLiteral("9012345678"), 1}));
    }

    // Addresses added, edited and removed in the cached list, written with the payee; the
    // edit returns the saved names.
    void enderecos()
    {
        configurar(2, 1);
        const int id = d.cliente({Fulano, QStringLiteral("Fulano ME")});
        // The id is kept so that the old address can be found again after the new one has become
        // the current row.
        const int antigo = d.endereco(id, QStringLiteral("Rua Velha"));
        QString nome;
        QVERIFY(editar(
            id,
            [&](QWidget *dlg) {
                // An unchecked cast: it holds only because editing this payee opens the full
                // editor.
                auto *f = static_cast<TClienteForm *>(dlg);
                QCOMPARE(f->grdEnderecos->RecordCount(), 1);
                QVERIFY(f->btDelEndereco->isEnabled());
                // The address dialog is modal on top of the payee editor, so the click returns
                // only when it closes, and it needs a driver of its own inside the running one.
                QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btAddEndereco")); },
                                   [&](QWidget *e) {
                                       digitar(e, QStringLiteral("edtLogradouro"), QStringLiteral("Rua Nova"));
                                       digitar(e, QStringLiteral("edtNumero"), QStringLiteral("10"));
                                       clicar(e, QStringLiteral("btSalvar"));
                                   }));
                QCOMPARE(f->grdEnderecos->RecordCount(), 2);
                // The edit button works on the current row. No row is chosen here, so finding "Rua
                // Nova" in the dialog shows that adding an address leaves it current.
                QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btEditEndereco")); },
                                   [&](QWidget *e) {
                                       QCOMPARE(edit(e, QStringLiteral("edtLogradouro"))->text(), QStringLiteral("Rua Nova"));
                                       digitar(e, QStringLiteral("edtNumero"), QStringLiteral("20"));
                                       clicar(e, QStringLiteral("btSalvar"));
                                   }));
                // The old one goes; "Cancelar" first keeps it.
                dados().qrEnderecos.locate(QStringLiteral("ID"), antigo);
                // The removal also acts on the current row, which the search by id has just moved
                // to the old address; without it the new one would be removed.
                user->No(QStringLiteral("Tem certeza que quer remover o Endereço selecionado?"));
                clicar(dlg, QStringLiteral("btDelEndereco"));
                QCOMPARE(f->grdEnderecos->RecordCount(), 2);
                QCOMPARE(user->Last().caption(kit::MessageButton::Confirm), QStringLiteral("Remover agora"));
                // Enter is tied to the button that closes the question, so pressing it by habit
                // does not remove the address.
                QVERIFY(user->Last().enterButton == kit::MessageButton::Close);
                user->Yes(QStringLiteral("Tem certeza que quer remover o Endereço selecionado?"));
                clicar(dlg, QStringLiteral("btDelEndereco"));
                QCOMPARE(f->grdEnderecos->RecordCount(), 1);
                digitar(dlg, QStringLiteral("edtNome"), QStringLiteral("Fulano Silva"));
                clicar(dlg, QStringLiteral("btnSalvar"));
            },
            &nome));
        QCOMPARE(nome, QStringLiteral("Fulano Silva"));
        // One row proves all three steps: the old address is gone, the new one is there, and its
        // number is 20 from the edit and not 10 from the addition.
        QCOMPARE(d.committed(QStringLiteral("select LOGRADOURO, NUMERO from ENDERECOS where CLIENTE_ID = :id"),
                             {{QStringLiteral("id"), id}}),
                 (QList<QVariantList>{{QStringLiteral("Rua Nova"), QStringLiteral("20")}}));
    }

    // "Resumo financeiro" lists the payee's transactions; an attachment added in the editor
    // is stored with the payee; a save forced to fail keeps the editor open for another try.
    void resumoAnexoEFalha()
    {
        configurar(2, 1);
        const int conta = d.conta();
        const int id = d.cliente({Fulano});
        d.lancamento(id, conta);
        d.lancamento(id, conta);
        // A transaction of another payee, so that the list must show 2 of the 3 rows; a list
        // without the payee's condition would show 3.
        d.lancamento(d.cliente({QStringLiteral("Outro")}), conta);
        QVERIFY(!editar(id, [&](QWidget *dlg) {
            auto *f = static_cast<TClienteForm *>(dlg);
            f->pcPaginas->setCurrentWidget(f->tsResumoFinanceiro);
            QCOMPARE(f->grdLancamentos->RecordCount(), 2);
            clicar(dlg, QStringLiteral("btnCancelar"));
        }));
        // The editor must not leave the general transactions view open behind it.
        QVERIFY(!m_lanc->qrViewLancamentos.active());

        // Removes the folder and its file when the test function ends, so it has to outlive the
        // editor that takes the attachment from it.
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("contrato.txt"));
        {
            // The inner block destroys the QFile, which flushes and closes it; the text is on disk
            // before the editor reads it.
            QFile a(arquivo);
            QVERIFY(a.open(QIODevice::WriteOnly));
            a.write("contrato");
        }
        KitFakeFileChooser arquivos;
        arquivos.Preset(arquivo);
        d.exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
        // Makes the database refuse the insert for this one name only. The same editor can then
        // succeed by changing the name, with the trigger still in place.
        d.exec(QStringLiteral("create trigger T_TESTE for CLIENTE before insert as begin"
                              " if (new.NOME = 'falha') then exception E_TESTE; end"));
        const int novoId = novo(0, 0, QStringLiteral("falha"), [&](QWidget *dlg) {
            clicar(dlg, QStringLiteral("btAddAnexo"));
            user->Ok(QStringLiteral("recusado pelo teste"));
            clicar(dlg, QStringLiteral("btnSalvar"));
            QCOMPARE(user->Last().kind, kit::MessageKind::Error);
            QVERIFY(dlg->isVisible());
            // The failed save leaves no row behind, while the next line shows that the typed name
            // is still in the editor.
            QCOMPARE(d.contar(QStringLiteral("CLIENTE"), QStringLiteral("NOME = 'falha'")), 0);
            QCOMPARE(edit(dlg, QStringLiteral("edtNome"))->text(), QStringLiteral("falha"));
            digitar(dlg, QStringLiteral("edtNome"), QStringLiteral("Deu certo"));
            clicar(dlg, QStringLiteral("btnSalvar"));
        });
        QVERIFY(novoId > 0);
        QCOMPARE(linha(novoId, QStringLiteral("NOME")).value(0), QVariant(QStringLiteral("Deu certo")));
        // The attachment was chosen before the failed save and is not chosen again: it must
        // survive the failure and be stored once, under the id of the payee finally saved.
        QCOMPARE(d.committed(QStringLiteral("select NOME from CLIENTE_ANEXOS where REL_ID = :id"),
                             {{QStringLiteral("id"), novoId}}),
                 (QList<QVariantList>{{QStringLiteral("contrato.txt")}}));
    }

    // The simple editor: the person kind buttons move the name, "Simplificada" saves a
    // company without CNPJ, the search box fills the address, and with the documents an
    // empty CNPJ stops the save.
    void editorSimples()
    {
        // Style 0 hides the documents. Invalid ones are refused by the configuration, yet the
        // company below saves without a CNPJ because the user has no field to fill it in.
        configurar(0, 0);
        d.exec(QStringLiteral("update EMPRESA set CIDADE_ID = :c"), {{QStringLiteral("c"), d.curitiba()}});
        // The row was changed by direct SQL, so the module's view is refreshed to see the new
        // city.
        m_empresa->UpdateQRView();
        // The local service that answers the CEP search; it must exist before the search and live
        // until the editor closes.
        cep::Servico servico;
        TDataSet &c = dados().qrCliente;
        const int id = novo(0, 0, QString(), [&](QWidget *dlg) {
            auto *f = static_cast<TNovoClienteForm *>(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Novo Favorecido"));
            QVERIFY(f->btPessoaFisica->isChecked());
            QVERIFY(!f->edtRazaoSocial->isVisible());
            digitar(dlg, QStringLiteral("edtNome"), QStringLiteral("ACME"));
            // Turning into a company copies the name: "ACME" is then in both NOME and
            // RAZAO_SOCIAL. Turning back keeps NOME and sets RAZAO_SOCIAL to null, so no company
            // name stays on an individual.
            clicar(dlg, QStringLiteral("btEmpresa"));
            QCOMPARE(c.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ACME"));
            QCOMPARE(c.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(), QStringLiteral("ACME"));
            QVERIFY(f->edtRazaoSocial->isVisible());
            QCOMPARE(f->lbNome->text(), QStringLiteral("Nome Fantasia"));
            clicar(dlg, QStringLiteral("btPessoaFisica"));
            QCOMPARE(c.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ACME"));
            QVERIFY(c.fieldByName(QStringLiteral("RAZAO_SOCIAL")).isNull());
            clicar(dlg, QStringLiteral("btEmpresa"));
            QLineEdit *busca = edit(dlg, QStringLiteral("edtBusca"));
            // digitar() cannot be used here: its final Tab would leave the search box before
            // Return is pressed.
            busca->setFocus();
            // While the search box has the focus the save button gives up being the default, so
            // Return searches instead of saving. After the search the focus goes to the number and
            // the button is the default again.
            QVERIFY(f->btnSalvar->DefaultAction() == daNone);
            QTest::keyClicks(busca, QStringLiteral("80020000"));
            QTest::keyClick(busca, Qt::Key_Return);
            QCOMPARE(edit(dlg, QStringLiteral("edtLogradouro"))->text(), QStringLiteral("Rua XV de Novembro"));
            QCOMPARE(f->cbCidade->currentData().toInt(), d.curitiba());
            QCOMPARE(f->lblUF->text(), QStringLiteral("PR"));
            QVERIFY(f->edtNumero->hasFocus());
            QVERIFY(f->btnSalvar->DefaultAction() == daDefault);
            digitar(dlg, QStringLiteral("edtNumero"), QStringLiteral("5"));
            clicar(dlg, QStringLiteral("btnSalvar"));
        });
        QVERIFY(id > 0);
        // The contributor type stays 0 for a company, whereas an individual without state
        // registration is stored with 1.
        QCOMPARE(linha(id, QStringLiteral("NOME, RAZAO_SOCIAL, TIPO_PESSOA, CNPJ, TIPO_CONTRIBUINTE")),
                 (QVariantList{QStringLiteral("ACME"), QStringLiteral("ACME"), 1, QVariant(), 0}));
        QCOMPARE(d.committed(QStringLiteral("select NOME, LOGRADOURO, NUMERO, CEP, CIDADE_ID from ENDERECOS"
                                            " where CLIENTE_ID = :id"),
                             {{QStringLiteral("id"), id}}),
                 (QList<QVariantList>{{QStringLiteral("Comercial"), QStringLiteral("Rua XV de Novembro"),
                                       QStringLiteral("5"), QStringLiteral("80020000"), d.curitiba()}}));

        // The same editor with the documents visible: now the empty CNPJ stops the save, and only
        // cancelling ends it, with -1.
        configurar(1, 0);
        QCOMPARE(novo(1, 1, QStringLiteral("Loja"), [&](QWidget *dlg) {
                     clicar(dlg, QStringLiteral("btnSalvar"));
                     QVERIFY(dlg->isVisible());
                     QCOMPARE(DicaValidacaoAtual(), TituloValidacao + u'\n' + MsgCnpjInvalido);
                     clicar(dlg, QStringLiteral("btnCancelar"));
                 }),
                 -1);
    }

    // "Mais detalhes..." goes on in the full editor on the same row; its save ends both.
    void maisDetalhes()
    {
        // Invalid documents are allowed so that the full editor, which does show the CPF, can save
        // without one.
        configurar(0, 1);
        const int antes = d.contar(QStringLiteral("CLIENTE"));
        int id = -2;
        // One call leads through two dialogs, so the drivers are given as a list, one for each
        // dialog in the order of appearance.
        QVERIFY(kittest::DriveSequence([&] { id = dados().AdicionarCliente(QString()); },
                                       {[&](QWidget *dlg) {
                                            QCOMPARE(dlg->objectName(), QStringLiteral("NovoClienteForm"));
                                            digitar(dlg, QStringLiteral("edtNome"), Fulano);
                                            clicar(dlg, QStringLiteral("btMaisDetalhes"));
                                        },
                                        [&](QWidget *dlg) {
                                            QCOMPARE(dlg->objectName(), QStringLiteral("ClienteForm"));
                                            QCOMPARE(edit(dlg, QStringLiteral("edtNome"))->text(), Fulano);
                                            digitar(dlg, QStringLiteral("edtWeb"), QStringLiteral("fulano.com.br"));
                                            clicar(dlg, QStringLiteral("btnSalvar"));
                                        }}));
        QVERIFY(id > 0);
        QCOMPARE(linha(id, QStringLiteral("NOME, WEB")), (QVariantList{Fulano, QStringLiteral("fulano.com.br")}));
        // Exactly one more payee: passing from one editor to the other must not insert the row
        // twice.
        QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes + 1);
    }

    // The collaborator editor borrows the shared recent-transactions list and hands it back
    // with its own condition; "Mudar Tipo" changes TIPO_CLIENTE only; its CPF is checked.
    void colaborador()
    {
        configurar(2, 0);
        const int conta = d.conta();
        const int outro = d.cliente({QStringLiteral("Outro")});
        d.lancamento(outro, conta);
        const int colab = d.cliente({QStringLiteral("Maria"), {}, 0, 2, 0});
        d.lancamento(colab, conta);
        d.lancamento(colab, conta);
        THIBQuery &res = m_lanc->qrResLancamentos;
        // Opens the shared list for another payee first, so that there is a state to hand back.
        // Its condition is remembered here and compared after the editor has closed.
        m_lanc->AbrirResLancamentos(QDate(), QDate::currentDate(), outro);
        const QVariant condicao = res.MacroByName(QStringLiteral("Condition1")).value();
        QVERIFY(editar(colab, [&](QWidget *dlg) {
            auto *f = static_cast<TColaboradorForm *>(dlg);
            QCOMPARE(dlg->objectName(), QStringLiteral("ColaboradorForm"));
            QCOMPARE(f->grdLancamentos->RecordCount(), 2);
            // The collaborator has no CPF and invalid documents are refused, so this first save
            // must fail.
            clicar(dlg, QStringLiteral("btnSalvar"));
            QVERIFY(dlg->isVisible());
            QCOMPARE(DicaValidacaoAtual(), TituloValidacao + u'\n' + MsgCpfInvalido);
            digitar(dlg, QStringLiteral("edtCPF"), QStringLiteral("52998224725"));
            // The menu is opened to read which entries it shows, then hidden, and the entry is
            // triggered directly; no open popup is left to swallow the click on "btnSalvar".
            QList<QAction *> entradas = f->pmnMudarTipo->actions();
            clicar(dlg, QStringLiteral("btMudarTipo"));
            QVERIFY(!entradas[2]->isVisible());
            f->pmnMudarTipo->hide();
            entradas[1]->trigger();
            clicar(dlg, QStringLiteral("btnSalvar"));
        }));
        QVERIFY(res.active());
        QCOMPARE(res.MacroByName(QStringLiteral("Condition1")).value(), condicao);
        // One row, the other payee's, and not the collaborator's two: the list was run again with
        // the old condition, not just given its text back.
        QCOMPARE(res.recordCount(), 1);
        QCOMPARE(linha(colab, QStringLiteral("TIPO_CLIENTE, TIPO1, TIPO2, CPF")),
                 (QVariantList{1, 0, 0, QStringLiteral("52998224725")}));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(tst_TClienteForm)
#include "tst_TClienteForm.moc"
