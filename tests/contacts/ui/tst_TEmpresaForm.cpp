// "Meus Dados" over the company row, offscreen on a real data file with a local CEP service:
// the person kind switching labels and document pages, contacts giving TelWeb, the logo
// loaded, refused and cleared, the CEP search box, and "Cancelar" leaving the row as it was.

#include "CepFixture.h"
#include "ClientesFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/TCategoriaAux.h"
#include "contacts/TEmpresaData.h"
#include "contacts/ui/InstalarDialogosContatos.h"
#include "contacts/ui/TEmpresaForm.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/TznButton.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using kittest::Find;

namespace {

void clicar(QWidget *d, const char *nome)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(nome)), Qt::LeftButton);
}

// Replaces the text of an edit by key presses, so formatting and length limits apply. Delete comes
// first, so an empty text simply clears the edit. The focus stays in the edit, which buscar()
// needs for its Return.
void digitar(QWidget *d, const char *nome, const QString &texto)
{
    auto *e = Find<QLineEdit>(d, QString::fromLatin1(nome));
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

QString texto(QWidget *d, const char *nome) { return Find<QLineEdit>(d, QString::fromLatin1(nome))->text(); }

// Types into the search box and presses Return. The callers read the filled fields straight away,
// so the search has to be finished by the time the key press returns.
void buscar(QWidget *d, const QString &t)
{
    digitar(d, "edtBusca", t);
    QTest::keyClick(Find<QLineEdit>(d, QStringLiteral("edtBusca")), Qt::Key_Return);
}

// Picks an entry by its visible text. setCurrentIndex() emits currentIndexChanged but not
// activated, so the form's reaction must not hang on the latter. A missing text fails the test but
// leaves only this function.
void escolher(QComboBox *c, const QString &t)
{
    const int i = c->findText(t);
    QVERIFY(i >= 0);
    c->setCurrentIndex(i);
}

} // namespace

// The tests open the dialog through TEmpresaData and check both sides afterwards: the stored
// EMPRESA row and the module's view, which has to follow a save and ignore a cancel.
class tst_TEmpresaForm : public QObject
{
    Q_OBJECT

private:
    clientes::Fixture d;
    std::unique_ptr<TCategoriaAux> m_aux;
    std::unique_ptr<TEmpresaData> m_empresa;
    std::unique_ptr<cep::Servico> m_cep;
    std::unique_ptr<KitTestResponder> m_user;
    std::unique_ptr<KitFakeFileChooser> m_arquivos;
    std::unique_ptr<QTemporaryDir> m_pasta;

    // Takes the whole row, so comparing two results notices a change in any column.
    QVariantList linha()
    {
        return d.committed(QStringLiteral("select * from EMPRESA")).value(0);
    }
    // Writes a real 8 by 6 picture into the test folder. The format is passed explicitly and does
    // not depend on the file's ending. An empty string means that the file could not be written.
    QString imagem(const char *nome, const char *formato)
    {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString arquivo = m_pasta->filePath(QString::fromLatin1(nome));
        return img.save(arquivo, formato) ? arquivo : QString();
    }
    // True only when the dialog was driven to its end and the save was reported. A cancelled
    // dialog therefore looks like a failure here, and the cancel test calls DriveModal itself.
    bool editar(const std::function<void(TEmpresaForm *)> &drive)
    {
        bool salvo = false;
        const bool ok = kittest::DriveModal([&] { salvo = m_empresa->EditarEmpresa(false); },
                                            [&](QWidget *w) { drive(static_cast<TEmpresaForm *>(w)); });
        return ok && salvo;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(d.abrir());
        m_aux = std::make_unique<TCategoriaAux>();
        // Set before TEmpresaData is built, so the module cannot hold the row without its city.
        // The CEP search by street takes the state from here.
        d.exec(QStringLiteral("update EMPRESA set CIDADE_ID = :c"), {{QStringLiteral("c"), d.curitiba()}});
        m_empresa = std::make_unique<TEmpresaData>();
        m_cep = std::make_unique<cep::Servico>();
        m_user = std::make_unique<KitTestResponder>();
        m_arquivos = std::make_unique<KitFakeFileChooser>();
        m_pasta = std::make_unique<QTemporaryDir>();
        InstalarDialogosContatos();
    }
    void cleanup()
    {
        // Answers and files prepared but not used mean that a message or a file dialog the test
        // counted on did not appear.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        if (m_arquivos)
            QCOMPARE(m_arquivos->Pending(), 0);
        m_arquivos.reset();
        m_user.reset();
        m_cep.reset();
        m_empresa.reset();
        m_aux.reset();
        // The folder goes after the modules and the file chooser that were given paths inside it,
        // and the data file is closed last.
        m_pasta.reset();
        d.fechar();
    }

    // The kind picks the name label and the document page at once; documents are stored
    // without their punctuation; contacts give TelWeb.
    void tipoDocumentosEContatos()
    {
        QVERIFY(editar([&](TEmpresaForm *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Meus Dados"));
            QCOMPARE(f->lblNome->text(), QStringLiteral("Nome Fantasia"));
            QCOMPARE(f->pcDocumentos->currentWidget(), f->tsPJ);
            // Only digits are typed; the edit adds the punctuation, and the save takes it out
            // again.
            digitar(f, "edtCNPJ", QStringLiteral("11222333000181"));
            QCOMPARE(texto(f, "edtCNPJ"), QStringLiteral("11.222.333/0001-81"));
            escolher(f->cbTipo, QStringLiteral("Pessoa Física"));
            QCOMPARE(f->lblNome->text(), QStringLiteral("Nome"));
            QCOMPARE(f->pcDocumentos->currentWidget(), f->tsPF);
            // The kind reaches the edited row as soon as it is chosen, before any save.
            QCOMPARE(m_empresa->qrEmpresa->fieldByName(QStringLiteral("TIPO_PESSOA")).asInteger(), 0);
            digitar(f, "edtNome", QStringLiteral("Maria da Silva"));
            digitar(f, "edtCPF", QStringLiteral("52998224725"));
            QCOMPARE(texto(f, "edtCPF"), QStringLiteral("529.982.247-25"));
            escolher(f->cbSexo, QStringLiteral("Masculino"));
            digitar(f, "edtTelefone", QStringLiteral("(41) 3333-4444"));
            digitar(f, "edtWeb", QStringLiteral("www.exemplo.com.br"));
            // The letters are dropped first, which leaves 12345678901, and the result is cut to
            // eight digits: 12345678.
            digitar(f, "edtANTT", QStringLiteral("12ab345678901"));
            QCOMPARE(texto(f, "edtANTT"), QStringLiteral("12345678"));
            clicar(f, "btSalvar");
        }));
        const QList<QVariantList> r = d.committed(
            QStringLiteral("select NOME, TIPO_PESSOA, CPF, CNPJ, SEXO, ANTT_RNTRC from EMPRESA"));
        // The CNPJ typed before the switch is stored although the row is now an individual:
        // changing the kind hides the other document but does not erase it.
        QCOMPARE(r.value(0), QVariantList({QStringLiteral("Maria da Silva"), 0, QStringLiteral("52998224725"),
                                           QStringLiteral("11222333000181"), 1, QStringLiteral("12345678")}));
        // TelWeb joins telephone and web address with a bar. Further down the telephone is
        // emptied, and the address must then stand alone, without the separator.
        QCOMPARE(m_empresa->qrViewEmpresa->fieldByName(QStringLiteral("TelWeb")).asString(),
                 QStringLiteral("(41) 3333-4444 | www.exemplo.com.br"));

        // Back to a company: the same dialog opens on the company page.
        QVERIFY(editar([&](TEmpresaForm *f) {
            QCOMPARE(f->pcDocumentos->currentWidget(), f->tsPF);
            QCOMPARE(texto(f, "edtCPF"), QStringLiteral("529.982.247-25"));
            escolher(f->cbTipo, QStringLiteral("Empresa"));
            QCOMPARE(f->lblNome->text(), QStringLiteral("Nome Fantasia"));
            QCOMPARE(f->pcDocumentos->currentWidget(), f->tsPJ);
            digitar(f, "edtTelefone", QString());
            clicar(f, "btSalvar");
        }));
        QCOMPARE(d.valor(QStringLiteral("select TIPO_PESSOA from EMPRESA")).toInt(), 1);
        QCOMPARE(m_empresa->qrViewEmpresa->fieldByName(QStringLiteral("TelWeb")).asString(),
                 QStringLiteral("www.exemplo.com.br"));
    }

    // A ".jpeg" logo keeps its four letters; a text file named ".png" is refused with the
    // message and the logo stays; "Limpar" clears it.
    void logo()
    {
        const QString jpeg = imagem("marca.jpeg", "JPEG");
        QVERIFY(!jpeg.isEmpty());
        QFile falso(m_pasta->filePath(QStringLiteral("falso.png")));
        QVERIFY(falso.open(QIODevice::WriteOnly));
        falso.write("isto nao e uma imagem\n");
        // Closed so that the text is on disk before the dialog tries to read it as a picture.
        falso.close();
        QFile original(jpeg);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The bytes of the file itself are the expected value, so the logo must be stored as it
        // was loaded and not encoded anew.
        const QByteArray bytes = original.readAll();

        m_arquivos->Preset(jpeg);
        QVERIFY(editar([&](TEmpresaForm *f) {
            QVERIFY(!f->TemImagem());
            clicar(f, "btCarregar");
            QVERIFY(f->TemImagem());
            clicar(f, "btSalvar");
        }));
        QCOMPARE(m_arquivos->Requests().value(0).filter,
                 QStringLiteral("Todos os arquivos suportados (*.png *.bmp *.jpg *.jpeg);;Todos os arquivos (*.*)"));
        QCOMPARE(d.valor(QStringLiteral("select LOGO_EXT from EMPRESA")).toString(), QStringLiteral("jpeg"));
        QCOMPARE(d.valor(QStringLiteral("select LOGO_IMG from EMPRESA")).toByteArray(), bytes);

        m_arquivos->Preset(falso.fileName());
        m_user->Ok(QStringLiteral("Não foi possível carregar a imagem!\r\n\r\nA imagem deve ser no formato "
                                  ".BMP\r\n\r\nErro: "));
        // The failed load leaves the earlier picture in place, and the save that follows must keep
        // both its bytes and its "jpeg" ending.
        QVERIFY(editar([&](TEmpresaForm *f) {
            QVERIFY(f->TemImagem());
            clicar(f, "btCarregar");
            QVERIFY(f->TemImagem());
            clicar(f, "btSalvar");
        }));
        QCOMPARE(d.valor(QStringLiteral("select LOGO_EXT from EMPRESA")).toString(), QStringLiteral("jpeg"));
        QCOMPARE(d.valor(QStringLiteral("select LOGO_IMG from EMPRESA")).toByteArray(), bytes);

        QVERIFY(editar([&](TEmpresaForm *f) {
            clicar(f, "btLimpar");
            QVERIFY(!f->TemImagem());
            clicar(f, "btSalvar");
        }));
        // Clearing the logo stores null, not an empty value.
        QVERIFY(d.valor(QStringLiteral("select LOGO_IMG from EMPRESA")).isNull());
    }

    // Stored bytes that are no picture show nothing and are kept on save.
    void logoIlegivelFica()
    {
        d.exec(QStringLiteral("update EMPRESA set LOGO_IMG = :i, LOGO_EXT = 'png'"),
               {{QStringLiteral("i"), QByteArray("lixo")}});
        QVERIFY(editar([&](TEmpresaForm *f) {
            QVERIFY(!f->TemImagem());
            // Changing the name gives the save something to write, so the test shows that a real
            // save leaves the unreadable bytes alone.
            digitar(f, "edtNome", QStringLiteral("Outro nome"));
            clicar(f, "btSalvar");
        }));
        QCOMPARE(d.valor(QStringLiteral("select LOGO_IMG from EMPRESA")).toByteArray(), QByteArray("lixo"));
    }

    // A CEP fills street (cut to the column), district, CEP and city; two comma parts
    // search with the company's own state.
    void buscaCep()
    {
        QVERIFY(editar([&](TEmpresaForm *f) {
            QCOMPARE(f->edtBusca->placeholderText(), QStringLiteral("Ex: 81760300 ou Logradouro, Cidade, UF"));
            // The company already has this city from init(). Without emptying the box, the check
            // below would pass even if the search did not set it.
            f->cbCidade->setCurrentIndex(-1);
            buscar(f, QStringLiteral("81760300"));
            QCOMPARE(m_cep->ultimoPedido(), QByteArray("/ws/81760300/json/"));
            // The street is expected as exactly 100 characters, the most the column takes.
            QCOMPARE(texto(f, "edtEndereco"), QString(100, QLatin1Char('R')));
            QCOMPARE(texto(f, "edtBairro"), QStringLiteral("Xaxim"));
            QCOMPARE(texto(f, "edtCEP"), QStringLiteral("81760-300"));
            QCOMPARE(f->cbCidade->currentData().toInt(), d.curitiba());
            QCOMPARE(f->lblUF->text(), QStringLiteral("PR"));
            // Return in the search box must not reach the save button and close the dialog.
            QVERIFY(f->isVisible());
            buscar(f, QStringLiteral("Rua XV, Curitiba"));
            // "Rua XV, Curitiba" has no state part, so PR comes from the company's city. The
            // request puts state, city and street in that order, with the space written as %20.
            QCOMPARE(m_cep->ultimoPedido(), QByteArray("/ws/PR/Curitiba/Rua%20XV/json/"));
            QCOMPARE(texto(f, "edtEndereco"), QStringLiteral("Rua XV de Novembro"));
            QCOMPARE(texto(f, "edtCEP"), QStringLiteral("80020-000"));
            clicar(f, "btSalvar");
        }));
        const QList<QVariantList> r = d.committed(QStringLiteral("select ENDERECO, BAIRRO, CEP, CIDADE_ID from EMPRESA"));
        // The row holds the result of the second search, with the CEP stored without the hyphen
        // the edit shows.
        QCOMPARE(r.value(0), QVariantList({QStringLiteral("Rua XV de Novembro"), QStringLiteral("Centro"),
                                           QStringLiteral("80020000"), d.curitiba()}));
    }

    // "Cancelar" after changes everywhere, the logo included: the row is as it was.
    void cancelarNaoGrava()
    {
        const QString png = imagem("marca.png", "PNG");
        d.exec(QStringLiteral("update EMPRESA set NOME = 'Antes', TELEFONE = '1'"));
        m_empresa->UpdateQRView();
        // Taken after the update above, so it is the state that cancelling must bring back.
        const QVariantList antes = linha();
        m_arquivos->Preset(png);
        // Starts as true, so the false expected below can only come from the call.
        bool salvo = true;
        QVERIFY(kittest::DriveModal([&] { salvo = m_empresa->EditarEmpresa(false); },
                                    [&](QWidget *w) {
                                        auto *f = static_cast<TEmpresaForm *>(w);
                                        digitar(f, "edtNome", QStringLiteral("Depois"));
                                        escolher(f->cbTipo, QStringLiteral("Pessoa Física"));
                                        buscar(f, QStringLiteral("80020000"));
                                        clicar(f, "btCarregar");
                                        clicar(f, "btCancelar");
                                    }));
        QVERIFY(!salvo);
        QCOMPARE(linha(), antes);
        // Cancelling also closes the query used for editing, while the view still shows the old
        // name.
        QVERIFY(!m_empresa->qrEmpresa->active());
        QCOMPARE(m_empresa->qrViewEmpresa->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Antes"));
    }
};

// Supplies main() with a widget application; the .moc include that follows is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_TEmpresaForm)
#include "tst_TEmpresaForm.moc"
